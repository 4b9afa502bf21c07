// level_tool: writes .lev level files from their source form and shows what
// a .lev file holds.
//
//   level_tool build <source.lsrc> <out.lev>
//   level_tool dump <file.lev>          source form on standard output
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "game/level/level_reader.h"
#include "game/level/level_writer.h"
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
               "       level_tool dump <file.lev>\n";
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

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "build") return build(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "dump") return dump(argv[2]);
    return usage();
  } catch (const std::exception& e) {
    std::cerr << "level_tool: " << e.what() << "\n";
    return 1;
  }
}
