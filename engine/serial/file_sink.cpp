/*
 * Wraps one Win32 file handle as a sink: the constructor opens it, write feeds it, and close or
 * the destructor releases it. INVALID_HANDLE_VALUE stands for both a failed open and a closed
 * file. Failures are kept in error_, which a later success does not clear, and file_error_text
 * turns such a code into words.
 */
#include "engine/serial/file_sink.h"

#include <algorithm>
#include <limits>

namespace trevlani {

file_sink::file_sink(const std::wstring& path) {
  handle_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) error_ = GetLastError();
}

file_sink::~file_sink() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

std::size_t file_sink::write(const void* bytes, std::size_t count) {
  if (handle_ == INVALID_HANDLE_VALUE) {
    // The error of a failed open is kept; a write after a close that left no error gets this code
    // instead.
    if (error_ == ERROR_SUCCESS) error_ = ERROR_INVALID_HANDLE;
    return 0;
  }
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  std::size_t done = 0;
  while (done < count) {
    // WriteFile takes a 32-bit length, so a larger buffer goes out in several chunks.
    DWORD chunk = DWORD(std::min<std::size_t>(count - done, std::numeric_limits<DWORD>::max()));
    DWORD written = 0;
    if (!WriteFile(handle_, p + done, chunk, &written, nullptr)) {
      error_ = GetLastError();
      return done + written;
    }
    done += written;
    // A short write that reports success ends the loop without touching error_; output_stream sees
    // the low count and sets its fail flag.
    if (written < chunk) break;
  }
  return done;
}

bool file_sink::flush() {
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  if (FlushFileBuffers(handle_)) return true;
  error_ = GetLastError();
  return false;
}

bool file_sink::close() {
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  HANDLE h = handle_;
  // Cleared before CloseHandle, so that neither a second close nor the destructor releases the
  // same handle again, even when closing fails.
  handle_ = INVALID_HANDLE_VALUE;
  if (CloseHandle(h)) return true;
  error_ = GetLastError();
  return false;
}

std::unique_ptr<file_sink> make_file_sink(const std::wstring& path) {
  return std::make_unique<file_sink>(path);
}

std::string file_error_text(DWORD code) {
  const char* text = nullptr;
  switch (code) {
    case ERROR_FILE_NOT_FOUND: text = "file not found"; break;
    case ERROR_PATH_NOT_FOUND: text = "folder not found"; break;
    case ERROR_ACCESS_DENIED: text = "access denied"; break;
    case ERROR_INVALID_HANDLE: text = "file not open"; break;
    case ERROR_NOT_READY: text = "device not ready"; break;
    case ERROR_SHARING_VIOLATION: text = "file in use"; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: text = "file exists"; break;
    case ERROR_INVALID_PARAMETER: text = "invalid parameter"; break;
    case ERROR_DISK_FULL: text = "disk full"; break;
    case ERROR_INVALID_NAME: text = "invalid name"; break;
    case ERROR_FILENAME_EXCED_RANGE: text = "name too long"; break;
    case ERROR_GEN_FAILURE: text = "device error"; break;
    default: break;
  }
  std::string out = text ? text : "system error";
  return out + " (" + std::to_string(code) + ")";
}

}  // namespace trevlani
