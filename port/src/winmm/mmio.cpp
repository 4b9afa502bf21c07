// Buffered reading of multimedia (RIFF) files. A file keeps one window of
// bytes, [pchBuffer, pchEndRead), that stands for the file bytes starting at
// lBufOffset; pchNext is the current position inside it. For a memory file
// the window is the whole file. Chunk sizes come from the file and are not
// trusted: every search stays inside the file and its parent chunk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "port/mmsystem.h"
#include "win32/files/native_path.h"

namespace {

// Opens a RIFF file from disk or memory for reading only, and walks its chunks. mmioOpenW builds
// the object behind the handle, the other calls cast the handle back to it, and mmioClose deletes
// it. Reads, seeks and chunk searches share one position, which is derived from the window when
// there is a buffer and from lDiskOffset when there is none. mmioDescend reads headers forward
// until one matches, and mmioAscend moves past that chunk so that the next search starts at its
// sibling.
struct mmio_file : HMMIO__ {
  MMIOINFO info{};
  bool memory = false;
  int fd = -1;
  LONG size = 0;
  std::vector<char> own_buffer;

  // A memory file keeps fd at -1 and has nothing to close. A buffer supplied by the caller is left
  // alone; only own_buffer is freed with the object.
  ~mmio_file() {
    if (fd >= 0) ::close(fd);
  }

  bool buffered() const { return info.pchBuffer != nullptr; }

  // With a buffer, lDiskOffset marks the end of the window instead, so the position comes from
  // pchNext: a window at 8192 with pchNext 100 bytes in gives 8292.
  LONG position() const {
    if (!buffered()) return info.lDiskOffset;
    return info.lBufOffset + static_cast<LONG>(info.pchNext - info.pchBuffer);
  }

  // Refills the window from the file at pos (native buffered files only).
  bool fill(LONG pos) {
    ssize_t got;
    do {
      got = ::pread(fd, info.pchBuffer, static_cast<size_t>(info.cchBuffer), pos);
    } while (got < 0 && errno == EINTR);
    // A failed read leaves an empty window, so to the callers it looks the same as the end of the
    // file.
    if (got < 0) got = 0;
    info.lBufOffset = pos;
    info.pchNext = info.pchBuffer;
    info.pchEndRead = info.pchBuffer + got;
    info.lDiskOffset = pos + static_cast<LONG>(got);
    return got > 0;
  }

  // Takes 64 bits so that a sum outside LONG is refused before the cast. The end of the file
  // itself is a valid position; a refused seek changes nothing.
  bool seek_to(long long pos) {
    if (pos < 0 || pos > size) return false;
    LONG p = static_cast<LONG>(pos);
    if (!buffered()) {
      info.lDiskOffset = p;
      return true;
    }
    LONG valid = static_cast<LONG>(info.pchEndRead - info.pchBuffer);
    // The upper bound is inclusive: a position just past the last buffered byte keeps the window,
    // and the next read refills from there.
    if (p >= info.lBufOffset && p <= info.lBufOffset + valid) {
      info.pchNext = info.pchBuffer + (p - info.lBufOffset);
    } else {
      // Outside the window nothing is read yet. The window becomes empty at p, and the next read
      // fills it. A memory file never gets here, as its window covers every valid position.
      info.lBufOffset = p;
      info.pchNext = info.pchEndRead = info.pchBuffer;
      info.lDiskOffset = p;
    }
    return true;
  }

