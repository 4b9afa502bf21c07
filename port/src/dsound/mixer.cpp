/*
 * Sums the playing voices into one block of floats and reports where a voice stands. render clears
 * the block, adds each playing voice through mix_voice, clamps the sum and, while capturing, keeps
 * a copy. mix_voice records the span and time of its mix, from which cursors estimates what is
 * being heard. add, remove and render lock the mutex themselves, so a caller must not hold it
 * already; cursors and the capture methods expect it held.
 */
#include "dsound/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "port/dsound.h"

namespace port::dsound {

// The amplitude is 10^(h/2000): -2000 gives 0.1 and -600 about 0.5. The minimum is forced to exact
// silence, and positive values never amplify.
float attenuation_gain(LONG hundredths) {
  if (hundredths <= DSBVOLUME_MIN) return 0.0f;
  if (hundredths >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

void mixer::add(const std::shared_ptr<voice>& v) {
  std::lock_guard lock(mutex_);
  voices_.push_back(v);
}

void mixer::remove(const voice* v) {
  std::lock_guard lock(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const auto& p) { return p.get() == v; }),
                voices_.end());
}

namespace {

// 8-bit values 0, 128 and 255 become -1, 0 and about 0.992. 16-bit samples are little-endian, so
// bytes 00 80 become -32768 and then -1.
inline float sample_at(const voice& v, DWORD frame, int channel) {
  const std::uint8_t* p = v.data->data() + static_cast<std::size_t>(frame) * v.block;
  if (v.bits == 8) return (static_cast<int>(p[channel]) - 128) / 128.0f;
  const std::uint8_t* s = p + channel * 2;
  auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(s[0] | (s[1] << 8)));
  return value / 32768.0f;
}

}  // namespace

void mixer::mix_voice(voice& v, float* out, DWORD frames) {
  if (v.frames == 0) {
    v.playing = false;
    return;
  }
  const float gain = attenuation_gain(v.volume);
  // Pan only lowers the opposite side: +2000 scales left by 0.1 and leaves right alone.
  const float left = gain * (v.pan > 0 ? attenuation_gain(-v.pan) : 1.0f);
  const float right = gain * (v.pan < 0 ? attenuation_gain(v.pan) : 1.0f);
  // Source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 Hz gives 0x80000000,
  // half a frame.
  const std::uint64_t step = (static_cast<std::uint64_t>(v.frequency) << 32) / static_cast<std::uint64_t>(rate_);
  const std::uint64_t end = static_cast<std::uint64_t>(v.frames) << 32;
  const double begin = static_cast<double>(v.position) / 4294967296.0;
  double consumed = 0;

  for (DWORD i = 0; i < frames; ++i) {
    DWORD index = static_cast<DWORD>(v.position >> 32);
    float frac = static_cast<float>(v.position & 0xFFFFFFFFu) / 4294967296.0f;
    DWORD next = index + 1;
    // The last frame blends towards frame 0 in a loop and otherwise towards itself, so no read
    // passes the end.
    if (next >= v.frames) next = v.looping ? 0 : index;
    float ch[2] = {0.0f, 0.0f};
    for (int c = 0; c < v.channels; ++c) {
      float a = sample_at(v, index, c);
      ch[c] = frac == 0.0f ? a : a + (sample_at(v, next, c) - a) * frac;
    }
    if (v.channels == 1) ch[1] = ch[0];
    float* o = out + static_cast<std::size_t>(i) * channels_;
    if (channels_ == 1) {
      o[0] += (ch[0] * left + ch[1] * right) * 0.5f;
    } else {
      o[0] += ch[0] * left;
      o[1] += ch[1] * right;
    }
    v.position += step;
    consumed += static_cast<double>(step) / 4294967296.0;
    if (v.position >= end) {
      if (v.looping) {
        // The remainder keeps the overshoot, so loops stay in time even when one step is longer
        // than the buffer.
        v.position %= end;
      } else {
        // A one-shot buffer stops at its end and rewinds.
        v.playing = false;
        v.position = 0;
        v.mixed = false;
        return;
      }
    }
  }
  v.mixed = true;
  v.mix_begin = begin;
  v.mix_end = begin + consumed;
  v.mix_time = clock_type::now();
}

void mixer::render(float* out, DWORD frames) {
  std::lock_guard lock(mutex_);
  std::fill(out, out + static_cast<std::size_t>(frames) * channels_, 0.0f);
  for (auto& v : voices_)
    if (v->playing) mix_voice(*v, out, frames);
  for (std::size_t i = 0, n = static_cast<std::size_t>(frames) * channels_; i < n; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
  if (capturing_) {
    // Counted in samples: a limit of 1000 stereo frames with 1800 samples stored leaves room for
    // 200, and the rest of the block is dropped.
    std::size_t room = capture_limit_ * channels_ - std::min(capture_.size(), capture_limit_ * channels_);
    std::size_t n = std::min(room, static_cast<std::size_t>(frames) * channels_);
    capture_.insert(capture_.end(), out, out + n);
  }
}

void mixer::cursors(const voice& v, DWORD* play, DWORD* write) const {
  double now_frames = static_cast<double>(v.position) / 4294967296.0;
  double play_frames = now_frames;
  if (v.playing && v.mixed && !manual_) {
    // Between two pulls the card plays what the last pull mixed, at the
    // voice's rate; the cursor never passes what has been mixed.
    double elapsed = std::chrono::duration<double>(clock_type::now() - v.mix_time).count();
    // With mix_begin 1000 at 44100 Hz, 5 ms later gives frame 1220.5, or byte 4880 for 4-byte
    // frames.
    play_frames = v.mix_begin + std::min(elapsed * v.frequency, v.mix_end - v.mix_begin);
  }
  auto to_bytes = [&](double f) {
    auto frame = static_cast<std::uint64_t>(f);
    return static_cast<DWORD>((frame % v.frames) * v.block);
  };
  if (v.frames == 0) {
    if (play) *play = 0;
    if (write) *write = 0;
    return;
  }
  if (play) *play = to_bytes(play_frames);
  if (write) *write = to_bytes(now_frames);
}

void mixer::start_capture(std::size_t max_frames) {
  capturing_ = true;
  capture_limit_ = max_frames;
  capture_.clear();
  capture_.reserve(max_frames * channels_);
}

std::vector<float> mixer::take_capture() {
  std::vector<float> out;
  out.swap(capture_);
  // Frames handed out count against the limit, so max_frames bounds the total over several takes.
  capture_limit_ -= std::min(capture_limit_, out.size() / channels_);
  return out;
}

}  // namespace port::dsound
