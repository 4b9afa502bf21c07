// Crash signals into the top-level exception filter.
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "port/win32/exceptions.h"
#include "win32/exceptions/crash_info.h"

namespace port::win32 {

namespace {

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// A hung filter (say, a lock held by the crashed code) must not keep a dead
// process around: the default SIGALRM action ends it.
constexpr unsigned watchdog_seconds = 30;
constexpr std::size_t alt_stack_size = 256 * 1024;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> installed_filter{nullptr};
std::atomic<long> handling_thread{0};
std::atomic<bool> handlers_installed{false};
alignas(16) char alt_stack[alt_stack_size];
crash_info the_crash;

void restore_default(int sig) {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

// Lets the signal's default action (core dump, "Segmentation fault") follow.
void continue_search(int sig) {
  restore_default(sig);
  raise(sig);  // pending until the handler returns; a fault simply repeats
}

void crash_handler(int sig, siginfo_t* info, void* uc) {
  const long me = syscall(SYS_gettid);
  long expected = 0;
  if (!handling_thread.compare_exchange_strong(expected, me)) {
    if (expected == me) {
      // The filter itself crashed.
      continue_search(sig);
      return;
    }
    // Another thread is writing the dump and will end the process.
    while (handling_thread.load() != 0) {
      timespec ts{0, 10 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
    return;
  }

  LPTOP_LEVEL_EXCEPTION_FILTER filter = installed_filter.load();
  if (!filter) {
    continue_search(sig);
    return;
  }
  alarm(watchdog_seconds);

  crash_info& c = the_crash;
  c.signal = sig;
  c.code = info ? info->si_code : 0;
  c.address = info ? info->si_addr : nullptr;
  c.thread = static_cast<pid_t>(me);
  context_from_ucontext(*static_cast<ucontext_t*>(uc), c.context);
  c.record = EXCEPTION_RECORD{};
  c.record.ExceptionCode = exception_code_for(sig, c.code);
  c.record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  c.record.ExceptionAddress = reinterpret_cast<PVOID>(c.context.Rip);
  if (sig == SIGSEGV || sig == SIGBUS) {
#if defined(__x86_64__)
    // Page-fault error code: bit 1 set for a write.
    const auto err = static_cast<ucontext_t*>(uc)->uc_mcontext.gregs[REG_ERR];
    c.record.ExceptionInformation[0] = (err & 2) ? 1 : 0;
#endif
    c.record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(c.address);
    c.record.NumberParameters = 2;
  }
  c.pointers.ExceptionRecord = &c.record;
  c.pointers.ContextRecord = &c.context;

  const LONG result = filter(&c.pointers);
  if (result == EXCEPTION_EXECUTE_HANDLER) _exit(128 + sig);
  alarm(0);
  if (result == EXCEPTION_CONTINUE_EXECUTION && sig != SIGABRT) {
    handling_thread.store(0);
    return;
  }
  continue_search(sig);
}

void install_handlers() {
  stack_t ss{};
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  sigaltstack(&ss, nullptr);
  for (int sig : crash_signals) {
    struct sigaction sa {};
    sa.sa_sigaction = crash_handler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    // One crash at a time on this thread.
    for (int other : crash_signals) sigaddset(&sa.sa_mask, other);
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace

crash_info& current_crash() { return the_crash; }

bool is_signal_crash(const EXCEPTION_POINTERS* pointers) {
  return pointers == &the_crash.pointers && the_crash.signal != 0;
}

}  // namespace port::win32

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  using namespace port::win32;
  LPTOP_LEVEL_EXCEPTION_FILTER previous = installed_filter.exchange(filter);
  if (filter && !handlers_installed.exchange(true)) install_handlers();
  return previous;
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }
