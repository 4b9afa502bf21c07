/*
 * Declares the DirectInput 8 types, result codes and interfaces through which a program reads the
 * mouse. DirectInput8Create hands out an IDirectInput8W, and its CreateDevice hands out the
 * device. In DirectInput the caller then sets the data format, the cooperative level and the
 * buffer size before calling Acquire, and reads changes with GetDeviceData or the current state
 * with GetDeviceState. The DIMOFS_ offsets tie the two together: a buffered record names the field
 * of DIMOUSESTATE that it changes.
 */
#pragma once
// DirectInput 8: the system mouse in buffered mode. Records come from the
// SDL events pumped on the main thread; the device may be read from another
// thread at the same time.
#include "port/win32/types.h"
#include "port/win32/unknown.h"

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif

// Results.
constexpr HRESULT DI_OK = S_OK;
// The next four names are all S_FALSE, so SUCCEEDED accepts them and the meaning depends on the
// method called. Compare with DI_OK to notice that buffered records were dropped.
constexpr HRESULT DI_NOTATTACHED = S_FALSE;
constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;
constexpr HRESULT DI_PROPNOEFFECT = S_FALSE;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = static_cast<HRESULT>(0x80070481u);
constexpr HRESULT DIERR_BADDRIVERVER = static_cast<HRESULT>(0x80070077u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_NOTFOUND = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DIERR_GENERIC = E_FAIL;
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x800704DFu);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = E_ACCESSDENIED;
constexpr HRESULT DIERR_NOTBUFFERED = static_cast<HRESULT>(0x80040207u);

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;
constexpr DWORD DISCL_NOWINKEY = 0x00000010;

// Data-format object types and flags.
constexpr DWORD DIDFT_ALL = 0x00000000;
constexpr DWORD DIDFT_RELAXIS = 0x00000001;
constexpr DWORD DIDFT_ABSAXIS = 0x00000002;
constexpr DWORD DIDFT_AXIS = 0x00000003;
constexpr DWORD DIDFT_PSHBUTTON = 0x00000004;
constexpr DWORD DIDFT_TGLBUTTON = 0x00000008;
constexpr DWORD DIDFT_BUTTON = 0x0000000C;
constexpr DWORD DIDFT_ANYINSTANCE = 0x00FFFF00;
constexpr DWORD DIDFT_OPTIONAL = 0x80000000;
// These belong in DIDATAFORMAT::dwFlags, the DIDFT_ values in an object's dwType. The numbering is
// reversed: relative is 2 here but 1 there, so swapping the families swaps relative and absolute.
constexpr DWORD DIDF_ABSAXIS = 0x00000001;
constexpr DWORD DIDF_RELAXIS = 0x00000002;

// GetDeviceData flags; property "how".
constexpr DWORD DIGDD_PEEK = 0x00000001;
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;

// Device types reported by GetCapabilities.
constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DIDC_ATTACHED = 0x00000001;

// Sixteen bytes: three 4-byte axes, then one byte per button, so lY is at 4 and button 1 at 13.
// The DIMOFS_ constants must follow any change here.
struct DIMOUSESTATE {
  LONG lX;
  LONG lY;
  LONG lZ;
  // A pressed button has its high bit (0x80) set.
  BYTE rgbButtons[4];
};

// Offsets of the mouse state fields, as the records report them.
constexpr DWORD DIMOFS_X = 0;
constexpr DWORD DIMOFS_Y = 4;
constexpr DWORD DIMOFS_Z = 8;
constexpr DWORD DIMOFS_BUTTON0 = 12;
constexpr DWORD DIMOFS_BUTTON1 = 13;
constexpr DWORD DIMOFS_BUTTON2 = 14;
constexpr DWORD DIMOFS_BUTTON3 = 15;

struct DIOBJECTDATAFORMAT {
  const GUID* pguid;
  DWORD dwOfs;
  DWORD dwType;
  DWORD dwFlags;
};
using LPCDIOBJECTDATAFORMAT = const DIOBJECTDATAFORMAT*;

struct DIDATAFORMAT {
  DWORD dwSize;
  DWORD dwObjSize;
  DWORD dwFlags;
  DWORD dwDataSize;
  DWORD dwNumObjs;
  const DIOBJECTDATAFORMAT* rgodf;
};
using LPCDIDATAFORMAT = const DIDATAFORMAT*;

