/*
 * Takes a snapshot of the process's address space from /proc/self/maps and reads ELF build ids
 * straight out of mapped memory. read_process_maps fills static buffers and returns pointers into
 * them, so a second call overwrites what earlier results point to, and two threads must not run it
 * at once. find_readable answers from that snapshot whether a range can be read, and read_build_id
 * asks it before touching the file header, the program headers and each note segment. A mapping
 * changed after the snapshot goes unnoticed.
 */
#include "dbghelp/process_maps.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace port::dbghelp {

namespace {

// Fixed capacities keep the parser off the heap. Input beyond a limit is dropped and the part
// already read is still returned.
constexpr std::size_t max_text = 2 * 1024 * 1024;
constexpr std::size_t max_mappings = 16384;
constexpr std::size_t max_modules = 2048;

char text_buffer[max_text];
mapping mapping_buffer[max_mappings];
module_info module_buffer[max_modules];

// Advances p past the digits and stops at the first other character. Returns false when there were
// no digits, so an empty field can be told from a real zero.
bool parse_hex(const char*& p, const char* end, std::uint64_t& value) {
  value = 0;
  const char* start = p;
  while (p < end) {
    char c = *p;
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) break;
    value = value * 16 + static_cast<std::uint64_t>(d);
    ++p;
  }
  return p != start;
}

void skip_field(const char*& p, const char* end) {
  while (p < end && *p != ' ' && *p != '\n') ++p;
  while (p < end && *p == ' ') ++p;
}

bool same_path(const char* a, std::size_t an, const char* b, std::size_t bn) {
  if (an != bn) return false;
  for (std::size_t i = 0; i < an; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool starts_with(const char* p, std::size_t n, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= n || p[i] != prefix[i]) return false;
  return true;
}

// Mappings that are files of code or data, not devices or anonymous memory.
bool is_module_path(const char* p, std::size_t n) {
  if (n == 0) return false;
  // The prefix test plus the length of 6 makes this an exact match; other bracketed names such as
  // [heap] fail the slash test below.
  if (starts_with(p, n, "[vdso]")) return n == 6;
  if (p[0] != '/') return false;
  return !starts_with(p, n, "/dev/") && !starts_with(p, n, "/memfd:");
}

}  // namespace

