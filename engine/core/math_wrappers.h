#pragma once
// Thin helpers over the D3DX math. Each fills its output and returns it.
// Row vectors: a product A * B applies A first.
#include "port/d3dx9math.h"

namespace krel {

// Rotation, translation and scale of one transform.
struct transform_parts {
  D3DXQUATERNION rotation;
  D3DXVECTOR3 translation;
  D3DXVECTOR3 scale;
};

// A box in space: centre, half extents and its three unit axes.
struct oriented_frame {
  D3DXVECTOR3 centre;
  D3DXVECTOR3 half_extents;
  D3DXVECTOR3 axis_x;
  D3DXVECTOR3 axis_y;
  D3DXVECTOR3 axis_z;
};

D3DXMATRIX& matrix_identity(D3DXMATRIX& out);
// One scaling matrix under the two names its callers use: the scale as a
// vector, or as three numbers.
D3DXMATRIX& matrix_scaling(D3DXMATRIX& out, const D3DXVECTOR3& s);
D3DXMATRIX& scaling_matrix(D3DXMATRIX& out, float x, float y, float z);
D3DXMATRIX& translation_matrix(D3DXMATRIX& out, const D3DXVECTOR3& t);
D3DXMATRIX& translation_matrix_xyz(D3DXMATRIX& out, float x, float y, float z);
// rotation(q) * translation(t).
D3DXMATRIX& rotation_translation_matrix(D3DXMATRIX& out, const D3DXVECTOR3& t, const D3DXQUATERNION& q);
// rotation * scaling * translation.
D3DXMATRIX& transform_matrix(const transform_parts& parts, D3DXMATRIX& out);
// Rows x, y, z and (0, 0, 0, 1); note the axes come z first.
D3DXMATRIX& axes_matrix(D3DXMATRIX& out, const D3DXVECTOR3& z_axis, const D3DXVECTOR3& y_axis,
                        const D3DXVECTOR3& x_axis);

// The vector part of D3DXQuaternionMultiply(D3DXQuaternionMultiply(q, (v, 0)),
// conjugate(q)). With D3DX's product order this is v * transpose(rotation
// matrix of q): the cameras and frames take their axes this way.
D3DXVECTOR3& rotate_by_quaternion(const D3DXQUATERNION& q, const D3DXVECTOR3& v, D3DXVECTOR3& out);
// Axes are the unit axes turned by rotate_by_quaternion.
oriented_frame& frame_from_rotation(const D3DXVECTOR3& centre, oriented_frame& out, const D3DXQUATERNION& q,
                                    const D3DXVECTOR3& half_extents);

D3DXVECTOR3& lerp3(D3DXVECTOR3& out, const D3DXVECTOR3& a, const D3DXVECTOR3& b, float t);
D3DXVECTOR3& cross3(D3DXVECTOR3& out, const D3DXVECTOR3& a, const D3DXVECTOR3& b);
// v - 2 (v . n) n for a unit normal n.
D3DXVECTOR2& reflect2(D3DXVECTOR2& out, const D3DXVECTOR2& v, const D3DXVECTOR2& n);
// v / |v|; a zero vector gives NaN components (callers pass non-zero vectors).
D3DXVECTOR2& normalize2(D3DXVECTOR2& out, const D3DXVECTOR2& v);

}  // namespace krel
