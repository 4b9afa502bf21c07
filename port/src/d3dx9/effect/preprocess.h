#pragma once
// The effect-file preprocessor: #include through the caller's handler (local
// and system, nested), object-like #define and #undef, #if/#ifdef/#ifndef/
// #elif/#else/#endif with integer expressions and defined(), #error. Comments
// are removed; every output line remembers the file and line it came from.
#include <cstddef>
#include <string>
#include <vector>

namespace port::d3dx::fx {

struct macro {
  std::string name, value;
};

struct include_source {
  virtual ~include_source() = default;
  // parent is the data pointer of the including file (null for the main file).
  virtual bool open(bool system, const std::string& name, const void* parent, const char*& data,
                    std::size_t& size) = 0;
  virtual void close(const char* data) = 0;
};

struct origin {
  int file = 0;  // index into pp_result::files
  int line = 1;
};

struct pp_result {
  std::string text;             // lines separated by '\n'
  std::vector<origin> lines;    // one per output line
  std::vector<std::string> files;
  std::vector<macro> macros;    // the macros defined at the end, in definition order
  std::string where(int output_line) const;  // "file(line)"
};

// error receives "file(line): error: message".
bool preprocess(const char* data, std::size_t size, const std::string& file_name, const std::vector<macro>& macros,
                include_source* includes, pp_result& out, std::string& error);

}  // namespace port::d3dx::fx
