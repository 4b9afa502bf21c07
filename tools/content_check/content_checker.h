#pragma once
// Asks the application's own caches, material manager, particle manager and
// string table for one name at a time and tells a name that loads from one
// that exists only as an error fallback. Each name is loaded once; every
// reference to a failing name is reported with its own place.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "code_names.h"
#include "report.h"

namespace krel {
class application;
class atlas;
}

namespace krel::content {

class content_checker {
 public:
  // The application must have finished its preload list.
  content_checker(application& app, report& out);
  ~content_checker();

  // Empty names are left to the caller: most readers take them as "none".
  void resource(resource_kind kind, const std::wstring& name, int flags, const std::string& where);
  void technique(const std::wstring& effect, int flags, const char* technique, const std::string& where);
  // The technique on the effect of a material.
  void material_technique(const std::wstring& material, const char* technique, const std::string& where);
  void atlas_image(const std::wstring& atlas_path, const std::wstring& image, const std::string& where);
  // The key exists and its text asks for exactly these argument kinds.
  void text(const std::wstring& key, const std::string& kinds, const std::string& where);
  // Every character of the key's text has a glyph in the font (one of the
  // in-game GUI's four, by file name); a text that is missing is left to text().
  void text_in_font(const std::wstring& key, const std::wstring& font_name, const std::string& where);
  // A particle file registered under this name (effects name them so).
  void particle_file(const std::wstring& name, const std::string& where);

  // The texture loader's error texture, which every failed name shares.
  const void* error_texture() const { return error_texture_; }
  report& out() { return out_; }
  application& app() { return app_; }

 private:
  // "" when it loads, else why not.
  std::string load(resource_kind kind, const std::wstring& name, int flags);
  std::string load_texture(const std::wstring& name, int flags);
  std::string load_sound(const std::wstring& name, bool music);
  std::string load_particle_effect(const std::wstring& name);
  std::string particle_file_problem(const std::wstring& name);

  application& app_;
  report& out_;
  std::map<std::tuple<resource_kind, std::wstring, int>, std::string> loaded_;
  std::map<std::wstring, std::string> particle_files_;
  std::map<std::wstring, std::unique_ptr<atlas>> atlases_;  // by path; empty when it would not load
  std::string where_;  // of the reference being checked, for the notes
  void* error_texture_ = nullptr;
  void* error_cube_texture_ = nullptr;
  void* error_mesh_ = nullptr;
  void* error_skin_mesh_ = nullptr;
};

std::string narrow(const std::wstring& text);

}  // namespace krel::content
