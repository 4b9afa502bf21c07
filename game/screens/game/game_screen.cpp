/*
 * Plays the game's levels by tying the run's state machine to an arena, the 2-D layer and the
 * sound. The run decides what happens next and calls back through run_world to step the arena,
 * lose a ball, finish a level or load one. An update moves the run first, then builds the GUI,
 * whose buttons report back to the run, and last handles the music, particles and queued sounds;
 * render then draws the result. The camera matrices, the sound slots and the run's record are
 * shared with the arena by pointer. Until a level has been set up there is no arena, which most
 * paths test for.
 */
#include "game/screens/game/game_screen.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/core/log/log.h"
#include "engine/core/props/props_loader.h"
#include "engine/core/string_table.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "engine/gfx/gui/member_delegate.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"
#include "game/app/application.h"
#include "game/gui/ingame_gui.h"
#include "game/level/level_file.h"
#include "game/level/scene/level_scene.h"
#include "game/play/arena/arena.h"
#include "game/play/ball/ball.h"
#include "game/play/bat/bat.h"
#include "game/play/bonus/bonus_carrier.h"
#include "game/play/bonus/bonus_kinds.h"
#include "game/play/bonus/create_bonus.h"
#include "game/play/draw/draw_with_effect.h"
#include "game/screens/game/game_hud.h"
#include "game/screens/game/stats_page.h"
#include "game/screens/game/switch_sound_slots.h"
#include "game/session/level_sequence.h"
#include "game/session/session_settings.h"
#include "game/state/saved_state.h"