  // Returns fewer bytes than asked at the end of the file. With 30 bytes left in the window, a
  // read of 100 copies 30, refills, then copies the other 70.
  LONG read(char* out, LONG count) {
    LONG done = 0;
    while (done < count) {
      if (!buffered()) {
        ssize_t got;
        do {
          got = ::pread(fd, out + done, static_cast<size_t>(count - done), info.lDiskOffset);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return -1;
        if (got == 0) break;
        info.lDiskOffset += static_cast<LONG>(got);
        done += static_cast<LONG>(got);
        continue;
      }
      LONG avail = static_cast<LONG>(info.pchEndRead - info.pchNext);
      if (avail <= 0) {
        // With the window used up, position() is its end, so the refill continues without a gap. A
        // memory file has no descriptor to refill from.
        if (memory || !fill(position())) break;
        continue;
      }
      LONG n = std::min(avail, count - done);
      std::memcpy(out + done, info.pchNext, static_cast<size_t>(n));
      info.pchNext += n;
      done += n;
    }
    return done;
  }
};

mmio_file* file_from(HMMIO h) { return static_cast<mmio_file*>(h); }

HMMIO fail_open(LPMMIOINFO info, UINT code) {
  if (info) info->wErrorRet = code;
  return nullptr;
}

// Builds the value byte by byte, so the result does not depend on the byte order of the machine:
// 24 08 00 00 (hex) gives 0x824, or 2084.
DWORD read_le32(const unsigned char* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

HMMIO mmioOpenW(LPWSTR name, LPMMIOINFO info, DWORD flags) {
  if (flags & (MMIO_PARSE | MMIO_EXIST | MMIO_GETTEMP)) return fail_open(info, MMSYSERR_INVALFLAG);
  if ((flags & MMIO_RWMODE) != MMIO_READ || (flags & (MMIO_CREATE | MMIO_DELETE)))
    return fail_open(info, MMIOERR_ACCESSDENIED);

  auto f = std::make_unique<mmio_file>();
  f->info.dwFlags = flags;
  f->info.hmmio = f.get();
  if (info && info->fccIOProc == FOURCC_MEM) {
    // Null is refused because a null pchBuffer means "unbuffered" everywhere else. A length of 0
    // is accepted and gives an empty file.
    if (!info->pchBuffer || info->cchBuffer < 0) return fail_open(info, MMSYSERR_INVALPARAM);
    f->memory = true;
    f->size = info->cchBuffer;
    f->info.fccIOProc = FOURCC_MEM;
    f->info.cchBuffer = info->cchBuffer;
    f->info.pchBuffer = info->pchBuffer;
    f->info.pchNext = info->pchBuffer;
    f->info.pchEndRead = info->pchBuffer + info->cchBuffer;
    f->info.lBufOffset = 0;
    f->info.lDiskOffset = info->cchBuffer;
  } else {
    if (info && info->fccIOProc != 0 && info->fccIOProc != FOURCC_DOS) return fail_open(info, MMIOERR_INVALIDFILE);
    if (!name) return fail_open(info, MMIOERR_FILENOTFOUND);
    std::string path = port::win32::native_path(name);
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      UINT code = errno == ENOENT ? MMIOERR_FILENOTFOUND
                  : errno == ENOTDIR ? MMIOERR_PATHNOTFOUND
                  : (errno == EACCES || errno == EPERM) ? MMIOERR_ACCESSDENIED
                  : errno == EMFILE ? MMIOERR_TOOMANYOPENFILES
                                    : MMIOERR_CANNOTOPEN;
      return fail_open(info, code);
    }
    // Stored before the checks below, so that their early returns close the descriptor through the
    // destructor.
    f->fd = fd;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail_open(info, MMIOERR_CANNOTOPEN);
    if (st.st_size > LONG_MAX) return fail_open(info, MMIOERR_INVALIDFILE);
    f->size = static_cast<LONG>(st.st_size);
    f->info.fccIOProc = FOURCC_DOS;
    // The caller's buffer wins over MMIO_ALLOCBUF and must stay valid until the file is closed.
    // With neither, the pointers stay null and reads go straight to the file.
    if (info && info->pchBuffer && info->cchBuffer > 0) {
      f->info.pchBuffer = info->pchBuffer;
      f->info.cchBuffer = info->cchBuffer;
    } else if (flags & MMIO_ALLOCBUF) {
      LONG n = (info && info->cchBuffer > 0) ? info->cchBuffer : MMIO_DEFAULTBUFFER;
      f->own_buffer.resize(static_cast<size_t>(n));
      f->info.pchBuffer = f->own_buffer.data();
      f->info.cchBuffer = n;
    }
    // The window starts empty at offset 0, so the first read fills it.
    f->info.pchNext = f->info.pchEndRead = f->info.pchBuffer;
  }
  if (info) info->wErrorRet = MMSYSERR_NOERROR;
  // From here the handle owns the object, until mmioClose.
  return f.release();
}

MMRESULT mmioClose(HMMIO file, UINT) {
  if (!file) return MMSYSERR_INVALHANDLE;
  delete file_from(file);
  return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO file, HPSTR buffer, LONG count) {
  if (!file || count < 0 || (!buffer && count > 0)) return -1;
  return file_from(file)->read(buffer, count);
}

LONG mmioSeek(HMMIO file, LONG offset, int origin) {
  if (!file) return -1;
  auto* f = file_from(file);
  // An unknown origin gives -1 and fails below. In a file of 100 bytes, SEEK_END with -10 lands on
  // 90, while +1 is refused.
  long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? f->position() : origin == SEEK_END ? f->size : -1;
  if (base < 0) return -1;
  long long target = base + offset;
  if (!f->seek_to(target)) return -1;
  return static_cast<LONG>(target);
}

// The copy points into the live window. A caller may read through it and move its own pchNext,
// then hand that back with mmioSetInfo or mmioAdvance.
MMRESULT mmioGetInfo(HMMIO file, LPMMIOINFO info, UINT) {
  if (!file) return MMSYSERR_INVALHANDLE;
  if (!info) return MMSYSERR_INVALPARAM;
  *info = file_from(file)->info;
  return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO file, LPCMMIOINFO info, UINT) {
  if (!file) return MMSYSERR_INVALHANDLE;
  if (!info) return MMSYSERR_INVALPARAM;
  auto* f = file_from(file);
  // Only pchNext and adwInfo are taken over, and pchNext must lie inside the window, since
  // position() and read() compute from it.
  if (info->pchNext < f->info.pchBuffer || info->pchNext > f->info.pchEndRead) return MMSYSERR_INVALPARAM;
  f->info.pchNext = info->pchNext;
  std::copy(std::begin(info->adwInfo), std::end(info->adwInfo), f->info.adwInfo);
  return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO file, LPMMIOINFO info, UINT flags) {
  if (!file) return MMSYSERR_INVALHANDLE;
  auto* f = file_from(file);
  if (!f->buffered()) return MMIOERR_UNBUFFERED;
  if (flags != MMIO_READ) return MMIOERR_CANNOTWRITE;
  if (info) {
    if (info->pchNext < f->info.pchBuffer || info->pchNext > f->info.pchEndRead) return MMSYSERR_INVALPARAM;
    // Must come before the refill, which starts at the current position: bytes the caller has not
    // consumed are read again at the front of the new window.
    f->info.pchNext = info->pchNext;
  }
  // A memory file already holds everything; at its end the window stays
  // empty (pchNext == pchEndRead), which is how callers see the end.
  if (!f->memory) f->fill(f->position());
  if (info) *info = f->info;
  return MMSYSERR_NOERROR;
}

MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
  if (!file) return MMSYSERR_INVALHANDLE;
  if (!chunk) return MMSYSERR_INVALPARAM;
  auto* f = file_from(file);
  // 64 bits, so that adding an offset and a size from the file cannot wrap round.
  long long end = f->size;
  if (parent) end = std::min<long long>(end, static_cast<long long>(parent->dwDataOffset) + parent->cksize);
  // Saved first, because chunk is both the request and the result.
  const FOURCC want_id = chunk->ckid;
  const FOURCC want_type = chunk->fccType;
  for (;;) {
    long long pos = f->position();
    if (pos + 8 > end) return MMIOERR_CHUNKNOTFOUND;
    unsigned char header[8];
    if (f->read(reinterpret_cast<char*>(header), 8) != 8) return MMIOERR_CHUNKNOTFOUND;
    FOURCC id = read_le32(header);
    DWORD size = read_le32(header + 4);
    FOURCC type = 0;
    bool container = id == FOURCC_RIFF || id == FOURCC_LIST;
    if (container) {
      unsigned char t[4];
      if (pos + 12 > end || f->read(reinterpret_cast<char*>(t), 4) != 4) return MMIOERR_CHUNKNOTFOUND;
      // A RIFF or LIST header carries a type after its size, so the position is now 12 bytes past
      // its start, at the first child chunk.
      type = read_le32(t);
    }
    // Without a find flag the chunk at the current position is accepted, whatever it is.
    bool match = (flags & MMIO_FINDCHUNK)  ? id == want_id
                 : (flags & MMIO_FINDRIFF) ? id == FOURCC_RIFF && type == want_type
                 : (flags & MMIO_FINDLIST) ? id == FOURCC_LIST && type == want_type
                                           : true;
    if (match) {
      chunk->ckid = id;
      chunk->cksize = size;
      chunk->fccType = type;
      // Also for a container this is the offset of the type, which cksize counts. A RIFF chunk at
      // 0 gets dwDataOffset 8 while the position is 12.
      chunk->dwDataOffset = static_cast<DWORD>(pos + 8);
      chunk->dwFlags = 0;
      return MMSYSERR_NOERROR;
    }
    // Chunks are padded to an even length: one at 36 with size 5 is followed by 36 + 8 + 5 + 1 =
    // 50. Each step moves at least 8 bytes, so the search ends.
    long long next = pos + 8 + static_cast<long long>(size) + (size & 1);
    if (next > end || !f->seek_to(next)) return MMIOERR_CHUNKNOTFOUND;
  }
}

MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT) {
  if (!file) return MMSYSERR_INVALHANDLE;
  if (!chunk) return MMSYSERR_INVALPARAM;
  auto* f = file_from(file);
  // Counted from the chunk's data and not from the current position, so it does not matter how
  // much was read. Data at 20 with size 5 leads to 26, past the pad byte.
  long long next = static_cast<long long>(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1);
  // A last chunk cut short ends at the end of the file.
  if (!f->seek_to(std::min<long long>(next, f->size))) return MMIOERR_CANNOTSEEK;
  return MMSYSERR_NOERROR;
}

FOURCC mmioStringToFOURCCW(LPCWSTR text, UINT flags) {
  // Short text keeps the trailing spaces, so "wav" becomes "wav ", or "WAV " with MMIO_TOUPPER.
  // Null gives four spaces, and characters after the fourth are ignored.
  char c[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && text && text[i]; ++i) {
    wchar_t w = text[i];
    if ((flags & MMIO_TOUPPER) && w >= L'a' && w <= L'z') w = w - L'a' + L'A';
    c[i] = static_cast<char>(w);
  }
  return mmio_fourcc(c[0], c[1], c[2], c[3]);
}
