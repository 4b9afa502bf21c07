// level_gen: a level's source form from its compact pattern.
//
//   level_gen <pattern.lpat> <out.lsrc>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/level_gen/level_pattern.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: level_gen <pattern.lpat> <out.lsrc>\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::cerr << "level_gen: cannot read " << argv[1] << "\n";
      return 1;
    }
    // The stream iterators copy the bytes raw, so line ends reach the converter unchanged.
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::string name = argv[1];
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    const std::string source = krel::level_pattern::to_level_source(text, name);
    // The source text is complete before anything is opened for writing, and it goes to a sibling
    // of the target first: a bad pattern or a failed write leaves an existing output as it was.
    const std::string temp = std::string(argv[2]) + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << source;
      // Flushing brings a late write error out for the test below; the end of the block then
      // closes the file before the rename.
      out.flush();
      if (!out) {
        std::cerr << "level_gen: cannot write " << temp << "\n";
        std::remove(temp.c_str());
        return 1;
      }
    }
    if (std::rename(temp.c_str(), argv[2]) != 0) {
      std::cerr << "level_gen: cannot replace " << argv[2] << "\n";
      std::remove(temp.c_str());
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "level_gen: " << e.what() << "\n";
    return 1;
  }
}
