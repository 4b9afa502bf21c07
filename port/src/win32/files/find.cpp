// FindFirstFileW / FindNextFileW over a snapshot of one folder.

// GCC 12 sees an impossible overlap in std::string's copy when inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "port/text.h"
#include "port/win32/files.h"
#include "win32/files/file_info.h"
#include "win32/files/native_path.h"
#include "win32/handle.h"

using namespace port::win32;

namespace {

// One search: the matches are gathered up front, so later changes to the folder do not disturb the
// listing. next is the index FindNextFileW returns next.
struct find_object : kernel_object {
  std::vector<WIN32_FIND_DATAW> entries;
  std::size_t next = 0;
};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// '*' any run, '?' one code point; ASCII letters match either case.
bool wildcard_match(std::u32string_view pattern, std::u32string_view name) {
  // star is the last '*' seen and mark the place in the name where its run currently ends. On a
  // mismatch the run grows by one and matching resumes after the star: "*ab" on "aab" first tries
  // from index 0, fails at the second a, then succeeds from index 1.
  std::size_t p = 0, n = 0, star = std::u32string_view::npos, mark = 0;
  auto lower = [](char32_t c) { return c < 0x80 ? static_cast<char32_t>(ascii_lower(static_cast<char>(c))) : c; };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      mark = n;
    } else if (star != std::u32string_view::npos) {
      // Going back to the latest star is enough, since an earlier one could gain nothing by taking
      // more characters.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

// Decoding first makes '?' match a whole character and not one byte of it.
std::u32string code_points(std::string_view utf8) {
  std::u32string out;
  std::size_t pos = 0;
  bool valid = true;
  while (pos < utf8.size()) out.push_back(port::decode_utf8(utf8, pos, valid));
  return out;
}

WIN32_FIND_DATAW entry_for(const struct stat& st, const std::string& name) {
  WIN32_FIND_DATAW d{};
  d.dwFileAttributes = attributes_from_stat(st, name);
  // This is the time of the last status change, used in place of a creation time; a rename or
  // chmod can move it.
  d.ftCreationTime = filetime_from_timespec(st.st_ctim);
  d.ftLastAccessTime = filetime_from_timespec(st.st_atim);
  d.ftLastWriteTime = filetime_from_timespec(st.st_mtim);
  // Folders keep the zero size from the initialiser.
  if (!S_ISDIR(st.st_mode)) {
    const auto size = static_cast<ULONGLONG>(st.st_size);
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  const std::wstring wide = wide_path(name);
  // Longer names are cut to leave room for the terminator in cFileName.
  const std::size_t n = std::min<std::size_t>(wide.size(), MAX_PATH - 1);
  std::memcpy(d.cFileName, wide.data(), n * sizeof(wchar_t));
  d.cFileName[n] = 0;
  return d;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (pattern == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string native = native_path(pattern);
  const auto slash = native.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
  std::string name_pattern = slash == std::string::npos ? native : native.substr(slash + 1);
  // By Win32 convention "*.*" also matches names without a dot, which the plain matcher would
  // refuse.
  if (name_pattern == "*.*") name_pattern = "*";
  if (name_pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }

  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    // A missing folder is told apart from a folder without matches, which gives
    // ERROR_FILE_NOT_FOUND below.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : file_error(errno, folder));
    return INVALID_HANDLE_VALUE;
  }
  const std::u32string wanted = code_points(name_pattern);
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (wildcard_match(wanted, code_points(e->d_name))) names.emplace_back(e->d_name);
  ::closedir(dir);
  // readdir promises no order; sorting by bytes makes the results repeatable.
  std::sort(names.begin(), names.end());

  auto* f = new find_object;
  for (const auto& name : names) {
    struct stat st {};
    const std::string full = folder + "/" + name;
    // A dangling link still shows up, as a plain file.
    if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;
    f->entries.push_back(entry_for(st, name));
  }
  // An empty search is an error and gives no handle, so a live find_object has at least one entry.
  if (f->entries.empty()) {
    delete f;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = f->entries[0];
  // Entry 0 has just been handed out, so the next call starts at 1.
  f->next = 1;
  return to_handle(f);
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  auto* f = handle_cast<find_object>(find);
  if (f == nullptr) return fail_with(ERROR_INVALID_HANDLE);
  if (data == nullptr) return fail_with(ERROR_INVALID_PARAMETER);
  // The normal end of a listing: callers loop until FALSE and look for this code.
  if (f->next >= f->entries.size()) return fail_with(ERROR_NO_MORE_FILES);
  *data = f->entries[f->next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  // The type check keeps a file or other handle from being closed through this call.
  if (handle_cast<find_object>(find) == nullptr) return fail_with(ERROR_INVALID_HANDLE);
  return CloseHandle(find);
}
