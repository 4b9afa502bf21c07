/*
 * Translates what Linux reports about a signal into Win32 terms: saved registers into a CONTEXT,
 * and the signal number with its si_code into an exception code. The crash handler uses both to
 * fill its static crash record before it calls the filter. The work is plain copying and
 * switching, with no allocation or locking, which matters because it runs inside a signal handler.
 */
#include <cstring>

#include "win32/exceptions/crash_info.h"

namespace port::win32 {

void context_from_ucontext(const ucontext_t& uc, CONTEXT& out) {
  // Members not filled below read as zero. On other architectures the whole record stays zero, and
  // ContextFlags then claims no valid group.
  __builtin_memset(&out, 0, sizeof out);
#if defined(__x86_64__)
  const greg_t* g = uc.uc_mcontext.gregs;
  // The flags tell a reader which register groups are filled; floating point is added further
  // down, once its state is found.
  out.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS;
  out.Rax = static_cast<DWORD64>(g[REG_RAX]);
  out.Rcx = static_cast<DWORD64>(g[REG_RCX]);
  out.Rdx = static_cast<DWORD64>(g[REG_RDX]);
  out.Rbx = static_cast<DWORD64>(g[REG_RBX]);
  out.Rsp = static_cast<DWORD64>(g[REG_RSP]);
  out.Rbp = static_cast<DWORD64>(g[REG_RBP]);
  out.Rsi = static_cast<DWORD64>(g[REG_RSI]);
  out.Rdi = static_cast<DWORD64>(g[REG_RDI]);
  out.R8 = static_cast<DWORD64>(g[REG_R8]);
  out.R9 = static_cast<DWORD64>(g[REG_R9]);
  out.R10 = static_cast<DWORD64>(g[REG_R10]);
  out.R11 = static_cast<DWORD64>(g[REG_R11]);
  out.R12 = static_cast<DWORD64>(g[REG_R12]);
  out.R13 = static_cast<DWORD64>(g[REG_R13]);
  out.R14 = static_cast<DWORD64>(g[REG_R14]);
  out.R15 = static_cast<DWORD64>(g[REG_R15]);
  out.Rip = static_cast<DWORD64>(g[REG_RIP]);
  out.EFlags = static_cast<DWORD>(g[REG_EFL]);
  // cs, gs and fs share one word: cs in the low 16 bits.
  const auto segs = static_cast<unsigned long long>(g[REG_CSGSFS]);
  // For example 0x0000000300020033 splits into cs 0x33, gs 2 and fs 3.
  out.SegCs = static_cast<WORD>(segs & 0xFFFF);
  out.SegGs = static_cast<WORD>((segs >> 16) & 0xFFFF);
  out.SegFs = static_cast<WORD>((segs >> 32) & 0xFFFF);
  // The pointer may be null when no floating-point state was saved; CONTEXT_FLOATING_POINT then
  // stays unset.
  if (uc.uc_mcontext.fpregs) {
    // The kernel's FP state is the FXSAVE image, as FltSave is.
    static_assert(sizeof(*uc.uc_mcontext.fpregs) == sizeof(XMM_SAVE_AREA32), "FXSAVE image");
    __builtin_memcpy(&out.FltSave, uc.uc_mcontext.fpregs, sizeof(XMM_SAVE_AREA32));
    out.MxCsr = out.FltSave.MxCsr;
    // The XMM registers are stored twice, inside FltSave and here, so readers of either place see
    // the same values.
    for (int i = 0; i < 16; ++i) out.VectorRegister[i] = out.FltSave.XmmRegisters[i];
    out.ContextFlags |= CONTEXT_FLOATING_POINT;
  }
#else
  (void)uc;
#endif
}

DWORD exception_code_for(int signal, int code) {
  switch (signal) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    // Only a misaligned address has its own code; other bus errors count as a page that could not
    // be brought in.
    case SIGBUS: return code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL: return (code == ILL_PRVOPC || code == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION
                                                                   : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return EXCEPTION_FLT_STACK_CHECK;
        // Takes FPE_FLTINV as well as codes that name no particular arithmetic fault, such as
        // those of a signal sent by kill.
        default: return EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGABRT: return STATUS_FATAL_APP_EXIT;
    default: return EXCEPTION_NONCONTINUABLE;
  }
}

}  // namespace port::win32
