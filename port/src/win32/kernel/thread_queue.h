#pragma once
// Per-thread message queues (posted messages and the quit flag).
#include <deque>
#include <memory>

#include "port/win32/messages.h"

namespace port::win32 {

struct thread_queue {
  std::deque<MSG> posted;
  bool quit_posted = false;
  int quit_code = 0;
};

// Thread ids are the layer's own (non-zero multiples of 4, as Win32 gives).
DWORD current_thread_id();
DWORD allocate_thread_id();
// Makes this thread the one with the given id (threads from CreateThread).
void adopt_thread_id(DWORD id);

// The calling thread's queue, made on first use.
std::shared_ptr<thread_queue> current_queue();
// Makes a queue for a thread that has not started yet.
std::shared_ptr<thread_queue> create_queue(DWORD thread_id);
void drop_queue(DWORD thread_id);

// Appends a message; false when the thread has no queue.
bool post_to_thread(DWORD thread_id, const MSG& msg);

// Puts a message ahead of everything queued (TranslateMessage's characters
// come before the input that followed their key).
bool post_front_to_thread(DWORD thread_id, const MSG& msg);

// Takes (or, without remove, copies) the first message that passes the
// filter; the quit flag yields WM_QUIT when nothing else does.
bool take_from_queue(thread_queue& q, MSG* out, HWND hwnd, UINT filter_min, UINT filter_max, bool remove);
// Whether a message waits (kernel_lock held).
bool queue_has_message(const thread_queue& q);

// Drops every message posted to hwnd (the window is gone).
void purge_window_messages(HWND hwnd);

}  // namespace port::win32
