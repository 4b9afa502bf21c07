#pragma once
// Read-only contents of one file with its name. Content comes through the
// virtual file system (read whole on first use), the saved state from a
// native file mapped into memory; the property loader copies a file into a
// memory_blob to normalise its line ends.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace krel {

using byte_range = std::pair<const std::uint8_t*, const std::uint8_t*>;

class data_blob {
 public:
  virtual ~data_blob() = default;
  // The blob holds a readable file.
  virtual bool is_valid() = 0;
  // Number of bytes.
  virtual int size() = 0;
  // {begin, end}; end is one past the last byte. Never reversed.
  virtual byte_range range() = 0;
  virtual const std::wstring& name() const = 0;
};

using data_blob_ptr = std::unique_ptr<data_blob>;

// A copy of bytes with CR LF, LF CR and LF each turned into one LF (a lone
// CR stays).
class memory_blob final : public data_blob {
 public:
  memory_blob(std::wstring name, const std::uint8_t* begin, const std::uint8_t* end);
  explicit memory_blob(std::wstring name, byte_range source) : memory_blob(std::move(name), source.first, source.second) {}

  bool is_valid() override { return true; }
  int size() override { return static_cast<int>(bytes_.size()); }
  byte_range range() override;
  const std::wstring& name() const override { return name_; }

 private:
  std::wstring name_;
  std::vector<std::uint8_t> bytes_;
};

// A native file mapped read-only. An empty or missing file is not valid.
class mapped_file_blob final : public data_blob {
 public:
  explicit mapped_file_blob(std::wstring path);
  ~mapped_file_blob() override;
  mapped_file_blob(const mapped_file_blob&) = delete;
  mapped_file_blob& operator=(const mapped_file_blob&) = delete;

  bool is_valid() override { return mapping_ != nullptr && view_ != nullptr; }
  int size() override { return static_cast<int>(view_size_); }
  byte_range range() override;
  const std::wstring& name() const override { return path_; }

 private:
  std::wstring path_;
  void* mapping_ = nullptr;  // HANDLE
  std::shared_ptr<const std::uint8_t> view_;
  std::uint32_t view_size_ = 0;
};

}  // namespace krel
