#include "game/testing/new_player.h"

#include <chrono>

namespace krel::testing {

using namespace std::chrono_literals;

bool start_as_new_player(game_process& game, const std::string& name, config_stream& saved,
                         const std::function<void()>& before_ok) {
  if (!game.start({"-window"}) || !game.find_window()) return false;
  // Until the menu shows, keys and clicks go nowhere: the start pictures
  // take Escape, the welcome popup the name. Once the name is accepted the
  // menu writes config.stream.
  return wait_until(
      [&] {
        game.key(XK_Escape);
        // The field starts with the account's name.
        for (int i = 0; i < 16; ++i) game.key(XK_BackSpace);
        game.type(name);
        if (before_ok) before_ok();
        game.click_layout(503, 483);
        return wait_until(
            [&] { return try_read_config_stream(game.config_stream_path(), saved) && !saved.profiles.empty(); },
            1500ms);
      },
      120s);
}

}  // namespace krel::testing
