/*
 * Builds the table of sound effects, where each entry pairs a file name with a function that
 * renders a mono track on demand. A recipe starts from one voice (a gliding tone, a struck bell,
 * filtered noise) and lays others over it with mix_into() at offsets in seconds. It then ends in
 * finish(), which cleans the edges and sets the level. Because finish() rescales the whole track,
 * the gains inside a recipe only balance its layers against each other; loudness in the game comes
 * from the peak passed to finish(). Noise is seeded with fixed numbers, and recipes share no
 * state.
 */
#include "effects.h"

#include "dsp.h"

namespace sound_synth {

namespace {

// A tone whose pitch glides from f0 to f1 over its length, with partials
// (multiples of the base, each with its own level) and an attack-decay
// envelope.
track tone(double seconds, double f0, double f1, double attack, double decay, std::vector<float> partials = {1.0f},
           double vibrato = 0.0) {
  track t(1, seconds);
  // Phase is summed up in cycles frame by frame instead of taken as f * time, so the wave stays
  // continuous while the pitch glides and wavers.
  double phase = 0;
  for (std::size_t i = 0; i < t.frames(); ++i) {
    double time = static_cast<double>(i) / sample_rate;
    double k = time / seconds;
    // The glide is even in pitch, not in hertz: from 520 to 700 it passes about 603 halfway, not
    // 610. Both ends must be above zero, and equal ends hold the pitch. Vibrato is a fraction of
    // the pitch at 6 Hz, so 0.05 on 150 Hz swings it 7.5 Hz either way.
    double f = f0 * std::pow(f1 / f0, k) * (1.0 + vibrato * std::sin(2 * pi * 6 * time));
    phase += f / sample_rate;
    float v = 0;
    // Entry p sounds at p + 1 times the base, so a 0.0f holds the place of a harmonic left out:
    // {1.0f, 0.0f, 0.35f} is the base and its third harmonic.
    for (std::size_t p = 0; p < partials.size(); ++p) v += partials[p] * wave_sine(phase * (p + 1));
    t.add(i, v * env_ad(time, attack, decay));
  }
  return t;
}

// Struck metal or glass: inharmonic partials that die away at their own rates.
track bell(double seconds, double f, std::vector<std::pair<double, float>> ratios, double decay) {
  track t(1, seconds);
  for (std::size_t i = 0; i < t.frames(); ++i) {
    double time = static_cast<double>(i) / sample_rate;
    float v = 0;
    // Decay depends on the place in the list, not on the ratio: with decay 0.3 the first three
    // partials get 0.3, 0.1875 and about 0.136. List ratios from low to high so the high ones die
    // first.
    for (std::size_t p = 0; p < ratios.size(); ++p)
      v += ratios[p].second * wave_sine(f * ratios[p].first * time) *
           env_ad(time, 0.002, decay / (1.0 + 0.6 * static_cast<double>(p)));
    t.add(i, v);
  }
  return t;
}

// Filtered noise with its own envelope; the cutoff glides from c0 to c1.
track hiss(double seconds, double c0, double c1, double attack, double decay, std::uint32_t seed) {
  track t(1, seconds);
  noise n(seed);
  // Two lowpasses in series cut the highs more steeply than one. Both are retuned together on each
  // frame, and c0 and c1 must be above zero for the power below.
  lowpass lp(c0), lp2(c0);
  for (std::size_t i = 0; i < t.frames(); ++i) {
    double time = static_cast<double>(i) / sample_rate;
    double c = c0 * std::pow(c1 / c0, time / seconds);
    lp.set(c);
    lp2.set(c);
    t.add(i, lp2(lp(n.next())) * env_ad(time, attack, decay));
  }
  return t;
}

// Adds src into dst from `at` seconds on, rounded down to a whole frame. src is indexed by frame,
// so it must be mono, and `at` must not be negative. Nothing here compares the lengths: frames
// past the end of dst go to add() like the rest.
void mix_into(track& dst, const track& src, double at, float gain) {
  auto offset = static_cast<std::size_t>(at * sample_rate);
  for (std::size_t i = 0; i < src.frames(); ++i) dst.add(offset + i, src.samples[i] * gain);
}

// Notes one after the other, each a soft tone with a little echo of itself.
track arpeggio(const std::vector<double>& notes, double step, double note_length, std::vector<float> partials) {
  // Leaves room for the last note and its echo. Four notes at step 0.07 and length 0.25 make 0.83
  // s, while the last echo starts at 0.30 and ends at 0.55.
  track t(1, step * static_cast<double>(notes.size()) + note_length + 0.3);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    double f = note_hz(notes[k]);
    track n = tone(note_length, f, f, 0.005, note_length / 3, partials, 0.004);
    mix_into(t, n, step * static_cast<double>(k), 1.0f);
    mix_into(t, n, step * static_cast<double>(k) + 0.09, 0.25f);
  }
  return t;
}

// Effects leave half of full scale free: several play at once over the
// music, and the sound card adds them up without a limiter.
constexpr float effect_headroom = 0.46f;

// Last step of a recipe, working on its own copy of a mono track. The order matters: the DC filter
// changes the samples at both ends, so the fades follow it, and the level is set once nothing else
// will alter the peak. A peak of 0.7 becomes 0.7 * 0.46 = 0.322 of full scale.
track finish(track t, float peak) {
  // No offset left by pitch sweeps and noise, then the last 10 ms fade so
  // no sound ends on a click.
  dc_blocker dc(25);
  for (float& x : t.samples) x = dc(x);
  // A 2 ms rise keeps the sharpest attacks from stepping out of silence.
  const std::size_t rise = std::min<std::size_t>(t.frames(), sample_rate / 500);
  for (std::size_t i = 0; i < rise; ++i) {
    double k = std::sin(0.5 * pi * static_cast<double>(i) / static_cast<double>(rise));
    t.samples[i] *= static_cast<float>(k * k);
  }
  std::size_t fade = std::min<std::size_t>(t.frames(), sample_rate / 100);
  // Counts back from the end: i = 0 is the last frame and is set to zero, and the gain climbs
  // towards 1 going back in time.
  for (std::size_t i = 0; i < fade; ++i) t.samples[t.frames() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  t.normalise(peak * effect_headroom);
  return t;
}

// A knock that drops quickly from 1.6 f to f, so thunk(150, 0.22) falls from 240 to 150 Hz, with a
// 30 ms tick of noise on top for the contact.
track thunk(double f, double seconds) {
  track t = tone(seconds, f * 1.6, f, 0.002, seconds / 5, {1.0f, 0.3f});
  mix_into(t, hiss(0.03, 3000, 800, 0.001, 0.008, 77), 0, 0.4f);
  return t;
}

// Short bursts of filtered noise scattered over a span: gravel, shards.
track grains(double seconds, int count, double cutoff, double grain, std::uint32_t seed) {
  track t(1, seconds);
  noise pick(seed);
  for (int k = 0; k < count; ++k) {
    // Grains drift later as k grows, and subtracting the grain length lets each finish inside the
    // track, so seconds must exceed grain. With 9 grains of 0.02 s in 0.4 s, the first starts
    // within 0.114 s and the last within about 0.35 s. Each round draws the time first and the
    // gain second; another draw in between would change the whole pattern.
    double at = (0.5 + 0.5 * pick.next()) * (seconds - grain) * (0.3 + 0.7 * k / static_cast<double>(count));
    float gain = 0.5f + 0.4f * pick.next();
    mix_into(t, hiss(grain, cutoff, cutoff * 0.6, 0.0005, grain / 4, seed + 17 * static_cast<std::uint32_t>(k)), at,
             gain * static_cast<float>(1.0 - 0.6 * k / count));
  }
  return t;
}

// Band-passed noise: the body of a crash or a scrape.
track band_noise(double seconds, double centre, double resonance, double attack, double decay, std::uint32_t seed) {
  track t(1, seconds);
  noise n(seed);
  // The band stays put, so the filter is tuned once here. Higher resonance narrows it towards a
  // ringing pitch; svf limits the value to 0.98.
  svf band(centre, resonance);
  for (std::size_t i = 0; i < t.frames(); ++i) {
    double time = static_cast<double>(i) / sample_rate;
    t.add(i, band.band(n.next()) * env_ad(time, attack, decay));
  }
  return t;
}

}  // namespace

// The list is built on the first call and kept, so the reference stays valid. Listing renders
// nothing: each call of make() does the work afresh. Names double as output file names and as
// command line filters, so renaming an entry renames its file.
const std::vector<effect>& effects() {
  static const std::vector<effect> list = {
      {"ball_bounce_bat", [] { return finish(tone(0.18, 520, 700, 0.002, 0.05, {1.0f, 0.35f, 0.1f}), 0.7f); }},
      {"ball_bounce_border",
       [] {
         track t = tone(0.1, 1250, 1150, 0.001, 0.025, {1.0f, 0.2f});
         mix_into(t, hiss(0.02, 6000, 3000, 0.0005, 0.005, 11), 0, 0.3f);
         return finish(t, 0.55f);
       }},
      {"ball_attach",
       [] {
         track t = thunk(190, 0.25);
         mix_into(t, tone(0.2, 760, 900, 0.003, 0.05, {1.0f}), 0.02, 0.25f);
         return finish(t, 0.65f);
       }},
      {"ball_new", [] { return finish(arpeggio({72, 76, 79, 84}, 0.07, 0.25, {1.0f, 0.0f, 0.25f}), 0.6f); }},
      {"ball_lost",
       [] {
         track t = tone(0.9, 620, 130, 0.01, 0.35, {1.0f, 0.4f, 0.2f}, 0.02);
         return finish(t, 0.65f);
       }},
      {"ball_gone", [] { return finish(tone(0.35, 700, 350, 0.005, 0.12, {1.0f, 0.3f}), 0.55f); }},
      {"level_complete",
       [] {
         // The chord enters at 0.55 s, which is 5 * 0.11: one step after the fifth note, so it
         // lands on the beat of the run.
         track t = arpeggio({67, 72, 76, 79, 84}, 0.11, 0.6, {1.0f, 0.5f, 0.25f, 0.12f});
         track chord(1, 1.8);
         for (double n : {72.0, 76.0, 79.0}) mix_into(chord, tone(1.4, note_hz(n), note_hz(n), 0.02, 0.5, {1.0f, 0.3f}), 0, 0.35f);
         mix_into(t, chord, 0.55, 1.0f);
         return finish(t, 0.75f);
       }},
      {"mouse_click",
       [] {
         track t = tone(0.04, 2100, 1900, 0.0005, 0.008, {1.0f});
         mix_into(t, hiss(0.02, 5000, 2000, 0.0003, 0.004, 5), 0, 0.5f);
         return finish(t, 0.45f);
       }},
      {"mouse_over", [] { return finish(tone(0.05, 1650, 1700, 0.002, 0.012, {1.0f, 0.1f}), 0.28f); }},
      {"stats_item", [] { return finish(bell(0.6, 880, {{1, 1.0f}, {2.01, 0.4f}, {3.0, 0.2f}, {4.2, 0.1f}}, 0.18), 0.6f); }},
      {"achievement",
       [] {
         track t(1, 1.6);
         double at = 0;
         for (double n : {79.0, 83.0, 86.0, 91.0}) {
           mix_into(t, bell(0.9, note_hz(n), {{1, 1.0f}, {2.0, 0.35f}, {3.01, 0.15f}}, 0.3), at, 0.8f);
           at += 0.13;
         }
         return finish(t, 0.7f);
       }},
      {"trophy_fly",
       [] {
         track t = hiss(0.8, 400, 4000, 0.25, 0.3, 21);
         mix_into(t, tone(0.8, 300, 1200, 0.2, 0.3, {1.0f}, 0.01), 0, 0.15f);
         return finish(t, 0.5f);
       }},
      {"trophy_placed",
       [] {
         track t = thunk(140, 0.3);
         mix_into(t, bell(1.0, 1046.5, {{1, 1.0f}, {2.76, 0.4f}, {5.4, 0.15f}}, 0.3), 0.02, 0.5f);
         return finish(t, 0.7f);
       }},
      {"lightning",
       [] {
         track t(1, 1.0);
         noise n(99);
         for (int k = 0; k < 9; ++k) {
           // Spaces the cracks unevenly: they start at 0, 0.07, 0.14, 0.15, 0.22, 0.29 s and so
           // on, in gaps of 70, 70 and 10 ms.
           double at = 0.05 * k + 0.02 * ((k * 7) % 3);
           mix_into(t, hiss(0.08, 7000, 2500, 0.0005, 0.02, 100 + k), at, 0.7f + 0.03f * static_cast<float>(k % 4));
         }
         mix_into(t, hiss(0.9, 300, 90, 0.02, 0.3, 7), 0.05, 1.2f);
         return finish(t, 0.75f);
       }},
      // Bricks: a dull knock for a hit that does not break, and a sound by
      // material when one breaks: stone thuds and crumbles, glass pings and
      // shatters, metal clangs.
      {"brick_hit",
       [] {
         track t = tone(0.14, 420, 250, 0.0008, 0.028, {1.0f, 0.0f, 0.35f});
         mix_into(t, band_noise(0.05, 1800, 0.3, 0.0005, 0.008, 3), 0, 0.8f);
         return finish(t, 0.6f);
       }},
      {"brick_break",
       [] {
         track t = band_noise(0.4, 2400, 0.2, 0.001, 0.07, 13);
         for (int k = 0; k < 4; ++k)
           mix_into(t, bell(0.25, 1500 + 410.0 * k, {{1, 1.0f}, {2.3, 0.4f}}, 0.05), 0.012 * k, 0.3f);
         mix_into(t, thunk(150, 0.22), 0, 0.7f);
         return finish(t, 0.7f);
       }},
      {"brick_stone",
       [] {
         track t = tone(0.35, 170, 70, 0.001, 0.08, {1.0f, 0.5f, 0.2f});
         // A gain above 1 is fine here, since finish() rescales the sum; it only puts the noise
         // ahead of the tone.
         mix_into(t, hiss(0.3, 1400, 300, 0.001, 0.07, 61), 0, 1.4f);
         mix_into(t, grains(0.4, 9, 2500, 0.02, 62), 0.02, 0.5f);
         return finish(t, 0.75f);
       }},
      {"brick_glass",
       [] {
         track t = bell(0.8, 2350, {{1, 1.0f}, {2.32, 0.6f}, {4.25, 0.35f}, {6.63, 0.2f}}, 0.22);
         mix_into(t, band_noise(0.2, 6500, 0.2, 0.0003, 0.03, 71), 0, 0.7f);
         // Six shards follow the main ping, 45 ms apart, each at a drawn pitch between 3100 and
         // 4600 Hz and quieter than the one before: 0.28 down to 0.13.
         noise pick(72);
         for (int k = 0; k < 6; ++k) {
           double f = 3100 + 1500 * (0.5 + 0.5 * pick.next());
           mix_into(t, bell(0.3, f, {{1, 1.0f}, {2.7, 0.3f}}, 0.05), 0.03 + 0.045 * k, 0.28f - 0.03f * k);
         }
         return finish(t, 0.7f);
       }},
      {"brick_metal",
       [] {
         track t = bell(1.1, 410, {{1, 1.0f}, {2.76, 0.7f}, {5.4, 0.45f}, {8.93, 0.25f}, {13.3, 0.1f}}, 0.32);
         mix_into(t, band_noise(0.15, 3800, 0.3, 0.0005, 0.025, 81), 0, 0.6f);
         mix_into(t, thunk(110, 0.25), 0, 0.6f);
         return finish(t, 0.75f);
       }},
      {"brick_metal_hit",
       [] {
         track t = bell(0.45, 930, {{1, 1.0f}, {2.41, 0.5f}, {3.93, 0.3f}, {5.6, 0.15f}}, 0.09);
         mix_into(t, band_noise(0.04, 5000, 0.2, 0.0003, 0.006, 91), 0, 0.5f);
         return finish(t, 0.55f);
       }},
      {"bonus_release", [] { return finish(tone(0.2, 300, 900, 0.003, 0.05, {1.0f, 0.2f}), 0.5f); }},
      {"bonus_catch", [] { return finish(arpeggio({76, 81, 88}, 0.05, 0.2, {1.0f, 0.3f, 0.1f}), 0.6f); }},
      // A bad catch: low, falling and round, where a good one is high and bright.
      {"bonus_bad",
       [] {
         track t = tone(0.4, 330, 196, 0.006, 0.14, {1.0f, 0.55f, 0.3f, 0.15f}, 0.01);
         mix_into(t, tone(0.3, 165, 110, 0.01, 0.1, {1.0f, 0.4f}), 0.05, 0.5f);
         return finish(t, 0.55f);
       }},
      {"score_blob",
       [] {
         // Two notes in a rising pair. The second starts at 0.08 s, 10 ms before the first ends,
         // so no gap opens between them, and it ends at 0.43 s inside the 0.45 s track.
         track t(1, 0.45);
         mix_into(t, tone(0.09, 988, 988, 0.002, 0.05, {1.0f, 0.0f, 0.3f}), 0, 1.0f);
         mix_into(t, tone(0.35, 1319, 1319, 0.002, 0.1, {1.0f, 0.0f, 0.3f}), 0.08, 1.0f);
         return finish(t, 0.5f);
       }},
      {"laser_shot", [] { return finish(tone(0.22, 2400, 300, 0.001, 0.07, {1.0f, 0.5f, 0.25f}), 0.5f); }},
      {"rocket_shot",
       [] {
         track t = hiss(0.6, 800, 2500, 0.02, 0.2, 31);
         mix_into(t, tone(0.4, 110, 70, 0.01, 0.12, {1.0f, 0.5f}), 0, 0.7f);
         return finish(t, 0.65f);
       }},
      {"minigun_shot",
       [] {
         track t = hiss(0.07, 5000, 1200, 0.0005, 0.015, 41);
         mix_into(t, tone(0.06, 220, 120, 0.001, 0.015, {1.0f}), 0, 0.6f);
         return finish(t, 0.55f);
       }},
      {"explosion",
       [] {
         // The noise darkens from 2500 to 120 Hz and outlasts the low tone by half a second,
         // leaving a rumbling tail.
         track t = hiss(1.3, 2500, 120, 0.004, 0.35, 51);
         mix_into(t, tone(0.8, 90, 40, 0.005, 0.25, {1.0f, 0.4f}), 0, 0.9f);
         return finish(t, 0.7f);
       }},
      {"magnet", [] { return finish(tone(0.5, 150, 150, 0.05, 0.2, {1.0f, 0.5f, 0.3f, 0.2f}, 0.05), 0.5f); }},
      {"bat_grow", [] { return finish(tone(0.35, 300, 600, 0.01, 0.12, {1.0f, 0.0f, 0.3f}, 0.01), 0.5f); }},
      {"bat_shrink", [] { return finish(tone(0.35, 600, 300, 0.01, 0.12, {1.0f, 0.0f, 0.3f}, 0.01), 0.5f); }},
      {"life_up", [] { return finish(arpeggio({72, 79, 84, 88, 91}, 0.06, 0.3, {1.0f, 0.0f, 0.3f}), 0.6f); }},
  };
  return list;
}

}  // namespace sound_synth
