#pragma once
// A secondary buffer: the COM face of one mixer voice. Lock hands out a
// staging copy of the locked bytes and Unlock writes them back under the
// mixer's lock, so the application never writes memory the audio thread
// reads.
#include <atomic>
#include <memory>
#include <vector>

#include "dsound/mixer.h"
#include "port/dsound.h"

namespace port::dsound {

class sound_buffer final : public IDirectSoundBuffer8 {
 public:
  sound_buffer(std::shared_ptr<mixer> m, std::shared_ptr<voice> v);
  ~sound_buffer();

  static HRESULT create(const std::shared_ptr<mixer>& m, LPCDSBUFFERDESC desc, sound_buffer** out);
  // A buffer sharing the original's bytes with its own position and state.
  static HRESULT duplicate(const std::shared_ptr<mixer>& m, sound_buffer* original, sound_buffer** out);
  static sound_buffer* from(IDirectSoundBuffer* b);

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetCaps(LPDSBCAPS caps) override;
  HRESULT GetCurrentPosition(LPDWORD play_cursor, LPDWORD write_cursor) override;
  HRESULT GetFormat(LPWAVEFORMATEX format, DWORD size_allocated, LPDWORD size_written) override;
  HRESULT GetVolume(LONG* volume) override;
  HRESULT GetPan(LONG* pan) override;
  HRESULT GetFrequency(LPDWORD frequency) override;
  HRESULT GetStatus(LPDWORD status) override;
  HRESULT Initialize(IDirectSound* sound, LPCDSBUFFERDESC desc) override;
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2, LPDWORD bytes2,
               DWORD flags) override;
  HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT SetFormat(LPCWAVEFORMATEX format) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT SetPan(LONG pan) override;
  HRESULT SetFrequency(DWORD frequency) override;
  HRESULT Stop() override;
  HRESULT Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) override;
  HRESULT Restore() override;
  HRESULT SetFX(DWORD count, LPDSEFFECTDESC effects, LPDWORD results) override;
  HRESULT AcquireResources(DWORD flags, DWORD count, LPDWORD results) override;
  HRESULT GetObjectInPath(REFGUID object, DWORD index, REFGUID interface_id, LPVOID* out) override;

 private:
  struct lock_span {
    DWORD offset;
    DWORD bytes;
  };
  bool write_back(LPVOID ptr, DWORD bytes);

  std::atomic<ULONG> refs_{1};
  std::shared_ptr<mixer> mixer_;
  std::shared_ptr<voice> voice_;
  std::vector<std::uint8_t> staging_;
  std::vector<lock_span> locks_;
};

// DS_OK when the format is one a secondary buffer can hold.
HRESULT check_buffer_format(const WAVEFORMATEX* format);

}  // namespace port::dsound
