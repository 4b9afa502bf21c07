/*
 * Exercises the multimedia file calls of port/mmsystem.h on a small WAVE file built byte by byte.
 * The same walk runs over a memory file and over a disk file with a 7-byte buffer, and both must
 * give the same ten data bytes, so buffering must not change the result. The other tests give cut
 * or oversized chunks, search inside a small parent chunk and check how opening fails. A memory
 * file is opened on the vector's own storage, so the vector has to stay alive and unresized until
 * mmioClose.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "port/mmsystem.h"
#include "port/text.h"

namespace {

// RIFF sizes are little-endian, so the low byte goes first: 58 becomes 3A 00 00 00.
void put32(std::vector<char>& v, DWORD x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<char>(x >> (8 * i)));
}
void put_id(std::vector<char>& v, const char* id) { v.insert(v.end(), id, id + 4); }

// RIFF WAVE with an odd-sized "junk" chunk before "fmt " and 10 data bytes.
std::vector<char> sample_file() {
  // Offsets in the finished file are 8 higher than in body: WAVE lies at 8, junk at 12, fmt at 24
  // and data at 48.
  std::vector<char> body;
  put_id(body, "WAVE");
  put_id(body, "junk");
  // The size says 3 although 4 bytes follow: RIFF leaves the pad byte out of the size, and a
  // reader must skip it to land on the next header.
  put32(body, 3);
  body.insert(body.end(), {'a', 'b', 'c', 0});  // pad byte
  put_id(body, "fmt ");
  put32(body, 16);
  // Low byte first: 0x44, 0xAC, 0, 0 is 44100 samples per second, and 0x88, 0x58, 1, 0 is 88200
  // bytes per second, 44100 times the block size of 2.
  for (int v : {1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0}) body.push_back(static_cast<char>(v));
  put_id(body, "data");
  put32(body, 10);
  for (int i = 0; i < 10; ++i) body.push_back(static_cast<char>(i + 1));
  std::vector<char> file;
  put_id(file, "RIFF");
  // Counts what follows this field: 4 + 12 + 24 + 18 = 58, in a file of 66 bytes.
  put32(file, static_cast<DWORD>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

HMMIO open_memory(std::vector<char>& bytes) {
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = bytes.data();
  info.cchBuffer = static_cast<LONG>(bytes.size());
  return mmioOpenW(nullptr, &info, MMIO_ALLOCBUF | MMIO_READ);
}

// Walks the file as the wave reader does and returns the data bytes read
// through the buffer functions.
std::vector<char> walk(HMMIO h) {
  // The checks in this helper are EXPECT, since ASSERT needs a function that returns void.
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  EXPECT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  MMCKINFO fmt{};
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  EXPECT_EQ(mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(fmt.cksize, 16u);
  WAVEFORMATEX f{};
  // The chunk holds 16 bytes; the structure's last field, cbSize, is not among them and stays
  // zero.
  EXPECT_EQ(mmioRead(h, reinterpret_cast<HPSTR>(&f), 16), 16);
  EXPECT_EQ(f.nSamplesPerSec, 44100u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(mmioAscend(h, &fmt, 0), MMSYSERR_NOERROR);
  // dwDataOffset points at the form type, offset 8, so adding 4 skips WAVE and restarts the search
  // at the first child chunk, offset 12.
  EXPECT_EQ(mmioSeek(h, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET), static_cast<LONG>(riff.dwDataOffset + 4));
  MMCKINFO data{};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  EXPECT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  std::vector<char> out;
  MMIOINFO info{};
  EXPECT_EQ(mmioGetInfo(h, &info, 0), MMSYSERR_NOERROR);
  for (DWORD i = 0; i < data.cksize; ++i) {
    // An empty window means the buffer is used up. If it is still empty after mmioAdvance the file
    // has ended, and the break keeps the loop from reading past it.
    if (info.pchNext == info.pchEndRead) {
      EXPECT_EQ(mmioAdvance(h, &info, MMIO_READ), MMSYSERR_NOERROR);
      if (info.pchNext == info.pchEndRead) break;
    }
    out.push_back(*info.pchNext++);
  }
  // Hands the moved pchNext back, so the handle's position includes the bytes taken directly from
  // the buffer.
  EXPECT_EQ(mmioSetInfo(h, &info, 0), MMSYSERR_NOERROR);
  // Nothing follows the data chunk.
  EXPECT_EQ(mmioAdvance(h, &info, MMIO_READ), MMSYSERR_NOERROR);
  EXPECT_EQ(info.pchNext, info.pchEndRead);
  return out;
}

const std::vector<char> expected_data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

TEST(winmm_mmio, memory_file_walk) {
  auto bytes = sample_file();
  HMMIO h = open_memory(bytes);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(walk(h), expected_data);
  EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

TEST(winmm_mmio, native_file_walk_with_a_tiny_buffer) {
  auto bytes = sample_file();
  std::string path = testing::TempDir() + "mmio_walk.wav";
  // Binary mode matters: the last data byte is 10, a newline, which text mode can write as two
  // bytes.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  std::wstring wide = port::utf8_to_utf16(path);
  MMIOINFO info{};
  info.cchBuffer = 7;  // many refills, chunk headers across buffer ends
  HMMIO h = mmioOpenW(wide.data(), &info, MMIO_ALLOCBUF | MMIO_READ);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(walk(h), expected_data);
  mmioClose(h, 0);
  std::remove(path.c_str());
}

TEST(winmm_mmio, broken_chunks_are_not_found) {
  struct broken_case {
    const char* what;
    std::vector<char> file;
  };
  auto oversized = sample_file();
  oversized[4] = 0x7F;  // RIFF size far beyond the file
  std::vector<broken_case> cases = {{"empty", {}}, {"header cut", {'R', 'I', 'F', 'F', 4, 0}}, {"oversized", oversized}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.file.push_back(0);  // a memory file needs a valid pointer
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = c.file.data();
    // Leaves the added byte out of the length, so the empty case is a file of length 0 with a
    // usable pointer. The pointer is taken after push_back, which may move the storage.
    info.cchBuffer = static_cast<LONG>(c.file.size() - 1);
    HMMIO h = mmioOpenW(nullptr, &info, MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    MMRESULT r = mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF);
    // Either outcome of the first descend is accepted, as long as the search ends in
    // MMIOERR_CHUNKNOTFOUND. In the oversized case the RIFF chunk claims 127 bytes and so an end
    // at 135, in a file of 66.
    if (r == MMSYSERR_NOERROR) {
      MMCKINFO ck{};
      ck.ckid = mmioFOURCC('n', 'o', 'n', 'e');
      EXPECT_EQ(mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    } else {
      EXPECT_EQ(r, MMIOERR_CHUNKNOTFOUND);
    }
    mmioClose(h, 0);
  }
}

TEST(winmm_mmio, search_stays_inside_the_parent) {
  auto bytes = sample_file();
  HMMIO h = open_memory(bytes);
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  MMCKINFO junk{};
  junk.ckid = mmioFOURCC('j', 'u', 'n', 'k');
  ASSERT_EQ(mmioDescend(h, &junk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(junk.cksize, 3u);
  // "fmt " lies after junk, so searching inside junk finds nothing.
  MMCKINFO fmt{};
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  // The data of junk covers offsets 20 to 22 and the fmt header starts at 24, outside the parent.
  EXPECT_EQ(mmioDescend(h, &fmt, &junk, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  mmioClose(h, 0);
}

TEST(winmm_mmio, open_errors) {
  std::wstring missing = L"/nonexistent/folder/x.wav";
  MMIOINFO info{};
  EXPECT_EQ(mmioOpenW(missing.data(), &info, MMIO_READ), nullptr);
  EXPECT_NE(info.wErrorRet, 0u);
  std::wstring temp = port::utf8_to_utf16(testing::TempDir() + "w.wav");
  // The folder exists here, so the refusal comes from asking to write and create.
  EXPECT_EQ(mmioOpenW(temp.data(), &info, MMIO_WRITE | MMIO_CREATE), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_ACCESSDENIED);
  EXPECT_EQ(mmioStringToFOURCCW(L"wave", MMIO_TOUPPER), mmioFOURCC('W', 'A', 'V', 'E'));
}

}  // namespace
