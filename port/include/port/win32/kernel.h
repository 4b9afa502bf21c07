#pragma once
// Kernel objects: events, threads, mutexes (named ones reach across
// processes), critical sections, waits and Sleep. Every waitable handle is a
// kernel_object; CloseHandle releases it.
#include "port/win32/errors.h"
#include "port/win32/messages.h"
#include "port/win32/types.h"

// SECURITY_ATTRIBUTES comes with the file functions.
#if __has_include("port/win32/files.h")
#include "port/win32/files.h"
#else
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
#endif

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x4;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

using LPTHREAD_START_ROUTINE = DWORD(WINAPI*)(LPVOID);

// Events. Names are not shared between processes; a named event is shared
// within the process (a second create reports ERROR_ALREADY_EXISTS).
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Waits. Wait-any returns WAIT_OBJECT_0 + the lowest signalled index and
// consumes only that object (an auto-reset event is reset, a mutex owned).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds);
// As WaitForMultipleObjects; returns WAIT_OBJECT_0 + count when the calling
// thread's message queue holds a message.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                                DWORD wake_mask);

// Threads. Each thread made here has a message queue from the start, so
// PostThreadMessageW reaches it even before it first looks. The handle is
// signalled when the thread function returns. Priorities are recorded; the
// scheduler is not changed (Linux needs privileges for that).
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creation_flags, LPDWORD thread_id);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code);
DWORD GetThreadId(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
HANDLE GetCurrentThread();  // pseudo-handle, needs no CloseHandle
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

void Sleep(DWORD milliseconds);

// Mutexes. Unnamed ones are process-local and recursive. A named one is
// also a lock file (flock) in $XDG_RUNTIME_DIR, else a private folder in
// /tmp: the first process to create the name holds it, later ones (in any
// process of the same user) get a handle and ERROR_ALREADY_EXISTS. The
// holder answers FindWindowW / SetForegroundWindow from other processes
// through a UNIX socket beside the lock file.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Critical sections: recursive, owned by one thread at a time.
struct CRITICAL_SECTION {
  void* impl;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spin_count);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
