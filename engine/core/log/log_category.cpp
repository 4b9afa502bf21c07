/*
 * Creates the named channels on first use and carries each line from its record to the channel's
 * manager. log_record_begin supplies a stream only if the channel is enabled, the caller writes
 * into it, and log_record_end dispatches the collected text. The channels are also kept in a
 * locked list so that one exit handler can switch them all off.
 */
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/core/log/log.h"
#include "engine/core/log/log_manager.h"
#include "engine/core/text_convert.h"

namespace krel {

log_category::log_category(const std::string& name) : log_category(log_manager::instance(), name) {}

log_category::log_category(log_manager& manager, const std::string& name)
    : manager_(&manager), logger_(manager.get_logger(name)) {}

log_category::~log_category() { disable(); }

namespace {

// The channels live for the whole process (a line may be logged from a
// static destructor); at exit they are switched off before the manager goes.
std::mutex channels_lock;
std::vector<log_category*>& channels() {
  // Allocated and not deleted, so the list is still usable when the exit handler walks it.
  static std::vector<log_category*>* list = new std::vector<log_category*>;
  return *list;
}

void disable_channels() {
  std::lock_guard<std::mutex> guard(channels_lock);
  for (log_category* c : channels()) c->disable();
}

log_category* make_channel(const char* name) {
  // Constructing the channel reaches log_manager::instance() before std::atexit is called. Exit
  // handlers run in reverse order of registration, so keep this order for the channels to be off
  // before a manager set up there is torn down.
  auto* c = new log_category(name);
  std::lock_guard<std::mutex> guard(channels_lock);
  // The list is empty just for the first channel, so the handler is registered once.
  if (channels().empty()) std::atexit(disable_channels);
  channels().push_back(c);
  return c;
}

}  // namespace

log_category& log_resource() {
  // A static local is initialised once even when threads race here, so the channel is not
  // registered twice.
  static log_category* c = make_channel("resource");
  return *c;
}
log_category& log_warning() {
  static log_category* c = make_channel("warning");
  return *c;
}
log_category& log_error() {
  static log_category* c = make_channel("error");
  return *c;
}
log_category& log_debug() {
  static log_category* c = make_channel("debug");
  return *c;
}
log_category& log_gfx() {
  static log_category* c = make_channel("gfx");
  return *c;
}
log_category& log_sound() {
  static log_category* c = make_channel("sound");
  return *c;
}
log_category& log_game() {
  static log_category* c = make_channel("game");
  return *c;
}

bool log_enabled(const log_category& category, std::uint32_t level) {
  return logger::is_enabled(category, level);
}

log_record log_record_begin(log_category& category, std::uint32_t level) {
  log_record record;
  record.category = &category;
  record.level = level;
  if (logger::is_enabled(category, level)) record.stream = std::make_unique<std::ostringstream>();
  return record;
}

void log_record_end(log_record& record) noexcept {
  try {
    if (record.stream && record.category) {
      std::string text = record.stream->str();
      record.category->manager().dispatch(*record.category, text, record.level);
    }
  } catch (...) {
    // Logging never raises to its caller.
  }
  // Dropping the stream makes a second call with the same record do nothing.
  record.stream.reset();
}

std::ostream& operator<<(std::ostream& out, log_wide_text wide) { return write_wide(out, wide.text); }

void set_log_level(const std::string& pattern, std::uint32_t level) {
  log_manager::instance().set_level(pattern, level);
}

void enable_all_logs() { set_log_level("*", log_level_default); }

}  // namespace krel
