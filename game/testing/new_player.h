#pragma once
// A first start as a new player makes it: the game started in a window with
// fresh folders, the start pictures skipped with Escape, the welcome popup's
// field cleared of the account's name, the name typed and OK clicked, over
// and over until the menu has saved the profile.
#include <functional>
#include <string>

#include "game/testing/config_stream.h"
#include "game/testing/game_process.h"

namespace krel::testing {

// True with config.stream as the menu saved it in saved; false when the game
// would not start or no profile was saved within two minutes (the reason is
// then in the game's stderr_text()). before_ok, when set, is called each
// time the name has been typed, before OK is clicked.
bool start_as_new_player(game_process& game, const std::string& name, config_stream& saved,
                         const std::function<void()>& before_ok = {});

}  // namespace krel::testing
