/*
 * Answers the effect compiler's include requests and keeps each opened file in a map under the
 * data pointer handed out. The compiler gives that pointer back as the parent of a nested include,
 * which finds the folder to search, and to Close, which drops the record.
 */
#include "engine/gfx/effects/effect_include.h"

#include "engine/core/paths.h"
#include "engine/core/vfs/file_openers.h"

namespace krel {

HRESULT effect_include::Open(D3DXINCLUDE_TYPE type, LPCSTR file_name, LPCVOID parent, LPCVOID* data, UINT* bytes) {
  if (!file_name || !data || !bytes) return D3DERR_INVALIDCALL;
  std::wstring folder;
  if (type == D3DXINC_SYSTEM) {
    folder = base_folder_;
  } else {
    auto it = open_.find(parent);
    if (it != open_.end()) folder = it->second.folder;
  }
  // The name is widened byte by byte, as the rest of the program does.
  std::wstring name;
  for (const char* p = file_name; *p; ++p) name += wchar_t(static_cast<unsigned char>(*p));
  data_blob_ptr blob = open_data_file(folder + name);
  if (!blob || !blob->is_valid()) return D3DERR_NOTFOUND;
  byte_range range = blob->range();
  record r{folder + path_folder(name), range, std::move(blob), nullptr};
  LPCVOID key = range.first;
  if (range.first == range.second) {
    // An allocated byte gives each empty file an address of its own, so two of them can be open
    // together.
    r.empty_key = std::make_unique<char>(0);
    key = r.empty_key.get();
  }
  if (open_.count(key)) return D3DERR_INVALIDCALL;
  *data = key;
  *bytes = UINT(range.second - range.first);
  open_[key] = std::move(r);
  return S_OK;
}

HRESULT effect_include::Close(LPCVOID data) {
  open_.erase(data);
  return S_OK;
}

}  // namespace krel