namespace krel {

namespace {

constexpr int bat_units = 600;
constexpr int key_pause = 19;
constexpr int key_space = 32;
constexpr int key_escape = 27;

// The popup can be open over the statistics or achievement page in the same GUI pass, so these ids
// must all differ for the buttons to be told apart.
constexpr int popup_yes_id = 0x3F00;
constexpr int popup_no_id = 0x4000;
constexpr int stats_ok_id = 0x4800;
constexpr int achievement_ok_id = 0x4200;
// As a tint it leaves the picture's own colour alone and sets the alpha to 0x80, 128 of 255, so
// the black picture darkens what lies behind it by about half.
constexpr D3DCOLOR half_white = 0x80FFFFFFu;
constexpr gui_colour warm_white{1.0f, 0.9725491f, 0.81568635f, 1.0f};

// A word centred on a button, in the banner font.
void button_label(ingame_gui& g, gui_context& gui, const layout_scale& s, gui_point centre, const wchar_t* key) {
  // The centre comes in 1024x768 layout units and is scaled here, so callers must not scale it
  // themselves.
  gui_text_centered_shadow_scaled(gui, s, scale_point(s, centre), string_table_get(key), *g.geekabyte2, warm_white,
                                  0.8f, {-1, 1});
}

}  // namespace

// Throws std::runtime_error both when the file cannot be loaded and when it yields no class. The
// file name is appended to config_folder as it stands, so the folder must end with its separator.
play::brick_class_map load_required_brick_classes(const std::wstring& config_folder) {
  props::props_holder file = props::load_stream(config_folder + L"brick_config.sp");
  if (!file) throw std::runtime_error("Loading of brick_config failed");
  play::brick_class_map classes;
  play::load_brick_classes(*file, classes, nullptr);
  if (classes.empty()) throw std::runtime_error("brick_config holds no brick classes");
  return classes;
}

// Gathers everything load_level needs before the run exists, because loading the first level calls
// back into this half-built object. A missing ball or brick configuration throws, so no screen
// comes into being without them.
game_screen::game_screen(const game_screen_context& context) : context_(context) {
  brick_classes_ = load_required_brick_classes();

  const D3DVIEWPORT9& vp = context_.device->viewport();
  // The height is raised to at least 1 so that an empty viewport does not divide by zero; 1024x768
  // gives 1.333. The ratio is taken once here, whereas layout() reads the viewport on each call.
  camera_ = load_camera(static_cast<float>(vp.Width) / static_cast<float>(std::max<DWORD>(vp.Height, 1)),
                        context_.state->fixed_camera);

  props::props_holder ball_file = props::load_stream(L"config/ball_config.sp");
  if (!ball_file) throw std::runtime_error("unable to load ball config");
  play::ball_config ball_config;
  play::read_ball_config(*ball_file, ball_config);
  // Built once and handed to every new ball, so the balls share one constant type rather than
  // resolving the configuration again.
  ball_type_ = std::make_shared<const play::ball_type>(
      play::resolve_ball_type(ball_config, *context_.resources, *context_.materials));
  bat_model_ = load_bat_model(*context_.resources, *context_.materials);

  // The GUI is optional. Without it the regions stay unset, and update and render skip the 2-D
  // layer that would use them.
  if (context_.gui) {
    auto& textures = *context_.resources->textures;
    const atlas& a = context_.gui->images;
    const std::pair<texture_region*, const wchar_t*> names[] = {
        {&images_.heart, L"heart"},       {&images_.level_icon, L"level_icon"},
        {&images_.black, L"cgui/black"},  {&images_.popup, L"WelcomePopup"},
        {&images_.ok, L"OK"},             {&images_.ok_pressed, L"OKPressed"},
        {&images_.yes, L"YES"},           {&images_.yes_pressed, L"YESPressed"},
        {&images_.no, L"NO"},             {&images_.no_pressed, L"NOPressed"},
        {&images_.ach_background, L"achBackground"}};
    for (const auto& [region, name] : names) texture_region::from_atlas(textures, *region, name, a);
  }
  level_complete_ = context_.resources->static_sounds->get(L"sound/level_complete");
  stats_item_ = context_.resources->static_sounds->get(L"sound/stats_item");
  gui_effect_ = context_.resources->effects->get(L"igui");
  context_.resources->static_sounds->get(L"sound/ball_new");

  achievement_cues cues;
  cues.earned = context_.resources->static_sounds->get(L"sound/achievement");
  cues.fly = context_.resources->static_sounds->get(L"sound/trophy_fly");
  cues.placed = context_.resources->static_sounds->get(L"sound/trophy_placed");
  // The dialog gets the same sound slots as the arena and this screen, so its cues go out with
  // theirs at the end of an update.
  dialog_ = std::make_unique<achievement_dialog>(cues, context_.gui, &slots_);

  // Construction and first load are two steps: load_level takes the address of the run's record
  // through run_, which is still null while the game_run constructor is running.
  run_ = std::make_unique<game::game_run>(*context_.state, *context_.session, *this);
  run_->load_first_level();

  // With music off the handle stays empty, which is why later uses test the pointer first.
  if (context_.music) music_ = context_.resources->streaming_sounds->get(L"game_theme");
  if (sound* m = music_.get()) {
    m->set_looping(true);
    m->play();
  }
}

game_screen::~game_screen() {
  // Looping music does not end by itself, so it has to be stopped when the screen goes.
  if (sound* m = music_.get()) m->stop();
}

// The arena is tested because the first level may have turned out unplayable. The camera is
// computed here so that the matrices are filled before the first frame.
void game_screen::enter(const time_stamp& now) {
  run_->enter(now);
  dialog_->reset(0);
  if (arena_ && arena_->player_bat) arena_->player_bat->play_animation(0, true);
  update_camera();
}

void game_screen::update_camera() {
  // The bat's place on its rail, 0 to 1, is also the camera's parameter, so the view follows the
  // bat; without a bat it rests at 0.
  camera_.t = arena_ && arena_->player_bat ? arena_->player_bat->position : 0.0f;
  game_camera_matrices(camera_, camera_matrices_);
}

int game_screen::update(const camera_matrices&, const time_stamp& now, std::vector<mouse_event>& events) {
  // The constructor has no way to ask for the menu, so a first level that failed to set up is
  // answered here, before the run is moved on without an arena. The same test after the run's
  // update catches a level that failed during this frame.
  if (unplayable_level_) return to_menu;
  // Comes before the run's update because step hands these matrices to the arena.
  update_camera();
  const bool leave = run_->update(now);
  if (unplayable_level_) return to_menu;
  if (ingame_gui* g = context_.gui) {
    const game::game_state s = run_->state();
    // The cursor is wanted while there is something to click: the popup or one of the two pages.
    // In play the mouse drives the bat instead.
    g->cursor.wanted = run_->pause().popup_open() || s == game::game_state::statistics ||
                       s == game::game_state::achievement;
    gui_begin_frame(g->gui, now);
    draw_banner(g->gui);
    if (arena_)
      arena_->draw_hud(g->gui, layout(), *g->armorpiercing2, camera_matrices_, g->camera_matrices_for_models,
                       gui_effect_);
    draw_hud(g->gui);
    // Issued after the banner and the HUD and before the pages, so that a fade covers the former
    // and leaves the statistics, achievements and popup readable.
    draw_fade(g->gui);
    input_to_gui_events(gui_events_, events);
    // Runs game_gui over this frame's events. In there gui.drawing guards the pictures, while the
    // buttons are called in every pass so that they can see input.
    gui_run_frame(g->gui, gui_events_, member_delegate::bind<&game_screen::game_gui>(this));
    // Without this the same clicks would be fed to the GUI again in the next frame.
    gui_events_.clear();
    // A plain pause only; the popup darkens the screen itself and would otherwise be dimmed twice.
    if (run_->pause().plain()) draw_pause_overlay(g->gui);
  }
  if (music_.get() != nullptr) {
    // The music follows the fader, so it fades with the picture. Going by way of v + 1 makes the
    // second call a change of value even in frames where the fader stands still.
    const int v = volume_to_attenuation(run_->screen_fader().value());
    music_->set_volume(v + 1);
    music_->set_volume(v);
  }
  // Particles run on game time and are left alone during a pause, so they freeze together with the
  // arena.
  if (!run_->pause().paused() && context_.particles) context_.particles->update(run_->game_time());
  // Last, so that sounds queued by the run, the arena and the pages in this frame are handled in
  // the same frame.
  game::switch_sound_slots(slots_);
  return leave ? to_menu : stay;
}

// Draws the 3-D scene first and the 2-D layer over it. gui_end_frame closes the GUI frame that
// update began, so an update has to come before each render. The cursor is drawn last to lie on
// top.
void game_screen::render() {
  IDirect3DDevice9* d = context_.device->device();
  d->BeginScene();
  if (arena_) {
    arena_->draw_scene_items(camera_matrices_);
    arena_->draw(camera_matrices_);
  }
  if (context_.particles) context_.particles->render(camera_matrices_, 0);
  if (ingame_gui* g = context_.gui) {
    g->batch.begin();
    gui_end_frame(g->gui, false);
    g->draw_cursor(layout());
    g->batch.end();
  }
  d->EndScene();
}

void game_screen::notify(int what) {
  if (what == focus_lost) {
    run_->focus_lost();
  } else if (what == became_active) {
    if (sound* m = music_.get()) {
      // Sets the volume anew when the game becomes active again; the step to v - 1 makes the
      // second call a real change, and the level ends up where it was.
      const int v = m->get_volume();
      m->set_volume(v - 1);
      m->set_volume(v);
    }
  }
}

void game_screen::mouse_move(int dx, int) {
  if (run_->pause().paused() || !arena_ || !arena_->player_bat) return;
  play::bat& b = *arena_->player_bat;
  // lose_ball and finish_level set this bit, so the mouse cannot move the bat while it is frozen.
  if (b.flags & play::bat_frozen_bit) return;
  // The sum is clamped before it is stored, so overshoot is not remembered: at 590 a move of 50
  // gives 600, and the next move back takes effect at once. 150 units give position 0.25.
  bat_units_ = std::clamp(bat_units_ + dx, 0, bat_units);
  // The second clamp guards against rounding, as 600 times the factor may come out a hair above 1.
  b.position = std::clamp(static_cast<float>(bat_units_) * 0.0016666667f, 0.0f, 1.0f);
}

void game_screen::mouse_button(int button, int down) {
  if (run_->pause().paused() || button != 1 || !arena_) return;
  const game::game_state s = run_->state();
  // A press frees the balls held by the magnet, except once the level is over. The same press
  // still goes on to the arena below.
  if (down && s != game::game_state::level_end && s != game::game_state::statistics && arena_->player_bat &&
      arena_->player_bat->magnet() && !arena_->player_bat->held.empty())
    arena_->player_bat->release_held_balls();
  // Both press and release are passed on, so the arena can tell when the button is let go; while a
  // ball is being lost it hears of neither.
  if (s != game::game_state::ball_lost) arena_->on_button(run_->game_time(), down != 0);
}

void game_screen::on_key(int key, bool down) {
  // Acts on the press alone; reacting to the release as well would toggle the pause straight back.
  if (!down) return;
  if (key == key_escape) run_->on_escape();
  if (key == key_pause || key == key_space) run_->toggle_pause();
}

// Positions in this file are written for a 1024x768 page and mapped to the viewport as it is now.
// On 1280x960, for instance, x 512 lands at 640.
layout_scale game_screen::layout() const {
  const D3DVIEWPORT9& vp = context_.device->viewport();
  return {1024, 768, static_cast<int>(vp.Width), static_cast<int>(vp.Height)};
}

void game_screen::game_gui(gui_context& gui) {
  // The popup does not replace the page under it: both are run in one pass. The state is read
  // afresh for each test, so a button that changes it affects the tests that follow.
  if (run_->pause().paused() && run_->pause().popup_open()) popup_gui(gui);
  if (run_->state() == game::game_state::statistics) stats_gui(gui);
  // The run moves on to the statistics itself when the page ends.
  if (run_->state() == game::game_state::achievement) achievements_gui(gui);
}

bool game_screen::achievements_gui(gui_context& gui) {
  ingame_gui& g = *context_.gui;
  const layout_scale s = layout();
  // A negative current means that nothing is being presented. The run then picks the next queued
  // achievement and hands it back through present_achievement.
  if (dialog_->current < 0) run_->show_next_achievement(false);
  if (gui.drawing) {
    gui_image(images_.ach_background, gui_white, gui, scale_rect_xywh(s, 0, 0, 1024, 768));
    dialog_->draw(g, context_.state->active_profile().achievement_mask);
  }
  const pixel_rect ok = scale_rect_xywh(s, 23, 666, 192, 87);
  bool stays = true;
  if (!dialog_->finished) {
    // Dimmed and deaf until the presentation has run.
    if (gui.drawing) gui_image(images_.ok, 0xC0808080u, gui, ok);
  } else if (gui_button(gui, achievement_ok_id, ok, images_.ok, images_.ok_pressed, images_.ok, gui_pressed_tint)) {
    stays = run_->achievement_ok();
  }
  if (gui.drawing) button_label(g, gui, s, {119, 702}, L"button_ok");
  return stays;
}

void game_screen::draw_banner(gui_context& gui) {
  const game::level_banner& b = run_->banner();
  if (!b.on) return;
  // Measured in game time, so a pause holds the banner where it is. The banner is switched off
  // here, when its time is up, and not by the run.
  const double w = elapsed_seconds(b.start, run_->game_time());
  if (w > game::banner_seconds) {
    run_->banner_off();
    return;
  }
  const layout_scale s = layout();
  const std::wstring text = b.kind == game::banner_kind::game_over ? string_table_get(L"game_over")
                                                                    : string_table_format(L"start_level", b.level);
  gui_text_centered_shadow(*context_.gui->geekabyte2, gui, s,
                           scale_point(s, {game::banner_centre_x(w), game::banner_centre_y}), text, warm_white);
}

void game_screen::draw_hud(gui_context& gui) {
  const font& f = *context_.gui->ingame;
  // The layout works in 1024x768 units and measures text through the callback, so the widths
  // passed back are unscaled; the rectangles are scaled afterwards, when drawn.
  const game::hud_layout h = game::lay_out_hud(
      run_->shown_level(), run_->record().lives, run_->record().score,
      [&f](const std::wstring& t) { return f.text_width(t.c_str(), t.size()); }, f.height);
  const layout_scale s = layout();
  gui_image(images_.level_icon, gui_white, gui, scale_rect(s, h.level_icon));
  gui_text(f, gui, scale_rect(s, h.level_rect), h.level_text.c_str(), h.level_text.size(), gui_white);
  for (const pixel_rect& r : h.hearts) gui_image(images_.heart, gui_white, gui, scale_rect(s, r));
  // The lives text can be empty, in which case the hearts alone show the lives.
  if (!h.lives_text.empty())
    gui_text(f, gui, scale_rect(s, h.lives_rect), h.lives_text.c_str(), h.lives_text.size(), gui_white);
  gui_text(f, gui, scale_rect(s, h.score_rect), h.score_text.c_str(), h.score_text.size(), gui_white);
}

void game_screen::draw_fade(gui_context& gui) {
  const fader& f = run_->screen_fader();
  // A value of 1 is a fully clear picture, so nothing is drawn, except at the very start of a
  // fade-out.
  if (!f.fading_out() && f.value() >= 1.0f) return;
  const auto alpha = static_cast<D3DCOLOR>(game::fade_alpha(f.value()));
  // The alpha goes into the top byte and white below it keeps the picture's colour: 128 gives
  // 0x80FFFFFF. It has to lie in 0..255, since the shift drops higher bits.
  gui_image(images_.black, (alpha << 24) | 0x00FFFFFFu, gui, scale_rect_xywh(layout(), 0, 0, 1024, 768));
}

void game_screen::draw_pause_overlay(gui_context& gui) {
  const layout_scale s = layout();
  gui_image(images_.black, half_white, gui, scale_rect_xywh(s, 0, 0, 1024, 768));
  gui_text_centered_shadow_scaled(gui, s, scale_point(s, {512, 500}), string_table_get(L"press_unpause"),
                                  *context_.gui->geekabyte2, warm_white, 0.95f, {-1, 1});
}

void game_screen::stats_gui(gui_context& gui) {
  ingame_gui& g = *context_.gui;
  const layout_scale s = layout();
  if (gui.drawing) {
    gui_image(images_.popup, gui_white, gui, scale_rect_xywh(s, 202, 198, 574, 372));
    gui_image(g.white_image, gui_white, gui, scale_rect_xywh(s, 262, 292, 478, 3));
    gui_text_centered_shadow_scaled(gui, s, scale_point(s, {477, 216}), string_table_get(L"stats_title"),
                                    *g.geekabyte2, warm_white, 1.3f, {-1, 1});
  }
  const time_stamp now = run_->screen_time();
  // The page's clock moves on only after at least 0.1 s, so figures that depend on it change at
  // most about ten times a second instead of in every frame.
  if (elapsed_seconds(stats_clock_, now) >= 0.1) stats_clock_ = now;
  const double t = elapsed_seconds(run_->state_start_screen(), stats_clock_);
  auto& reveal = run_->reveal();
  for (int i = 0; i < 5; ++i) {
    // Row i appears i seconds after the page opens: at t = 2.3 rows 0, 1 and 2 are out. The flag
    // makes each row queue its sound once, and it is kept outside the drawing branch so that it
    // does not depend on the pass.
    if (!reveal[i] && t >= i) {
      slots_.queue(10, stats_item_);
      reveal[i] = true;
    }
  }
  if (gui.drawing && arena_) {
    // The figures come from the arena of the level just cleared, so the page has to be shown
    // before the next load replaces it. The time ends at the clearing and does not grow while the
    // page is open; the gain is a difference, for example 5200 - 4000 = 1200.
    game::level_stats st;
    st.blobs_caught = arena_->blobs_caught;
    st.blobs_dropped = arena_->blobs_dropped;
    st.others_caught = arena_->others_caught;
    st.others_dropped = arena_->others_dropped;
    st.bricks_by_balls = arena_->bricks_destroyed_by_balls;
    st.bricks = arena_->bricks_destroyed;
    st.level_seconds = elapsed_seconds(run_->level_start(), run_->level_cleared_time());
    st.score_gained = run_->record().score - run_->record().level_start_score;
    st.score = run_->record().score;
    const font& f = *g.geekabyte2;
    constexpr gui_colour label{1.0f, 240.0f / 255.0f, 192.0f / 255.0f, 1.0f};
    constexpr gui_colour value{1.0f, 1.0f, 1.0f, 1.0f};
    for (const game::stat_item& it : game::stat_items(st, t)) {
      if (!it.visible) continue;
      // Measured in layout units, so the rectangle scales with the rest.
      const int w = f.text_width_scaled(it.text.c_str(), font_scale{}, it.text.size(), 0.55f);
      // Item positions are relative to the popup picture's corner at (202, 198). For right-aligned
      // items x is the right edge: x 300 and width 80 start at 422 and end at 502.
      const int x = it.x + 202 - (it.right_aligned ? w : 0);
      gui_text_shadow_scaled({-1, 1}, it.right_aligned ? value : label, gui,
                             scale_rect_xywh(s, x, it.y + 198, w * 3 / 2, f.height), it.text.c_str(), it.text.size(),
                             f, 0.55f);
    }
  }
  // Unlike the OK of the achievement page, this one works at once; the player need not wait for
  // all rows.
  if (gui_button(gui, stats_ok_id, scale_rect_xywh(s, 428, 470, 134, 64), images_.ok, images_.ok_pressed, images_.ok,
                 gui_pressed_tint))
    run_->statistics_ok();
  if (gui.drawing) button_label(g, gui, s, {495, 492}, L"button_ok");
}

void game_screen::popup_gui(gui_context& gui) {
  ingame_gui& g = *context_.gui;
  const layout_scale s = layout();
  if (gui.drawing) {
    gui_image(images_.black, half_white, gui, scale_rect_xywh(s, 0, 0, 1024, 768));
    gui_image(images_.popup, gui_white, gui, scale_rect_xywh(s, 202, 198, 574, 372));
    gui_text_centered_shadow(*g.geekabyte2, gui, s, scale_point(s, {504, 228}), string_table_get(L"return_to_menu1"),
                             warm_white);
    const std::wstring& text = string_table_get(L"return_to_menu3");
    gui_text_wrapped(text.c_str(), text.size(), scale_rect_xywh(s, 252, 298, 476, 200), gui, s, *g.centurygothic);
  }
  // Both buttons are called before either answer is looked at, so each gets drawn and sees its
  // input in every pass.
  const bool yes = gui_button(gui, popup_yes_id, scale_rect_xywh(s, 266, 438, 196, 90), images_.yes,
                              images_.yes_pressed, images_.yes, gui_pressed_tint);
  const bool no = gui_button(gui, popup_no_id, scale_rect_xywh(s, 516, 438, 196, 90), images_.no, images_.no_pressed,
                             images_.no, gui_pressed_tint);
  if (gui.drawing) {
    // The button pictures carry no words.
    button_label(g, gui, s, {364, 472}, L"button_yes");
    button_label(g, gui, s, {614, 472}, L"button_no");
  }
  // Answered last, after the popup is fully drawn, since the run may change its state in response.
  // Should both be true, yes wins.
  if (yes || no) run_->popup_answer(yes);
}

// run_world over the arena.

int game_screen::balls_in_play() const { return arena_ ? static_cast<int>(arena_->balls.size()) : 0; }

// Without an arena this gives 0, the same as a cleared level, which is one reason update returns
// to the menu before moving the run in that case.
int game_screen::bricks_left() const { return arena_ ? static_cast<int>(arena_->bricks.size()) : 0; }

bool game_screen::carriers_falling() const { return arena_ && !arena_->carriers.empty(); }

game::carrier_counts game_screen::counts() const {
  if (!arena_) return {};
  // Filled by position: the other carriers first, then the blobs. Swapping two entries would still
  // compile.
  return {arena_->others_caught, arena_->others_dropped, arena_->blobs_caught, arena_->blobs_dropped};
}

bool game_screen::projectile_destroyed_brick() const { return arena_ && arena_->projectile_destroyed_brick; }

// Needs a level in play, as the arena and its bat are used untested. Falling carriers fade out
// except score blobs, which are left as they are.
void game_screen::lose_ball() {
  play::bat& b = *arena_->player_bat;
  b.play_animation(1, false);
  for (auto& c : arena_->carriers)
    if (!play::is_score_blob(*c)) c->start_fading();
  arena_->clear_effects();
  b.reset();
  // Set after reset, so that whatever reset does to the flags cannot undo the freeze.
  b.flags |= play::bat_frozen_bit;
}

// Needs an arena and a bat, like lose_ball, but leaves the falling carriers alone; the run can ask
// carriers_falling to find out about them.
void game_screen::finish_level() {
  arena_->clear_effects();
  play::bat& b = *arena_->player_bat;
  b.reset();
  b.flags |= play::bat_frozen_bit;
  b.play_animation(2, false);
  slots_.queue(10, level_complete_);
}

// The qualification is needed because the member of the same name hides the free function.
void game_screen::new_ball() { krel::new_ball(*arena_, ball_type_, run_->game_time()); }

void game_screen::drop_next_level_carrier(time_stamp game_time) {
  std::shared_ptr<play::bonus_carrier> c = play::create_bonus(*arena_, play::bonus::k_next_level, game_time, {0.0f, 15.0f});
  // If no carrier could be made, nothing is dropped and the caller is not told.
  if (!c) return;
  // Both times start at the present game time, so the carrier's first update does not count time
  // from before it existed.
  c->creation_time = game_time;
  c->last_update_time = game_time;
  arena_->add_bonus_carrier(std::move(c));
}

// Builds the arena for a level and returns the place in the sequence to show for it. The new arena
// is built aside and takes over only after it has passed its checks, so the old one is intact if
// setting up fails.
int game_screen::load_level(int level) {
  const std::vector<int> no_sequence;
  const std::vector<int>& sequence = context_.gui ? context_.gui->level_sequence : no_sequence;
  std::wstring file;
  int place = level;
  // The named file is used for the first load alone; later loads follow the sequence.
  if (!first_level_loaded_ && !context_.level_name.empty()) {
    file = context_.level_name;
    // A level named on the command line is shown by its number in the
    // game, not by the profile's, when the game plays it at all.
    if (const int own = level_place(sequence, file); own > 0) place = own;
  } else {
    file = level_file_name(map_level_index(sequence, level));
  }
  first_level_loaded_ = true;

  level_data data;
  load_level_file(data, L"data/" + file);
  const profile& p = context_.state->active_profile();
  // The value indexes difficulty_table, so one from the profile outside 0..2 is pulled in: 7
  // becomes 2.
  const int difficulty = std::clamp(p.difficulty, 0, 2);
  KREL_LOG(log_game(), "Difficulty: " << difficulty
                                      << ", score multiplier: " << play::difficulty_table[difficulty].score_multiplier);

  play::arena_context ac;
  ac.device = context_.device;
  ac.materials = context_.materials;
  ac.resources = context_.resources;
  ac.particles = context_.particles;
  ac.difficulty = difficulty;
  ac.slots = &slots_;
  ac.game = &run_->record();
  // This context, the scene and the level data live only until the function returns, so nothing in
  // the finished arena may keep pointers to them. The matrices and slots they point to are members
  // and stay.
  const play::render_context render{&camera_matrices_, context_.device};
  level_build_context scene;
  scene.render = &render;
  scene.level = &data;
  scene.static_meshes = context_.resources->static_meshes.get();
  scene.skin_meshes = context_.resources->skin_meshes.get();
  scene.textures = context_.resources->textures.get();
  scene.sounds = context_.resources->static_sounds.get();
  scene.slots = &slots_;
  scene.materials = context_.materials;
  scene.particles = context_.particles;
  const time_stamp now = run_ ? run_->game_time() : 0;
  std::unique_ptr<play::arena> next;
  try {
    next = set_up_level(ac, scene, brick_classes_, bat_model_, now);
  } catch (const bat_rail_error& e) {
    // A bat that could leave the field cannot be played; the player goes
    // back to the menu rather than the game ending.
    KREL_LOG(log_error(), "Level '" << std::string(file.begin(), file.end()) << "' cannot be played (" << e.what()
                                    << "): back to the menu");
    unplayable_level_ = true;
    return place;
  }
  // A level without bricks would be cleared on its first frame.
  if (next->bricks.empty()) throw std::runtime_error("Level '" + std::string(file.begin(), file.end()) + "' has no bricks");
  arena_ = std::move(next);
  // The mouse count starts over with the new bat. Left at 450, the first small move would throw
  // the bat to about 0.75.
  bat_units_ = 0;
  krel::new_ball(*arena_, ball_type_, now);
  dialog_->reset(run_ ? run_->screen_time() : 0);
  return place;
}

void game_screen::step(time_stamp game_time) {
  if (!arena_) return;
  arena_->update(camera_matrices_, game_time);
}

// The presentation runs on screen time, unlike the arena, which is stepped in game time.
void game_screen::present_achievement(int id, time_stamp screen_time) { dialog_->present(screen_time, id); }

void game_screen::update_achievement(time_stamp screen_time) { dialog_->update(screen_time); }

bool game_screen::achievement_finished() const { return dialog_->finished; }

// The screen borrows these pointers and owns none of them, so they must outlive it. The
// constructor loads the first level, so this call does that work too and passes on its exceptions.
std::unique_ptr<screen> make_game_screen(application& app, const std::wstring& level_name) {
  game_screen_context c;
  c.device = app.device();
  c.materials = app.materials();
  c.resources = app.resources();
  c.particles = app.particles();
  c.gui = app.gui();
  c.session = &app.settings();
  c.state = app.options()->state.get();
  c.level_name = level_name;
  c.music = app.options()->plays_music();
  return std::make_unique<game_screen>(c);
}

}  // namespace krel
