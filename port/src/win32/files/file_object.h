#pragma once
// The kernel object behind a file handle.
#include <string>
#include <unistd.h>

#include "win32/handle.h"

namespace port::win32 {

struct file_object : kernel_object {
  int fd = -1;
  std::string path;  // native, for DELETE_ON_CLOSE and error texts
  bool delete_on_close = false;

  ~file_object() override {
    if (fd >= 0) ::close(fd);
    if (delete_on_close) ::unlink(path.c_str());
  }
};

}  // namespace port::win32
