/*
 * Gives the sound tests their input and their means of observation. make_wave and encode_ogg turn
 * a description or a function into file bytes, and memory_files hands these to whatever opens a
 * file by name, wrapped in a raw_blob. pattern_source skips files and feeds a stream directly with
 * frames that tell their position, while also watching for overlapping calls. log_capture records
 * log lines under a lock, so they may come from several threads.
 */
#pragma once
// Helpers of the sound tests: WAVE and Ogg Vorbis files made in memory, a
// file opener that serves them by name, a source with a known pattern and a
// capture of the log lines.
#include <vorbis/vorbisenc.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log/log.h"
#include "engine/core/log/log_manager.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/platform/sound/sample_source.h"

namespace krel::sound_testing {

using bytes = std::vector<std::uint8_t>;

// Low byte first, as WAVE files need it: 0x1234 is stored as 34 12. Higher bits are dropped.
inline void put16(bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void put_id(bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(id[i]));
}

// The defaults describe a plain 16-bit mono file with no samples. Values are written unchecked, so
// a test can describe a broken file by changing a field.
struct wave_spec {
  unsigned tag = 1;
  unsigned channels = 1;
  unsigned rate = 44100;
  unsigned bits = 16;
  bytes data;
  bool with_fmt = true;
  unsigned fmt_size = 16;
  long data_size_claim = -1;  // the data chunk's size field; -1: the real size
};

inline bytes make_wave(const wave_spec& s) {
  // The body is built first because the RIFF header needs its size. For 200 data bytes and a
  // 16-byte format it is 4 + 8 + 16 + 8 + 200 = 236 bytes, and the file is 244.
  bytes body;
  put_id(body, "WAVE");
  if (s.with_fmt) {
    put_id(body, "fmt ");
    put32(body, s.fmt_size);
    unsigned block = s.channels * s.bits / 8;
    bytes fmt;
    put16(fmt, s.tag);
    put16(fmt, s.channels);
    put32(fmt, s.rate);
    put32(fmt, s.rate * block);
    put16(fmt, block);
    put16(fmt, s.bits);
    // Formats longer than the basic 16 bytes carry the size of their extension here: 0 for 18, 32
    // for 50.
    if (s.fmt_size >= 18) put16(fmt, s.fmt_size - 18);
    // Pads the extension with zeros, or cuts a short format: at 14 bytes the bits field is lost.
    fmt.resize(s.fmt_size, 0);
    body.insert(body.end(), fmt.begin(), fmt.end());
  }
  put_id(body, "data");
  put32(body, s.data_size_claim >= 0 ? static_cast<std::uint32_t>(s.data_size_claim)
                                     : static_cast<std::uint32_t>(s.data.size()));
  body.insert(body.end(), s.data.begin(), s.data.end());
  // RIFF chunks start at even offsets; the pad byte is not counted in the data chunk's own size.
  if (s.data.size() & 1) body.push_back(0);
  bytes file;
  put_id(file, "RIFF");
  put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

inline bytes pcm16(const std::vector<std::int16_t>& samples) {
  bytes b;
  for (auto s : samples) put16(b, static_cast<std::uint16_t>(s));
  return b;
}

// Ogg Vorbis of frames frames, sample(frame, channel) in -1..1.
inline bytes encode_ogg(int channels, int rate, long frames, const std::function<float(long, int)>& sample) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) return {};
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // There is one logical stream in the file, so a fixed serial number is enough.
  ogg_stream_init(&os, 1);
  bytes out;
  auto write_page = [&](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet h, hc, hcode;
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  // Flushing forces the three header packets out even if the page is not full, so that audio
  // starts on a new page, as Ogg Vorbis requires.
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) write_page(og);
  long done = 0;
  bool eos = false;
  while (!eos) {
    // Feeds at most 1024 frames a turn; 110250 frames make 107 full turns and one of 682. After
    // that n is 0 and the other branch runs.
    long n = std::min<long>(1024, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = sample(done + i, c);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      // Writing 0 frames tells the encoder that the input is over. The last packet then carries
      // the end mark, and its page ends the outer loop.
      vorbis_analysis_wrote(&vd, 0);
    }
    // A block comes out only when enough frames have gathered, so a turn may yield none or
    // several.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          write_page(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  // Cleared last, because the encoder state above refers to it.
  vorbis_info_clear(&vi);
  return out;
}

// A blob over raw bytes (memory_blob would normalise line ends).
class raw_blob final : public data_blob {
 public:
  raw_blob(std::wstring name, bytes b) : name_(std::move(name)), bytes_(std::move(b)) {}
  bool is_valid() override { return true; }
  int size() override { return static_cast<int>(bytes_.size()); }
  // The pointers lead into bytes_, so they hold only as long as the blob.
  byte_range range() override { return {bytes_.data(), bytes_.data() + bytes_.size()}; }
  const std::wstring& name() const override { return name_; }

