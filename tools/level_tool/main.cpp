// level_tool: writes .lev level files from their source form and shows what
// a .lev file holds.
//
//   level_tool build <source.lsrc> <out.lev>
//   level_tool dump <file.lev>          source form on standard output
//   level_tool check --run <dir> [file.lev ...]
//                                       what keeps each level from being
//                                       played fairly; every level of the run
//                                       folder when no file is named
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
#include "tools/level_tool/level_source.h"

namespace {

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

int usage() {
  std::cerr << "usage: level_tool build <source.lsrc> <out.lev>\n"
               "       level_tool dump <file.lev>\n"
               "       level_tool check --run <dir> [file.lev ...]\n";
  return 2;
}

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
  if (!(back == level)) {
    std::cerr << "level_tool: " << source_path << " does not read back equal\n";
    return 1;
  }
  std::string temp = out_path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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
  return file.filename().string().rfind("menu", 0) == 0 ? krel::level_check::level_kind::scene
                                                        : krel::level_check::level_kind::play;
}

int check(int argc, char** argv) {
  if (argc < 4 || std::string(argv[2]) != "--run") return usage();
  const std::filesystem::path run = argv[3];
  std::vector<std::filesystem::path> files(argv + 4, argv + argc);
  if (files.empty()) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(run / "data" / "level", ec))
      if (e.path().extension() == ".lev") files.push_back(e.path());
    if (ec) {
      std::cerr << "level_tool: cannot list " << (run / "data" / "level").string() << ": " << ec.message() << "\n";
      return 1;
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      std::cerr << "level_tool: no levels in " << (run / "data" / "level").string() << "\n";
      return 1;
    }
  }
  if (PHYSFS_init(argv[0]) == 0 || PHYSFS_mount(run.string().c_str(), nullptr, 1) == 0) {
    std::cerr << "level_tool: cannot mount " << run.string() << ": "
              << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()) << "\n";
    return 1;
  }
  krel::register_default_opener();
  const krel::level_check::catalogue names = krel::level_check::load_run_catalogue();
  int bad = 0;
  for (const auto& file : files) {
    std::string bytes;
    if (!read_file(file.string(), bytes)) {
      std::cerr << file.string() << ": cannot read\n";
      ++bad;
      continue;
    }
    krel::level_data level;
    krel::read_level_bytes(bytes.data(), bytes.size(), level);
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

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "build") return build(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "dump") return dump(argv[2]);
    if (argc >= 2 && std::string(argv[1]) == "check") return check(argc, argv);
    return usage();
  } catch (const std::exception& e) {
    std::cerr << "level_tool: " << e.what() << "\n";
    return 1;
  }
}
