// Multimedia timers: one service thread keeps every timer in a due-time
// order and fires them. Event timers are signalled under the service lock,
// so once timeKillEvent has taken that lock and removed the timer nothing of
// it can fire again. A callback runs outside the lock; killing its timer
// waits for it unless the kill comes from the callback itself.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "port/mmsystem.h"
#include "port/win32/kernel.h"
#include "win32/handle.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct timer {
  UINT id = 0;
  clock_type::duration period{};
  clock_type::time_point due{};
  bool periodic = false;
  UINT kind = TIME_CALLBACK_FUNCTION;
  LPTIMECALLBACK callback = nullptr;
  port::win32::kernel_object* event = nullptr;  // one reference held
  DWORD_PTR user = 0;
};

void release_event(port::win32::kernel_object* o) {
  if (o && o->refs.fetch_sub(1) == 1) delete o;
}

class timer_service {
 public:
  static timer_service& instance() {
    // Never destroyed: timers may be killed from static destructors.
    static timer_service* s = new timer_service;
    return *s;
  }

  UINT add(timer t) {
    std::unique_lock lock(mutex_);
    if (!thread_started_) {
      std::thread([this] { run(); }).detach();
      thread_started_ = true;
    }
    do {
      t.id = next_id_++;
    } while (t.id == 0 || timers_.count(t.id));
    UINT id = t.id;
    timers_.emplace(id, t);
    changed_.notify_all();
    return id;
  }

  bool kill(UINT id) {
    std::unique_lock lock(mutex_);
    auto it = timers_.find(id);
    bool found = it != timers_.end();
    port::win32::kernel_object* event = nullptr;
    if (found) {
      event = it->second.event;
      timers_.erase(it);
      changed_.notify_all();
    }
    if (running_id_ == id && running_thread_ != std::this_thread::get_id())
      done_.wait(lock, [&] { return running_id_ != id; });
    lock.unlock();
    release_event(event);
    return found;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (timers_.empty()) {
        changed_.wait(lock);
        continue;
      }
      auto next = timers_.begin();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due < next->second.due) next = it;
      auto now = clock_type::now();
      if (next->second.due > now) {
        // A copy: the timer may be killed (and its entry freed) meanwhile.
        const clock_type::time_point due = next->second.due;
        changed_.wait_until(lock, due);
        continue;
      }
      timer t = next->second;
      if (t.periodic) {
        // Keep the cadence; after a long stall start again from now.
        next->second.due += t.period;
        if (next->second.due < now) next->second.due = now + t.period;
      } else {
        timers_.erase(next);
      }
      if (t.kind == TIME_CALLBACK_FUNCTION) {
        running_id_ = t.id;
        running_thread_ = std::this_thread::get_id();
        lock.unlock();
        t.callback(t.id, 0, t.user, 0, 0);
        lock.lock();
        running_id_ = 0;
        done_.notify_all();
      } else {
        HANDLE h = port::win32::to_handle(t.event);
        SetEvent(h);
        if (t.kind == TIME_CALLBACK_EVENT_PULSE) ResetEvent(h);
        if (!t.periodic) {
          lock.unlock();
          release_event(t.event);
          lock.lock();
        }
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable done_;
  std::map<UINT, timer> timers_;
  UINT next_id_ = 1;
  UINT running_id_ = 0;
  std::thread::id running_thread_;
  bool thread_started_ = false;
};

}  // namespace

MMRESULT timeSetEvent(UINT delay_ms, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (delay_ms == 0 || delay_ms > 1000000 || !callback) return 0;
  timer t;
  t.periodic = (flags & TIME_PERIODIC) != 0;
  t.kind = flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE);
  if (t.kind == (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE)) return 0;
  t.period = std::chrono::milliseconds(delay_ms);
  t.due = clock_type::now() + t.period;
  t.user = user;
  if (t.kind == TIME_CALLBACK_FUNCTION) {
    t.callback = callback;
  } else {
    t.event = port::win32::from_handle(reinterpret_cast<HANDLE>(callback));
    if (!t.event) return 0;
    // The timer keeps the event alive, so closing it first cannot leave
    // the timer signalling freed memory.
    t.event->refs.fetch_add(1);
  }
  return timer_service::instance().add(t);
}

MMRESULT timeKillEvent(UINT timer_id) {
  return timer_service::instance().kill(timer_id) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_STRUCT;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period_ms) { return period_ms == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT period_ms) { return period_ms == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

DWORD timeGetTime() {
  static const auto start = clock_type::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - start).count();
  return static_cast<DWORD>(ms);
}
