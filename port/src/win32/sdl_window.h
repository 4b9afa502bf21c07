#pragma once
// What other port areas (Direct3D, DirectInput, device-loss detection) need
// of the window layer: the SDL window behind an HWND and the raw SDL events.
// Main thread only, like the windows themselves.
#include <SDL.h>

#include <functional>

#include "port/win32/types.h"

namespace port::win32 {

// Starts SDL's video subsystem on first use (the window layer does this
// before its first window or display query). False when there is no display.
bool ensure_sdl_video();

// The SDL window of a top-level window made by CreateWindowExW; null for
// anything else. Windows are made with SDL_WINDOW_OPENGL.
SDL_Window* sdl_window(HWND hwnd);
// The HWND of an SDL window id, null when none.
HWND hwnd_from_sdl_window_id(Uint32 window_id);

// Called right before SDL_CreateWindow, so the GL attributes that choose the
// X visual can be set (the layer's own defaults: 3.3 core, RGBA 8888,
// depth 24, stencil 8, double-buffered, are set just before the hook).
void set_before_create_window_hook(std::function<void()> hook);

// Every SDL event pumped by PeekMessageW/GetMessageW goes to each watcher,
// in the order they were added, before it becomes window messages. Watchers
// may add or remove watchers (the change counts from the next event).
using sdl_event_watcher = std::function<void(const SDL_Event&)>;
int add_sdl_event_watcher(sdl_event_watcher watcher);
void remove_sdl_event_watcher(int id);

// Pumps SDL now: watchers run, window messages are queued or sent. What
// PeekMessageW does on the thread that owns the windows.
void pump_sdl_events();

}  // namespace port::win32
