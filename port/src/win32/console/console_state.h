#pragma once
// The process's one console: where it writes, whether it is open and its
// current text attribute.
#include <mutex>

#include "port/win32/types.h"
#include "win32/handle.h"

namespace port::win32 {

struct console_output : kernel_object {};

struct console_state {
  std::mutex lock;
  int fd = 1;
  int terminal = -1;  // -1: not yet asked
  bool allocated = false;
  WORD attributes = 7;
  console_output* output = nullptr;
};

console_state& console();
bool console_is_terminal(console_state& state);
// Writes all of the bytes, retrying after interruptions.
bool write_all(int fd, const char* data, std::size_t size);

}  // namespace port::win32
