/*
 * Wraps the Win32 calls for folders, attributes and file searches, and splits paths as plain text.
 * The existence test and folder creation work together: create_directories climbs to the nearest
 * present parent, then makes the missing levels on the way back. Both depend on the thread's last
 * error, so no other system call may come between a failure and its check.
 */
#include "engine/core/paths.h"

#include "engine/core/text_convert.h"

namespace krel {

namespace {

constexpr DWORD path_buffer = 260;
constexpr DWORD user_name_buffer = 257;

std::size_t last_separator(std::wstring_view path) { return path.find_last_of(L"/\\"); }

}  // namespace

std::wstring current_directory() {
  wchar_t buf[path_buffer];
  const DWORD n = GetCurrentDirectoryW(path_buffer, buf);
  // On success n excludes the terminator; when the buffer is too small it is the size needed, and
  // buf holds no usable path.
  if (n == 0 || n >= path_buffer) return {};
  return std::wstring(buf, n);
}

std::wstring module_file_name(HMODULE module) {
  wchar_t buf[path_buffer];
  const DWORD n = GetModuleFileNameW(module, buf, path_buffer);
  if (n == 0) return {};
  // A cut name returns the full buffer size, so 259 characters are kept and the last place is left
  // for the terminator.
  return std::wstring(buf, n < path_buffer ? n : path_buffer - 1);
}

std::wstring appdata_folder() {
  wchar_t buf[MAX_PATH];
  if (!SHGetSpecialFolderPathW(nullptr, buf, CSIDL_APPDATA, TRUE)) return {};
  std::wstring folder(buf);
  while (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
  return folder;
}

std::wstring user_name() {
  wchar_t buf[user_name_buffer];
  DWORD size = user_name_buffer;
  if (!GetUserNameW(buf, &size)) return {};
  // size now counts the terminator too, so the text is read up to the terminator instead.
  return std::wstring(buf);
}

std::wstring path_folder(std::wstring_view path) {
  const auto pos = last_separator(path);
  if (pos == std::wstring_view::npos) return {};
  return std::wstring(path.substr(0, pos + 1));
}

std::wstring path_stem(std::wstring_view path) {
  const auto pos = path.rfind(L'.');
  if (pos == std::wstring_view::npos) return std::wstring(path);
  // The folder stays in the result: "a/b.tar.gz" gives "a/b.tar".
  return std::wstring(path.substr(0, pos));
}

std::wstring path_extension(std::wstring_view path) {
  const auto pos = path.rfind(L'.');
  if (pos == std::wstring_view::npos) return std::wstring(path);
  return std::wstring(path.substr(pos + 1));
}

std::wstring to_backslashes(std::wstring_view path) {
  std::wstring out(path);
  for (auto& c : out)
    if (c == L'/') c = L'\\';
  return out;
}

bool last_error_not_missing() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME: return false;
    default: return true;
  }
}

bool path_present(const std::wstring& path) {
  // The right side runs only when the read failed, so the last error it looks at comes from that
  // read.
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || last_error_not_missing();
}

bool create_directories(const std::wstring& path) {
  if (path.empty()) return false;
  if (path_present(path)) return true;
  const auto pos = last_separator(path);
  // An existing folder counts as success. For "a\b\" the recursion has already made "a\b", and
  // another process may create the folder in between.
  auto make = [&] { return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS; };
  if (pos == std::wstring::npos) return make();
  // A leading separator (the root) has no parent to create.
  if (pos > 0 && !create_directories(path.substr(0, pos))) return false;
  return make();
}

file_finder::file_finder(std::wstring pattern) : path_(std::move(pattern)) {
  // Loads the first entry already, so a loop reads data() before its first call to next().
  handle_ = FindFirstFileW(path_.c_str(), &data_);
  found_ = handle_ != INVALID_HANDLE_VALUE;
}

file_finder::~file_finder() {
  if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
}

bool file_finder::next() {
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  found_ = FindNextFileW(handle_, &data_) != FALSE;
  return found_;
}

}  // namespace krel
