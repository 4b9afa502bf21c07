/*
 * Wraps compiled GLSL as D3D9 shader objects and stores the uniform values set on them. Creation
 * resolves the device, compiles through its renderer and wraps the resulting GL name, so a failed
 * compile yields no object. Setting a value by name first finds or adds a slot, then takes the
 * same path as setting by slot, which stamps a version on each change. The free functions at the
 * end turn interface pointers into these objects and do nothing when that fails.
 */
#include "shaders.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "device.h"

namespace port::d3d9 {

namespace {
// Both stages draw from this one counter, so a serial still tells two shaders apart when a new one
// lands at a freed one's address.
std::atomic<unsigned> next_serial{1};
}

shader_object::shader_object(shader_stage stage, unsigned gl_shader)
    : stage_(stage), gl_shader_(gl_shader), serial_(next_serial++) {}

shader_object::~shader_object() = default;

// Adds the name on first use, without asking whether the GLSL has such a uniform. Slots are
// indices into uniforms_, handed out in order: the first name gets 0, the second 1.
int shader_object::slot(const char* name) {
  auto it = slots_.find(std::string_view(name));
  if (it != slots_.end()) return it->second;
  const int n = static_cast<int>(uniforms_.size());
  uniforms_.emplace_back().name = name;
  slots_.emplace(name, n);
  return n;
}

void shader_object::set_f(int slot, const float* data, unsigned count) {
  // This also absorbs the -1 that shader_uniform_slot returns for a null shader or name. Null data
  // passes only with a count of 0, which stores an empty value.
  if (slot < 0 || static_cast<std::size_t>(slot) >= uniforms_.size() || (!data && count)) return;
  uniform_value& u = uniforms_[static_cast<std::size_t>(slot)];
  // Repeating the stored values keeps the old version, so they do not look changed. Going from
  // ints to floats counts as a change even when the numbers match.
  if (!u.is_int && u.f.size() == count && std::equal(data, data + count, u.f.begin())) return;
  u.is_int = false;
  u.f.assign(data, data + count);
  u.i.clear();
  // The newest change carries the object's own version: with version_ at 6, this uniform and the
  // object both move to 7, while the others keep lower numbers.
  u.version = ++version_;
}

void shader_object::set_i(int slot, const int* data, unsigned count) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= uniforms_.size() || (!data && count)) return;
  uniform_value& u = uniforms_[static_cast<std::size_t>(slot)];
  if (u.is_int && u.i.size() == count && std::equal(data, data + count, u.i.begin())) return;
  u.is_int = true;
  u.i.assign(data, data + count);
  // Only the vector that is_int selects holds data, so the float copy is emptied here, as set_f
  // empties the int one.
  u.f.clear();
  u.version = ++version_;
}

void shader_object::set_f(const char* name, const float* data, unsigned count) {
  if (name) set_f(slot(name), data, count);
}

void shader_object::set_i(const char* name, const int* data, unsigned count) {
  if (name) set_i(slot(name), data, count);
}

vertex_shader_impl::vertex_shader_impl(device_impl* device, unsigned gl_shader)
    : resource_object(device, D3DPOOL_MANAGED, "vertex shader"), shader_object(shader_stage::vertex, gl_shader) {}

// Runs while both base classes are still intact, so device() works and drop_shader receives a
// pointer whose shader_object part is still alive.
vertex_shader_impl::~vertex_shader_impl() { device()->drop_shader(this); }

