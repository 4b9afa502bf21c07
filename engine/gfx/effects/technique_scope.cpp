/*
 * Notes the current technique before switching by name; the destructor sets it again, unless there
 * was none to note.
 */
#include "engine/gfx/effects/technique_scope.h"

namespace krel {

technique_scope::technique_scope(ID3DXEffect* effect, const char* technique)
    : effect_(effect), previous_(effect->GetCurrentTechnique()) {
  if (D3DXHANDLE h = effect_->GetTechniqueByName(technique)) effect_->SetTechnique(h);
}

technique_scope::~technique_scope() {
  if (previous_) effect_->SetTechnique(previous_);
}

}  // namespace krel
