/*
 * Carries a log line from its category through a logger's modifiers to its appenders. While
 * caching_ is set, dispatch stores lines per logger; a flush replays them through logger::write
 * and ends caching for good. Rules are both stored and applied, so loggers made before and after a
 * rule end up alike. Shutting down flushes first, then raises a flag that makes dispatch return at
 * once.
 */
#include "engine/core/log/log_manager.h"

#include <cstdio>
#include <cstdlib>

namespace krel {

namespace {

void write_to_stdout(const std::string& message) noexcept {
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
}

void shut_down_manager() { log_manager::instance().shut_down(); }

}  // namespace

bool logger::is_enabled(const log_category& category, std::uint32_t level) {
  if (category.disabled()) return false;
  const auto& log = category.get_logger();
  return log && level >= log->threshold();
}

void logger::write(const std::string& message, std::uint32_t level) {
  // Replayed lines come here straight from the cache, so a threshold raised since they were stored
  // drops them.
  if (level < threshold()) return;
  try {
    std::string line = message;
    for (auto& m : modifiers) m.function(name_, line);
    for (auto& a : appenders) a.function(name_, line);
  } catch (...) {
    try {
      write_to_stdout(message);
    } catch (...) {
    }
  }
}

log_manager& log_manager::instance() {
  // Never freed: a line logged by a static destructor after shut_down must
  // still find the object (and its destroyed flag).
  static log_manager* manager = [] {
    auto* m = new log_manager;
    // Exit handlers and static destructors run in reverse order, so statics whose construction
    // finishes after this call are destroyed before the shutdown.
    std::atexit(shut_down_manager);
    return m;
  }();
  return *manager;
}

log_manager::log_manager() = default;

std::uint32_t log_manager::level_for(const std::string& name) const {
  std::uint32_t level = log_level_default;
  // The last matching rule wins: "*" at 2 followed by "net*" at 4 gives "net.io" 4; the reverse
  // order gives 2.
  for (const auto& rule : level_rules_)
    if (match_log_pattern(rule.pattern, name)) level = rule.level;
  return level;
}

std::shared_ptr<logger> log_manager::get_logger(const std::string& name) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  auto it = loggers_.find(name);
  if (it != loggers_.end()) return it->second.log;
  auto log = std::make_shared<logger>(name);
  for (const auto& rule : modifier_rules_)
    if (match_log_pattern(rule.pattern, name)) logger::add_ordered(log->modifiers, rule.function, rule.order);
  for (const auto& rule : appender_rules_)
    if (match_log_pattern(rule.pattern, name)) logger::add_ordered(log->appenders, rule.function, rule.order);
  log->set_threshold(level_for(name));
  // After shut_down the logger still works for its caller but is not kept.
  if (!destroyed()) loggers_.emplace(name, entry{log, {}});
  return log;
}

void log_manager::dispatch(log_category& category, const std::string& text, std::uint32_t level) {
  if (destroyed()) return;
  // The mutex is recursive, so an appender that logs can come back in on the same thread.
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  // Shutdown may have finished while this thread waited for the lock.
  if (destroyed()) return;
  if (caching_) {
    // A line below the current threshold is not stored, so lowering the level before the flush
    // does not bring it back.
    if (!logger::is_enabled(category, level)) return;
    auto it = loggers_.find(category.get_logger()->name());
    if (it == loggers_.end()) return;
    it->second.cache.push_back({text, level});
    // The 257th line held for one logger flushes all of them and ends caching.
    if (it->second.cache.size() > cache_limit) flush_locked();
    return;
  }
  if (!category.disabled()) category.get_logger()->write(text, level);
}

void log_manager::flush_cache() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  flush_locked();
}

void log_manager::flush_locked() {
  // Cleared before the replay, so a line an appender logs meanwhile is written at once instead of
  // stored.
  caching_ = false;
  if (destroyed()) return;
  // Replays by logger name, then by arrival; lines of different channels lose their common order.
  for (auto& [name, e] : loggers_) {
    // Move the cache out first: an appender that logs must not see it half written.
    std::vector<cached_message> cache;
    cache.swap(e.cache);
    for (const auto& m : cache) e.log->write(m.message, m.level);
  }
}

bool log_manager::caching() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return caching_;
}

void log_manager::set_level(const std::string& pattern, std::uint32_t level) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  level_rules_.push_back({pattern, level});
  for (auto& [name, e] : loggers_) e.log->set_threshold(level_for(name));
}

void log_manager::add_modifier(const std::string& pattern, log_modifier function, int order) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  modifier_rules_.push_back({pattern, function, order});
  for (auto& [name, e] : loggers_)
    if (match_log_pattern(pattern, name)) logger::add_ordered(e.log->modifiers, function, order);
}

void log_manager::add_appender(const std::string& pattern, log_appender function, int order) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  // The rule and each matching logger hold their own copy of the function, so state common to all
  // channels has to sit behind a pointer, as in write_to_file.
  appender_rules_.push_back({pattern, function, order});
  for (auto& [name, e] : loggers_)
    if (match_log_pattern(pattern, name)) logger::add_ordered(e.log->appenders, function, order);
}

void log_manager::shut_down() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (destroyed()) return;
  // Must precede the flag, since flush_locked writes nothing once the manager is destroyed.
  flush_locked();
  destroyed_.store(true, std::memory_order_release);
  loggers_.clear();
  modifier_rules_.clear();
  appender_rules_.clear();
  level_rules_.clear();
}


void add_log_modifier(const std::string& pattern, log_modifier function, int order) {
  log_manager::instance().add_modifier(pattern, std::move(function), order);
}

void add_log_appender(const std::string& pattern, log_appender function, int order) {
  log_manager::instance().add_appender(pattern, std::move(function), order);
}

}  // namespace krel
