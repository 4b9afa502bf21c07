#include "music_mix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

#include "dsp.h"
#include "music_voices.h"

namespace sound_synth {

namespace {

struct stereo_bus {
  std::vector<float> l, r;
  explicit stereo_bus(std::size_t frames) : l(frames, 0.0f), r(frames, 0.0f) {}
  std::size_t frames() const { return l.size(); }
};

// A comb with damping in its loop, the building block of the room.
class comb {
 public:
  explicit comb(std::size_t length) : buffer_(length, 0.0f) {}
  float operator()(float x, float feedback, float damp) {
    float y = buffer_[pos_];
    store_ = y * (1.0f - damp) + store_ * damp;
    buffer_[pos_] = x + store_ * feedback;
    if (++pos_ == buffer_.size()) pos_ = 0;
    return y;
  }

 private:
  std::vector<float> buffer_;
  std::size_t pos_ = 0;
  float store_ = 0.0f;
};

class allpass {
 public:
  explicit allpass(std::size_t length) : buffer_(length, 0.0f) {}
  float operator()(float x) {
    float b = buffer_[pos_];
    buffer_[pos_] = x + b * 0.5f;
    if (++pos_ == buffer_.size()) pos_ = 0;
    return b - x;
  }

 private:
  std::vector<float> buffer_;
  std::size_t pos_ = 0;
};

// Eight parallel combs into four allpasses a side, the right side's lines a
// little longer than the left's so the room is wide.
class room {
 public:
  room() {
    const std::array<std::size_t, 8> combs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const std::array<std::size_t, 4> passes = {556, 441, 341, 225};
    for (int side = 0; side < 2; ++side) {
      const std::size_t spread = side ? 23 : 0;
      for (auto c : combs) combs_[side].emplace_back(c + spread);
      for (auto p : passes) passes_[side].emplace_back(p + spread);
    }
  }
  void run(float in, float& out_l, float& out_r) {
    float* out[2] = {&out_l, &out_r};
    for (int side = 0; side < 2; ++side) {
      float acc = 0;
      for (auto& c : combs_[side]) acc += c(in, 0.86f, 0.22f);
      for (auto& p : passes_[side]) acc = p(acc);
      *out[side] = acc;
    }
  }

 private:
  std::vector<comb> combs_[2];
  std::vector<allpass> passes_[2];
};

// Ping-pong echo a dotted eighth apart, darker with each repeat.
class echo {
 public:
  explicit echo(std::size_t delay) : l_(delay, 0.0f), r_(delay, 0.0f) {}
  void run(float in, float& out_l, float& out_r) {
    float dl = l_[pos_], dr = r_[pos_];
    l_[pos_] = lp_l_(in + dr * 0.42f);
    r_[pos_] = lp_r_(dl * 0.9f);
    if (++pos_ == l_.size()) pos_ = 0;
    out_l = dl;
    out_r = dr;
  }

 private:
  std::vector<float> l_, r_;
  std::size_t pos_ = 0;
  lowpass lp_l_{3200}, lp_r_{3200};
};

// Runs a stateful effect over a looping piece: a pass over the end first
// settles its state as if the piece had played once before.
template <class Effect>
void run_looped(Effect& fx, const std::vector<float>& in, stereo_bus& out, double warm_seconds) {
  const std::size_t n = in.size();
  const std::size_t warm = std::min(n, static_cast<std::size_t>(warm_seconds * sample_rate));
  float l, r;
  for (std::size_t i = n - warm; i < n; ++i) fx.run(in[i], l, r);
  for (std::size_t i = 0; i < n; ++i) {
    fx.run(in[i], l, r);
    out.l[i] += l;
    out.r[i] += r;
  }
}

}  // namespace

track mix_song(const song& s, float peak) {
  const double spb = 60.0 / s.bpm();
  const std::size_t frames = static_cast<std::size_t>(s.seconds() * sample_rate);
  stereo_bus dry(frames);
  std::vector<float> room_send(frames, 0.0f), echo_send(frames, 0.0f);
  // Notes render on a few threads a batch at a time and are added in their
  // written order, so the mix comes out the same however the threads run.
  const std::vector<note_event>& notes = s.notes();
  std::vector<std::uint32_t> seeds(notes.size());
  std::uint32_t seed = 0x2f6b1d3u;
  for (auto& x : seeds) x = seed = seed * 1664525u + 1013904223u;
  constexpr std::size_t workers = 4, batch = 256;
  std::vector<std::vector<float>> voices(batch);
  for (std::size_t first = 0; first < notes.size(); first += batch) {
    const std::size_t count = std::min(batch, notes.size() - first);
    std::vector<std::thread> pool;
    for (std::size_t w = 0; w < workers; ++w)
      pool.emplace_back([&, w] {
        for (std::size_t k = w; k < count; k += workers) voices[k] = render_voice(notes[first + k], spb, seeds[first + k]);
      });
    for (auto& t : pool) t.join();
    for (std::size_t k = 0; k < count; ++k) {
      const note_event& n = notes[first + k];
      const voice_mix& m = mix_of(n.inst);
      const float gl = m.gain * std::sqrt(0.5f * (1.0f - n.pan)), gr = m.gain * std::sqrt(0.5f * (1.0f + n.pan));
      const float sr = m.gain * m.reverb, se = m.gain * m.echo;
      std::size_t at = static_cast<std::size_t>(std::llround(n.beat * spb * sample_rate)) % frames;
      for (float x : voices[k]) {
        dry.l[at] += x * gl;
        dry.r[at] += x * gr;
        room_send[at] += x * sr;
        echo_send[at] += x * se;
        if (++at == frames) at = 0;
      }
    }
  }
  stereo_bus wet(frames);
  room r;
  for (float& x : room_send) x *= 0.05f;
  run_looped(r, room_send, wet, 6.0);
  echo e(static_cast<std::size_t>(0.75 * spb * sample_rate));
  run_looped(e, echo_send, wet, 8.0);

  track out(2, s.seconds());
  out.samples.resize(frames * 2);
  dc_blocker dl(18), dr(18);
  // The DC filter warms up over the last second too, so the loop's seam
  // sees the same state.
  for (std::size_t i = frames - std::min<std::size_t>(frames, sample_rate); i < frames; ++i) {
    dl(dry.l[i] + wet.l[i]);
    dr(dry.r[i] + wet.r[i]);
  }
  for (std::size_t i = 0; i < frames; ++i) {
    out.samples[2 * i] = dl(dry.l[i] + wet.l[i]);
    out.samples[2 * i + 1] = dr(dry.r[i] + wet.r[i]);
  }
  if (peak > 0) {
    // Drum hits stand far above the rest: bring the loudest of them in
    // softly above a knee, so the piece can sit louder under its ceiling.
    out.normalise(peak * 1.25f);
    const float knee = peak * 0.75f, room = peak - knee;
    for (float& x : out.samples) {
      const float a = std::fabs(x);
      if (a > knee) x = std::copysign(knee + room * std::tanh((a - knee) / room), x);
    }
  }
  return out;
}

}  // namespace sound_synth
