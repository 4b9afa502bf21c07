/*
 * Keeps a camera's matrices together with the product of view and projection, which both setters
 * recompute so that it matches its factors.
 */
#include "engine/gfx/cameras/camera_matrices.h"

namespace krel {

void camera_matrices::set(camera_matrices& out, const D3DXMATRIX& projection, const D3DXMATRIX& view,
                          const D3DXMATRIX& inverse_view) {
  out.projection = projection;
  out.view = view;
  out.inverse_view = inverse_view;
  D3DXMatrixMultiply(&out.view_projection, &out.view, &out.projection);
}

// Uses the view already in the record, so set has to come first.
void camera_matrices::set_projection(camera_matrices& record, const D3DXMATRIX& projection) {
  record.projection = projection;
  D3DXMatrixMultiply(&record.view_projection, &record.view, &record.projection);
}

}  // namespace krel
