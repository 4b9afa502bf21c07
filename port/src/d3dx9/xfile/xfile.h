#pragma once
// The text .x format ("xof 0302txt", "xof 0303txt"): a generic tree of data
// objects, and the scene read from it (frames, meshes, materials, skin
// weights, animation sets). Device independent; never trusts a count.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace port::d3dx::xfile {

struct value {
  bool is_string = false;
  double number = 0;
  std::string text;
};

struct node {
  std::string type;  // template name; empty for a reference
  std::string name;  // instance name, or the referenced name
  bool reference = false;
  int line = 0;
  std::vector<value> values;  // data members flattened in order
  std::vector<node> children;
};

// Parses the whole file into its top-level data objects (templates skipped).
bool parse_tree(const char* data, std::size_t size, std::vector<node>& top, std::string& error);

using float2 = std::array<float, 2>;
using float3 = std::array<float, 3>;
using float4 = std::array<float, 4>;
using matrix = std::array<float, 16>;  // row-major, row vectors
matrix identity_matrix();

struct material {
  std::string name;
  float4 diffuse{1, 1, 1, 1};
  float power = 0;
  float3 specular{0, 0, 0};
  float3 emissive{0, 0, 0};
  std::string texture;
};

struct skin_weights {
  std::string frame;
  std::vector<std::uint32_t> vertices;
  std::vector<float> weights;
  matrix offset = identity_matrix();
};

struct mesh {
  std::string name;
  std::vector<float3> positions;
  std::vector<std::vector<std::uint32_t>> faces;  // polygons over positions
  std::vector<float3> normals;
  std::vector<std::vector<std::uint32_t>> normal_faces;  // parallel to faces
  std::vector<float2> texcoords;                         // per position, may be empty
  std::vector<std::uint32_t> colours;                    // A8R8G8B8 per position, may be empty
  std::vector<std::uint32_t> face_materials;             // per polygon, may be empty
  std::vector<material> materials;
  bool has_skin_header = false;
  std::uint32_t max_weights_per_vertex = 0, max_weights_per_face = 0, bone_count = 0;
  std::vector<skin_weights> skin;
};

struct frame {
  std::string name;
  matrix transform = identity_matrix();
  std::vector<mesh> meshes;
  std::vector<frame> children;
};

// Key types: 0 rotation (w, x, y, z), 1 scale, 2 position, 4 matrix.
struct key_set {
  std::uint32_t type = 0;
  std::vector<std::uint32_t> times;
  std::vector<std::vector<float>> values;
};

struct animation {
  std::string name;
  std::string frame;
  bool open = true;  // AnimationOptions openclosed: 0 closed (looping), 1 open
  std::vector<key_set> keys;
};

struct animation_set {
  std::string name;
  std::vector<animation> animations;
};

struct scene {
  std::vector<frame> frames;  // top-level frames
  std::vector<mesh> meshes;   // meshes outside every frame
  std::vector<animation_set> animation_sets;
  std::uint32_t ticks_per_second = 4800;
  bool has_ticks = false;
};

bool load_scene(const char* data, std::size_t size, scene& out, std::string& error);

}  // namespace port::d3dx::xfile