process_maps read_process_maps() {
  // All counts start at zero, so a failed open yields an empty but usable result.
  process_maps out{text_buffer, 0, mapping_buffer, 0, module_buffer, 0};
  int fd;
  do {
    fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return out;
  std::size_t size = 0;
  while (size < max_text) {
    ssize_t n = read(fd, text_buffer + size, max_text - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  close(fd);
  // A cut-off last line is dropped.
  while (size > 0 && text_buffer[size - 1] != '\n') --size;
  out.text_size = size;

  const char* p = text_buffer;
  const char* end = text_buffer + size;
  std::size_t mappings = 0, modules = 0;
  while (p < end && mappings < max_mappings) {
    const char* line_end = p;
    while (line_end < end && *line_end != '\n') ++line_end;
    mapping m{};
    const char* q = p;
    std::uint64_t inode = 0;
    // For "1000-3000 r-xp 00001000 08:01 42 /lib/a.so" this leaves start 0x1000 and end 0x3000,
    // with q at the space before the permissions. A line that fails here is skipped, not fatal.
    bool good = parse_hex(q, line_end, m.start) && q < line_end && *q++ == '-' && parse_hex(q, line_end, m.end);
    if (good) {
      while (q < line_end && *q == ' ') ++q;
      m.readable = q < line_end && *q == 'r';
      skip_field(q, line_end);  // perms
      good = parse_hex(q, line_end, m.offset);
      skip_field(q, line_end);  // offset rest
      skip_field(q, line_end);  // device
      parse_hex(q, line_end, inode);
      skip_field(q, line_end);  // inode
      m.path = q;
      m.path_length = static_cast<std::size_t>(line_end - q);
    }
    if (good) {
      mapping_buffer[mappings++] = m;
      if (is_module_path(m.path, m.path_length)) {
        module_info* found = nullptr;
        // Searches newest first, so a path that was mapped twice extends its latest module.
        for (std::size_t i = modules; i > 0 && !found; --i)
          if (same_path(module_buffer[i - 1].path, module_buffer[i - 1].path_length, m.path, m.path_length))
            found = &module_buffer[i - 1];
        // A non-zero offset continues a known module; offset 0 starts a new one even for a known
        // path. Offset 0 at 0x1000-0x2000 followed by offset 0x1000 at 0x2000-0x5000 gives one
        // module, 0x1000-0x5000.
        if (found && m.offset != 0) {
          if (m.end > found->end) found->end = m.end;
        } else if (modules < max_modules) {
          module_buffer[modules++] = module_info{m.start, m.end, m.path, m.path_length};
        }
      }
    }
    p = line_end < end ? line_end + 1 : end;
  }
  out.mapping_count = mappings;
  out.module_count = modules;
  return out;
}

const mapping* find_readable(const process_maps& maps, std::uint64_t address, std::size_t size) {
  for (std::size_t i = 0; i < maps.mapping_count; ++i) {
    const mapping& m = maps.mappings[i];
    // The whole range must lie in one mapping; a range that spans two neighbours is refused. The
    // last test rejects an address + size that wraps past zero.
    if (m.readable && address >= m.start && address + size <= m.end && address + size >= address) return &m;
  }
  return nullptr;
}

std::size_t read_build_id(const process_maps& maps, const module_info& module, std::uint8_t* out,
                          std::size_t capacity) {
  if (!find_readable(maps, module.base, sizeof(Elf64_Ehdr))) return 0;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(module.base);
  if (eh->e_ident[EI_MAG0] != ELFMAG0 || eh->e_ident[EI_MAG1] != ELFMAG1 || eh->e_ident[EI_MAG2] != ELFMAG2 ||
      eh->e_ident[EI_MAG3] != ELFMAG3 || eh->e_ident[EI_CLASS] != ELFCLASS64 ||
      eh->e_phentsize != sizeof(Elf64_Phdr))
    return 0;
  const std::uint64_t ph_address = module.base + eh->e_phoff;
  const std::size_t ph_size = static_cast<std::size_t>(eh->e_phnum) * sizeof(Elf64_Phdr);
  if (!find_readable(maps, ph_address, ph_size)) return 0;
  const auto* ph = reinterpret_cast<const Elf64_Phdr*>(ph_address);

  // Load bias: where the first segment (file offset 0) landed against its address.
  std::uint64_t first_vaddr = 0;
  for (int i = 0; i < eh->e_phnum; ++i)
    if (ph[i].p_type == PT_LOAD) {
      // Rounds the address down to the segment's alignment, as the loader maps whole pages.
      // p_align 0 means no alignment and leaves it unchanged.
      first_vaddr = ph[i].p_vaddr & ~static_cast<std::uint64_t>(ph[i].p_align ? ph[i].p_align - 1 : 0);
      break;
    }
  // A library linked at 0 gets bias equal to its base; an executable linked at 0x400000 and mapped
  // there gets bias 0.
  const std::uint64_t bias = module.base - first_vaddr;

  for (int i = 0; i < eh->e_phnum; ++i) {
    if (ph[i].p_type != PT_NOTE) continue;
    std::uint64_t note = bias + ph[i].p_vaddr;
    const std::uint64_t note_end = note + ph[i].p_memsz;
    if (!find_readable(maps, note, static_cast<std::size_t>(ph[i].p_memsz))) continue;
    while (note + sizeof(Elf64_Nhdr) <= note_end) {
      const auto* nh = reinterpret_cast<const Elf64_Nhdr*>(note);
      const std::uint64_t name_at = note + sizeof(Elf64_Nhdr);
      // Name and descriptor are each padded to 4 bytes: a 4-byte name stays 4, a 5-byte one takes
      // 8.
      const std::uint64_t desc_at = name_at + ((nh->n_namesz + 3u) & ~3u);
      const std::uint64_t next = desc_at + ((nh->n_descsz + 3u) & ~3u);
      if (next > note_end) break;
      const char* name = reinterpret_cast<const char*>(name_at);
      if (nh->n_type == NT_GNU_BUILD_ID && nh->n_namesz == 4 && name[0] == 'G' && name[1] == 'N' &&
          name[2] == 'U' && name[3] == 0) {
        // A longer id is cut to capacity, and the return value is the number of bytes written.
        std::size_t n = nh->n_descsz < capacity ? nh->n_descsz : capacity;
        const auto* desc = reinterpret_cast<const std::uint8_t*>(desc_at);
        for (std::size_t k = 0; k < n; ++k) out[k] = desc[k];
        return n;
      }
      note = next;
    }
  }
  return 0;
}

}  // namespace port::dbghelp
