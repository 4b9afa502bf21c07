#pragma once
// A sink writing a native file. Opened at construction with CREATE_ALWAYS
// (the file is created or truncated). A file that cannot be created leaves
// an invalid handle: every write then fails.
#include <memory>
#include <string>

#include "engine/serial/stream.h"
#include "port/win32.h"

namespace trevlani {

class file_sink : public sink {
 public:
  explicit file_sink(const std::wstring& path);
  ~file_sink() override;
  file_sink(const file_sink&) = delete;
  file_sink& operator=(const file_sink&) = delete;

  // WriteFile; the bytes written, 0 when the call fails.
  std::size_t write(const void* bytes, std::size_t count) override;

  bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
  // The Win32 error of the failed open, or of the last failed write, flush
  // or close (ERROR_SUCCESS when none failed).
  DWORD last_error() const { return error_; }

  // Forces the written bytes to the disk (FlushFileBuffers).
  bool flush();
  // Closes the handle now; false when closing reported an error.
  bool close();

 protected:
  void note_error(DWORD code) { error_ = code; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  DWORD error_ = ERROR_SUCCESS;
};

std::unique_ptr<file_sink> make_file_sink(const std::wstring& path);

// Short English text for the file errors a save can meet, with the code.
std::string file_error_text(DWORD code);

}  // namespace trevlani
