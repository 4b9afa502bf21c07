/*
 * Keeps Begin/End and BeginPass/EndPass paired, whether the walk finishes, stops early or throws.
 * A pass is open exactly while pass_index is below pass_count, and next, end and the destructor
 * decide by that what to close.
 */
#include "engine/gfx/effects/effect_pass_scope.h"

#include "engine/gfx/device/hresult_error.h"

namespace krel {

effect_pass_scope::effect_pass_scope(const resource_handle<ID3DXEffect>& e) : effect(e) {
  HRESULT hr = effect->Begin(&pass_count, 0);
  if (FAILED(hr)) throw_hresult_error(hr, L"Effect::Begin failed");
  if (pass_count == 0) return;
  hr = effect->BeginPass(0);
  if (FAILED(hr)) {
    // The destructor does not run when the constructor throws, so Begin is undone here.
    effect->End();
    throw_hresult_error(hr, L"Effect::BeginPass failed");
  }
}

effect_pass_scope::~effect_pass_scope() {
  // Left by an exception: close what is open without throwing again.
  if (ended_) return;
  if (pass_index < pass_count) effect->EndPass();
  effect->End();
}

void effect_pass_scope::next() {
  HRESULT hr = effect->EndPass();
  if (FAILED(hr)) throw_hresult_error(hr, L"Effect::EndPass failed");
  ++pass_index;
  if (pass_index < pass_count) {
    hr = effect->BeginPass(pass_index);
    if (FAILED(hr)) {
      pass_index = pass_count;  // nothing is open any more
      throw_hresult_error(hr, L"Effect::BeginPass failed");
    }
  }
}

void effect_pass_scope::end() {
  if (ended_) return;
  // Set before anything can throw, so the destructor does not close the effect a second time.
  ended_ = true;
  if (pass_index < pass_count) {
    HRESULT hr = effect->EndPass();
    if (FAILED(hr)) {
      effect->End();
      throw_hresult_error(hr, L"Effect::EndPass failed");
    }
  }
  HRESULT hr = effect->End();
  if (FAILED(hr)) throw_hresult_error(hr, L"Effect::End failed");
}

}  // namespace krel
