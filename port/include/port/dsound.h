/*
 * Declares the DirectSound interfaces, records and codes for creating sound buffers and filling
 * them with PCM. DirectSoundCreate8 hands out the device, and CreateSoundBuffer turns a
 * DSBUFFERDESC, with its wave format and DSBCAPS_ flags, into a buffer. Samples go in between Lock
 * and Unlock, and Play starts the buffer. A streaming caller keeps refilling behind the play
 * cursor, using GetCurrentPosition to see how far it has moved. Buffer sizes, lock offsets and
 * cursors are in bytes, not samples.
 */
#pragma once
// DirectSound 8 as the engine uses it: one output (the system's default
// audio device through SDL), secondary buffers of 8- or 16-bit PCM in one or
// two channels, mixed in software. Buffers created without a control refuse
// it with DSERR_CONTROLUNAVAIL. 3-D buffers, effects and primary buffers are
// not provided.
#include "port/mmsystem.h"
#include "port/win32/types.h"
#include "port/win32/unknown.h"

// ---- Results -------------------------------------------------------------
constexpr HRESULT make_ds_hresult(DWORD code) { return static_cast<HRESULT>(0x88780000u | code); }
constexpr HRESULT DS_OK = S_OK;
// Code 10 without the severity bit, so it counts as success, while DSERR_ALLOCATED, 0x8878000A, is
// the same code as a failure. A test against DS_OK alone would treat this result as an error.
constexpr HRESULT DS_NO_VIRTUALIZATION = static_cast<HRESULT>(0x0878000Au);
constexpr HRESULT DSERR_ALLOCATED = make_ds_hresult(10);
constexpr HRESULT DSERR_CONTROLUNAVAIL = make_ds_hresult(30);
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_INVALIDCALL = make_ds_hresult(50);
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_PRIOLEVELNEEDED = make_ds_hresult(70);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_BADFORMAT = make_ds_hresult(100);
constexpr HRESULT DSERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DSERR_NODRIVER = make_ds_hresult(120);
constexpr HRESULT DSERR_ALREADYINITIALIZED = make_ds_hresult(130);
constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DSERR_BUFFERLOST = make_ds_hresult(150);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = make_ds_hresult(160);
constexpr HRESULT DSERR_UNINITIALIZED = make_ds_hresult(170);
constexpr HRESULT DSERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DSERR_ACCESSDENIED = E_ACCESSDENIED;
constexpr HRESULT DSERR_BUFFERTOOSMALL = make_ds_hresult(180);
constexpr HRESULT DSERR_DS8_REQUIRED = make_ds_hresult(190);
constexpr HRESULT DSERR_SENDLOOP = make_ds_hresult(200);
constexpr HRESULT DSERR_BADSENDBUFFERGUID = make_ds_hresult(210);
constexpr HRESULT DSERR_FXUNAVAILABLE = make_ds_hresult(220);
constexpr HRESULT DSERR_OBJECTNOTFOUND = make_ds_hresult(4449);

// ---- Constants -----------------------------------------------------------
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr DWORD DSCAPS_PRIMARYMONO = 0x00000001;
constexpr DWORD DSCAPS_PRIMARYSTEREO = 0x00000002;
constexpr DWORD DSCAPS_PRIMARY8BIT = 0x00000004;
constexpr DWORD DSCAPS_PRIMARY16BIT = 0x00000008;
constexpr DWORD DSCAPS_CONTINUOUSRATE = 0x00000010;
constexpr DWORD DSCAPS_EMULDRIVER = 0x00000020;
constexpr DWORD DSCAPS_CERTIFIED = 0x00000040;
constexpr DWORD DSCAPS_SECONDARYMONO = 0x00000100;
constexpr DWORD DSCAPS_SECONDARYSTEREO = 0x00000200;
constexpr DWORD DSCAPS_SECONDARY8BIT = 0x00000400;
constexpr DWORD DSCAPS_SECONDARY16BIT = 0x00000800;

// These flags describe one buffer, in DSBUFFERDESC and DSBCAPS; the DSCAPS_ ones above describe
// the device. Their values overlap, so a mix-up compiles unnoticed. A buffer whose volume, pan and
// frequency will be changed needs 0x80 | 0x40 | 0x20 = 0xE0 at creation.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_CTRLFX = 0x00000200;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr DWORD DSBCAPS_MUTE3DATMAXDISTANCE = 0x00020000;
constexpr DWORD DSBCAPS_LOCDEFER = 0x00040000;
constexpr DWORD DSBCAPS_TRUEPLAYPOSITION = 0x00080000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

