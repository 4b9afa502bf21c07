#pragma once
// Music decoded on the fly into a looping ring buffer of 1.5 s. While it
// plays, a notification thread woken by a 100 ms multimedia timer refills
// the part of the ring the play cursor has passed. The thread holds the
// sound's lock only while it refills, never while it waits; stopping sets a
// flag, wakes the thread and joins it before anything is freed.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/platform/sound/sample_source.h"
#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"

namespace krel {

class streaming_sound_impl final : public sound {
 public:
  streaming_sound_impl(sound_device* device, std::unique_ptr<sample_source> source);
  ~streaming_sound_impl() override;
  streaming_sound_impl(const streaming_sound_impl&) = delete;
  streaming_sound_impl& operator=(const streaming_sound_impl&) = delete;

  void play() override;
  void stop() override;
  void pause(bool paused) override;
  bool is_idle() override { return !is_playing(); }
  void restart() override;
  void set_looping(bool looping) override { looping_ = looping; }
  int get_volume() override;
  void set_volume(int volume) override;
  void set_pan(int pan) override;
  void set_frequency(int frequency) override;
  bool is_playing() override { return (get_status() & DSBSTATUS_PLAYING) != 0; }
  int get_status() override;

  // For tests: whether a notification thread exists, and the ring's size.
  bool has_thread() const { return thread_.joinable(); }
  int ring_size() const { return ring_size_; }

 private:
  void start_stream();
  void stop_stream();
  bool refill();
  int write_region(int position, int bytes);
  int read_source(unsigned char* region, int bytes);
  void notification_thread();

  sound_device* device_;
  std::unique_ptr<sample_source> source_;
  DWORD flags_ = DSBCAPS_CTRLVOLUME;

  IDirectSoundBuffer8* ring_ = nullptr;
  HANDLE notify_event_ = nullptr;
  UINT timer_ = 0;
  std::thread thread_;
  std::atomic<bool> quit_{false};

  std::atomic<bool> looping_{false};
  // Refill state: written by the thread under the lock while the stream
  // runs, by the main thread only while no thread exists.
  std::mutex lock_;
  // Bytes since the stream started: written into the ring, passed by the
  // play cursor, and where the source's data ends (-1 while it lasts).
  long long written_ = 0;
  long long played_ = 0;
  long long data_end_ = -1;
  int last_play_ = 0;
  int ring_size_ = 0;
  unsigned char silence_ = 0;
};

}  // namespace krel