HRESULT vertex_shader_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DVertexShader9) {
    *out = static_cast<IDirect3DVertexShader9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

pixel_shader_impl::pixel_shader_impl(device_impl* device, unsigned gl_shader)
    : resource_object(device, D3DPOOL_MANAGED, "pixel shader"), shader_object(shader_stage::pixel, gl_shader) {}

pixel_shader_impl::~pixel_shader_impl() { device()->drop_shader(this); }

HRESULT pixel_shader_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DPixelShader9) {
    *out = static_cast<IDirect3DPixelShader9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// Texcoord 3 maps to 7 + 3 = 10 and texcoord 7 to 14. Index 8 would give 15, the tangent's
// location, hence the limit. Both position usages share location 0, so a declaration with both
// would put two elements there.
int attrib_location(BYTE usage, BYTE index) {
  switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT: return index == 0 ? attrib_position : -1;
    case D3DDECLUSAGE_BLENDWEIGHT: return index == 0 ? attrib_blendweight : -1;
    case D3DDECLUSAGE_BLENDINDICES: return index == 0 ? attrib_blendindices : -1;
    case D3DDECLUSAGE_NORMAL: return index == 0 ? attrib_normal : -1;
    case D3DDECLUSAGE_PSIZE: return index == 0 ? attrib_psize : -1;
    case D3DDECLUSAGE_COLOR: return index == 0 ? attrib_color0 : index == 1 ? attrib_color1 : -1;
    case D3DDECLUSAGE_TEXCOORD: return index < 8 ? attrib_texcoord0 + index : -1;
    case D3DDECLUSAGE_TANGENT: return index == 0 ? attrib_tangent : -1;
    default: return -1;
  }
}

HRESULT create_glsl_vertex_shader(IDirect3DDevice9* device, const std::string& source,
                                  IDirect3DVertexShader9** shader, std::string* log) {
  device_impl* d = device_from(device);
  if (!d || !shader) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  const unsigned name = d->renderer().compile_shader(shader_stage::vertex, source, log);
  // *shader is already null here, so a caller that ignores the result does not keep a stale
  // pointer. The reason for the failure is left to compile_shader, which gets log. On success the
  // new object starts with one reference, owned by the caller.
  if (!name) return D3DERR_INVALIDCALL;
  *shader = new vertex_shader_impl(d, name);
  return D3D_OK;
}

HRESULT create_glsl_pixel_shader(IDirect3DDevice9* device, const std::string& source, IDirect3DPixelShader9** shader,
                                 std::string* log) {
  device_impl* d = device_from(device);
  if (!d || !shader) return D3DERR_INVALIDCALL;
  *shader = nullptr;
  const unsigned name = d->renderer().compile_shader(shader_stage::pixel, source, log);
  if (!name) return D3DERR_INVALIDCALL;
  *shader = new pixel_shader_impl(d, name);
  return D3D_OK;
}

// The exact type check gives null for a null pointer or another implementation's shader, which
// makes the setters below do nothing.
shader_object* shader_uniforms(IDirect3DVertexShader9* s) { return exact_from<vertex_shader_impl>(s); }
shader_object* shader_uniforms(IDirect3DPixelShader9* s) { return exact_from<pixel_shader_impl>(s); }
int shader_uniform_slot(shader_object* s, const char* name) { return s && name ? s->slot(name) : -1; }
void set_shader_uniform_f(shader_object* s, int slot, const float* data, unsigned count) {
  if (s) s->set_f(slot, data, count);
}
void set_shader_uniform_i(shader_object* s, int slot, const int* data, unsigned count) {
  if (s) s->set_i(slot, data, count);
}

void set_shader_uniform_f(IDirect3DVertexShader9* s, const char* name, const float* data, unsigned count) {
  // The name is looked up on every call here, unlike in the slot overloads.
  if (auto* v = shader_uniforms(s)) v->set_f(name, data, count);
}
void set_shader_uniform_f(IDirect3DPixelShader9* s, const char* name, const float* data, unsigned count) {
  if (auto* p = shader_uniforms(s)) p->set_f(name, data, count);
}
void set_shader_uniform_i(IDirect3DVertexShader9* s, const char* name, const int* data, unsigned count) {
  if (auto* v = shader_uniforms(s)) v->set_i(name, data, count);
}
void set_shader_uniform_i(IDirect3DPixelShader9* s, const char* name, const int* data, unsigned count) {
  if (auto* p = shader_uniforms(s)) p->set_i(name, data, count);
}

void register_reset_blocker(IDirect3DDevice9* device, const void* holder, const std::string& name) {
  // A device that device_from does not recognise is skipped without a sign to the caller. Removal
  // passes only the holder, so it must be the same pointer as here.
  if (auto* d = device_from(device)) d->add_reset_blocker(holder, name);
}
void unregister_reset_blocker(IDirect3DDevice9* device, const void* holder) {
  if (auto* d = device_from(device)) d->remove_reset_blocker(holder);
}

}  // namespace port::d3d9
