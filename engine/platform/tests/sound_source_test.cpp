/*
 * Tests the sample sources apart from any sound device: WAVE files, Ogg Vorbis files and the
 * silent source. Files are built in memory, served by name through memory_files, and opened by a
 * source, whose format, length, position and samples are compared with what was put in. Broken or
 * missing files must give a source with a null format that reads 0 bytes. The log capture is
 * started before such files are opened, as it holds only lines written after its first use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/platform/sound/ogg_source.h"
#include "engine/platform/sound/wave_source.h"
#include "sound_test_support.h"

namespace {

using namespace krel::sound_testing;
using krel::unit_milliseconds;
using krel::unit_samples;

TEST(wave_source, table_of_good_and_broken_files) {
  log_capture::instance();
  struct wave_case {
    const char* what;
    bytes file;
    bool has_format;
    int length;
  };
  std::vector<std::int16_t> ramp(100);
  // The ramp climbs from -15000 to 14700 in steps of 300, so no two samples are equal and a
  // shifted read shows up.
  for (int i = 0; i < 100; ++i) ramp[i] = static_cast<std::int16_t>(i * 300 - 15000);
  wave_spec stereo_second;
  stereo_second.channels = 2;
  // 176400 bytes are 44100 frames of 4 bytes, one second.
  stereo_second.data.assign(176400, 0);
  wave_spec mono8;
  mono8.bits = 8;
  mono8.rate = 11025;
  // 8-bit WAVE samples are unsigned, so 0x80 is the middle value, silence.
  mono8.data.assign(1000, 0x80);
  wave_spec ramp16;
  ramp16.data = pcm16(ramp);
  wave_spec cut = ramp16;
  // The claim alone would give 50000 frames; the table expects the 100 that are there.
  cut.data_size_claim = 100000;  // the file holds only 200 data bytes
  // The broken specs copy the good ramp and change only the fields under test, so a refusal comes
  // from those fields.
  wave_spec four_bits = ramp16;
  four_bits.bits = 4;
  wave_spec no_channels = ramp16;
  no_channels.channels = 0;
  wave_spec float_tag = ramp16;
  float_tag.tag = 3;
  float_tag.fmt_size = 18;
  wave_spec adpcm = ramp16;
  adpcm.tag = 2;
  adpcm.fmt_size = 50;
  wave_spec short_fmt = ramp16;
  short_fmt.fmt_size = 14;
  wave_spec no_fmt = ramp16;
  no_fmt.with_fmt = false;
  bytes not_riff = make_wave(ramp16);
  // The RIFF id fills bytes 0 to 3 and the WAVE id bytes 8 to 11, after the 4-byte size, so both
  // can be overwritten in a finished file.
  std::memcpy(not_riff.data(), "RIFX", 4);
  bytes not_wave = make_wave(ramp16);
  std::memcpy(not_wave.data() + 8, "AVI ", 4);

  std::vector<wave_case> cases = {
      {"1 s stereo 16-bit", make_wave(stereo_second), true, 44100},
      {"8-bit mono", make_wave(mono8), true, 1000},
      {"16-bit ramp", make_wave(ramp16), true, 100},
      {"data chunk longer than the file", make_wave(cut), true, 100},
      {"4 bits per sample", make_wave(four_bits), false, 0},
      {"no channels", make_wave(no_channels), false, 0},
      {"float samples", make_wave(float_tag), false, 0},
      {"ADPCM", make_wave(adpcm), false, 0},
      {"fmt shorter than 16 bytes", make_wave(short_fmt), false, 0},
      {"no fmt chunk", make_wave(no_fmt), false, 0},
      {"not RIFF", not_riff, false, 0},
      {"not WAVE", not_wave, false, 0},
      {"empty", {}, false, 0},
  };
  memory_files files;
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file name is made from the case's label, which lets the log be searched for it and the
    // ramp be opened again after the loop.
    std::wstring name = krel::to_wide(c.what) + L".wav";
    files.add(name, c.file);
    krel::wave_source s(name);
    EXPECT_EQ(s.format() != nullptr, c.has_format);
    EXPECT_EQ(s.length(unit_samples), c.length);
    // Wave sources measure in samples only: the answer in milliseconds is 0 even for the good
    // files.
    EXPECT_EQ(s.length(unit_milliseconds), 0);
    std::vector<std::uint8_t> buf(4096);
    int got = s.read(buf.data(), 4096);
    if (!c.has_format) {
      EXPECT_EQ(got, 0);
      EXPECT_TRUE(log_capture::instance().contains("sound", krel::to_narrow(name)));
    }
  }
  // The ramp comes back as written, also after a rewind.
  krel::wave_source s(L"16-bit ramp.wav");
  std::vector<std::int16_t> back(150);
  // The file holds 100 samples of 2 bytes, so a request for 300 bytes gets 200 and the last 50
  // entries of back stay as they were.
  EXPECT_EQ(s.read(back.data(), 300), 200);
  EXPECT_EQ(std::vector<std::int16_t>(back.begin(), back.begin() + 100), ramp);
  s.seek(0, unit_samples);
  // Ten bytes are samples 0 to 4, so back[4] is the last one this read wrote.
  EXPECT_EQ(s.read(back.data(), 10), 10);
  EXPECT_EQ(back[4], ramp[4]);
  // Going back to 0 worked above; a seek to another position throws.
  EXPECT_THROW(s.seek(5, unit_samples), std::logic_error);
}

TEST(wave_source, missing_file_has_no_format) {
  memory_files files;
  krel::wave_source s(L"nothing.wav");
  EXPECT_EQ(s.format(), nullptr);
  char b[4];
  EXPECT_EQ(s.read(b, 4), 0);
}

TEST(silent_source, reads_zeros_forever) {
  krel::silent_source s;
  // The buffer starts with a non-zero value, so a byte the first read leaves unwritten fails the
  // check.
  std::vector<std::uint8_t> buf(4096, 0xAB);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.read(buf.data(), 4096), 4096);
    for (auto b : buf) ASSERT_EQ(b, 0);
  }
  EXPECT_EQ(s.length(unit_samples), 44100);
  EXPECT_EQ(s.format()->nAvgBytesPerSec, 88200u);
}

// A pure function of the frame number, so decoded audio can be compared from any position. The
// channels differ in pitch, which makes a mix-up of the two raise the error.
float tone(long frame, int channel) { return 0.4f * std::sin(frame * (channel ? 0.03f : 0.05f)); }

TEST(ogg_source, decodes_seeks_and_measures) {
  memory_files files;
  files.add(L"tone.ogg", encode_ogg(2, 44100, 110250, tone));  // 2.5 s
  krel::ogg_source s(L"tone.ogg");
  ASSERT_NE(s.format(), nullptr);
  EXPECT_EQ(s.format()->nChannels, 2);
  EXPECT_EQ(s.format()->wBitsPerSample, 16);
  EXPECT_EQ(s.format()->nAvgBytesPerSec, 176400u);
  EXPECT_EQ(s.length(unit_samples), 110250);
  EXPECT_EQ(s.length(unit_milliseconds), 2500);
  s.seek(1500, unit_milliseconds);
  EXPECT_EQ(s.tell(unit_milliseconds), 1500);
  // 1500 ms * 44100 / 1000 = 66150 frames, which is also where the comparison with the tone
  // starts.
  EXPECT_EQ(s.tell(unit_samples), 66150);
  // The decoded signal is the tone (lossy, so close, not equal).
  std::vector<std::int16_t> pcm(2000);
  ASSERT_EQ(s.read(pcm.data(), 4000), 4000);
  double err = 0;
  // Each second value is the left channel, scaled back to -1..1. The mean error may reach 0.02, a
  // twentieth of the tone's peak of 0.4.
  for (int i = 0; i < 1000; ++i) err += std::fabs(pcm[2 * i] / 32768.0 - tone(66150 + i, 0));
  EXPECT_LT(err / 1000, 0.02);
  // Reading to the end delivers exactly the rest.
  s.seek(0, unit_samples);
  long total = 0;
  std::vector<char> big(65536);
  // A read may return less than asked for, so the parts are summed until one returns 0 at the end.
  for (int got; (got = s.read(big.data(), 65536)) > 0;) total += got;
  EXPECT_EQ(total, 110250L * 4);
}

TEST(ogg_source, broken_files_give_no_format) {
  log_capture::instance();
  bytes good = encode_ogg(1, 22050, 22050, tone);
  bytes garbage(5000);
  // Computed rather than random, so each run tests the same bytes.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 7919);
  bytes headers_only(good.begin(), good.begin() + 200);
  struct ogg_case {
    const wchar_t* name;
    bytes file;
  };
  std::vector<ogg_case> cases = {{L"garbage.ogg", garbage}, {L"cut.ogg", headers_only}, {L"empty.ogg", {}}};
  memory_files files;
  for (auto& c : cases) {
    files.add(c.name, c.file);
    krel::ogg_source s(c.name);
    EXPECT_EQ(s.format(), nullptr);
    char b[64];
    EXPECT_EQ(s.read(b, 64), 0);
    EXPECT_EQ(s.length(unit_samples), 0);
  }
  krel::ogg_source missing(L"missing.ogg");
  EXPECT_EQ(missing.format(), nullptr);
  EXPECT_TRUE(log_capture::instance().contains("sound", "missing.ogg"));

  // A file cut in the middle of its audio still plays what it holds.
  files.add(L"half.ogg", bytes(good.begin(), good.begin() + good.size() / 2));
  krel::ogg_source half(L"half.ogg");
  // The cut may also fall where no format can be read, so the audio is checked only if the source
  // opened.
  if (half.format()) {
    std::vector<char> big(200000);
    int got = half.read(big.data(), static_cast<int>(big.size()));
    EXPECT_GT(got, 0);
    // The whole second would be 22050 mono frames of 2 bytes, 44100 bytes. The buffer is larger
    // than that, so its size is not what keeps the result below it.
    EXPECT_LT(got, 22050 * 2);
  }
}

TEST(ogg_source, memory_seek_stays_inside_the_data) {
  krel::ogg_source::memory_reader r;
  std::uint8_t data[100] = {};
  r.begin = data;
  r.end = data + 100;
  struct seek_case {
    long long offset;
    int whence;
    long expected;
  };
  // The cases share one reader and run in order: the second starts at the 50 left by the first,
  // and 50 - 500 is held at 0. Targets past the end are held at 100, one past the last byte.
  const seek_case cases[] = {{50, SEEK_SET, 50},  {-500, SEEK_CUR, 0}, {1000, SEEK_SET, 100},
                             {-10, SEEK_END, 90}, {25, SEEK_END, 100}, {-1, SEEK_SET, 0}};
  for (const auto& c : cases) {
    krel::ogg_source::seek_callback(&r, c.offset, c.whence);
    EXPECT_EQ(krel::ogg_source::tell_callback(&r), c.expected) << c.offset << " " << c.whence;
  }
  // A whence other than the three SEEK_ values is refused with -1.
  EXPECT_EQ(krel::ogg_source::seek_callback(&r, 0, 7), -1);
  r.position = 100;
  char out[10];
  EXPECT_EQ(krel::ogg_source::read_callback(out, 1, 10, &r), 0u);
  r.position = 95;
  // Only 5 of the 10 items asked for are left, and the count returned says so.
  EXPECT_EQ(krel::ogg_source::read_callback(out, 1, 10, &r), 5u);
}

}  // namespace
