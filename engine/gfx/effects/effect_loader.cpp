/*
 * Compiles an effect, picks its first valid technique and returns it, or else a shared substitute.
 * A failure at any of these steps is logged and leads to the same fallback, so load does not
 * report errors to its caller. The substitute is built on the first failure and reused afterwards.
 */
#include "engine/gfx/effects/effect_loader.h"

#include "engine/core/log/log.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/err_effect.h"
#include "port/dxerr.h"

namespace krel {

effect_loader::effect_loader(dx9_device* device, std::wstring folder, std::wstring suffix)
    : device_(device), folder_(std::move(folder)), suffix_(std::move(suffix)) {
  KREL_LOG(log_gfx(), "Creating pool to share effect params");
  if (FAILED(D3DXCreateEffectPool(&pool_))) {
    KREL_LOG(log_error(), "Failed to create effect pool");
    // Loading still works without a pool; the effects then share no parameters.
    pool_ = nullptr;
  }
  include_ = std::make_unique<effect_include>(L"");
}

effect_loader::~effect_loader() {
  if (err_effect_) err_effect_->Release();
  if (pool_) pool_->Release();
}

ID3DXEffect* effect_loader::load(const std::wstring& name, int flags) {
  const std::wstring path = folder_ + name + suffix_;
  KREL_LOG(log_resource(), "Loading effect `" << log_wide(path) << "'");
  std::vector<D3DXMACRO> defines;
  for (const auto& m : macros) defines.push_back({m.first.c_str(), m.second.c_str()});
  // D3DX finds the end of the macro list by a null entry. The entries point into the strings of
  // macros, which must stay unchanged until the compile is done.
  if (!defines.empty()) defines.push_back({nullptr, nullptr});
  IDirect3DDevice9* dev = device_->device();
  // Bit 0 of flags asks for software vertex processing, which can be switched only on a mixed
  // device. It stays on through the technique search and is turned off before returning.
  const bool software = (flags & 1) && device_->mixed_vertex_processing();
  if (software) dev->SetSoftwareVertexProcessing(TRUE);
  ID3DXEffect* effect = nullptr;
  ID3DXBuffer* errors = nullptr;
  HRESULT hr = D3DXCreateEffectFromFileW(dev, path.c_str(), defines.empty() ? nullptr : defines.data(),
                                         include_.get(), compile_flags | D3DXFX_NOT_CLONEABLE, pool_, &effect, &errors);
  bool ok = false;
  if (FAILED(hr)) {
    std::wstring text;
    if (errors && errors->GetBufferSize() > 1)
      text = L"Failed to load effect: " + to_wide(static_cast<const char*>(errors->GetBufferPointer()));
    else
      text = std::wstring(L"error: (") + DXGetErrorStringW(hr) + L") " + DXGetErrorDescriptionW(hr);
    KREL_LOG(log_error(), log_wide(text));
    effect = nullptr;
  } else {
    D3DXHANDLE technique = nullptr;
    hr = effect->FindNextValidTechnique(nullptr, &technique);
    if (FAILED(hr) || technique == nullptr) {
      KREL_LOG(log_error(), "No valid techniques found.");
    } else if (FAILED(effect->SetTechnique(technique))) {
      KREL_LOG(log_error(), "Failed to set technique");
    } else {
      ok = true;
    }
  }
  ID3DXEffect* result = effect;
  if (!ok) {
    KREL_LOG(log_error(), "  Returning err_effect");
    if (!err_effect_) err_effect_ = make_err_effect(dev);
    if (effect) effect->Release();
    result = err_effect_;
    // The loader keeps its own reference and each caller gets another to release. The result is
    // null if the substitute could not be built either.
    if (result) result->AddRef();
  }
  if (software) dev->SetSoftwareVertexProcessing(FALSE);
  if (errors) errors->Release();
  return result;
}

}  // namespace krel
