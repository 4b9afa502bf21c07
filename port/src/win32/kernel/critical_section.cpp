// Critical sections are recursive, as on Win32.
#include <mutex>

#include "port/win32/kernel.h"

namespace {
// impl is untyped and points to a live mutex only between initialization and
// DeleteCriticalSection.
std::recursive_mutex* section_mutex(LPCRITICAL_SECTION s) { return static_cast<std::recursive_mutex*>(s->impl); }
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) { section->impl = new std::recursive_mutex; }

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  InitializeCriticalSection(section);
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { section_mutex(section)->lock(); }

// Also succeeds for a thread that already holds the section; each success needs its own
// LeaveCriticalSection.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return section_mutex(section)->try_lock() ? TRUE : FALSE; }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { section_mutex(section)->unlock(); }

// No thread may hold the section here, as destroying a locked mutex is undefined.
void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete section_mutex(section);
  section->impl = nullptr;
}
