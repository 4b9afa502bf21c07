#pragma once
// The problems a check finds, each with the name at fault and where it was
// referred to, printed one a line.
#include <cstdio>
#include <string>
#include <vector>

namespace krel::content {

struct problem {
  std::string what;   // "texture 'brick/glass'"
  std::string why;    // "not found: the error texture stands in"
  std::string where;  // "config/materials.sp: brick.glass tex_0"
};

class report {
 public:
  void add(std::string what, std::string why, std::string where) {
    problems_.push_back({std::move(what), std::move(why), std::move(where)});
  }
  // Lines that point at something to look at but break nothing.
  void note(std::string text) { notes_.push_back(std::move(text)); }
  const std::vector<problem>& problems() const { return problems_; }
  const std::vector<std::string>& notes() const { return notes_; }
  void print(std::FILE* out) const {
    for (const std::string& n : notes_) std::fprintf(out, "note: %s\n", n.c_str());
    for (const problem& p : problems_)
      std::fprintf(out, "%s: %s: %s\n", p.where.c_str(), p.what.c_str(), p.why.c_str());
  }

 private:
  std::vector<problem> problems_;
  std::vector<std::string> notes_;
};

}  // namespace krel::content
