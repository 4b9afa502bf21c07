#pragma once
// How the effect code (port/src/d3dx9) puts its GLSL on the device.
//
// Shader objects: an effect compiles each GLSL block with
// create_glsl_vertex_shader / create_glsl_pixel_shader and binds the result
// with IDirect3DDevice9::SetVertexShader / SetPixelShader; null means the
// fixed-function pipeline for that stage (the device generates that GLSL).
// A vertex shader and a pixel shader are linked into a program at the first
// draw that uses the pair; programs are cached for the device's lifetime.
//
// What the device writes before every block (glsl_prelude):
//   #version 330 core
//   vertex stage: the inputs, one location per D3D usage (below), named
//     krel_in_position, krel_in_blendweight, krel_in_blendindices,
//     krel_in_normal, krel_in_psize, krel_in_color0, krel_in_color1,
//     krel_in_texcoord0 .. krel_in_texcoord7, krel_in_tangent (all vec4;
//     a missing float input reads (0, 0, 0, 1), a missing colour 0 reads
//     white, a missing colour 1 black; D3DCOLOR inputs arrive as 0..1 RGBA);
//   the varyings: out (vertex) / in (pixel)
//     vec4 krel_color0, vec4 krel_color1, vec4 krel_texcoord[8];
//   pixel stage: layout(location = 0) out vec4 krel_frag_color;
//   device-state uniforms:
//     vec4 krel_vs_c[256]    vertex shader constants (SetVertexShaderConstantF)
//     ivec4 krel_vs_i[16]    SetVertexShaderConstantI
//     bool krel_vs_b[16]     SetVertexShaderConstantB
//     vec4 krel_ps_c[224]    pixel shader constants, krel_ps_i, krel_ps_b alike
//     mat4 krel_world[4]     D3DTS_WORLDMATRIX(0..3)
//     mat4 krel_view, krel_projection
//   Matrices are uploaded from D3D's row-major memory without transposing, so
//   in GLSL `m * v` is D3D's mul(v, m) (row vector times matrix).
// The block writes gl_Position in D3D clip space (z from 0 to w). The device
// appends an epilogue after the block's main(): it maps depth to GL's range,
// applies D3D9's pixel-centre rule (positions land half a pixel up and left
// of a plain viewport scaling) and puts row 0 at the top of the target; on
// the pixel stage it runs the alpha test of D3DRS_ALPHATESTENABLE. The
// prelude renames main, so blocks just define void main().
//
// Samplers: declare `uniform sampler2D name;` (or samplerCube) in the block
// and set the uniform to the D3D sampler index with set_shader_uniform_i; the
// device binds the texture and sampler states of that index to the same GL
// unit.
//
// Effect parameters: set_shader_uniform_* stores values in the shader object
// by uniform name; the device uploads what changed into the linked program
// at the next draw. An unknown name is kept and ignored (the GLSL compiler
// may have removed an unused uniform).
//
// Device state: D3DX's effect Begin/End save and restore states through the
// ordinary Get*/Set* calls of the device.
//
// Device loss: an object that must be released before Reset (D3DX effects
// and fonts that have not seen OnLostDevice) registers itself with
// register_reset_blocker and unregisters once it released its device
// resources; Reset then fails with D3DERR_INVALIDCALL naming the holders.
#include <string>

#include "port/d3d9.h"

namespace port::d3d9 {

enum class shader_stage { vertex, pixel };

// Attribute locations by D3D declaration usage (usage index 0 unless noted).
constexpr int attrib_position = 0;
constexpr int attrib_blendweight = 1;
constexpr int attrib_blendindices = 2;
constexpr int attrib_normal = 3;
constexpr int attrib_psize = 4;
constexpr int attrib_color0 = 5;
constexpr int attrib_color1 = 6;
constexpr int attrib_texcoord0 = 7;  // texcoord n at 7 + n, n = 0..7
constexpr int attrib_tangent = 15;
constexpr int attrib_count = 16;
// The location of a declaration element, or -1 when it has none.
int attrib_location(BYTE usage, BYTE usage_index);

// The text the device puts before a block of the given stage. Line numbers in
// compile errors count from the block's first line.
const std::string& glsl_prelude(shader_stage stage);

// Compiles a block for the device. On failure returns D3DERR_INVALIDCALL and
// writes the compiler's log (line numbers relative to the block) to *log.
HRESULT create_glsl_vertex_shader(IDirect3DDevice9* device, const std::string& source,
                                  IDirect3DVertexShader9** shader, std::string* log);
HRESULT create_glsl_pixel_shader(IDirect3DDevice9* device, const std::string& source,
                                 IDirect3DPixelShader9** shader, std::string* log);

// Uniform values of a shader object, by GLSL name. count is the number of
// floats (ints) in data; arrays and matrices are given flat (a mat4 is 16
// floats in D3D's row-major order, uploaded as described above).
void set_shader_uniform_f(IDirect3DVertexShader9* shader, const char* name, const float* data, unsigned count);
void set_shader_uniform_f(IDirect3DPixelShader9* shader, const char* name, const float* data, unsigned count);
void set_shader_uniform_i(IDirect3DVertexShader9* shader, const char* name, const int* data, unsigned count);
void set_shader_uniform_i(IDirect3DPixelShader9* shader, const char* name, const int* data, unsigned count);

// The same through slots, for callers that set values every draw: the
// uniform store of a shader made above (null for any other object), and a
// uniform's slot there, found by name once.
class shader_object;
shader_object* shader_uniforms(IDirect3DVertexShader9* shader);
shader_object* shader_uniforms(IDirect3DPixelShader9* shader);
int shader_uniform_slot(shader_object* shader, const char* name);
void set_shader_uniform_f(shader_object* shader, int slot, const float* data, unsigned count);
void set_shader_uniform_i(shader_object* shader, int slot, const int* data, unsigned count);

// Reset blockers (see above). name appears in the refusal's log line.
void register_reset_blocker(IDirect3DDevice9* device, const void* holder, const std::string& name);
void unregister_reset_blocker(IDirect3DDevice9* device, const void* holder);

}  // namespace port::d3d9
