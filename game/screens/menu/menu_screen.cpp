/*
 * Runs the menu as one screen: a flying camera scene, music and an achievement dialog, with the
 * GUI pages on top. Key and character callbacks only queue events; update() feeds them with the
 * mouse events to the GUI, which calls back into the current page. Pages answer through
 * go_to_screen(), set_screen() and the shared page state, and update() then acts on that state
 * once the fader is dark. render() draws the scene, the pages and the black layer from what
 * update() left behind.
 */
#include "game/screens/menu/menu_screen.h"

#include <algorithm>

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/paths.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/gui/member_delegate.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/quads/quad_batch.h"
#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"
#include "game/achievements/achievement_dialog.h"
#include "game/app/application.h"
#include "game/gui/ingame_gui.h"
#include "game/screens/game/switch_sound_slots.h"
#include "game/session/session_settings.h"
#include "game/state/saved_state.h"

namespace krel {
namespace {

constexpr int skinned_mesh_flags = 2;

constexpr int key_escape = 27;
// Editing keys the GUI's text fields take as key events.
constexpr int edit_keys[] = {8, 13, 35, 36, 37, 39, 46};

// An empty string passes.
bool is_ascii(const std::wstring& s) {
  return std::all_of(s.begin(), s.end(), [](wchar_t c) { return static_cast<unsigned>(c) <= 127; });
}

}  // namespace

menu_screen::menu_screen(const menu_screen_context& context) : context_(context) {
  KREL_LOG(log_game(), "selection pages: " << 4);
  resource_set& r = *context_.resources;
  // The atlas is the one load checked here that ends the construction; absent sound caches just
  // leave empty handles.
  if (!load_atlas(context_.data_folder + L"atlas/menu_gui.tai", atlas_)) throw_runtime_error(L"Failed to load atlas");
  static const atlas no_atlas;
  // Without a GUI both the in-game atlas and the level sequence are empty, so its pictures are
  // looked up as whole textures and the thumbnails keep the grid's own numbers.
  load_menu_images(*r.textures, atlas_, context_.gui ? context_.gui->images : no_atlas,
                   context_.gui ? context_.gui->level_sequence : std::vector<int>{}, images_);

  session_settings& s = *context_.session;
  // 0 means no level chosen: update() writes selected_level + 1, so the first grid cell gives 1.
  s.level_to_start = 0;
  if (sound_device* d = context_.sound) {
    // The offsets are set before the music starts, so its first sound already has the player's
    // volume.
    d->static_offset = volume_to_attenuation(s.state->sound_volume);
    d->streaming_offset = volume_to_attenuation(s.state->music_volume);
  }
  background_ = std::make_unique<menu_arena>(arena_context(), context_.data_folder + L"level/menuBackground.lev",
                                             context_.config_folder + L"camera_config.sp", L"menu_camera",
                                             sound_handle());
  if (context_.music && r.streaming_sounds) music_ = r.streaming_sounds->get(L"menu");
  if (sound* m = music_.get()) {
    m->set_looping(true);
    m->play();
    // The finished page plays its own theme; the menu's waits in silence.
    if (context_.game_finished) m->set_volume(volume_to_attenuation(0.0f));
  }
  achievement_cues cues;
  if (r.static_sounds) {
    cues.earned = r.static_sounds->get(L"sound/achievement");
    cues.fly = r.static_sounds->get(L"sound/trophy_fly");
    cues.placed = r.static_sounds->get(L"sound/trophy_placed");
  }
  dialog_ = std::make_unique<achievement_dialog>(cues, context_.gui, &slots_);
}

menu_screen::~menu_screen() {
  // Both scenes hold a pointer to slots_, so they go while it still exists.
  completion_.reset();
  background_.reset();
  if (sound* m = music_.get()) m->stop();
}

menu_arena_context menu_screen::arena_context() {
  menu_arena_context a;
  a.device = context_.device;
  a.resources = context_.resources;
  a.particles = context_.particles;
  a.materials = context_.materials;
  a.slots = &slots_;
  return a;
}

// Read from the viewport at each call, so a new size takes effect in the next frame.
layout_scale menu_screen::layout() const {
  const D3DVIEWPORT9& vp = context_.device->viewport();
  return {1024, 768, static_cast<int>(vp.Width), static_cast<int>(vp.Height)};
}

// Restarts the menu clock and everything timed by it. The page itself is left alone, because
// make_menu_screen() may already have chosen one.
void menu_screen::enter(const time_stamp& now) {
  start_time_ = now;
  elapsed_ = 0;
  fader_.set_direction(false, elapsed_);
  const saved_state& saved = *context_.session->state;
  if (saved.profiles.empty()) {
    state_.welcome_popup = true;
    state_.welcome_name = user_name();
    // A suggested name with a character above 127 is dropped whole rather than filtered, and the
    // field starts empty.
    if (!is_ascii(state_.welcome_name)) state_.welcome_name.clear();
    // The field takes no more than it can show.
    if (state_.welcome_name.size() > 15) state_.welcome_name.resize(15);
  }
  background_->restart(elapsed_);
  dialog_->reset(elapsed_);
  if (completion_) completion_->restart(elapsed_);
  state_.selected_level = -1;
  state_.level_group = 0;
  state_.selected_profile = -1;
  state_.continue_popup = false;
  state_.add_mode = false;
}

// The order matters: the pages run first, then the camera, then leaving or the page switch they
// asked for. Returns stay until a leaving fade is fully dark.
int menu_screen::update(const camera_matrices&, const time_stamp& now, std::vector<mouse_event>& events) {
  saved_state& saved = *context_.session->state;
  if (sound_device* d = context_.sound) {
    d->streaming_offset = volume_to_attenuation(saved.music_volume);
    d->static_offset = volume_to_attenuation(saved.sound_volume);
  }
  elapsed_ = now - start_time_;
  sound* m = music_.get();
  if (m) {
    // A change of the device's offset reaches a playing sound with a change
    // of its own volume.
    m->set_volume(volume_to_attenuation(fader_.value()) + 1);
    m->set_volume(volume_to_attenuation(fader_.value()));
  }
  dialog_->update(elapsed_);

  if (ingame_gui* g = context_.gui) {
    g->cursor.wanted = true;
    gui_begin_frame(g->gui, now);
    // Once leaving, the pages take no more input.
    if (state_.leaving)
      gui_events_.clear();
    else
      input_to_gui_events(gui_events_, events);
    gui_run_frame(g->gui, gui_events_, member_delegate::bind<&menu_screen::menu_gui_run>(this));
  }
  // Cleared outside the block too, so that events do not pile up when there is no GUI.
  gui_events_.clear();

  if (m) {
    // While leaving, or on the way from the finished page to main, the music follows the fader. On
    // other pages a page fade must not dim it, so the volume set above is overruled. On the
    // finished page neither branch runs and the volume stays as set earlier in the frame.
    if ((state_.leaving && fader_.fading_out()) ||
        (state_.previous_page == menu_page::finished && state_.page == menu_page::main))
      m->set_volume(volume_to_attenuation(fader_.value()));
    else if (state_.page != menu_page::finished)
      m->set_volume(0);
  }
  // Asked after the pages have run, since set_screen() may just have made a new completion scene.
  shown_scene().update_camera(elapsed_, camera_);
  game::switch_sound_slots(slots_);

  if (state_.leaving) {
    // A request to leave during the fade-in waits until that has ended; only then does the
    // fade-out begin.
    if (fader_.in_finished()) fader_.set_direction(true, elapsed_);
    if (fader_.out_finished()) {
      context_.session->level_to_start = state_.selected_level + 1;
      return state_.quit_requested ? quit : to_game;
    }
  }
  fader_.update(elapsed_);
  // The switch waits for full darkness, so the change of scene is not seen.
  if (fader_.out_finished() && state_.next_page != menu_page::none) {
    set_screen(state_.next_page);
    // set_screen() leaves an old completion scene in place, so it is dropped here. shown_scene()
    // then gives the background again.
    if (state_.page != menu_page::finished) completion_.reset();
    shown_scene().restart(elapsed_);
    // camera_ still holds the old scene's view from above; without this the new scene would be
    // drawn once through it.
    shown_scene().update_camera(elapsed_, camera_);
    state_.next_page = menu_page::none;
    fader_.set_direction(false, elapsed_);
  }
  if (context_.particles) context_.particles->update(elapsed_);
  return stay;
}

// Runs only from update()'s GUI block, so context_.gui is not null. The context is built anew at
// each call and refers to members, so what a page writes to the state lasts.
void menu_screen::menu_gui_run(gui_context& gui) {
  ingame_gui& g = *context_.gui;
  menu_page_context c{*this,
                      state_,
                      gui,
                      layout(),
                      *g.geekabyte2,
                      *g.centurygothic,
                      images_,
                      *context_.session,
                      *context_.session->state};
  c.sound = context_.sound;
  c.igui = &g;
  c.achievements = dialog_.get();
  c.resources = context_.resources;
  c.materials = context_.materials;
  c.elapsed = elapsed_;
  // A device without a factory counts as windowed.
  c.fullscreen = context_.device->factory() && context_.device->factory()->fullscreen;
  menu_gui(c);
}

// Only records the wish; update() makes the switch. A second call before the dark replaces the
// first. A page that wants new_game_mode on the level page must set it after this call, which
// clears it.
void menu_screen::go_to_screen(menu_page page) {
  if (page == menu_page::levels) state_.new_game_mode = false;
  state_.next_page = page;
  fader_.set_direction(true, elapsed_);
}

// The page extra is destroyed here, so a page must not touch its own extra after calling this.
void menu_screen::set_screen(menu_page page) {
  state_.previous_page = state_.page;
  state_.page = page;
  // Whatever the old page kept (the help book) goes with it.
  page_extra_.reset();
  if (page == menu_page::finished) {
    resource_set& r = *context_.resources;
    sound_handle theme;
    if (context_.music && r.streaming_sounds) theme = r.streaming_sounds->get(L"win_theme");
    completion_ = std::make_unique<menu_arena>(arena_context(), context_.data_folder + L"level/menuGameFinished.lev",
                                               context_.config_folder + L"camera_config.sp",
                                               L"game_complete_camera", theme);
    D3DXMATRIX world;
    // Half a turn about the vertical axis: a model that looks along +z then looks along -z.
    D3DXMatrixRotationY(&world, D3DX_PI);
    completion_->set_model(r.skin_meshes ? r.skin_meshes->get(L"bat/game_completion_chars", skinned_mesh_flags)
                                         : skin_mesh_handle(),
                           r.textures ? r.textures->get(L"bat") : texture_handle(),
                           context_.materials ? context_.materials->get(L"skin.skin_tex0") : nullptr, world);
  }
}

// The last field tells characters (0) from editing keys (1). The codes overlap: 37 is the percent
// sign as a character but the left arrow as a key.
void menu_screen::on_char(int code) { gui_events_.push_back(gui_event{0, code, 1, 0}); }

void menu_screen::on_key(int key, bool down) {
  if (!down) return;
  if (std::find(std::begin(edit_keys), std::end(edit_keys), key) != std::end(edit_keys))
    gui_events_.push_back(gui_event{0, key, 1, 1});
  if (key != key_escape) return;
  // Full pages return to main behind a fade. Options closes at once, because main is already drawn
  // beneath it. Other pages ignore Escape.
  switch (state_.page) {
    case menu_page::levels:
    case menu_page::scores:
    case menu_page::awards:
    case menu_page::profiles:
    case menu_page::help:
      context_.session->high_score_row = -1;
      go_to_screen(menu_page::main);
      break;
    case menu_page::options:
      set_screen(menu_page::main);
      break;
    default:
      break;
  }
}

void menu_screen::notify(int what) {
  // A change of activation may have changed the device's offsets.
  if (what != became_active && what != became_inactive) return;
  sound* m = music_.get();
  if (!m) return;
  // The volume is read first, so the nudge ends where it began: -600 goes to -599 and back to
  // -600.
  const int v = m->get_volume();
  m->set_volume(v + 1);
  m->set_volume(v);
  KREL_LOG(log_debug(), "Sound set: " << v);
}

void menu_screen::render() {
  IDirect3DDevice9* d = context_.device->device();
  d->Clear(0, nullptr, context_.device->clear_flags_for_depth_format(), 0, 1.0f, 0);
  d->BeginScene();
  shown_scene().draw(camera_);
  if (context_.particles) context_.particles->render(camera_, -1);
  if (ingame_gui* g = context_.gui) {
    const layout_scale s = layout();
    g->batch.begin();
    gui_end_frame(g->gui, false);
    if (!fader_.in_finished()) {
      const float a = std::clamp(1.0f - fader_.value(), 0.0f, 1.0f);
      // The fade value becomes the alpha byte of a black tint: a value of 0.25 gives 0.75 * 255 +
      // 0.5 = 191, so 0xBF000000. The clamp keeps the number within eight bits before the shift.
      const D3DCOLOR alpha = static_cast<D3DCOLOR>(a * 255.0f + 0.5f) << 24;
      const texture_region& b = images_.black;
      g->batch.add_rect({0, 0, s.screen_width, s.screen_height}, b.texture, {b.left, b.top, b.right, b.bottom},
                        alpha);
    }
    // Drawn after the black layer, so the pointer stays visible through a fade.
    g->cursor.wanted = true;
    g->draw_cursor(s);
    g->batch.end();
  }
  d->EndScene();
}

std::unique_ptr<screen> make_menu_screen(application& app, int page) {
  menu_screen_context c;
  c.device = app.device();
  c.resources = app.resources();
  c.gui = app.gui();
  c.session = &app.settings();
  c.sound = app.sound();
  c.materials = app.materials();
  c.particles = app.particles();
  c.music = app.options()->plays_music();
  // The switch has already cleared the settings' flag; the page tells.
  c.game_finished = page == static_cast<int>(menu_page::finished);
  auto m = std::make_unique<menu_screen>(c);
  // Just these two pages can be opened directly; other numbers leave the state's default, main.
  // This happens before enter(), which then restarts the completion scene along with the
  // background.
  if (page == static_cast<int>(menu_page::finished) || page == static_cast<int>(menu_page::scores))
    m->set_screen(static_cast<menu_page>(page));
  return m;
}

}  // namespace krel
