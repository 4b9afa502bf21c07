#pragma once
// The first step of a process test. A machine that lacks what the game
// needs (the built game, Xvfb, XTest) skips the test, or fails it on CI; a
// set-up that broke (a server that would not start or answer, no temporary
// folders) fails it everywhere, since a skip would hide it in a landing run.
#include <gtest/gtest.h>

#include "game/testing/game_process.h"
#include "port/testing/skip_or_fail.h"

#define REQUIRE_GAME_PROCESS(game)                            \
  do {                                                        \
    if (!(game).ready()) {                                    \
      if ((game).set_up_failed()) FAIL() << (game).why_not(); \
      SKIP_OR_FAIL((game).why_not());                         \
    }                                                         \
  } while (0)
