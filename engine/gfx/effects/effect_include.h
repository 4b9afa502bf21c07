#pragma once
// Effect includes through the data-file layer: an include written in the
// effect file is looked up from the root of the archive file system (or the
// base folder for <system> includes), one written in an included file
// relative to that file's folder.
#include <map>
#include <memory>
#include <string>

#include "engine/core/data/data_blob.h"
#include "port/d3dx9.h"

namespace krel {

class effect_include final : public ID3DXInclude {
 public:
  explicit effect_include(std::wstring base_folder) : base_folder_(std::move(base_folder)) {}
  ~effect_include() = default;

  HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR file_name, LPCVOID parent, LPCVOID* data, UINT* bytes) override;
  HRESULT Close(LPCVOID data) override;

  std::size_t open_count() const { return open_.size(); }

 private:
  struct record {
    std::wstring folder;
    byte_range data;
    data_blob_ptr blob;
    std::unique_ptr<char> empty_key;  // the key of an empty file, which has no bytes to point at
  };
  std::wstring base_folder_;
  std::map<LPCVOID, record> open_;
};

}  // namespace krel
