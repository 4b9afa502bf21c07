#include <cstdio>

#include "engine/core/log/log_sinks.h"

namespace krel {

write_to_file::write_to_file(std::string file_name)
    : file_name_(std::move(file_name)), first_write_(std::make_shared<bool>(true)) {}

// Opened and closed per line so the file is complete if the program crashes.
void write_to_file::operator()(const std::string&, const std::string& message) const {
  std::FILE* f = std::fopen(file_name_.c_str(), *first_write_ ? "w" : "a");
  if (!f) return;
  *first_write_ = false;
  std::fwrite(message.data(), 1, message.size(), f);
  std::fclose(f);
}

}  // namespace krel