 private:
  std::wstring name_;
  bytes bytes_;
};

// Serves files by name for as long as it lives; the only opener meanwhile.
class memory_files {
 public:
  memory_files() {
    saved_ = file_openers();
    // With the other openers gone, a name that was not added is a sure miss and cannot be found
    // elsewhere.
    file_openers().clear();
    // The opener keeps a pointer to this object, so the destructor must put the saved list back
    // before the map goes away.
    file_openers().push_back([this](const std::wstring& name) -> data_blob_ptr {
      auto it = files_.find(name);
      if (it == files_.end()) return nullptr;
      // Each open gets its own copy, so adding the same name again does not disturb a blob in use.
      return std::make_unique<raw_blob>(name, it->second);
    });
  }
  ~memory_files() { file_openers() = saved_; }
  void add(const std::wstring& name, bytes b) { files_[name] = std::move(b); }

 private:
  std::map<std::wstring, bytes> files_;
  std::vector<file_opener> saved_;
};

// Every log line of the process from the first use on.
class log_capture {
 public:
  static log_capture& instance() {
    // Never deleted, because the log appender keeps a pointer to it until the process ends.
    static log_capture* c = new log_capture;
    return *c;
  }
  bool contains(const std::string& channel, const std::string& text) {
    std::lock_guard lock(mutex_);
    for (const auto& [c, line] : lines_)
      if (c == channel && line.find(text) != std::string::npos) return true;
    return false;
  }
  // Lets a test drop earlier lines, so that contains cannot be satisfied by another test's output.
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  log_capture() {
    enable_all_logs();
    add_log_appender("*", [this](const std::string& channel, const std::string& message) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(channel, message);
    }, 0);
    log_manager::instance().flush_cache();
  }
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> lines_;
};

// Mono 16-bit frames whose value tells their place: frame i of the pattern
// holds (i % period + 1) * 10. Reads report overlapping calls, which would
// mean two threads at the source at once.
class pattern_source final : public sample_source {
 public:
  pattern_source(int frames, int period, int rate = 44100) : frames_(frames), period_(period) {
    format_ = {WAVE_FORMAT_PCM, 1, static_cast<DWORD>(rate), static_cast<DWORD>(rate) * 2, 2, 16, 0};
  }
  // Adding 1 makes the first frame 10 and not 0, so it can be told from silence; with period 2000,
  // frame 2000 gives 10 again. From frame 3276 on the product exceeds 16 bits and wraps: 32770
  // becomes -32766. For periods below 32768 the values within one period still differ and none is
  // 0.
  static std::int16_t value(long frame, int period) { return static_cast<std::int16_t>((frame % period + 1) * 10); }

  int length(int unit) override { return unit == unit_samples ? frames_ : frames_ * 1000 / static_cast<int>(format_.nSamplesPerSec); }
  const WAVEFORMATEX* format() override { return &format_; }
  void seek(int position, int unit) override {
    enter();
    // Positions are kept in frames: 500 ms at 44100 Hz becomes 22050.
    position_ = unit == unit_samples ? position : position * static_cast<int>(format_.nSamplesPerSec) / 1000;
    leave();
  }
  int tell(int) override { return position_; }
  int read(void* buffer, int bytes) override {
    enter();
    // The hook runs between enter and leave, so a hook that sleeps keeps the source busy and gives
    // an overlapping call time to show.
    if (on_read) on_read();
    auto* out = static_cast<std::int16_t*>(buffer);
    // At the end n is 0 and the read returns 0; the source does not loop by itself. A caller that
    // loops has to seek back.
    int n = std::min(bytes / 2, frames_ - position_);
    for (int i = 0; i < n; ++i) out[i] = value(position_ + i, period_);
    position_ += n;
    reads++;
    leave();
    return n * 2;
  }

  std::function<void()> on_read;
  std::atomic<bool> overlapped{false};
  std::atomic<int> reads{0};

 private:
  void enter() {
    // fetch_add returns the count before the call, so anything but 0 means another call is still
    // inside. The flag stays set until the test reads it.
    if (inside_.fetch_add(1) != 0) overlapped = true;
  }
  void leave() { inside_.fetch_sub(1); }

  WAVEFORMATEX format_;
  int frames_;
  int period_;
  int position_ = 0;
  std::atomic<int> inside_{0};
};

}  // namespace krel::sound_testing
