/*
 * Encodes a finished track wholly in memory, as RIFF/WAVE or Ogg Vorbis bytes, then passes the
 * byte string to one shared routine that puts it on disk. Nothing touches the disk before encoding
 * ends, so a format the encoder refuses leaves an existing file as it was. The Ogg path moves
 * samples through the Vorbis analysis state, its block, the bitrate stage and the Ogg stream, in
 * that order.
 */
#include "writers.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace sound_synth {

namespace {

// Low byte first, as RIFF wants whatever the host's byte order: 0x1234 goes out as 34 12. Bits
// above the sixteenth are dropped.
void put16(std::string& b, unsigned v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename, so the bytes are flushed by the time
    // the file takes its final name. A failed write returns early and leaves what stood at path
    // untouched.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "sound_synth: cannot write " << temp << "\n";
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::cerr << "sound_synth: cannot rename " << temp << " to " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

bool write_wave(const std::string& path, const track& t) {
  const unsigned block = 2 * static_cast<unsigned>(t.channels);
  std::string data;
  data.reserve(t.samples.size() * 2);
  for (float s : t.samples) {
    // Clamping comes first, or a loud sample would wrap to the opposite sign: 1.5 becomes 32767,
    // and -1 becomes -32767.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    put16(data, static_cast<unsigned>(static_cast<std::int16_t>(v)) & 0xFFFF);
  }
  std::string b = "RIFF";
  // The RIFF size counts what follows this field: 4 for "WAVE", 8 + 16 for the format chunk, 8 for
  // the data header, then the samples.
  put32(b, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size()));
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, 1);
  put16(b, static_cast<unsigned>(t.channels));
  put32(b, sample_rate);
  put32(b, sample_rate * block);
  put16(b, block);
  put16(b, 16);
  b += "data";
  put32(b, static_cast<std::uint32_t>(data.size()));
  b += data;
  return write_file(path, b);
}

bool write_ogg(const std::string& path, const track& t, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, t.channels, sample_rate, quality) != 0) {
    std::cerr << "sound_synth: the Vorbis encoder refused the format\n";
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "zentavik sound_synth");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x5a454e54);

  std::string out;
  ogg_page og;
  // Copies the page at once, because og points into buffers that the stream may reuse on the next
  // call.
  auto page = [&] {
    out.append(reinterpret_cast<const char*>(og.header), static_cast<std::size_t>(og.header_len));
    out.append(reinterpret_cast<const char*>(og.body), static_cast<std::size_t>(og.body_len));
  };
  ogg_packet header, comments, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
  // The headers must enter in this order, and the flush forces out even a partly filled page, so
  // that audio begins on a fresh one.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &code);
  while (ogg_stream_flush(&os, &og)) page();

  const std::size_t frames = t.frames();
  std::size_t done = 0;
  bool end = false;
  while (!end) {
    std::size_t n = std::min<std::size_t>(4096, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < t.channels; ++c) buffer[c][i] = t.samples[(done + i) * t.channels + c];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      // Zero frames marks the end of input. The encoder may still hold audio back, so the loop
      // runs until the last page appears, not until the samples run out.
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet p;
      while (vorbis_bitrate_flushpacket(&vd, &p)) {
        ogg_stream_packetin(&os, &p);
        while (ogg_stream_pageout(&os, &og)) {
          page();
          if (ogg_page_eos(&og)) end = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return write_file(path, out);
}

}  // namespace sound_synth
