#pragma once
// Walks everything that names content (the code's fixed names, the
// preload list, every configuration file, every level, every atlas and
// font) and hands each name to the checker with the place that names it.
namespace krel::content {

class content_checker;

void check_code_names(content_checker& c);
void check_preload_list(content_checker& c);
void check_materials(content_checker& c);
void check_particle_effects(content_checker& c);
void check_game_config(content_checker& c);
void check_help_pages(content_checker& c);
void check_levels(content_checker& c);
void check_atlases_and_fonts(content_checker& c);

inline void check_everything(content_checker& c) {
  check_code_names(c);
  check_preload_list(c);
  check_materials(c);
  check_particle_effects(c);
  check_game_config(c);
  check_help_pages(c);
  check_levels(c);
  check_atlases_and_fonts(c);
}

}  // namespace krel::content
