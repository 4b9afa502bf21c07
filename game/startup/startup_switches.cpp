/*
 * Puts the preload flag, data prefix and sound mode back to their defaults on each call before the
 * switches override them; level_name keeps its earlier value when its switch is absent.
 */
#include "game/startup/startup_switches.h"

namespace krel {

void apply_startup_switches(const command_line& switches, startup_options& options) {
  options.nopreload = switches.has(L"nopreload");
  options.data_prefix = L"data/";
  options.sound_mode = sound_mode::normal;
  if (switches.has(L"level_name")) options.level_name = switches.value(L"level_name");
  if (switches.has(L"data_prefix")) options.data_prefix = switches.value(L"data_prefix");
  // "nosound" wins when both are given.
  if (switches.has(L"nomusic")) options.sound_mode = sound_mode::no_music;
  if (switches.has(L"nosound")) options.sound_mode = sound_mode::no_sound;
}

}  // namespace krel
