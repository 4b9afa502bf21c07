/*
 * Plays a sample source through a looping ring buffer that a thread keeps filled. play() ends a
 * previous stream, then start_stream() makes the ring, fills its first quarter and starts the
 * timer and the thread. Each timer tick wakes the thread for one refill(), which compares the play
 * cursor with the writer and passes through write_region() and read_source() to the source. The
 * thread stops the ring once the cursor has passed the end of the data, but frees nothing; stop()
 * joins it and releases the rest.
 */
#include "engine/platform/sound/streaming_sound_impl.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "port/win32.h"

namespace krel {

streaming_sound_impl::streaming_sound_impl(sound_device* device, std::unique_ptr<sample_source> source)
    : device_(device), source_(std::move(source)) {}

streaming_sound_impl::~streaming_sound_impl() {
  // The thread uses the members, and destroying a std::thread that is still joinable ends the
  // program, so it is joined here first.
  stop();
}

void streaming_sound_impl::play() {
  // A stream that ran out by itself still holds its ring and an unjoined thread, so this cleanup
  // is needed even when nothing is heard. It also rewinds the source.
  if (ring_) stop();
  start_stream();
  if (!ring_) return;
  set_volume(0);
  ring_->Play(0, 0, DSBPLAY_LOOPING);
}

void streaming_sound_impl::start_stream() {
  const WAVEFORMATEX* f = source_ ? source_->format() : nullptr;
  if (!f) return;
  long long per_second = static_cast<long long>(f->wBitsPerSample) * f->nChannels * f->nSamplesPerSec / 8;
  // One and a half seconds, rounded up to a multiple of 4096: 44100 Hz 16-bit stereo is 176400
  // bytes a second, so 264600 becomes 266240. The quarters and eighths used below then divide
  // evenly, here 66560 and 33280 bytes.
  long long size = (per_second * 12 / 8 + 4095) / 4096 * 4096;
  if (size <= 0 || size > DSBSIZE_MAX) return;
  ring_size_ = static_cast<int>(size);
  silence_ = silence_byte(*f);
  KREL_LOG(log_sound(), "Buffer: " << ring_size_ << " bytes");
  ring_ = device_->create_buffer(static_cast<int>(f->nSamplesPerSec), f->wBitsPerSample, ring_size_, f->nChannels,
                                 flags_);
  if (!ring_) {
    KREL_LOG(log_sound(), "Failed to create a stream buffer: " << f->nSamplesPerSec << " Hz, " << f->wBitsPerSample
                                                               << " bits, " << f->nChannels << " channels");
    ring_size_ = 0;
    return;
  }
  set_volume(0);
  // The event resets itself, so one signal releases one wait.
  notify_event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!notify_event_) KREL_LOG(log_sound(), "CreateEvent failed");

  // The writer counts the whole quarter even when the source gives less, because the rest of it is
  // filled with silence.
  written_ = ring_size_ / 4;
  played_ = 0;
  last_play_ = 0;
  data_end_ = -1;
  int got = write_region(0, ring_size_ / 4);
  if (got < ring_size_ / 4) data_end_ = got;

