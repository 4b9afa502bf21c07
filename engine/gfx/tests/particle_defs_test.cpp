// Reading particle files and effect files.
#include <gtest/gtest.h>

#include "engine/core/testing/log_capture.h"
#include "engine/gfx/particles/particle_defs.h"
#include "particle_support.h"

namespace {

using krel::read_particle_layers;

// Pins the defaults that the other tests fall back on. Some are not zero: emit_velocity is 3, and
// speed, scale, length, cycles and offset are 1.
TEST(particle_defs, a_layer_without_keys_takes_every_default) {
  const auto layers = read_particle_layers(parse_props("l { }"), L"f");
  ASSERT_EQ(layers.size(), 1u);
  const auto& l = *layers[0];
  EXPECT_EQ(l.name, L"l");
  EXPECT_EQ(l.appearance->speed[1], 1.0f);
  EXPECT_EQ(l.appearance->color_mid_k, 0.5f);
  EXPECT_EQ(l.appearance->color[2][3], 1.0f);
  EXPECT_EQ(l.emission->emit_velocity, 3);
  EXPECT_EQ(l.emission->initial_scale[0], 1.0f);
  EXPECT_EQ(l.timing->length, 1.0f);
  EXPECT_EQ(l.timing->cycles, 1.0f);
  EXPECT_EQ(l.timing->offset, 1.0f);
  EXPECT_EQ(l.timing->particle_count, 1);
  EXPECT_EQ(l.rendering->texture_id, L"default");
  EXPECT_EQ(l.rendering->frame_cells[0], 1.0f);
  EXPECT_EQ(l.rendering->orient_type, 0);
}

TEST(particle_defs, keys_are_read_and_values_out_of_range_or_shape_take_the_default) {
  // The sections are written b, a, c but come back sorted by name, so layers[0] is "a". The
  // underscore section and the plain value are left out, which makes three.
  const auto layers = read_particle_layers(parse_props(R"(
    b { emit_velocity 7 orient_type -1 move_type 2 emit_position 3 }
    a {
      speed (2, 0.5) scale (0.1, 0.4) rotation (0, 90) a0 (0, -2, 0) move_type 1
      color (0xFF00FF00, (1, 0.5, 0, 0.25), 0x00000000) color_mid_k 0.2 texture (2, 5)
      p0 (1, 2, 3) p1 (4, 5, 6) v0 (0, 1, 0) v1 (2, 3, 0) emit_offset (0, 0.5, 0)
      emit_params (0, 90, 10, 20) initial_rotation (0, 360) initial_scale (0.5, 1)
      length 0.25 cycles 0 offset 0.0 particle_count 40 emit_period 0.5
      material_id 10 texture_id "spark" frame_cells (4, 2) frames 8 orient_type 2
      aspect "wide"
    }
    c { color (0xFF00FF00, 0xFF00FF00) texture ("a", 2) }
    _skipped { }
    value 3
  )"), L"f");
  ASSERT_EQ(layers.size(), 3u);
  const auto& a = *layers[0];
  EXPECT_EQ(a.name, L"a");
  EXPECT_EQ(a.appearance->speed[0], 2.0f);
  EXPECT_EQ(a.appearance->aspect[0], 1.0f);  // wrong shape
  EXPECT_EQ(a.appearance->move_type, 1);
  // Colours are stored as red, green, blue, alpha from 0 to 1, so the packed 0xFF00FF00 has 1 at
  // index 1 and 0 at index 0. The list may mix packed numbers with vectors.
  EXPECT_EQ(a.appearance->color[0][1], 1.0f);
  EXPECT_EQ(a.appearance->color[0][0], 0.0f);
  EXPECT_EQ(a.appearance->color[1][1], 0.5f);
  EXPECT_EQ(a.appearance->color[2][3], 0.0f);
  EXPECT_EQ(a.appearance->texture[1], 5);
  EXPECT_EQ(a.appearance->a0[1], -2.0f);
  EXPECT_EQ(layers[1]->emission->emit_position, 3);
  EXPECT_EQ(a.emission->p1[2], 6.0f);
  EXPECT_EQ(a.emission->emit_params[3], 20.0f);
  // An explicit 0 is kept and not mistaken for a missing key, whose default would be 1.
  EXPECT_EQ(a.timing->cycles, 0.0f);
  EXPECT_EQ(a.timing->particle_count, 40);
  EXPECT_EQ(a.rendering->material_id, 10);
  EXPECT_EQ(a.rendering->texture_id, L"spark");
  EXPECT_EQ(a.rendering->frames, 8);
  EXPECT_EQ(a.rendering->orient_type, 2);

  const auto& b = *layers[1];
  // The value 7 is out of range and gives the default 3, not the nearest allowed value. In the
  // same way orient_type -1 and move_type 2 both become 0.
  EXPECT_EQ(b.emission->emit_velocity, 3);
  EXPECT_EQ(b.rendering->orient_type, 0);
  EXPECT_EQ(b.appearance->move_type, 0);

  const auto& c = *layers[2];  // too few colours; a frame pair that is not two numbers
  // The written green has red 0, so reading 1 here shows that the two given colours were dropped
  // along with the missing third.
  EXPECT_EQ(c.appearance->color[0][0], 1.0f);
  EXPECT_EQ(c.appearance->texture[0], 0);
}

TEST(particle_defs, lengths_and_counts_that_cannot_run_are_clamped_with_a_warning_naming_file_and_key) {
  // A null warning means that the row must pass unchanged and log no clamping.
  struct row {
    const char* text;
    float length;
    int count;
    const char* warning;
  };
  // Clamping goes to the nearest limit, not to the default: a count of -5 becomes 0, although a
  // missing count would be 1. The last row shows that 3072 particles and a length of 0.001 are
  // still within the limits.
  const row rows[] = {
      {"l { length 0.0 }", krel::min_particle_length, 1, "key length"},
      {"l { length -2.0 }", krel::min_particle_length, 1, "key length"},
      {"l { particle_count -5 }", 1.0f, 0, "key particle_count"},
      {"l { particle_count 2000000000 }", 1.0f, krel::max_particle_count, "key particle_count"},
      {"l { particle_count 3072 length 0.001 }", 0.001f, 3072, nullptr},
  };
  for (const row& r : rows) {
    // Made anew for each row, so the count of exactly one warning is not disturbed by earlier
    // rows.
    log_capture logs;
    const auto layers = read_particle_layers(parse_props(r.text), L"particle/boom.sp");
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->timing->length, r.length) << r.text;
    EXPECT_EQ(layers[0]->timing->particle_count, r.count) << r.text;
    if (r.warning) {
      const auto lines = logs.find("warning", r.warning);
      ASSERT_EQ(lines.size(), 1u) << r.text;
      // The file name comes from the second argument of read_particle_layers, so callers have to
      // pass one that helps to find the file.
      EXPECT_NE(lines[0].find("particle/boom.sp"), std::string::npos) << lines[0];
    } else {
      EXPECT_TRUE(logs.find("warning", "clamped").empty()) << r.text;
    }
  }
}

TEST(particle_defs, an_effect_takes_its_particle_children_in_key_order) {
  // A child counts only if its name starts with "particle_", underscore included, so "particlez"
  // and "glow" are ignored. particle_a comes first although it is written second.
  const auto t = krel::read_effect_template(parse_props(R"(
    particle_b { system "sparks" layer 1 }
    particle_a { }
    particlez 3
    glow { system "x" }
  )"));
  ASSERT_EQ(t.parts.size(), 2u);
  EXPECT_EQ(t.parts[0]->name, L"particle_a");
  // An empty part is still valid and refers to layer 0 of the system "default".
  EXPECT_EQ(t.parts[0]->system, L"default");
  EXPECT_EQ(t.parts[0]->layer, 0);
  EXPECT_EQ(t.parts[1]->system, L"sparks");
  EXPECT_EQ(t.parts[1]->layer, 1);
}

}  // namespace