// Test single bits: a looping buffer that is playing has at least 0x1 | 0x4 = 0x5, so comparing
// the whole status with DSBSTATUS_PLAYING fails.
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBSTATUS_LOCHARDWARE = 0x00000008;
constexpr DWORD DSBSTATUS_LOCSOFTWARE = 0x00000010;
constexpr DWORD DSBSTATUS_TERMINATED = 0x00000020;

// Volume is in hundredths of a decibel: -600 is -6 dB, about half the amplitude, and -10000 is
// -100 dB, in effect silence. The maximum is 0 because a buffer can be made quieter but not
// amplified.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
// Pan uses the same unit and lowers the opposite channel: 600 leaves the right at full level and
// takes 6 dB off the left.
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
// Zero lies below DSBFREQUENCY_MIN but is valid: it asks for the rate in the buffer's own format,
// so a range check must let it through.
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

constexpr DWORD DSSPEAKER_HEADPHONE = 1;
constexpr DWORD DSSPEAKER_MONO = 2;
constexpr DWORD DSSPEAKER_QUAD = 3;
constexpr DWORD DSSPEAKER_STEREO = 4;
constexpr DWORD DSSPEAKER_SURROUND = 5;
constexpr DWORD DS_CERTIFIED = 0;
constexpr DWORD DS_UNCERTIFIED = 1;

// ---- Records -------------------------------------------------------------
struct DSCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMinSecondarySampleRate;
  DWORD dwMaxSecondarySampleRate;
  DWORD dwPrimaryBuffers;
  DWORD dwMaxHwMixingAllBuffers;
  DWORD dwMaxHwMixingStaticBuffers;
  DWORD dwMaxHwMixingStreamingBuffers;
  DWORD dwFreeHwMixingAllBuffers;
  DWORD dwFreeHwMixingStaticBuffers;
  DWORD dwFreeHwMixingStreamingBuffers;
  DWORD dwMaxHw3DAllBuffers;
  DWORD dwMaxHw3DStaticBuffers;
  DWORD dwMaxHw3DStreamingBuffers;
  DWORD dwFreeHw3DAllBuffers;
  DWORD dwFreeHw3DStaticBuffers;
  DWORD dwFreeHw3DStreamingBuffers;
  DWORD dwTotalHwMemBytes;
  DWORD dwFreeHwMemBytes;
  DWORD dwMaxContigFreeHwMemBytes;
  DWORD dwUnlockTransferRateHwBuffers;
  DWORD dwPlayCpuOverheadSwBuffers;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
// 24 fields of four bytes each; adding or dropping one stops the build. Callers store this size in
// dwSize before calling GetCaps.
static_assert(sizeof(DSCAPS) == 96);
using LPDSCAPS = DSCAPS*;

struct DSBCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwUnlockTransferRate;
  DWORD dwPlayCpuOverhead;
};
using LPDSBCAPS = DSBCAPS*;

struct DSBUFFERDESC {
  // Tells which description was passed: on a 64-bit build 40 bytes for this one and 24 for
  // DSBUFFERDESC1, which ends before guid3DAlgorithm. That field may be read just when dwSize
  // covers it.
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
  GUID guid3DAlgorithm;
};
using LPDSBUFFERDESC = DSBUFFERDESC*;
using LPCDSBUFFERDESC = const DSBUFFERDESC*;

// The DirectX 7 description without the 3-D algorithm; also accepted.
struct DSBUFFERDESC1 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
};

struct DSEFFECTDESC {
  DWORD dwSize;
  DWORD dwFlags;
  GUID guidDSFXClass;
  DWORD_PTR dwReserved1;
  DWORD_PTR dwReserved2;
};
using LPDSEFFECTDESC = DSEFFECTDESC*;

using LPGUID = GUID*;
using LPCGUID = const GUID*;

