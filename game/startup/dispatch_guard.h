#pragma once
// While a guard lives, an exception passing through it disables the main
// window's dispatch (the mouse, key and hook listeners are dropped; the
// client stays), so no listener runs on a half-torn-down program.
#include <exception>

#include "engine/platform/main_window.h"

namespace krel {

class dispatch_guard {
 public:
  explicit dispatch_guard(main_window& window) : window_(window), exceptions_(std::uncaught_exceptions()) {}
  ~dispatch_guard() {
    if (std::uncaught_exceptions() > exceptions_) {
      window_.enabled = false;
      window_.mouse = nullptr;
      window_.keys = nullptr;
      window_.hook = nullptr;
    }
  }
  dispatch_guard(const dispatch_guard&) = delete;
  dispatch_guard& operator=(const dispatch_guard&) = delete;

 private:
  main_window& window_;
  int exceptions_;
};

}  // namespace krel
