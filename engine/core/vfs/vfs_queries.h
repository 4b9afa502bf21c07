#pragma once
// Questions to the virtual file system about names in it.
#include <cstddef>
#include <string>

namespace krel {

// The archive file system, with names in UTF-8 as the files open.
bool vfs_exists(const std::wstring& path);
bool vfs_not_directory(const std::wstring& path);

// The names PHYSFS_enumerateFiles lists for a folder (UTF-8); freed on
// destruction.
class vfs_file_list {
 public:
  explicit vfs_file_list(const std::wstring& folder);
  ~vfs_file_list();
  vfs_file_list(const vfs_file_list&) = delete;
  vfs_file_list& operator=(const vfs_file_list&) = delete;

  bool valid() const { return list_ != nullptr; }
  char* const* begin() const { return list_; }
  char* const* end() const { return list_ + size_; }
  std::size_t size() const { return size_; }

 private:
  char** list_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace krel
