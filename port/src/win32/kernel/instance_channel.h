#pragma once
// How processes of one user reach each other for the named mutexes: lock
// files and UNIX sockets in one private folder. The holder of a named mutex
// listens on a socket beside its lock file; the window thread's pump
// answers one-line requests ("find ...", "raise ...") through a handler the
// window layer installs.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace port::win32 {

// $XDG_RUNTIME_DIR/zentavik-win32, else /tmp/zentavik-win32-<uid>; made
// with mode 0700 and checked to be ours. Empty when neither works.
std::string instance_folder();
// A mutex name as a file name: characters other than letters, digits and
// "-_.{}" become '_'.
std::string instance_file_stem(const std::wstring& name);

// Starts listening on path (a stale socket there is replaced; the caller
// holds the lock file). Returns false when the socket cannot be made.
bool open_channel(const std::string& path);
void close_channel(const std::string& path);

// Answers a request line (without its newline) with a reply line.
using channel_handler = std::function<std::string(const std::string& request)>;
void set_channel_handler(channel_handler handler);
// Accepts and answers what is waiting, without blocking for long.
void poll_channels();

// The sockets of other processes in the folder.
std::vector<std::string> other_channels();
// Sends one request and waits up to timeout_ms for the reply line.
std::optional<std::string> channel_request(const std::string& path, const std::string& request, int timeout_ms);

}  // namespace port::win32