struct DIDEVICEOBJECTDATA {
  DWORD dwOfs;
  // For a relative axis this is a signed movement stored unsigned, so cast it to LONG: three units
  // left arrive as 0xFFFFFFFD, which is -3.
  DWORD dwData;
  DWORD dwTimeStamp;
  DWORD dwSequence;
  // Pointer-sized, so on a 64-bit build this record is 24 bytes against 16 for the DX3 one; the
  // object_size given to GetDeviceData must match the array's element type.
  UINT_PTR uAppData;
};
using LPDIDEVICEOBJECTDATA = DIDEVICEOBJECTDATA*;

// The older record without uAppData; GetDeviceData accepts either size.
struct DIDEVICEOBJECTDATA_DX3 {
  DWORD dwOfs;
  DWORD dwData;
  DWORD dwTimeStamp;
  DWORD dwSequence;
};

// dwSize covers the whole property record and dwHeaderSize this header alone: 20 and 16 for
// DIPROPDWORD.
struct DIPROPHEADER {
  DWORD dwSize;
  DWORD dwHeaderSize;
  DWORD dwObj;
  DWORD dwHow;
};
using LPCDIPROPHEADER = const DIPROPHEADER*;
using LPDIPROPHEADER = DIPROPHEADER*;

struct DIPROPDWORD {
  DIPROPHEADER diph;
  DWORD dwData;
};

struct DIDEVCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwDevType;
  DWORD dwAxes;
  DWORD dwButtons;
  DWORD dwPOVs;
  DWORD dwFFSamplePeriod;
  DWORD dwFFMinTimeResolution;
  DWORD dwFirmwareRevision;
  DWORD dwHardwareRevision;
  DWORD dwFFDriverVersion;
};
using LPDIDEVCAPS = DIDEVCAPS*;

extern const GUID GUID_SysMouse;
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;
extern const GUID GUID_Button;
extern const IID IID_IDirectInput8W;
extern const IID IID_IDirectInputDevice8W;

// Properties are named by GUID references; these are the layer's own
// objects, compared by address.
extern const GUID port_diprop_buffersize;
// Pass this name itself: a copy of the GUID has another address and would not match, even with
// equal bytes.
#define DIPROP_BUFFERSIZE (port_diprop_buffersize)

// X and Y relative axes, an optional wheel and four optional buttons.
extern const DIDATAFORMAT c_dfDIMouse;

struct IDirectInputDevice8W : IUnknown {
  virtual HRESULT GetCapabilities(LPDIDEVCAPS caps) = 0;
  virtual HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) = 0;
  virtual HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) = 0;
  virtual HRESULT Acquire() = 0;
  virtual HRESULT Unacquire() = 0;
  virtual HRESULT GetDeviceState(DWORD size, LPVOID data) = 0;
  // in_out carries the array's capacity in records on entry and the number of records returned on
  // exit.
  virtual HRESULT GetDeviceData(DWORD object_size, LPDIDEVICEOBJECTDATA records, DWORD* in_out, DWORD flags) = 0;
  virtual HRESULT SetDataFormat(LPCDIDATAFORMAT format) = 0;
  virtual HRESULT SetEventNotification(HANDLE event) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT Poll() = 0;

 protected:
  // Protected, so code holding an interface pointer cannot delete it; lifetime goes through
  // Release.
  ~IDirectInputDevice8W() = default;
};
using LPDIRECTINPUTDEVICE8W = IDirectInputDevice8W*;
using IDirectInputDevice8 = IDirectInputDevice8W;
using LPDIRECTINPUTDEVICE8 = LPDIRECTINPUTDEVICE8W;

struct IDirectInput8W : IUnknown {
  virtual HRESULT CreateDevice(REFGUID device, LPDIRECTINPUTDEVICE8W* out, LPUNKNOWN outer) = 0;
  virtual HRESULT GetDeviceStatus(REFGUID device) = 0;

 protected:
  ~IDirectInput8W() = default;
};
using LPDIRECTINPUT8W = IDirectInput8W*;
using IDirectInput8 = IDirectInput8W;
using LPDIRECTINPUT8 = LPDIRECTINPUT8W;

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out, LPUNKNOWN outer);
