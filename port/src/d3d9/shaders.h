#pragma once
// Vertex and pixel shader objects: a compiled GLSL stage and the values of
// its uniforms, which the device uploads into whatever program the stage is
// linked into.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "resource_object.h"
#include "shader_interface.h"

namespace port::d3d9 {

struct uniform_value {
  std::string name;
  bool is_int = false;
  std::vector<float> f;
  std::vector<int> i;
  std::uint64_t version = 0;
};

class shader_object {
 public:
  shader_object(shader_stage stage, unsigned gl_shader);
  virtual ~shader_object();
  shader_stage stage() const { return stage_; }
  unsigned gl_shader() const { return gl_shader_; }
  unsigned serial() const { return serial_; }
  // The slot of a uniform by name, made on first use; slots never move.
  int slot(const char* name);
  void set_f(int slot, const float* data, unsigned count);
  void set_i(int slot, const int* data, unsigned count);
  void set_f(const char* name, const float* data, unsigned count);
  void set_i(const char* name, const int* data, unsigned count);
  // By slot.
  const std::vector<uniform_value>& uniforms() const { return uniforms_; }
  // Bumped whenever a uniform changes.
  std::uint64_t version() const { return version_; }

 private:
  shader_stage stage_;
  unsigned gl_shader_;
  unsigned serial_;
  std::vector<uniform_value> uniforms_;
  std::map<std::string, int, std::less<>> slots_;
  std::uint64_t version_ = 1;
};

class vertex_shader_impl final : public IDirect3DVertexShader9, public resource_object, public shader_object {
 public:
  vertex_shader_impl(device_impl* device, unsigned gl_shader);
  ~vertex_shader_impl() override;
  HRESULT QueryInterface(REFIID riid, void** out) override;
  KREL_D3D9_REFCOUNT_METHODS
  HRESULT GetDevice(IDirect3DDevice9** out) override { return resource_object::get_device(out); }
};

class pixel_shader_impl final : public IDirect3DPixelShader9, public resource_object, public shader_object {
 public:
  pixel_shader_impl(device_impl* device, unsigned gl_shader);
  ~pixel_shader_impl() override;
  HRESULT QueryInterface(REFIID riid, void** out) override;
  KREL_D3D9_REFCOUNT_METHODS
  HRESULT GetDevice(IDirect3DDevice9** out) override { return resource_object::get_device(out); }
};

}  // namespace port::d3d9
