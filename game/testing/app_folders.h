#pragma once
// What an application made in a test stands on: startup options whose
// config.stream goes into a temporary folder of the test's own, with a fresh
// saved state of a windowed game, and the built run folder mounted as the
// game mounts its data. A fixture derives from this beside its test base,
// calls open_app_folders(...) in SetUp before making the application and
// returns when it failed; TearDown calls close_app_folders() once the
// application is gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/testing/vfs_fixture.h"
#include "game/startup/startup_options.h"

namespace krel::testing {

class app_folders {
 protected:
  // The folder is "zentavik-<name>-<pid>" in the temporary directory. With
  // enter_run_folder the run folder is the current directory until
  // close_app_folders(), for what is read from its "shader/".
  void open_app_folders(const std::string& name, bool enter_run_folder) {
    folder = std::filesystem::temp_directory_path() / ("zentavik-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    options.data_prefix = L"data/";
    options.config_path = (folder / "config.stream").wstring();
    options.state = std::make_unique<saved_state>();
    options.state->fullscreen = false;
    if (enter_run_folder) {
      saved_cwd_ = std::filesystem::current_path();
      std::filesystem::current_path(KREL_RUN_DIR);
    }
    ASSERT_TRUE(run_folder.mount(KREL_RUN_DIR, nullptr)) << vfs_mount::error();
  }

  void close_app_folders() {
    run_folder.unmount();
    if (!saved_cwd_.empty()) std::filesystem::current_path(saved_cwd_);
    saved_cwd_.clear();
    if (!folder.empty()) std::filesystem::remove_all(folder);
    folder.clear();
  }

  std::filesystem::path folder;
  startup_options options;
  default_openers openers;
  vfs_mount run_folder;

 private:
  std::filesystem::path saved_cwd_;
};

}  // namespace krel::testing
