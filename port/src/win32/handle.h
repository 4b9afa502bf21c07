#pragma once
// Kernel handles: every HANDLE the layer gives out points at a kernel_object.
// CloseHandle drops one reference; duplicate handles share the object.
#include <atomic>

#include "port/win32/types.h"

namespace port::win32 {

struct kernel_object {
  virtual ~kernel_object() = default;
  std::atomic<int> refs{1};
};

inline HANDLE to_handle(kernel_object* o) { return static_cast<HANDLE>(o); }

// The object behind a handle, or null for null and INVALID_HANDLE_VALUE.
// Callers dynamic_cast to the kind they expect.
kernel_object* from_handle(HANDLE h);

template <class T>
T* handle_cast(HANDLE h) {
  return dynamic_cast<T*>(from_handle(h));
}

// Maps an errno value to the Win32 error code GetLastError reports.
DWORD win32_error_from_errno(int err);

}  // namespace port::win32
