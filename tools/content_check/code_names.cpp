/*
 * Holds the names the game code asks for as plain tables, so that content can be checked without
 * playing the game. Four tables cover resources, atlas images, effect techniques and texts, and
 * their columns match what content_checker takes: a name, the flags or argument kinds that go with
 * it, and the source that uses it. That last column is for people: it ends up in a report line to
 * show who needs the broken item. The tables are constant once built and do not depend on each
 * other, so they can be read in whatever order suits the caller.
 */
#include "code_names.h"

namespace krel::content {

// Gives the word that stands before a quoted name in a report, so {skin_mesh, "bat/simple_bat"} is
// reported as skinned mesh 'bat/simple_bat'. The result is a string literal: it lives as long as
// the program and must not be freed.
const char* kind_name(resource_kind kind) {
  // There is no default case on purpose of use: compilers that check switches over enums can then
  // warn when a new resource_kind has no word here.
  switch (kind) {
    case resource_kind::texture: return "texture";
    case resource_kind::cube_texture: return "cube texture";
    case resource_kind::mesh: return "mesh";
    case resource_kind::skin_mesh: return "skinned mesh";
    case resource_kind::effect: return "effect";
    case resource_kind::sound: return "sound";
    case resource_kind::music: return "music";
    case resource_kind::material: return "material";
    case resource_kind::particle_effect: return "particle effect";
  }
  // Reached only by a value outside the listed kinds, for example a bad cast; it keeps the
  // function from ending without a result.
  return "?";
}

// One row stands for one combination of kind, name and flags, the same three values
// content_checker uses as its cache key. The effect igui therefore has two rows, flags 0 and flags
// 1, and each is loaded and checked separately. A name used by several sources with the same flags
// keeps one row, with the sources joined by commas in the last column, as for white. When the code
// starts to ask for a known name with other flags, add a row rather than change the old one, or
// the first use is no longer checked.
const std::vector<fixed_name>& fixed_names() {
  using k = resource_kind;
  // Names are written as the code passes them, before a loader adds folder and extension. The
  // checker turns sound/ball_lost into the data prefix plus sound/sound/ball_lost and then tries
  // .wav before .ogg, while the music menu becomes sound/music/menu.ogg. A name with the folder or
  // ending already resolved would look for a different file. Materials and particle effects are
  // looked up by name alone, so their flags are 0.
  static const std::vector<fixed_name> names = {
      {k::effect, L"vis_debug", 1, "game/app/application.cpp"},
      {k::texture, L"gui/black", 0, "game/app/application.cpp"},
      {k::texture, L"white", 0, "game/app/application.cpp, game/gui/ingame_gui.cpp"},
      {k::effect, L"igui", 0, "game/app/application.cpp, game/screens/game/game_screen.cpp"},
      {k::effect, L"igui", 1, "game/app/application.cpp (start pictures)"},
      {k::sound, L"sound/mouse_over", 0, "game/app/application.cpp"},
      {k::sound, L"sound/mouse_click", 0, "game/app/application.cpp"},
      {k::texture, L"cgui/caret", 0, "game/app/application.cpp"},
      {k::texture, L"cgui/col_cursor", 0, "game/gui/ingame_gui.cpp"},
      {k::texture, L"logo/loadingScreen", 0, "game/gui/ingame_gui.cpp"},
      {k::effect, L"p1", 1, "engine/gfx/particles/particle_system.cpp"},
      {k::effect, L"__error", 0, "engine/gfx/materials/mmgr.cpp (the __default material)"},
      {k::material, L"skin.skin_tex0", 0, "game/level/setup/level_setup.cpp"},
      {k::skin_mesh, L"bat/simple_bat", 2, "game/level/setup/level_setup.cpp"},
      {k::texture, L"bat", 0, "game/level/setup/level_setup.cpp"},
      {k::mesh, L"misc/identity_plane", 0, "game/level/setup/level_setup.cpp, game/play/ball/ball_type.cpp"},
      {k::material, L"ball.shadow", 0, "game/level/setup/level_setup.cpp, game/play/ball/ball_type.cpp"},
      {k::material, L"ball.gloss", 0, "game/play/ball/ball_type.cpp"},
      {k::sound, L"sound/ball_new", 0, "game/level/setup/level_setup.cpp"},
      {k::sound, L"sound/ball_bounce_bat", 0, "game/play/arena/arena.cpp"},
      {k::sound, L"sound/ball_bounce_border", 0, "game/play/arena/arena.cpp"},
      {k::sound, L"sound/ball_lost", 0, "game/play/arena/arena.cpp"},
      {k::sound, L"sound/ball_gone", 0, "game/play/arena/arena.cpp"},
      {k::sound, L"sound/ball_attach", 0, "game/play/arena/arena.cpp"},
      {k::texture, L"power_up/gem2_blue", 2, "game/play/arena/arena.cpp"},
      {k::material, L"skin.bonus_carrier", 0, "game/play/arena/arena.cpp"},
      {k::skin_mesh, L"powerup/magnet", 0, "game/play/arena/arena.cpp"},
      {k::particle_effect, L"expl_hit", 0, "game/play/arena/arena_passes.cpp"},
      {k::particle_effect, L"guard_band", 0, "game/play/arena/arena.cpp"},
      {k::particle_effect, L"bat_freeze", 0, "game/play/bonus/timed_effects.cpp"},
      {k::sound, L"sound/lightning", 0, "game/play/bonus/create_bonus.cpp"},
      {k::sound, L"sound/level_complete", 0, "game/screens/game/game_screen.cpp"},
      {k::sound, L"sound/stats_item", 0, "game/screens/game/game_screen.cpp"},
      {k::sound, L"sound/achievement", 0, "game/screens/game/game_screen.cpp"},
      {k::sound, L"sound/trophy_fly", 0, "game/screens/game/game_screen.cpp"},
      {k::sound, L"sound/trophy_placed", 0, "game/screens/game/game_screen.cpp"},
      {k::music, L"game_theme", 0, "game/screens/game/game_screen.cpp"},
      {k::music, L"menu", 0, "game/screens/menu/menu_screen.cpp"},
      {k::music, L"win_theme", 0, "game/screens/menu/menu_screen.cpp"},
      {k::skin_mesh, L"bat/game_completion_chars", 2, "game/screens/menu/menu_screen.cpp"},
      {k::texture, L"cgui/black", 0, "game/screens/menu/menu_images.cpp"},
  };
  // The table is a local static: it is built on the first call, once even if threads race for it,
  // and the reference stays valid until the program ends. Callers can keep pointers into it
  // because nothing changes the vector afterwards.
  return names;
}

// Pairs an atlas file with an image inside it. Both parts are needed, since the two atlases hold
// different sets of images: the screens in play use cgui_ingame.tai, and the menu takes its
// pictures from menu_gui.tai except for achBackground. The look of a pressed button is an image of
// its own, so a button such as mmStart needs a second row, mmStartPressed; with one row missing,
// that look would go unchecked.
const std::vector<atlas_image>& atlas_images() {
  // Spelling follows the code that asks, and it differs between the atlases: OK and WelcomePopup
  // in cgui_ingame.tai, ok and welcomePopup in menu_gui.tai. Don't even these out. Unlike the
  // resource table, an image with two users has two rows here, as achBackground does, so a missing
  // image is reported once for each source.
  static const std::vector<atlas_image> images = {
      {L"data/atlas/cgui_ingame.tai", L"cgui/black", "game/gui/ingame_gui.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"loadingDot", "game/gui/ingame_gui.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"heart", "game/screens/game/game_screen.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"level_icon", "game/screens/game/game_screen.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"WelcomePopup", "game/screens/game/game_screen.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"OK", "game/screens/game/game_screen.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"OKPressed", "game/screens/game/game_screen.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"YES", "game/screens/game/game_screen.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"YESPressed", "game/screens/game/game_screen.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"NO", "game/screens/game/game_screen.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"NOPressed", "game/screens/game/game_screen.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"achBackground", "game/screens/game/game_screen.cpp"},
      // Each level's picture on the level page ("levSelection_lev%02d" and
      // its "_pressed" look) is checked with the level sequence.
      {L"data/atlas/menu_gui.tai", L"levSelectionBackground", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmBackground", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmStart", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmStartPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmScores", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmScoresPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmQuit", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmQuitPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmOptions", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmOptionsPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmCredits", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmCreditsPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmAwards", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmAwardsPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"profBackground", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"profSelect", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"profSelectPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"profAdd", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"profAddPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"profDelete", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"profDeletePressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"profCancel", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"profCancelPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"scores_background", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"optionspopup", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"welcomePopup", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"enterField", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"mmCreditsBackground", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"minusArrow", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"minusArrowPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"plusArrow", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"plusArrowPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"tick", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"slider", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"back", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"backPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"next", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"nextPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"ok", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"okPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"yes", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"yesPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"no", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"noPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"difficultyNormal", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"difficultyNormalPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"difficultyHard", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"difficultyHardPressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"difficultyInsane", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/menu_gui.tai", L"difficultyInsanePressed", "game/screens/menu/menu_images.cpp"},
      {L"data/atlas/cgui_ingame.tai", L"achBackground", "game/screens/menu/menu_images.cpp"},
  };
  // Repeating an atlas path costs little, because content_checker keeps each atlas it has opened
  // under its path and looks later images up in that copy.
  return images;
}

// Lists techniques the code selects by a fixed name on an effect that it also names itself. The
// flags belong to the effect, not to the technique: only_texture and only_color are looked for in
// igui loaded with flags 1, and t_write_z in igui loaded with flags 0. A row with the wrong flags
// would test the wrong effect. Techniques wanted on effects that come from content are not listed
// here; their names are constants in the header.
const std::vector<technique_use>& techniques() {
  // Technique names are narrow strings, unlike the effect names, because Direct3D's
  // GetTechniqueByName is given them unchanged.
  static const std::vector<technique_use> uses = {
      {L"igui", 1, "only_texture", "engine/gfx/pictures/pic_stages.cpp"},
      {L"igui", 1, "only_color", "engine/gfx/pictures/pic_stages.cpp"},
      {L"igui", 0, "t_write_z", "engine/gfx/quads/screen_quads.cpp (draw_zwrite_rect with the GUI effect)"},
  };
  return uses;
}

// The second column has one letter per argument, in the order the code passes them: i for an
// integer, f for a double, s for text. The checker compares it as a whole with the letters read
// from the text's own conversions, so number, order and type must all agree. For stat_fmt1 that is
// iif, two integers and then a double; a text that reads ii or ifi is reported. Change the letters
// together with the call that passes the arguments, since a mismatch there would make formatting
// read the wrong values.
const std::vector<text_use>& texts() {
  // Keys that the code puts together at run time are written out in full, one row for each result,
  // because the checker looks up complete keys. A sixth statistics line would need its own
  // stat_item row, and a row for its format if it has one.
  static const std::vector<text_use> uses = {
      {L"window_title", "", "game/startup/run_game.cpp"},
      {L"err_cannot_create_direct3d9", "", "game/startup/run_game.cpp"},
      {L"err_cannot_create_main_window", "", "game/startup/run_game.cpp"},
      {L"err_cannot_create_direct3ddevice", "", "game/startup/run_game.cpp"},
      {L"adlg_msg1", "", "game/achievements/achievement_dialog.cpp"},
      {L"adlg_msg2", "", "game/achievements/achievement_dialog.cpp"},
      {L"adlg_msg_no_ach", "", "game/achievements/achievement_dialog.cpp"},
      {L"game_over", "", "game/screens/game/game_screen.cpp"},
      {L"start_level", "i", "game/screens/game/game_screen.cpp"},
      {L"press_unpause", "", "game/screens/game/game_screen.cpp"},
      {L"stats_title", "", "game/screens/game/game_screen.cpp"},
      {L"return_to_menu1", "", "game/screens/game/game_screen.cpp"},
      {L"return_to_menu3", "", "game/screens/game/game_screen.cpp"},
      // button_label(..., key)
      {L"button_ok", "", "game/screens/game/game_screen.cpp"},
      {L"button_yes", "", "game/screens/game/game_screen.cpp"},
      {L"button_no", "", "game/screens/game/game_screen.cpp"},
      // "stat_item" + 1..5
      {L"stat_item1", "", "game/screens/game/stats_page.cpp"},
      {L"stat_item2", "", "game/screens/game/stats_page.cpp"},
      {L"stat_item3", "", "game/screens/game/stats_page.cpp"},
      {L"stat_item4", "", "game/screens/game/stats_page.cpp"},
      {L"stat_item5", "", "game/screens/game/stats_page.cpp"},
      {L"stat_fmt1", "iif", "game/screens/game/stats_page.cpp"},
      {L"stat_fmt2", "iif", "game/screens/game/stats_page.cpp"},
      {L"stat_fmt3", "iif", "game/screens/game/stats_page.cpp"},
      {L"stat_fmt4", "ii", "game/screens/game/stats_page.cpp"},
      {L"stat_fmt5", "ii", "game/screens/game/stats_page.cpp"},
      {L"continue_game1_1", "", "game/screens/menu/level_page.cpp"},
      {L"continue_game1_2", "", "game/screens/menu/level_page.cpp"},
      {L"continue_game2", "iii", "game/screens/menu/level_page.cpp"},
      {L"level_numbers", "ii", "game/screens/menu/level_page.cpp"},
      {L"main_welcome_1", "s", "game/screens/menu/main_page.cpp"},
      {L"main_welcome_3", "", "game/screens/menu/main_page.cpp"},
      {L"enter_name1", "", "game/screens/menu/main_page.cpp"},
      {L"enter_name2", "", "game/screens/menu/main_page.cpp"},
      {L"options_title", "", "game/screens/menu/main_page.cpp"},
      // the options page's labels
      {L"fullscreen", "", "game/screens/menu/main_page.cpp"},
      {L"fixed_camera", "", "game/screens/menu/main_page.cpp"},
      {L"music_volume", "", "game/screens/menu/main_page.cpp"},
      {L"sound_volume", "", "game/screens/menu/main_page.cpp"},
      {L"are_you_sure", "", "game/screens/menu/profiles_page.cpp"},
      {L"are_you_sure_desc", "", "game/screens/menu/profiles_page.cpp"},
      {L"fin_congrats", "", "game/screens/menu/finished_page.cpp"},
      {L"fin_text", "", "game/screens/menu/finished_page.cpp"},
  };
  // An empty second column is a claim too: the text must then hold no conversion that takes an
  // argument.
  return uses;
}

}  // namespace krel::content
