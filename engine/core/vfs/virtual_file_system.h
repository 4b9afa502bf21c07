#pragma once
// The virtual file system's lifetime in start-up: initialised with the
// executable's path, the default file opener registered, the start-up lines
// logged and the content mounted; shut down at the end of the run.
#include <string>

namespace krel {

class virtual_file_system {
 public:
  // Raises "PHYSFS_init() failed" when the library cannot start.
  explicit virtual_file_system(const std::wstring& module_path);
  // Shuts down when shut_down() was not called (a run ended by an exception).
  ~virtual_file_system();
  virtual_file_system(const virtual_file_system&) = delete;
  virtual_file_system& operator=(const virtual_file_system&) = delete;

  // Registers the default opener and logs the paths, the command line and
  // every supported archive type on "debug".
  void log_start(const std::wstring& module_path, const std::wstring& current_path, const wchar_t* command_line);
  // The archive "data.pak" at "/" and the folders data, config and shader.
  void mount_content();
  // Logs "Failed to deinit physfs" on "error" when that fails.
  void shut_down();

 private:
  bool live_ = false;
};

}  // namespace krel
