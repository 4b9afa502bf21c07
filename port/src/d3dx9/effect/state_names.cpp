// The D3D names of render, texture-stage and sampler states and of their
// values, as effect passes write them.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "d3dx9/effect/effect_desc.h"

namespace port::d3dx::fx {
namespace {

// Each value from t_bool on is an index into the array in table(), so this order and the order of
// the lists there must agree. Counting from t_bool = 0, t_cull is 4 and selects the fifth list,
// none/cw/ccw. t_none is -1 to stay outside the array and marks a state whose value has no names
// of its own. t_count has to stay last, since it gives the array its size.
enum table_id {
  t_none = -1,
  t_bool,
  t_cmp,
  t_blend,
  t_blendop,
  t_cull,
  t_fill,
  t_shade,
  t_zbuffer,
  t_top,
  t_ta,
  t_address,
  t_filter,
  t_fog,
  t_mcs,
  t_vertexblend,
  t_ttff,
  t_colorwrite,
  t_stencilop,
  t_tci,
  t_count
};

// One value name and the number it stands for. The name must be in lower case, because the lookup
// folds only the name it is asked for and then compares exactly.
struct named {
  const char* name;
  std::uint32_t value;
};

// Returns the list for one table_id. The index isn't checked here, so the caller must keep t from
// 0 to t_count - 1; t_none would read before the array. The lists are built on the first call and
// live until the program ends, so the returned reference stays valid.
const std::vector<named>& table(int t) {
  // The lists carry no label, so position alone ties each one to its table_id. A list inserted in
  // the middle without its enumerator shifts all later ones, and an enumerator without a list
  // leaves an empty vector at the end. The lists can't be merged, since the same word has
  // different numbers in them: "add" is 1 as a blend operation but 7 as a texture operation, and
  // "none" is 1 for culling but 0 for filters.
  static const std::vector<named> tables[t_count] = {
      {{"false", 0}, {"true", 1}},
      {{"never", 1}, {"less", 2}, {"equal", 3}, {"lessequal", 4}, {"greater", 5}, {"notequal", 6}, {"greaterequal", 7},
       {"always", 8}},
      {{"zero", 1}, {"one", 2}, {"srccolor", 3}, {"invsrccolor", 4}, {"srcalpha", 5}, {"invsrcalpha", 6},
       {"destalpha", 7}, {"invdestalpha", 8}, {"destcolor", 9}, {"invdestcolor", 10}, {"srcalphasat", 11},
       {"bothsrcalpha", 12}, {"bothinvsrcalpha", 13}, {"blendfactor", 14}, {"invblendfactor", 15}},
      {{"add", 1}, {"subtract", 2}, {"revsubtract", 3}, {"min", 4}, {"max", 5}},
      {{"none", 1}, {"cw", 2}, {"ccw", 3}},
      {{"point", 1}, {"wireframe", 2}, {"solid", 3}},
      {{"flat", 1}, {"gouraud", 2}, {"phong", 3}},
      {{"false", 0}, {"true", 1}, {"usew", 2}},
      {{"disable", 1}, {"selectarg1", 2}, {"selectarg2", 3}, {"modulate", 4}, {"modulate2x", 5}, {"modulate4x", 6},
       {"add", 7}, {"addsigned", 8}, {"addsigned2x", 9}, {"subtract", 10}, {"addsmooth", 11},
       {"blenddiffusealpha", 12}, {"blendtexturealpha", 13}, {"blendfactoralpha", 14}, {"blendtexturealphapm", 15},
       {"blendcurrentalpha", 16}, {"premodulate", 17}, {"modulatealpha_addcolor", 18},
       {"modulatecolor_addalpha", 19}, {"modulateinvalpha_addcolor", 20}, {"modulateinvcolor_addalpha", 21},
       {"bumpenvmap", 22}, {"bumpenvmapluminance", 23}, {"dotproduct3", 24}, {"multiplyadd", 25}, {"lerp", 26}},
      {{"diffuse", 0}, {"current", 1}, {"texture", 2}, {"tfactor", 3}, {"specular", 4}, {"temp", 5}, {"constant", 6},
       {"complement", 0x10}, {"alphareplicate", 0x20}},
      {{"wrap", 1}, {"mirror", 2}, {"clamp", 3}, {"border", 4}, {"mirroronce", 5}},
      {{"none", 0}, {"point", 1}, {"linear", 2}, {"anisotropic", 3}, {"pyramidalquad", 6}, {"gaussianquad", 7}},
      {{"none", 0}, {"exp", 1}, {"exp2", 2}, {"linear", 3}},
      {{"material", 0}, {"color1", 1}, {"color2", 2}},
      {{"disable", 0}, {"1weights", 1}, {"2weights", 2}, {"3weights", 3}, {"tweening", 255}, {"0weights", 256}},
      {{"disable", 0}, {"count1", 1}, {"count2", 2}, {"count3", 3}, {"count4", 4}, {"projected", 256}},
      {{"red", 1}, {"green", 2}, {"blue", 4}, {"alpha", 8}},
      {{"keep", 1}, {"zero", 2}, {"replace", 3}, {"incrsat", 4}, {"decrsat", 5}, {"invert", 6}, {"incr", 7},
       {"decr", 8}},
      {{"passthru", 0}, {"cameraspacenormal", 0x10000}, {"cameraspaceposition", 0x20000},
       {"cameraspacereflectionvector", 0x30000}, {"spheremap", 0x40000}},
  };
  // The numbers for colour write (1, 2, 4, 8) and the texture argument modifiers 0x10 and 0x20 are
  // single bits, so a caller may combine them; a lookup yields one entry at a time.
  return tables[t];
}

// Ties a state name to the place it is set (target), its number there, the type of its value and
// the list that names its values. The rows are filled by position, so the field order matters to
// all of them.
struct state_row {
  const char* name;
  state_target target;
  std::uint32_t state;
  value_kind kind;
  int table;
};

// The name is the only search key, so it must be in lower case and appear once; with a duplicate,
// the earlier row would win. The numbers are those of the Direct3D 9 enumerations and mean
// something only together with the target: 7 is zenable as a render state, bumpenvmat00 as a
// texture stage state and mipfilter as a sampler state. Boolean rows use t_bool, while zenable is
// a dword because its list has a third value, usew. Floating rows have no list. Texture, sampler
// and shader rows carry state 0, as their target alone tells them apart.
const state_row rows[] = {
    {"zenable", state_target::render, 7, value_kind::dword, t_zbuffer},
    {"fillmode", state_target::render, 8, value_kind::dword, t_fill},
    {"shademode", state_target::render, 9, value_kind::dword, t_shade},
    {"zwriteenable", state_target::render, 14, value_kind::boolean, t_bool},
    {"alphatestenable", state_target::render, 15, value_kind::boolean, t_bool},
    {"lastpixel", state_target::render, 16, value_kind::boolean, t_bool},
    {"srcblend", state_target::render, 19, value_kind::dword, t_blend},
    {"destblend", state_target::render, 20, value_kind::dword, t_blend},
    {"cullmode", state_target::render, 22, value_kind::dword, t_cull},
    {"zfunc", state_target::render, 23, value_kind::dword, t_cmp},
    {"alpharef", state_target::render, 24, value_kind::dword, t_none},
    {"alphafunc", state_target::render, 25, value_kind::dword, t_cmp},
    {"ditherenable", state_target::render, 26, value_kind::boolean, t_bool},
    {"alphablendenable", state_target::render, 27, value_kind::boolean, t_bool},
    {"fogenable", state_target::render, 28, value_kind::boolean, t_bool},
    {"specularenable", state_target::render, 29, value_kind::boolean, t_bool},
    {"fogcolor", state_target::render, 34, value_kind::dword, t_none},
    {"fogtablemode", state_target::render, 35, value_kind::dword, t_fog},
    {"fogstart", state_target::render, 36, value_kind::floating, t_none},
    {"fogend", state_target::render, 37, value_kind::floating, t_none},
    {"fogdensity", state_target::render, 38, value_kind::floating, t_none},
    {"rangefogenable", state_target::render, 48, value_kind::boolean, t_bool},
    {"stencilenable", state_target::render, 52, value_kind::boolean, t_bool},
    {"stencilfail", state_target::render, 53, value_kind::dword, t_stencilop},
    {"stencilzfail", state_target::render, 54, value_kind::dword, t_stencilop},
    {"stencilpass", state_target::render, 55, value_kind::dword, t_stencilop},
    {"stencilfunc", state_target::render, 56, value_kind::dword, t_cmp},
    {"stencilref", state_target::render, 57, value_kind::dword, t_none},
    {"stencilmask", state_target::render, 58, value_kind::dword, t_none},
    {"stencilwritemask", state_target::render, 59, value_kind::dword, t_none},
    {"texturefactor", state_target::render, 60, value_kind::dword, t_none},
    {"clipping", state_target::render, 136, value_kind::boolean, t_bool},
    {"lighting", state_target::render, 137, value_kind::boolean, t_bool},
    {"ambient", state_target::render, 139, value_kind::dword, t_none},
    {"fogvertexmode", state_target::render, 140, value_kind::dword, t_fog},
    {"colorvertex", state_target::render, 141, value_kind::boolean, t_bool},
    {"localviewer", state_target::render, 142, value_kind::boolean, t_bool},
    {"normalizenormals", state_target::render, 143, value_kind::boolean, t_bool},
    {"diffusematerialsource", state_target::render, 145, value_kind::dword, t_mcs},
    {"specularmaterialsource", state_target::render, 146, value_kind::dword, t_mcs},
    {"ambientmaterialsource", state_target::render, 147, value_kind::dword, t_mcs},
    {"emissivematerialsource", state_target::render, 148, value_kind::dword, t_mcs},
    {"vertexblend", state_target::render, 151, value_kind::dword, t_vertexblend},
    {"clipplaneenable", state_target::render, 152, value_kind::dword, t_none},
    {"pointsize", state_target::render, 154, value_kind::floating, t_none},
    {"pointsize_min", state_target::render, 155, value_kind::floating, t_none},
    {"pointspriteenable", state_target::render, 156, value_kind::boolean, t_bool},
    {"pointscaleenable", state_target::render, 157, value_kind::boolean, t_bool},
    {"pointsize_max", state_target::render, 166, value_kind::floating, t_none},
    {"indexedvertexblendenable", state_target::render, 167, value_kind::boolean, t_bool},
    {"colorwriteenable", state_target::render, 168, value_kind::dword, t_colorwrite},
    {"tweenfactor", state_target::render, 170, value_kind::floating, t_none},
    {"blendop", state_target::render, 171, value_kind::dword, t_blendop},
    {"scissortestenable", state_target::render, 174, value_kind::boolean, t_bool},
    {"slopescaledepthbias", state_target::render, 175, value_kind::floating, t_none},
    {"antialiasedlineenable", state_target::render, 176, value_kind::boolean, t_bool},
    {"twosidedstencilmode", state_target::render, 185, value_kind::boolean, t_bool},
    {"ccw_stencilfail", state_target::render, 186, value_kind::dword, t_stencilop},
    {"ccw_stencilzfail", state_target::render, 187, value_kind::dword, t_stencilop},
    {"ccw_stencilpass", state_target::render, 188, value_kind::dword, t_stencilop},
    {"ccw_stencilfunc", state_target::render, 189, value_kind::dword, t_cmp},
    {"blendfactor", state_target::render, 193, value_kind::dword, t_none},
    {"srgbwriteenable", state_target::render, 194, value_kind::boolean, t_bool},
    {"depthbias", state_target::render, 195, value_kind::floating, t_none},
    {"separatealphablendenable", state_target::render, 206, value_kind::boolean, t_bool},
    {"srcblendalpha", state_target::render, 207, value_kind::dword, t_blend},
    {"destblendalpha", state_target::render, 208, value_kind::dword, t_blend},
    {"blendopalpha", state_target::render, 209, value_kind::dword, t_blendop},
    {"colorop", state_target::texture_stage, 1, value_kind::dword, t_top},
    {"colorarg1", state_target::texture_stage, 2, value_kind::dword, t_ta},
    {"colorarg2", state_target::texture_stage, 3, value_kind::dword, t_ta},
    {"alphaop", state_target::texture_stage, 4, value_kind::dword, t_top},
    {"alphaarg1", state_target::texture_stage, 5, value_kind::dword, t_ta},
    {"alphaarg2", state_target::texture_stage, 6, value_kind::dword, t_ta},
    {"bumpenvmat00", state_target::texture_stage, 7, value_kind::floating, t_none},
    {"bumpenvmat01", state_target::texture_stage, 8, value_kind::floating, t_none},
    {"bumpenvmat10", state_target::texture_stage, 9, value_kind::floating, t_none},
    {"bumpenvmat11", state_target::texture_stage, 10, value_kind::floating, t_none},
    {"texcoordindex", state_target::texture_stage, 11, value_kind::dword, t_tci},
    {"bumpenvlscale", state_target::texture_stage, 22, value_kind::floating, t_none},
    {"bumpenvloffset", state_target::texture_stage, 23, value_kind::floating, t_none},
    {"texturetransformflags", state_target::texture_stage, 24, value_kind::dword, t_ttff},
    {"colorarg0", state_target::texture_stage, 26, value_kind::dword, t_ta},
    {"alphaarg0", state_target::texture_stage, 27, value_kind::dword, t_ta},
    {"resultarg", state_target::texture_stage, 28, value_kind::dword, t_ta},
    {"constant", state_target::texture_stage, 32, value_kind::dword, t_none},
    {"addressu", state_target::sampler, 1, value_kind::dword, t_address},
    {"addressv", state_target::sampler, 2, value_kind::dword, t_address},
    {"addressw", state_target::sampler, 3, value_kind::dword, t_address},
    {"bordercolor", state_target::sampler, 4, value_kind::dword, t_none},
    {"magfilter", state_target::sampler, 5, value_kind::dword, t_filter},
    {"minfilter", state_target::sampler, 6, value_kind::dword, t_filter},
    {"mipfilter", state_target::sampler, 7, value_kind::dword, t_filter},
    {"mipmaplodbias", state_target::sampler, 8, value_kind::floating, t_none},
    {"maxmiplevel", state_target::sampler, 9, value_kind::dword, t_none},
    {"maxanisotropy", state_target::sampler, 10, value_kind::dword, t_none},
    {"srgbtexture", state_target::sampler, 11, value_kind::boolean, t_bool},
    {"texture", state_target::texture, 0, value_kind::dword, t_none},
    {"sampler", state_target::sampler_bind, 0, value_kind::dword, t_none},
    {"worldtransform", state_target::transform, 256, value_kind::dword, t_none},
    {"viewtransform", state_target::transform, 2, value_kind::dword, t_none},
    {"projectiontransform", state_target::transform, 3, value_kind::dword, t_none},
    {"texturetransform", state_target::transform, 16, value_kind::dword, t_none},
    {"vertexshader", state_target::vertex_shader, 0, value_kind::dword, t_none},
    {"pixelshader", state_target::pixel_shader, 0, value_kind::dword, t_none},
};

// Works on its own copy, so the caller's string keeps its case. It is what makes both lookups
// below ignore case: "CullMode" and "CULLMODE" both become "cullmode".
std::string lower(std::string s) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char above 127 could produce.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

// Looks a state up by name, ignoring case, with a linear scan over rows. "ZEnable" becomes
// "zenable" and yields target render, state 7, kind dword and table t_zbuffer. That table number
// is what find_state_constant takes as its first argument, so the two calls form a pair: first the
// state, then the name of its value.
bool find_state(const std::string& name, state_info& info) {
  std::string n = lower(name);
  for (const auto& r : rows)
    if (n == r.name) {
      // Filled by position, so the order here must follow the members of state_info.
      info = {r.target, r.state, r.kind, r.table};
      return true;
    }
  // An unknown name leaves info as the caller passed it, so its content counts only after a true
  // result.
  return false;
}

// Turns a value name into its number, using the list chosen by t and then the general true and
// false. With t_cull, "CCW" gives 3; with t_none the same word finds nothing. On failure value
// keeps what it held before.
bool find_state_constant(int t, const std::string& name, std::uint32_t& value) {
  std::string n = lower(name);
  // This range test is what lets callers pass t_none straight from a state row: -1 skips the list
  // and goes on to true and false, and table() is never indexed out of bounds.
  if (t >= 0 && t < t_count)
    for (const auto& e : table(t))
      if (n == e.name) {
        // The state's own list is searched first, so its meaning of a word takes precedence over
        // the general one below.
        value = e.value;
        return true;
      }
  // true and false mean 1 and 0 for any state.
  if (n == "true") { value = 1; return true; }
  // This also serves states with a list that lacks these words. For colorwriteenable, "TRUE" isn't
  // in the red/green/blue/alpha list, so it ends up here as 1, the same number as red.
  if (n == "false") { value = 0; return true; }
  // Names are compared whole, so a combined text such as "red|green" or a plain number such as "5"
  // ends here as not found; any splitting or number parsing has to happen before the call.
  return false;
}

}  // namespace port::d3dx::fx
