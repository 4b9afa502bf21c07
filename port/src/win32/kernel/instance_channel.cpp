/*
 * Lets running instances of one user exchange a one-line request and a one-line reply over Unix
 * sockets. open_channel starts listening at a path, but clients are served only while
 * poll_channels runs: it accepts them, passes their line to the handler and sends back the answer.
 * On the other side, other_channels lists the sockets of other instances and channel_request asks
 * one of them. The listeners and the handler are shared between threads under channel_lock.
 */
#include "win32/kernel/instance_channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace port::win32 {
namespace {

std::mutex& channel_lock() {
  static std::mutex m;
  return m;
}
// Maps a socket path to its listening descriptor, which stays open until close_channel.
std::map<std::string, int>& channels() {
  static std::map<std::string, int> m;
  return m;
}
channel_handler& handler() {
  static channel_handler h;
  return h;
}

// An existing folder is accepted only if it passes the checks below. lstat makes a link fail the
// folder test, and no permission may be left for group or others: 0700 passes, while 0755 leaves
// 055 and fails.
bool private_folder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

bool fill_address(sockaddr_un& addr, const std::string& path) {
  // sun_path has a fixed size and must hold the terminator too, so a path of exactly that size is
  // refused.
  if (path.size() >= sizeof(addr.sun_path)) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Reads one line within the deadline; false on timeout or a closed peer.
bool read_line(int fd, std::string& line, int timeout_ms) {
  // One deadline covers the whole line, so a peer that sends byte by byte cannot extend it. The
  // steady clock is unaffected by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  line.clear();
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buf[256];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    line.append(buf, static_cast<std::size_t>(n));
    auto nl = line.find('\n');
    if (nl != std::string::npos) {
      // Whatever follows the newline is dropped, as a connection carries one line each way.
      line.resize(nl);
      return true;
    }
    // Limits the memory a peer can take up by never sending a newline.
    if (line.size() > 4096) return false;
  }
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the process.
    ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string instance_folder() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
    std::string path = std::string(xdg) + "/zentavik-win32";
    if (private_folder(path)) return path;
  }
  // The user id in the name keeps users apart in the shared folder. An empty result means neither
  // place was usable.
  std::string path = "/tmp/zentavik-win32-" + std::to_string(::getuid());
  if (private_folder(path)) return path;
  return {};
}

// Turns a name into one path component: L"Local\\App 1" gives "Local_App_1". A leading dot gets an
// underscore before it, so L".." becomes "_.." and cannot mean the parent folder.
std::string instance_file_stem(const std::wstring& name) {
  std::string out;
  for (wchar_t c : name) {
    bool keep = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
                c == L'_' || c == L'.' || c == L'{' || c == L'}';
    out.push_back(keep ? static_cast<char>(c) : '_');
  }
  if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
  return out;
}

bool open_channel(const std::string& path) {
  sockaddr_un addr;
  if (!fill_address(addr, path)) return false;
  // The listener is non-blocking so that accept4 in poll_channels returns at once when no client
  // waits.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  ::unlink(path.c_str());
  // bind fails if the path exists, so a socket file left by an earlier run has to be removed just
  // before. The caller must know that no live instance still uses the path.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  std::lock_guard<std::mutex> lock(channel_lock());
  channels()[path] = fd;
  return true;
}

void close_channel(const std::string& path) {
  std::lock_guard<std::mutex> lock(channel_lock());
  auto it = channels().find(path);
  if (it == channels().end()) return;
  ::close(it->second);
  ::unlink(path.c_str());
  channels().erase(it);
}

void set_channel_handler(channel_handler h) {
  std::lock_guard<std::mutex> lock(channel_lock());
  handler() = std::move(h);
}

void poll_channels() {
  std::vector<int> listeners;
  channel_handler h;
  {
    std::lock_guard<std::mutex> lock(channel_lock());
    if (channels().empty()) return;
    for (auto& [path, fd] : channels()) listeners.push_back(fd);
    // The handler is copied and the lock released before it runs, so it may itself call functions
    // that take channel_lock without a deadlock.
    h = handler();
  }
  for (int listener : listeners) {
    // At most 8 clients per listener are served in one call, so a steady stream of them cannot
    // keep the caller here.
    for (int rounds = 0; rounds < 8; ++rounds) {
      int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) break;
      // Only processes of this user can reach the private folder, and a
      // client gets at most 200 ms of our time.
      std::string request;
      if (read_line(client, request, 200)) {
        // Without a handler the answer is "none", so the client still gets a reply and need not
        // wait for its timeout.
        std::string reply = h ? h(request) : std::string("none");
        write_all(client, reply + "\n");
      }
      ::close(client);
    }
  }
}

std::vector<std::string> other_channels() {
  std::vector<std::string> out;
  std::string folder = instance_folder();
  if (folder.empty()) return out;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  std::vector<std::string> own;
  {
    std::lock_guard<std::mutex> lock(channel_lock());
    // Own sockets are left out, since asking oneself would mean waiting for a reply from the
    // waiting thread. The comparison is by text, so own paths must be built from instance_folder
    // in the same way.
    for (auto& [path, fd] : channels()) own.push_back(path);
  }
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    // The minimum of 6 demands a character before the suffix: "a.sock" counts, ".sock" does not.
    if (name.size() < 6 || name.compare(name.size() - 5, 5, ".sock") != 0) continue;
    std::string path = folder + "/" + name;
    if (std::find(own.begin(), own.end(), path) == own.end()) out.push_back(path);
  }
  ::closedir(dir);
  // readdir gives no fixed order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// timeout_ms limits only the wait for the reply, not connecting or sending. An empty reply line
// comes back as an empty string, distinct from nullopt for a failure.
std::optional<std::string> channel_request(const std::string& path, const std::string& request, int timeout_ms) {
  sockaddr_un addr;
  if (!fill_address(addr, path)) return std::nullopt;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> result;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && write_all(fd, request + "\n")) {
    std::string line;
    if (read_line(fd, line, timeout_ms)) result = line;
  }
  ::close(fd);
  return result;
}

}  // namespace port::win32
