// level_tool: writes .lev level files from their source form and shows what
// a .lev file holds.
//
//   level_tool build <source.lsrc> <out.lev>
//   level_tool dump <file.lev>          source form on standard output
//   level_tool check --run <dir> [file.lev ...]
//                                       what keeps each level from being
//                                       played fairly; every level of the run
//                                       folder when no file is named
//   level_tool play --run <dir> [file.lev ...]
//                                       each level played by a bat that never
//                                       misses: how long it takes to clear
#include <physfs.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "game/level/level_reader.h"
#include "game/level/level_writer.h"
#include "engine/core/vfs/file_openers.h"
#include "tools/level_tool/level_check.h"
#include "tools/level_tool/level_play.h"
#include "tools/level_tool/level_source.h"

namespace {

// Binary mode keeps bytes as they are, which .lev data needs on platforms that translate line
// endings.
bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// Exit code 2 means a wrong command line; failed work gives 1.
int usage() {
  std::cerr << "usage: level_tool build <source.lsrc> <out.lev>\n"
               "       level_tool dump <file.lev>\n"
               "       level_tool check --run <dir> [file.lev ...]\n"
               "       level_tool play --run <dir> [file.lev ...]\n";
  return 2;
}

// The existing output is touched only by the final rename. A parse error leaves through main's
// handler before anything has been written.
int build(const std::string& source_path, const std::string& out_path) {
  std::string text;
  if (!read_file(source_path, text)) {
    std::cerr << "level_tool: cannot read " << source_path << "\n";
    return 1;
  }
  krel::level_data level = krel::level_source::parse(text, source_path);
  std::vector<std::uint8_t> bytes = krel::encode_level(level);

  // Check what was written before replacing the output.
  krel::level_data back;
  krel::read_level_bytes(bytes.data(), bytes.size(), back);
  // Catches a value the encoded form does not hold as parsed, while the old output is still in
  // place.
  if (!(back == level)) {
    std::cerr << "level_tool: " << source_path << " does not read back equal\n";
    return 1;
  }
  std::string temp = out_path + ".tmp";
  {
    // The braces around this block close the stream before the file is renamed or the function
    // goes on.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Writes are buffered, so a full disk may only show once they are flushed; the test has to
    // come after this.
    out.flush();
    if (!out) {
      std::cerr << "level_tool: cannot write " << temp << "\n";
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), out_path.c_str()) != 0) {
    std::cerr << "level_tool: cannot replace " << out_path << "\n";
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}

int dump(const std::string& path) {
  std::string bytes;
  if (!read_file(path, bytes)) {
    std::cerr << "level_tool: cannot read " << path << "\n";
    return 1;
  }
  krel::level_data level;
  krel::read_level_bytes(bytes.data(), bytes.size(), level);
  std::cout << krel::level_source::format(level);
  return 0;
}

// The menu's scenes are drawn, never played.
krel::level_check::level_kind kind_of(const std::filesystem::path& file) {
  // Looking only at position 0 makes this a prefix test: menu_end.lev is a scene, main_menu.lev is
  // a play level.
  return file.filename().string().rfind("menu", 0) == 0 ? krel::level_check::level_kind::scene
                                                        : krel::level_check::level_kind::play;
}

// The run folder and the levels a check or play names: every .lev of the
// run folder when none is named. The run folder is mounted at the root.
bool open_run(int argc, char** argv, std::vector<std::filesystem::path>& files) {
  // Returning false means the arguments are wrong and the caller prints the usage; other failures
  // throw. The level names start at argv[4], after the program, the command, --run and the folder.
  if (argc < 4 || std::string(argv[2]) != "--run") return false;
  const std::filesystem::path run = argv[3];
  files.assign(argv + 4, argv + argc);
  if (files.empty()) {
    std::error_code ec;
    // If the folder cannot be opened, the loop does not run and ec is reported just below, ahead
    // of the complaint about finding no levels.
    for (const auto& e : std::filesystem::directory_iterator(run / "data" / "level", ec))
      if (e.path().extension() == ".lev") files.push_back(e.path());
    if (ec) throw std::runtime_error("cannot list " + (run / "data" / "level").string() + ": " + ec.message());
    // Directory order is unspecified, so sorting keeps reports the same from run to run.
    std::sort(files.begin(), files.end());
    if (files.empty()) throw std::runtime_error("no levels in " + (run / "data" / "level").string());
  }
  if (PHYSFS_init(argv[0]) == 0 || PHYSFS_mount(run.string().c_str(), nullptr, 1) == 0)
    throw std::runtime_error("cannot mount " + run.string() + ": " +
                             PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
  // Has to be done before the catalogue is loaded, which reads its configuration through the
  // mounted folder.
  krel::register_default_opener();
  return true;
}

// Opens the path directly and not through the mounted folder, so a level named on the command line
// may lie anywhere.
bool read_level(const std::filesystem::path& file, krel::level_data& level) {
  std::string bytes;
  if (!read_file(file.string(), bytes)) {
    std::cerr << file.string() << ": cannot read\n";
    return false;
  }
  krel::read_level_bytes(bytes.data(), bytes.size(), level);
  return true;
}

// Goes on after a bad level so that one run reports them all. A level counts once in the total
// however many problems it has, and an unreadable one counts as well.
int check(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  if (!open_run(argc, argv, files)) return usage();
  const krel::level_check::catalogue names = krel::level_check::load_run_catalogue();
  int bad = 0;
  for (const auto& file : files) {
    krel::level_data level;
    if (!read_level(file, level)) {
      ++bad;
      continue;
    }
    const std::vector<std::string> problems = krel::level_check::check_level(level, names, kind_of(file));
    for (const std::string& p : problems) std::cerr << file.string() << ": " << p << "\n";
    if (!problems.empty()) ++bad;
  }
  PHYSFS_deinit();
  if (bad != 0) {
    std::cerr << "level_tool: " << bad << " of " << files.size() << " levels have problems\n";
    return 1;
  }
  std::cout << "level_tool: " << files.size() << " levels checked, no problems\n";
  return 0;
}

// Twenty minutes of play at most; three seeds, so one lucky run proves
// nothing.
int play(int argc, char** argv) {
  // Levels are played one after another, each three times. Having one uncleared run out of the
  // three is enough to count the level as bad and make the exit code 1.
  std::vector<std::filesystem::path> files;
  if (!open_run(argc, argv, files)) return usage();
  const krel::level_check::catalogue names = krel::level_check::load_run_catalogue();
  int bad = 0;
  for (const auto& file : files) {
    if (kind_of(file) == krel::level_check::level_kind::scene) continue;
    krel::level_data level;
    if (!read_level(file, level)) {
      ++bad;
      continue;
    }
    // One line is gathered over the three runs, for example: l1: 40 bricks; cleared after 95 s
    // never (2 left) 110 s; at most 30 s without a brick broken.
    std::ostringstream line;
    bool cleared = true;
    double quiet = 0.0;
    for (unsigned seed : {1u, 2u, 3u}) {
      const krel::level_check::play_result r = krel::level_check::autoplay(level, names.classes, seed, 1200.0);
      // The brick count comes from the level and not the seed, so it is printed only with the
      // first run.
      if (seed == 1u) line << file.stem().string() << ": " << r.bricks << " bricks; cleared after";
      if (r.cleared_after < 0) {
        line << " never (" << r.bricks_left << " left)";
        cleared = false;
      } else {
        line << " " << int(r.cleared_after) << " s";
      }
      // Keeps the longest quiet spell of the three runs, including runs that were not cleared.
      quiet = std::max(quiet, r.longest_quiet);
    }
    line << "; at most " << int(quiet) << " s without a brick broken";
    (cleared ? std::cout : std::cerr) << line.str() << std::endl;
    if (!cleared) ++bad;
  }
  PHYSFS_deinit();
  return bad == 0 ? 0 : 1;
}

}  // namespace

// build and dump need an exact number of arguments, while check and play leave theirs to open_run.
// Exceptions from any command end here as one message and exit code 1.
int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "build") return build(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "dump") return dump(argv[2]);
    if (argc >= 2 && std::string(argv[1]) == "check") return check(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "play") return play(argc, argv);
    return usage();
  } catch (const std::exception& e) {
    std::cerr << "level_tool: " << e.what() << "\n";
    return 1;
  }
}
