#pragma once
// The GLSL text of one shader block: the effect's macros, uniforms for the
// parameters the block reads, sampler uniforms, register-bound parameters
// read from the device's constants, the common code and the body, with #line
// marks so compiler messages point into the effect's files.
#include <string>
#include <vector>

#include "d3dx9/effect/effect_desc.h"

namespace port::d3dx::fx {

struct glsl_block {
  std::string source;
  std::vector<int> uses;      // non-sampler parameters the block reads
  std::vector<int> samplers;  // sampler parameters the block reads
};

bool build_glsl(const effect_desc& desc, int shader, glsl_block& out, std::string& error);

// Rewrites a GLSL compiler log: "S:L(C): message" with S a file index from
// our #line marks becomes "file(L): message".
std::string map_glsl_log(const effect_desc& desc, const std::string& log);

}  // namespace port::d3dx::fx
