#pragma once
// Names and descriptions of the result codes the port layer returns
// (Win32 E_* codes, Direct3D 9 and D3DX 9).
#include "port/win32/types.h"

// The code's identifier, e.g. L"D3DERR_INVALIDCALL"; "Unknown" for codes the
// layer never returns.
const WCHAR* DXGetErrorStringW(HRESULT hr);
// A one-sentence description; "n/a" for unknown codes.
const WCHAR* DXGetErrorDescriptionW(HRESULT hr);
