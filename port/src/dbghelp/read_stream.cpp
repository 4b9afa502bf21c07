/*
 * Finds one stream in a minidump held in memory. read_dump_stream checks the header, walks the
 * directory and hands back pointers into the caller's dump, so they live only as long as that
 * memory; MiniDumpReadDumpStream wraps it in the Win32 calling convention.
 */
#include <cstdint>
#include <cstring>

#include "port/dbghelp.h"
#include "port/win32/errors.h"

namespace port::dbghelp {

bool read_dump_stream(const void* dump, std::size_t size, ULONG stream_type, const MINIDUMP_DIRECTORY** dir,
                      const void** stream, ULONG* stream_size) {
  if (!dump || size < sizeof(MINIDUMP_HEADER)) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(dump);
  MINIDUMP_HEADER header;
  std::memcpy(&header, bytes, sizeof header);
  if (header.Signature != MINIDUMP_SIGNATURE || (header.Version & 0xFFFF) != MINIDUMP_VERSION) return false;
  // Both terms are 32-bit in the file; 64-bit arithmetic keeps a large stream count from wrapping
  // to a small end.
  const std::uint64_t dir_end =
      static_cast<std::uint64_t>(header.StreamDirectoryRva) + std::uint64_t{header.NumberOfStreams} * sizeof(MINIDUMP_DIRECTORY);
  if (dir_end > size) return false;
  for (ULONG i = 0; i < header.NumberOfStreams; ++i) {
    const auto* d = reinterpret_cast<const MINIDUMP_DIRECTORY*>(bytes + header.StreamDirectoryRva +
                                                                i * sizeof(MINIDUMP_DIRECTORY));
    if (d->StreamType != stream_type) continue;
    // The first entry of the requested type decides: if its data runs past the end, the search
    // fails without trying later entries.
    if (std::uint64_t{d->Location.Rva} + d->Location.DataSize > size) return false;
    if (dir) *dir = d;
    if (stream) *stream = bytes + d->Location.Rva;
    if (stream_size) *stream_size = d->Location.DataSize;
    return true;
  }
  return false;
}

}  // namespace port::dbghelp

// The real call cannot know the dump's size; callers trust their own dump.
BOOL MiniDumpReadDumpStream(PVOID base_of_dump, ULONG stream_number, PMINIDUMP_DIRECTORY* dir, PVOID* stream_pointer,
                            ULONG* stream_size) {
  const MINIDUMP_DIRECTORY* d = nullptr;
  const void* s = nullptr;
  if (!port::dbghelp::read_dump_stream(base_of_dump, SIZE_MAX / 2, stream_number, &d, &s, stream_size)) {
    // A null dump, a wrong signature and an absent stream type all give this same error, with the
    // outputs left unwritten.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dir) *dir = const_cast<PMINIDUMP_DIRECTORY>(d);
  if (stream_pointer) *stream_pointer = const_cast<void*>(s);
  return TRUE;
}
