#pragma once
// What every 3-D drawing call takes from its camera: projection, view, the
// view's inverse (the camera's own frame: its rotation rows are the camera's
// axes in world space) and view x projection. D3DX layout, row vectors.
#include "port/d3dx9.h"

namespace krel {

struct camera_matrices {
  D3DXMATRIX projection;
  D3DXMATRIX view;
  D3DXMATRIX inverse_view;
  D3DXMATRIX view_projection;

  // Copies the three and computes view_projection = view x projection.
  static void set(camera_matrices& out, const D3DXMATRIX& projection, const D3DXMATRIX& view,
                  const D3DXMATRIX& inverse_view);
  // A new projection over the record's own view; view and inverse_view stay.
  static void set_projection(camera_matrices& record, const D3DXMATRIX& projection);
};

}  // namespace krel
