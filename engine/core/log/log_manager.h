#pragma once
// The log manager: one per process, built on first use. It holds a logger
// per channel name, the rules that give loggers their modifiers, appenders
// and thresholds, and a cache that keeps lines until the first sinks are
// installed. One mutex guards dispatch and every list: the mouse reader and
// the sound threads log while the main thread does.
#include <boost/function.hpp>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log/log.h"

namespace krel {

// (logger name, message in/out)
using log_modifier = boost::function<void(const std::string&, std::string&)>;
// (logger name, message)
using log_appender = boost::function<void(const std::string&, const std::string&)>;

class logger {
 public:
  template <class F>
  struct ordered {
    F function;
    int order;
  };
  using modifier_list = std::list<ordered<log_modifier>>;
  using appender_list = std::list<ordered<log_appender>>;

  explicit logger(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  std::uint32_t threshold() const { return threshold_.load(std::memory_order_relaxed); }
  void set_threshold(std::uint32_t level) { threshold_.store(level, std::memory_order_relaxed); }

  static bool is_enabled(const log_category& category, std::uint32_t level);

  // Runs the modifiers on a copy of the message, then the appenders. A
  // throwing sink sends the message to standard output instead.
  void write(const std::string& message, std::uint32_t level);

  // Inserts before the first entry with an order number >= order.
  template <class F>
  static void add_ordered(std::list<ordered<F>>& list, F function, int order) {
    auto it = list.begin();
    while (it != list.end() && it->order < order) ++it;
    list.insert(it, ordered<F>{std::move(function), order});
  }

  modifier_list modifiers;
  appender_list appenders;

 private:
  std::string name_;
  std::atomic<std::uint32_t> threshold_{log_level_default};
};

class log_manager {
 public:
  static constexpr std::size_t cache_limit = 256;

  // The process's manager, freed never; shut down at exit.
  static log_manager& instance();
  // A manager of its own, for tests.
  log_manager();
  log_manager(const log_manager&) = delete;
  log_manager& operator=(const log_manager&) = delete;

  std::shared_ptr<logger> get_logger(const std::string& name);
  void dispatch(log_category& category, const std::string& text, std::uint32_t level);
  void flush_cache();

  void set_level(const std::string& pattern, std::uint32_t level);
  void add_modifier(const std::string& pattern, log_modifier function, int order);
  void add_appender(const std::string& pattern, log_appender function, int order);

  bool caching() const;
  bool destroyed() const { return destroyed_.load(std::memory_order_acquire); }

  // Flushes, flags the manager destroyed and frees loggers and rules. Runs
  // at exit; every log call afterwards does nothing.
  void shut_down();

 private:
  template <class F>
  struct log_rule {
    std::string pattern;
    F function;
    int order;
  };
  struct level_rule {
    std::string pattern;
    std::uint32_t level;
  };
  struct cached_message {
    std::string message;
    std::uint32_t level;
  };
  struct entry {
    std::shared_ptr<logger> log;
    std::vector<cached_message> cache;
  };

  std::uint32_t level_for(const std::string& name) const;
  void flush_locked();

  mutable std::recursive_mutex mutex_;
  std::map<std::string, entry> loggers_;
  std::vector<log_rule<log_modifier>> modifier_rules_;
  std::vector<log_rule<log_appender>> appender_rules_;
  std::vector<level_rule> level_rules_;
  bool caching_ = true;
  std::atomic<bool> destroyed_{false};
};

void add_log_modifier(const std::string& pattern, log_modifier function, int order);
void add_log_appender(const std::string& pattern, log_appender function, int order);

}  // namespace krel