// ---- Interfaces ----------------------------------------------------------
struct IDirectSoundBuffer : IUnknown {
  virtual HRESULT GetCaps(LPDSBCAPS caps) = 0;
  virtual HRESULT GetCurrentPosition(LPDWORD play_cursor, LPDWORD write_cursor) = 0;
  virtual HRESULT GetFormat(LPWAVEFORMATEX format, DWORD size_allocated, LPDWORD size_written) = 0;
  virtual HRESULT GetVolume(LONG* volume) = 0;
  virtual HRESULT GetPan(LONG* pan) = 0;
  virtual HRESULT GetFrequency(LPDWORD frequency) = 0;
  virtual HRESULT GetStatus(LPDWORD status) = 0;
  // The word struct declares IDirectSound here, since its definition comes further down.
  virtual HRESULT Initialize(struct IDirectSound* sound, LPCDSBUFFERDESC desc) = 0;
  // The buffer is circular, so a range may come back in two parts. Locking 300 bytes at offset 900
  // of a 1000-byte buffer gives 100 bytes in ptr1 and the other 200, from the buffer's start, in
  // ptr2. A range that does not wrap leaves ptr2 null and bytes2 zero.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2, LPDWORD bytes2,
                       DWORD flags) = 0;
  // Without DSBPLAY_LOOPING playback stops at the buffer's end; a streaming buffer needs the flag.
  virtual HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;
  virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
  virtual HRESULT SetVolume(LONG volume) = 0;
  virtual HRESULT SetPan(LONG pan) = 0;
  virtual HRESULT SetFrequency(DWORD frequency) = 0;
  virtual HRESULT Stop() = 0;
  // Takes the pointers Lock returned, with the byte counts actually written, which may be smaller
  // than those locked.
  virtual HRESULT Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) = 0;
  virtual HRESULT Restore() = 0;

 protected:
  ~IDirectSoundBuffer() = default;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

// Adds its methods after the inherited ones, so an IDirectSoundBuffer8 pointer works wherever the
// base is expected. CreateSoundBuffer returns the base type; QueryInterface with
// IID_IDirectSoundBuffer8 leads here.
struct IDirectSoundBuffer8 : IDirectSoundBuffer {
  virtual HRESULT SetFX(DWORD count, LPDSEFFECTDESC effects, LPDWORD results) = 0;
  virtual HRESULT AcquireResources(DWORD flags, DWORD count, LPDWORD results) = 0;
  virtual HRESULT GetObjectInPath(REFGUID object, DWORD index, REFGUID interface_id, LPVOID* out) = 0;

 protected:
  ~IDirectSoundBuffer8() = default;
};
using LPDIRECTSOUNDBUFFER8 = IDirectSoundBuffer8*;

struct IDirectSound : IUnknown {
  virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) = 0;
  virtual HRESULT GetCaps(LPDSCAPS caps) = 0;
  // The duplicate shares the original's sample memory but has its own position, volume, pan and
  // frequency, so writing through one changes what both play.
  virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
  virtual HRESULT Compact() = 0;
  virtual HRESULT GetSpeakerConfig(LPDWORD config) = 0;
  virtual HRESULT SetSpeakerConfig(DWORD config) = 0;
  virtual HRESULT Initialize(LPCGUID device) = 0;

 protected:
  ~IDirectSound() = default;
};
using LPDIRECTSOUND = IDirectSound*;

struct IDirectSound8 : IDirectSound {
  virtual HRESULT VerifyCertification(LPDWORD certified) = 0;

 protected:
  ~IDirectSound8() = default;
};
using LPDIRECTSOUND8 = IDirectSound8*;

extern const IID IID_IDirectSound;
extern const IID IID_IDirectSound8;
extern const IID IID_IDirectSoundBuffer;
extern const IID IID_IDirectSoundBuffer8;
extern const GUID DSDEVID_DefaultPlayback;
extern const GUID DSDEVID_DefaultVoicePlayback;
extern const GUID GUID_NULL;
extern const GUID DS3DALG_DEFAULT;

// ---- Functions -----------------------------------------------------------
using LPDSENUMCALLBACKW = BOOL(CALLBACK*)(LPGUID guid, LPCWSTR description, LPCWSTR module, LPVOID context);

// Reports the primary output first (null GUID, "Primary Sound Driver"), then
// every playback device SDL lists, each with a GUID made from its name.
// Reports nothing when SDL has no audio driver.
HRESULT DirectSoundEnumerateW(LPDSENUMCALLBACKW callback, LPVOID context);
// device: null or DSDEVID_DefaultPlayback / _DefaultVoicePlayback for the
// default output, or a GUID from the enumeration. DSERR_NODRIVER when no
// output can be opened.
HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* sound, LPUNKNOWN outer);
