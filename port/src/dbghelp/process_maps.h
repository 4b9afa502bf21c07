#pragma once
// The process's memory map (/proc/self/maps) read into static storage, and
// the loaded modules grouped from it. Async-signal-safe.
#include <cstddef>
#include <cstdint>

namespace port::dbghelp {

struct mapping {
  std::uint64_t start;
  std::uint64_t end;
  std::uint64_t offset;
  bool readable;
  const char* path;  // into the maps text; not terminated
  std::size_t path_length;
};

struct module_info {
  std::uint64_t base;
  std::uint64_t end;
  const char* path;
  std::size_t path_length;
};

struct process_maps {
  const char* text;
  std::size_t text_size;
  const mapping* mappings;
  std::size_t mapping_count;
  const module_info* modules;
  std::size_t module_count;
};

// Reads and parses the map; the result lives until the next call.
process_maps read_process_maps();

// The readable mapping holding [address, address + size), or null.
const mapping* find_readable(const process_maps& maps, std::uint64_t address, std::size_t size);

// The GNU build id of an ELF module mapped in memory; 0 when it has none.
std::size_t read_build_id(const process_maps& maps, const module_info& module, std::uint8_t* out,
                          std::size_t capacity);

}  // namespace port::dbghelp
