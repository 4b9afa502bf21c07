#pragma once
// What the crash handler knows about the signal being handled, kept in static
// storage so the dump writer can read it without allocating.
#include <signal.h>
#include <sys/types.h>
#include <ucontext.h>

#include "port/win32/exceptions.h"

namespace port::win32 {

struct crash_info {
  int signal = 0;
  int code = 0;       // si_code
  void* address = nullptr;  // si_addr
  pid_t thread = 0;
  EXCEPTION_RECORD record{};
  CONTEXT context{};
  EXCEPTION_POINTERS pointers{};
};

crash_info& current_crash();

// True when the pointers are the ones the crash handler built.
bool is_signal_crash(const EXCEPTION_POINTERS* pointers);

// The registers of a signal or getcontext() in their Win32 layout.
void context_from_ucontext(const ucontext_t& uc, CONTEXT& out);

// The Win32 exception code for a signal and its si_code.
DWORD exception_code_for(int signal, int code);

}  // namespace port::win32
