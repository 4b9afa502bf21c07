#pragma once
// Listeners that count their calls, and a factory for the test device.
#include <vector>

#include "engine/gfx/device/device_listener.h"

struct counting_listener final : krel::device_listener {
  int lost = 0;
  int reset = 0;
  std::vector<char>* journal = nullptr;  // 'l' and 'r' in call order, when set
  void device_lost() override {
    ++lost;
    if (journal) journal->push_back('l');
  }
  void device_reset() override {
    ++reset;
    if (journal) journal->push_back('r');
  }
};
