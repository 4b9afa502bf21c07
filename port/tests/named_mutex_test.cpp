// The named mutex across processes: the test binary runs itself as the
// second process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "port/src/win32/kernel/instance_channel.h"
#include "port/text.h"
#include "port/win32.h"

namespace {

const char* const child_env = "PORT_TEST_MUTEX_CHILD";

// Runs this binary with only the child test selected; returns its exit code.
int run_child(const std::string& name, const char* mode) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv(child_env, name.c_str(), 1);
    ::setenv("PORT_TEST_MUTEX_MODE", mode, 1);
    ::execl("/proc/self/exe", "port_tests", "--gtest_filter=named_mutex_child.run", nullptr);
    ::_exit(99);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// In the child: exit 10 when the name already exists, 11 when it is new;
// in "raise" mode, 20 when the parent's window was found and raised.
TEST(named_mutex_child, run) {
  const char* name = std::getenv(child_env);
  if (!name) GTEST_SKIP() << "runs only as the child of the named mutex tests";
  std::wstring wide = port::utf8_to_utf16(name);
  HANDLE m = CreateMutexW(nullptr, FALSE, wide.c_str());
  const bool exists = GetLastError() == ERROR_ALREADY_EXISTS;
  if (std::string(std::getenv("PORT_TEST_MUTEX_MODE")) == "raise") {
    HWND w = FindWindowW(nullptr, (wide + L" window").c_str());
    // Asking again finds the same stand-in, not a new one each time.
    const bool same = FindWindowW(nullptr, (wide + L" window").c_str()) == w;
    ::_exit(exists && w && same && SetForegroundWindow(w) ? 20 : 21);
  }
  if (m) CloseHandle(m);
  ::_exit(exists ? 10 : 11);
}

// Lock files stay after release (removing them would race with a new
// holder); the tests clear their own names away.
void remove_lock_file(const std::wstring& name) {
  const std::string folder = port::win32::instance_folder();
  if (!folder.empty()) ::unlink((folder + "/" + port::win32::instance_file_stem(name) + ".lock").c_str());
}

std::wstring unique_name() {
  return L"Global\\port-test-" + std::to_wstring(::getpid()) + L"-{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}";
}

TEST(named_mutex, a_second_process_sees_the_name_while_the_first_holds_it) {
  const std::wstring name = unique_name();
  const std::string narrow = port::utf16_to_utf8(name);
  EXPECT_EQ(run_child(narrow, "check"), 11);  // nobody holds it yet

  HANDLE m = CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(run_child(narrow, "check"), 10);

  // Within the process a second create shares the object.
  HANDLE again = CreateMutexW(nullptr, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(again, m);
  CloseHandle(again);
  EXPECT_EQ(run_child(narrow, "check"), 10);

  CloseHandle(m);
  EXPECT_EQ(run_child(narrow, "check"), 11);  // released with the last handle
  remove_lock_file(name);
}

LRESULT CALLBACK plain_proc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProcW(h, msg, w, l); }

TEST(named_mutex, another_process_finds_and_raises_the_holders_window) {
  const std::wstring name = unique_name() + L"-raise";
  HANDLE m = CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(m, nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = plain_proc;
  wc.lpszClassName = L"port-test-raise";
  ATOM atom = RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, L"port-test-raise", (name + L" window").c_str(), WS_CAPTION, 10, 10, 100, 80,
                              nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) {
    UnregisterClassW(MAKEINTATOM(atom), nullptr);
    CloseHandle(m);
    remove_lock_file(name);
    GTEST_SKIP() << "no display";
  }
  ShowWindow(hwnd, SW_SHOW);

  // The child blocks on our answers, so pump while it runs.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv(child_env, port::utf16_to_utf8(name).c_str(), 1);
    ::setenv("PORT_TEST_MUTEX_MODE", "raise", 1);
    ::execl("/proc/self/exe", "port_tests", "--gtest_filter=named_mutex_child.run", nullptr);
    ::_exit(99);
  }
  int status = 0;
  for (int i = 0; i < 1000; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    Sleep(5);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 20);
  DestroyWindow(hwnd);
  UnregisterClassW(MAKEINTATOM(atom), nullptr);
  CloseHandle(m);
  remove_lock_file(name);
}

}  // namespace