  if (notify_event_) {
    // With the event flag the timer takes an event handle in place of a callback and sets it on
    // every tick.
    timer_ = timeSetEvent(100, 50, reinterpret_cast<LPTIMECALLBACK>(notify_event_), 0,
                          TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
    if (!timer_) KREL_LOG(log_sound(), "timeSetEvent failed");
  }
  if (!timer_) {
    // Without refills the looping ring would repeat its first quarter.
    stop_stream();
    ring_size_ = 0;
    return;
  }
  // An earlier stop leaves the flag set; it must be cleared before the thread starts or the thread
  // would exit on its first wake.
  quit_ = false;
  thread_ = std::thread([this] { notification_thread(); });
  KREL_LOG(log_sound(), "  Notification thread: " << std::hex << thread_.native_handle() << std::dec
                                                   << " (handle: " << static_cast<const void*>(this) << ")");
}

void streaming_sound_impl::notification_thread() {
  for (;;) {
    DWORD r = WaitForSingleObject(notify_event_, INFINITE);
    // stop_stream() signals the same event as the timer, so the flag is tested before any refill.
    if (quit_) break;
    if (r != WAIT_OBJECT_0) {
      KREL_LOG(log_error(), "Streaming sound wait failed");
      break;
    }
    bool more;
    {
      std::lock_guard<std::mutex> guard(lock_);
      more = refill();
    }
    if (!more) {
      // Only the sound is stopped here. The thread cannot join itself, so ring, timer and event
      // stay for stop_stream().
      ring_->Stop();
      break;
    }
  }
  std::ostringstream id;
  id << std::this_thread::get_id();
  KREL_LOG(log_debug(), "Thread " << id.str() << " exiting normally (streaming sound)");
}

bool streaming_sound_impl::refill() {
  const int size = ring_size_;
  DWORD cursor = 0;
  // An unreadable cursor counts as one that has not moved.
  if (FAILED(ring_->GetCurrentPosition(&cursor, nullptr))) cursor = last_play_;
  const int play = static_cast<int>(cursor) % size;
  // Positions count bytes since the stream started, never wrapped, so the
  // end of the data is found in whichever lap the cursor passes it. A cursor
  // standing still has played nothing: a ring filled up to it stays full.
  played_ += (play - last_play_ + size) % size;
  last_play_ = play;
  // A cursor that overtook the writer: go on writing just ahead of it.
  if (written_ < played_) written_ = played_;
  const long long pending = std::min<long long>(written_ - played_, size);
  // Writes no more than the free space, and at most an eighth of the ring at a time. An eighth is
  // about 0.19 s of sound per 0.1 s tick, so the writer still gains on the cursor until the ring
  // is full.
  const int n = std::min(static_cast<int>(size - pending), size / 8);
  if (n > 0) {
    const int got = write_region(static_cast<int>(written_ % size), n);
    // Only the first short write marks the end: 1000 bytes delivered at position 66560 put it at
    // 67560. Later writes add silence, which covers old data while the cursor plays up to that
    // point.
    if (data_end_ < 0 && got < n) data_end_ = written_ + got;
    written_ += n;
  }
  return data_end_ < 0 || played_ < data_end_;
}

// A lock that crosses the ring's end comes back in two parts: 33280 bytes at 250000 in a ring of
// 266240 give 16240 there and 17040 at the start. The result counts source bytes without the
// silence; a failed lock gives 0, which refill() takes for the end of the data.
int streaming_sound_impl::write_region(int position, int bytes) {
  if (bytes <= 0) return 0;
  void* first = nullptr;
  void* second = nullptr;
  DWORD first_bytes = 0, second_bytes = 0;
  if (FAILED(ring_->Lock(static_cast<DWORD>(position), static_cast<DWORD>(bytes), &first, &first_bytes, &second,
                         &second_bytes, 0))) {
    KREL_LOG(log_sound(), "  Failed to lock buffer: " << position << ", " << bytes);
    return 0;
  }
  int got = read_source(static_cast<unsigned char*>(first), static_cast<int>(first_bytes));
  int got_second = 0;
  // The second region continues the data only when the first was filled.
  if (second && got == static_cast<int>(first_bytes))
    got_second = read_source(static_cast<unsigned char*>(second), static_cast<int>(second_bytes));
  else if (second)
    std::memset(second, silence_, second_bytes);
  ring_->Unlock(first, first_bytes, second, second_bytes);
  return got + got_second;
}

int streaming_sound_impl::read_source(unsigned char* region, int bytes) {
  int done = 0;
  for (bool rewound = false; done < bytes; rewound = true) {
    // A short read is taken for the end of the source. A looping source of 1000 bytes fills a
    // region of 2500 with 1000, 1000 and 500, rewinding twice.
    int got = source_->read(region + done, bytes - done);
    if (got < 0) got = 0;
    done += got;
    if (done >= bytes) break;
    // A looping source shorter than the region starts again as often as
    // needed; one that delivers nothing right after a rewind is empty.
    if (!looping_ || (got == 0 && rewound)) break;
    source_->seek(0, unit_milliseconds);
  }
  // The rest is silence, but the count says how much the source gave, so a
  // source that ran out ends the stream.
  if (done < bytes) std::memset(region + done, silence_, static_cast<std::size_t>(bytes - done));
  return done;
}

void streaming_sound_impl::stop() {
  if (!ring_) return;
  ring_->Stop();
  stop_stream();
  data_end_ = -1;
  written_ = 0;
  played_ = 0;
  last_play_ = 0;
  ring_size_ = 0;
  // The thread has been joined by now, so the source can be moved without the lock. It is not
  // null, since a ring is only made for a source with a format.
  source_->seek(0, unit_milliseconds);
}

// The order matters: the flag is set before the event so the waking thread sees it, and the join
// comes before the ring and the event it uses are freed. The timer is killed before its event is
// closed, as it would otherwise signal a closed handle. Parts that were never made are skipped, so
// a half-started stream can be cleaned up here too.
void streaming_sound_impl::stop_stream() {
  if (thread_.joinable()) {
    quit_ = true;
    if (!SetEvent(notify_event_)) KREL_LOG(log_error(), "SetEvent failed");
    thread_.join();
  }
  if (timer_) {
    if (timeKillEvent(timer_) != TIMERR_NOERROR) KREL_LOG(log_error(), "timeKillEvent failed");
    timer_ = 0;
  }
  if (notify_event_) {
    if (!CloseHandle(notify_event_)) KREL_LOG(log_error(), "CloseHandle( m_notify_event ) failed");
    notify_event_ = nullptr;
  }
  if (ring_) {
    ring_->Release();
    ring_ = nullptr;
  }
}

void streaming_sound_impl::pause(bool) { throw_logic_error(L"Pausing streaming sounds is not supported"); }

void streaming_sound_impl::restart() {
  // The lock keeps the seek from running in the middle of a refill that reads the same source.
  // What is already in the ring is still heard before the new start.
  std::lock_guard<std::mutex> guard(lock_);
  source_->seek(0, unit_milliseconds);
}

// Like the static sound's, this value already contains the device's offset.
int streaming_sound_impl::get_volume() {
  LONG v = 0;
  if (!ring_ || FAILED(ring_->GetVolume(&v))) return 0;
  return v;
}

void streaming_sound_impl::set_volume(int volume) {
  if (!ring_) return;
  long long v = static_cast<long long>(volume) + device_->streaming_offset;
  if (FAILED(ring_->SetVolume(static_cast<LONG>(std::clamp<long long>(v, DSBVOLUME_MIN, DSBVOLUME_MAX)))))
    KREL_LOG(log_error(), "Failed to set strm buffer volume");
}

void streaming_sound_impl::set_pan(int pan) {
  if (ring_) ring_->SetPan(pan);
}

void streaming_sound_impl::set_frequency(int frequency) {
  if (ring_) ring_->SetFrequency(static_cast<DWORD>(frequency));
}

int streaming_sound_impl::get_status() {
  DWORD status = 0;
  if (!ring_ || FAILED(ring_->GetStatus(&status))) return 0;
  return static_cast<int>(status);
}

}  // namespace krel
