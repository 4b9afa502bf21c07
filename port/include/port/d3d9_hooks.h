#pragma once
// Controls of the Direct3D 9 layer that the real API has no call for: forcing
// a device loss (tests, and the game's debug switch) and where the layer's
// own log lines go.
#include <functional>
#include <string>

#include "port/d3d9.h"

namespace port::d3d9 {

// Makes the device lost as a full-screen focus loss would: the next
// TestCooperativeLevel reports D3DERR_DEVICELOST, the ones after it
// D3DERR_DEVICENOTRESET until Reset succeeds.
void force_device_loss(IDirect3DDevice9* device);

// The layer's log lines (Reset refusals naming leaked objects, shader
// compile failures). Default: written to stderr. An empty function restores
// the default.
void set_log_hook(std::function<void(const std::string& line)> hook);

}  // namespace port::d3d9
