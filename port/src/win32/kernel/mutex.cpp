// Mutexes. Ownership (waits, ReleaseMutex) is process-local; a named mutex
// also stands for a lock file so that the name exists across processes: the
// first creator holds the flock, and while it holds it every later create
// of the name reports ERROR_ALREADY_EXISTS.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "port/win32/kernel.h"
#include "win32/kernel/instance_channel.h"
#include "win32/kernel/thread_queue.h"
#include "win32/kernel/wait.h"

namespace port::win32 {
namespace {

struct mutex_object;
std::map<std::wstring, mutex_object*>& named_mutexes() {
  static std::map<std::wstring, mutex_object*> m;
  return m;
}

struct mutex_object : waitable {
  DWORD owner = 0;
  int count = 0;
  std::wstring name;
  int lock_fd = -1;
  std::string socket_path;

  bool ready(DWORD thread_id) const override { return owner == 0 || owner == thread_id; }
  void take(DWORD thread_id) override {
    owner = thread_id;
    ++count;
  }
  ~mutex_object() override {
    if (!socket_path.empty()) close_channel(socket_path);
    if (lock_fd >= 0) ::close(lock_fd);  // drops the flock
    if (!name.empty()) {
      std::lock_guard<std::mutex> lock(kernel_lock());
      auto it = named_mutexes().find(name);
      if (it != named_mutexes().end() && it->second == this) named_mutexes().erase(it);
    }
  }
};

// Takes the name's lock file. Returns 1 when we hold it now, 0 when another
// process does, -1 when no lock file can be used.
int take_lock_file(mutex_object& m) {
  std::string folder = instance_folder();
  if (folder.empty()) return -1;
  std::string stem = folder + "/" + instance_file_stem(m.name);
  int fd = ::open((stem + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? 0 : -1;
  }
  m.lock_fd = fd;
  if (open_channel(stem + ".sock")) m.socket_path = stem + ".sock";
  return 1;
}

}  // namespace
}  // namespace port::win32

using port::win32::mutex_object;

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCWSTR name) {
  const DWORD me = port::win32::current_thread_id();
  const bool named = name && *name;
  if (named) {
    std::lock_guard<std::mutex> lock(port::win32::kernel_lock());
    auto& map = port::win32::named_mutexes();
    auto it = map.find(name);
    if (it != map.end() && it->second->refs.load() > 0) {
      it->second->refs.fetch_add(1);
      SetLastError(ERROR_ALREADY_EXISTS);
      return port::win32::to_handle(it->second);
    }
  }
  auto* m = new mutex_object;
  bool exists_elsewhere = false;
  if (named) {
    m->name = name;
    int held = port::win32::take_lock_file(*m);
    if (held < 0) {
      delete m;
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    exists_elsewhere = held == 0;
    std::lock_guard<std::mutex> lock(port::win32::kernel_lock());
    port::win32::named_mutexes()[m->name] = m;
  }
  if (initial_owner && !exists_elsewhere) {
    std::lock_guard<std::mutex> lock(port::win32::kernel_lock());
    m->take(me);
  }
  SetLastError(exists_elsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return port::win32::to_handle(m);
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto* m = port::win32::handle_cast<mutex_object>(mutex);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(port::win32::kernel_lock());
    if (m->owner != port::win32::current_thread_id() || m->count == 0) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    if (--m->count == 0) m->owner = 0;
  }
  port::win32::kernel_notify();
  return TRUE;
}
