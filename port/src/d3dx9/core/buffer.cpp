// ID3DXBuffer: a counted block of bytes.
#include "d3dx9/core/buffer.h"

#include <cstring>
#include <new>

#include "d3dx9/core/com_object.h"

const IID IID_ID3DXBuffer = {0x8ba5fb08, 0x5195, 0x40e2, {0xac, 0x58, 0x0d, 0x98, 0x9c, 0x3a, 0x01, 0x02}};

namespace port::d3dx {
namespace {

class buffer final : public com_object<ID3DXBuffer> {
 public:
  explicit buffer(std::size_t n) : bytes_(n) {}
  LPVOID GetBufferPointer() override { return bytes_.empty() ? nullptr : bytes_.data(); }
  DWORD GetBufferSize() override { return DWORD(bytes_.size()); }
  std::vector<unsigned char> bytes_;

 protected:
  bool accepts(REFIID riid) const override { return riid == IID_ID3DXBuffer; }
};

}  // namespace

ID3DXBuffer* make_buffer(const void* data, std::size_t bytes) {
  auto* b = new (std::nothrow) buffer(bytes);
  if (b && data && bytes) std::memcpy(b->bytes_.data(), data, bytes);
  return b;
}

ID3DXBuffer* make_text_buffer(const std::string& text) { return make_buffer(text.c_str(), text.size() + 1); }

}  // namespace port::d3dx

HRESULT D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = port::d3dx::make_buffer(nullptr, bytes);
  return *out ? S_OK : E_OUTOFMEMORY;
}
