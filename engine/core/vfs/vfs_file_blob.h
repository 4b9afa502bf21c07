#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/data/data_blob.h"

namespace krel {

// A file of the virtual file system. Opening never fails; is_valid says
// whether the file was found. The bytes are read with one read call, the
// first time range() is asked.
class vfs_file_blob final : public data_blob {
 public:
  explicit vfs_file_blob(std::wstring name);
  ~vfs_file_blob() override;
  vfs_file_blob(const vfs_file_blob&) = delete;
  vfs_file_blob& operator=(const vfs_file_blob&) = delete;

  bool is_valid() override { return handle_ != nullptr; }
  // The file length; 0 when the archive cannot tell it.
  int size() override;
  byte_range range() override;
  const std::wstring& name() const override { return name_; }

  // How many read calls were made (at most one).
  int reads_done() const { return reads_; }

 private:
  std::wstring name_;
  std::string utf8_name_;
  void* handle_ = nullptr;  // PHYSFS_File*
  std::int64_t length_ = -1;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t bytes_read_ = 0;
  bool read_done_ = false;
  int reads_ = 0;
};

}  // namespace krel
