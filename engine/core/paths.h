#pragma once
// The program's folders, path splitting, folder creation and the existence
// tests, over wide strings. Nothing here throws: failure is an empty result
// or false.
#include <string>
#include <string_view>

#include "port/win32.h"

namespace krel {

// Empty when the folder does not fit 260 characters.
std::wstring current_directory();
// Cut to 260 characters when longer.
std::wstring module_file_name(HMODULE module);
// The per-user application-data folder, created when needed; no trailing
// separator; empty when not available.
std::wstring appdata_folder();
std::wstring user_name();

// Up to and including the last '/' or '\'; empty when there is none.
std::wstring path_folder(std::wstring_view path);
// Before the last '.'; the whole path when there is none.
std::wstring path_stem(std::wstring_view path);
// After the last '.'; the whole path when there is none.
std::wstring path_extension(std::wstring_view path);
std::wstring to_backslashes(std::wstring_view path);

// False when the last error says the path is missing (file or path not
// found, not ready, bad network path, invalid parameter or name).
bool last_error_not_missing();

// Attribute values carry more bits than the directory bit (hidden, read-only,
// ...): test the bit, never compare the whole value.
constexpr bool is_directory_attribute(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Present: the attributes can be read, or reading them failed for a reason
// other than a missing path (no rights to look, for example).
bool path_present(const std::wstring& path);

// Creates the folder and its missing parents; true when it exists afterwards.
// A trailing separator is allowed.
bool create_directories(const std::wstring& path);

// One search over a folder (FindFirstFileW pattern); closed on destruction.
class file_finder {
 public:
  explicit file_finder(std::wstring pattern);
  ~file_finder();
  file_finder(const file_finder&) = delete;
  file_finder& operator=(const file_finder&) = delete;

  // True while data() holds an entry.
  bool found() const { return found_; }
  const WIN32_FIND_DATAW& data() const { return data_; }
  // Moves to the next entry; false (and found() false) at the end.
  bool next();
  const std::wstring& pattern() const { return path_; }

 private:
  WIN32_FIND_DATAW data_{};
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::wstring path_;
  bool found_ = false;
};

}  // namespace krel
