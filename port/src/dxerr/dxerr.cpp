/*
 * Turns an HRESULT into a readable name or a one-sentence description by looking it up in a fixed
 * table of general COM, Direct3D 9 and D3DX codes. Both public functions go through find and
 * differ only in the column they return and in the text used when no row matches. Nothing is
 * allocated or changed, so calls need no set-up and no locking.
 */
#include "port/dxerr.h"

#include "port/d3d9.h"

namespace {
// One row of the table. Both strings are literals that live as long as the program, which is why
// the lookups can return them without copying.
struct entry {
  HRESULT hr;
  const WCHAR* name;
  const WCHAR* description;
};

// Builds a failure code (severity 1) in facility 0x876 from a number that must fit in 16 bits. For
// example, 2900 is 0xB54, so d3dx(2900) is 0x88760B54.
constexpr HRESULT d3dx(int code) { return MAKE_HRESULT(1, 0x876, code); }

// The codes should be distinct, because the search stops at the first match and a later row with
// the same value would never be reached. Otherwise the order does not matter. Success codes have
// rows too, so a result can be looked up without testing it for failure first. No row carries a
// DSERR name, so a DirectSound result is found only if its value equals one of the codes here.
const entry table[] = {
    {S_OK, L"S_OK", L"The operation completed successfully."},
    {S_FALSE, L"S_FALSE", L"The operation completed, with a false or partial result."},
    {E_FAIL, L"E_FAIL", L"An undetermined error occurred."},
    {E_INVALIDARG, L"E_INVALIDARG", L"An invalid parameter was passed to the returning function."},
    {E_OUTOFMEMORY, L"E_OUTOFMEMORY", L"There is not enough memory to complete the operation."},
    {E_NOTIMPL, L"E_NOTIMPL", L"The function called is not supported at this time."},
    {E_NOINTERFACE, L"E_NOINTERFACE", L"The requested interface is not supported."},
    {E_POINTER, L"E_POINTER", L"An invalid pointer was passed."},
    {E_ABORT, L"E_ABORT", L"The operation was aborted."},
    {E_UNEXPECTED, L"E_UNEXPECTED", L"A catastrophic failure occurred."},
    {E_ACCESSDENIED, L"E_ACCESSDENIED", L"Access is denied."},
    {E_HANDLE, L"E_HANDLE", L"The handle is invalid."},
    {D3DERR_WRONGTEXTUREFORMAT, L"D3DERR_WRONGTEXTUREFORMAT", L"The pixel format of the texture surface is not valid."},
    {D3DERR_UNSUPPORTEDCOLOROPERATION, L"D3DERR_UNSUPPORTEDCOLOROPERATION",
     L"The device does not support a specified texture-blending operation for color values."},
    {D3DERR_UNSUPPORTEDCOLORARG, L"D3DERR_UNSUPPORTEDCOLORARG",
     L"The device does not support a specified texture-blending argument for color values."},
    {D3DERR_UNSUPPORTEDALPHAOPERATION, L"D3DERR_UNSUPPORTEDALPHAOPERATION",
     L"The device does not support a specified texture-blending operation for the alpha channel."},
    {D3DERR_UNSUPPORTEDALPHAARG, L"D3DERR_UNSUPPORTEDALPHAARG",
     L"The device does not support a specified texture-blending argument for the alpha channel."},
    {D3DERR_TOOMANYOPERATIONS, L"D3DERR_TOOMANYOPERATIONS",
     L"The application is requesting more texture-filtering operations than the device supports."},
    {D3DERR_CONFLICTINGTEXTUREFILTER, L"D3DERR_CONFLICTINGTEXTUREFILTER",
     L"The current texture filters cannot be used together."},
    {D3DERR_UNSUPPORTEDFACTORVALUE, L"D3DERR_UNSUPPORTEDFACTORVALUE", L"The device does not support the specified texture factor value."},
    {D3DERR_CONFLICTINGRENDERSTATE, L"D3DERR_CONFLICTINGRENDERSTATE", L"The currently set render states cannot be used together."},
    {D3DERR_UNSUPPORTEDTEXTUREFILTER, L"D3DERR_UNSUPPORTEDTEXTUREFILTER", L"The device does not support the specified texture filter."},
    {D3DERR_CONFLICTINGTEXTUREPALETTE, L"D3DERR_CONFLICTINGTEXTUREPALETTE", L"The current textures cannot be used simultaneously."},
    {D3DERR_DRIVERINTERNALERROR, L"D3DERR_DRIVERINTERNALERROR", L"Internal driver error."},
    {D3DERR_NOTFOUND, L"D3DERR_NOTFOUND", L"The requested item was not found."},
    {D3DERR_MOREDATA, L"D3DERR_MOREDATA", L"There is more data available than the specified buffer size can hold."},
    {D3DERR_DEVICELOST, L"D3DERR_DEVICELOST", L"The device has been lost but cannot be reset at this time."},
    {D3DERR_DEVICENOTRESET, L"D3DERR_DEVICENOTRESET", L"The device has been lost but can be reset at this time."},
    {D3DERR_NOTAVAILABLE, L"D3DERR_NOTAVAILABLE", L"This device does not support the queried technique."},
    {D3DERR_OUTOFVIDEOMEMORY, L"D3DERR_OUTOFVIDEOMEMORY", L"Out of video memory."},
    {D3DERR_INVALIDDEVICE, L"D3DERR_INVALIDDEVICE", L"The requested device type is not valid."},
    {D3DERR_INVALIDCALL, L"D3DERR_INVALIDCALL", L"Invalid call."},
    {D3DERR_DRIVERINVALIDCALL, L"D3DERR_DRIVERINVALIDCALL", L"The driver reported an invalid call."},
    {D3DERR_WASSTILLDRAWING, L"D3DERR_WASSTILLDRAWING",
     L"The previous blit operation that is transferring information to or from this surface is incomplete."},
    {D3DOK_NOAUTOGEN, L"D3DOK_NOAUTOGEN", L"Mipmaps cannot be generated automatically for this format."},
    {d3dx(2900), L"D3DXERR_CANNOTMODIFYINDEXBUFFER", L"The index buffer cannot be modified."},
    {d3dx(2901), L"D3DXERR_INVALIDMESH", L"The mesh is invalid."},
    {d3dx(2902), L"D3DXERR_CANNOTATTRSORT", L"Attribute sort is not supported as an optimization technique."},
    {d3dx(2903), L"D3DXERR_SKINNINGNOTSUPPORTED", L"Skinning is not supported."},
    {d3dx(2904), L"D3DXERR_TOOMANYINFLUENCES", L"Too many influences specified."},
    {d3dx(2905), L"D3DXERR_INVALIDDATA", L"The data is invalid."},
    {d3dx(2906), L"D3DXERR_LOADEDMESHASNODATA", L"The mesh has no data."},
    {d3dx(2907), L"D3DXERR_DUPLICATENAMEDFRAGMENT", L"A fragment with that name already exists."},
    {d3dx(2908), L"D3DXERR_CANNOTREMOVELASTITEM", L"The last item cannot be deleted."},
};

// Compares the whole 32-bit value, not just its facility or code part, and returns null when no
// row has it. The row found belongs to the static table, so the pointer stays valid and must not
// be freed.
const entry* find(HRESULT hr) {
  for (const auto& e : table)
    if (e.hr == hr) return &e;
  return nullptr;
}
}  // namespace

// Never returns null, so the result can go straight into a message. For example, 0x88760B59 is
// d3dx(2905) and gives "D3DXERR_INVALIDDATA". Since "Unknown" is all that comes back for a code
// outside the table, a caller that needs the number must print it too.
const WCHAR* DXGetErrorStringW(HRESULT hr) {
  const entry* e = find(hr);
  return e ? e->name : L"Unknown";
}

// Uses the same lookup as DXGetErrorStringW, so a code has either both a name and a description or
// neither. This one falls back to "n/a" and also never returns null.
const WCHAR* DXGetErrorDescriptionW(HRESULT hr) {
  const entry* e = find(hr);
  return e ? e->description : L"n/a";
}
