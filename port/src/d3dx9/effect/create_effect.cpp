// D3DXCreateEffect and D3DXCreateEffectFromFile: preprocess, parse, compile.
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "d3dx9/core/buffer.h"
#include "d3dx9/effect/effect_impl.h"
#include "port/text.h"

namespace port::d3dx::fx {
namespace {

// The caller's ID3DXInclude behind the preprocessor's interface.
struct handler_includes : include_source {
  ID3DXInclude* handler;
  explicit handler_includes(ID3DXInclude* h) : handler(h) {}
  bool open(bool system, const std::string& name, const void* parent, const char*& data, std::size_t& size) override {
    LPCVOID d = nullptr;
    UINT n = 0;
    if (FAILED(handler->Open(system ? D3DXINC_SYSTEM : D3DXINC_LOCAL, name.c_str(), parent, &d, &n))) return false;
    data = static_cast<const char*>(d);
    size = n;
    return true;
  }
  void close(const char* data) override { handler->Close(data); }
};

// Without a handler, files next to the including file (native file system).
struct folder_includes : include_source {
  std::string root;
  std::map<const void*, std::pair<std::string, std::unique_ptr<std::string>>> open_files;  // data -> folder, text
  bool open(bool, const std::string& name, const void* parent, const char*& data, std::size_t& size) override {
    std::string folder = root;
    auto it = open_files.find(parent);
    if (it != open_files.end()) folder = it->second.first;
    std::string path = folder + name;
    for (auto& c : path)
      if (c == '\\') c = '/';
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    auto text = std::make_unique<std::string>(ss.str());
    data = text->data();
    size = text->size();
    open_files[data] = {path.substr(0, path.rfind('/') + 1), std::move(text)};
    return true;
  }
  void close(const char* data) override { open_files.erase(data); }
};

HRESULT compile(IDirect3DDevice9* device, const char* data, std::size_t size, const std::string& file_name,
                const D3DXMACRO* defines, include_source* includes, ID3DXEffectPool* pool, ID3DXEffect** effect,
                ID3DXBuffer** errors) {
  std::vector<macro> macros;
  for (const D3DXMACRO* m = defines; m && m->Name; ++m) macros.push_back({m->Name, m->Definition ? m->Definition : ""});
  // The source may carry its terminating zero.
  while (size && data[size - 1] == '\0') --size;
  pp_result pp;
  std::string error;
  effect_desc desc;
  HRESULT hr = D3DXERR_INVALIDDATA;
  if (preprocess(data, size, file_name, macros, includes, pp, error) && parse_effect(std::move(pp), desc, error)) {
    effect_impl* e = nullptr;
    hr = effect_impl::create(device, std::move(desc), static_cast<effect_pool*>(pool), file_name, &e, error);
    if (SUCCEEDED(hr)) {
      *effect = e;
      if (errors) *errors = nullptr;
      return S_OK;
    }
  }
  if (errors) *errors = make_text_buffer(error + (error.empty() || error.back() == '\n' ? "" : "\n"));
  return hr;
}

}  // namespace
}  // namespace port::d3dx::fx

using namespace port::d3dx::fx;

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID data, UINT bytes, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors) {
  if (errors) *errors = nullptr;
  if (!device || !data || !effect) return D3DERR_INVALIDCALL;
  *effect = nullptr;
  std::unique_ptr<handler_includes> inc;
  if (include) inc = std::make_unique<handler_includes>(include);
  return compile(device, static_cast<const char*>(data), bytes, "memory", defines, inc.get(), pool, effect, errors);
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR file, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors) {
  if (errors) *errors = nullptr;
  if (!device || !file || !effect) return D3DERR_INVALIDCALL;
  *effect = nullptr;
  std::string path(file);
  for (auto& c : path)
    if (c == '\\') c = '/';
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (errors) *errors = port::d3dx::make_text_buffer(path + "(0): error: cannot open the effect file\n");
    return D3DERR_NOTFOUND;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  std::string text = ss.str();
  std::unique_ptr<include_source> inc;
  if (include) {
    inc = std::make_unique<handler_includes>(include);
  } else {
    auto fi = std::make_unique<folder_includes>();
    fi->root = path.substr(0, path.rfind('/') + 1);
    inc = std::move(fi);
  }
  return compile(device, text.data(), text.size(), path, defines, inc.get(), pool, effect, errors);
}

HRESULT D3DXCreateEffectFromFileW(IDirect3DDevice9* device, LPCWSTR file, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors) {
  if (!file) return D3DERR_INVALIDCALL;
  std::string narrow = port::utf16_to_utf8(file);
  return D3DXCreateEffectFromFileA(device, narrow.c_str(), defines, include, flags, pool, effect, errors);
}
