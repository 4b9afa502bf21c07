/*
 * Writes the game state to disk and reads it back, turning each caught error into a log line and a
 * result. A save serializes into a temporary file, then flushes, closes and renames it; the first
 * step that fails ends the chain with path not yet replaced. A load reads straight into a state
 * that already holds defaults, then puts the values in range whatever the outcome. The two halves
 * meet in state.keep_unreadable_copy: a load that failed or ended early sets it, and the next save
 * must copy the old file aside before it may replace it.
 */
#include "game/state/state_file.h"

#include <exception>
#include <stdexcept>

#include "engine/core/log/log.h"
#include "engine/core/paths.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/serial/archive.h"
#include "engine/serial/block_input.h"
#include "game/state/state_archive.h"

namespace krel {

namespace {

void log_save_failure(const std::string& reason, const std::wstring& path) {
  KREL_LOG(log_error(), "Failed to write game state: " << reason << ", file: " << log_wide(path));
}

// Indexes profiles without a check, so it may run only after fix_active_index and with at least
// one profile.
void log_active_profile(const saved_state& state) {
  const profile& p = state.profiles[std::size_t(state.active_profile_index)];
  KREL_LOG(log_debug(), "Active profile. name: " << log_wide(p.name) << ", lives: " << p.lives
                                                 << ", current_level: " << p.current_level << ", max_level: "
                                                 << p.max_level[0] << "/" << p.max_level[1] << "/"
                                                 << p.max_level[2] << ", game_complete: " << p.game_complete
                                                 << ", game_interrupted: " << (p.game_interrupted ? 1 : 0)
                                                 << ", score: " << p.score);
}

}  // namespace

std::wstring state_temp_path(const std::wstring& path) { return path + L".tmp"; }

namespace {

constexpr int kept_unreadable_copies = 10;

// The first copy carries no number: n = 1 gives ".unreadable", n = 2 gives ".unreadable.2", the
// last is ".unreadable.10".
std::wstring unreadable_copy_name(const std::wstring& path, int n) {
  std::wstring name = path + L".unreadable";
  if (n > 1) name += L"." + std::to_wstring(n);
  return name;
}

// The last write time of an existing file, or nothing.
bool last_write_time(const std::wstring& path, ULONGLONG& time) {
  WIN32_FIND_DATAW data{};
  HANDLE h = FindFirstFileW(path.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  // The two 32-bit halves are joined so that times compare as one number: high 1, low 0 is later
  // than high 0, low 0xFFFFFFFF.
  time = (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return true;
}

}  // namespace

std::wstring keep_unreadable_copy(const std::wstring& path, DWORD& error) {
  error = ERROR_SUCCESS;
  // A free name first; once ten copies exist, the oldest gives way, so a
  // player with many damaged files still gets saves.
  int oldest = 1;
  // Starts at the largest value so that a real time is below it. If no time can be read, oldest
  // stays 1 and the unnumbered copy is the one replaced.
  ULONGLONG oldest_time = ~ULONGLONG(0);
  for (int n = 1; n <= kept_unreadable_copies; ++n) {
    const std::wstring target = unreadable_copy_name(path, n);
    // TRUE makes the copy fail on an existing target, so testing for a free name and taking it are
    // one step.
    if (CopyFileW(path.c_str(), target.c_str(), TRUE)) return target;
    error = GetLastError();
    // Only a taken name moves the search on. Another error, such as a full disk, would meet the
    // next name too, so it goes back to the caller in error.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return {};
    ULONGLONG t = 0;
    // The strict comparison keeps the lower number when two copies have equal times.
    if (last_write_time(target, t) && t < oldest_time) {
      oldest_time = t;
      oldest = n;
    }
  }
  const std::wstring target = unreadable_copy_name(path, oldest);
  if (CopyFileW(path.c_str(), target.c_str(), FALSE)) {
    // The loop left "file exists" in error, which must not outlive a successful copy.
    error = ERROR_SUCCESS;
    return target;
  }
  error = GetLastError();
  return {};
}

bool save_state_file(saved_state& state, const std::wstring& path) {
  return save_state_file(state, path, [](const std::wstring& p) { return trevlani::make_file_sink(p); });
}

// The state is not const because a save that has dealt with the unreadable file clears its flag.
bool save_state_file(saved_state& state, const std::wstring& path, const state_sink_factory& make_sink) {
  const std::wstring temp = state_temp_path(path);
  try {
    if (state.keep_unreadable_copy) {
      // The file this version could not read is about to be replaced: keep
      // it unless it has gone meanwhile.
      if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || last_error_not_missing()) {
        DWORD error = ERROR_SUCCESS;
        std::wstring copy = keep_unreadable_copy(path, error);
        if (copy.empty()) {
          log_save_failure("cannot keep a copy of the unreadable file: " + trevlani::file_error_text(error),
                           path);
          // The flag is still set here, so the next save tries the copy again and the unreadable
          // file is not replaced until one succeeds.
          return false;
        }
        KREL_LOG(log_warning(), "Unreadable game state kept as: " << log_wide(copy));
      }
      // Cleared before the write: if a later step fails, the next save does not make a second copy
      // of the same file.
      state.keep_unreadable_copy = false;
    }

    std::unique_ptr<trevlani::file_sink> owned = make_sink(temp);
    // The stream takes ownership below; this plain pointer still reaches flush, close and the
    // error code, but only inside the block where the stream lives.
    trevlani::file_sink* file = owned.get();
    if (!file || !file->is_open()) {
      log_save_failure("cannot create '" + to_narrow(temp) + "': " +
                           trevlani::file_error_text(file ? file->last_error() : ERROR_INVALID_HANDLE),
                       path);
      return false;
    }

    std::string failure;
    {
      trevlani::output_stream out(std::move(owned));
      trevlani::oarchive archive(out);
      write_saved_state(out, state);
      if (out.failed())
        failure = "writing '" + to_narrow(temp) + "' failed: " + trevlani::file_error_text(file->last_error());
      else if (!file->flush())
        failure = "flushing '" + to_narrow(temp) + "' failed: " + trevlani::file_error_text(file->last_error());
      else if (!file->close())
        failure = "closing '" + to_narrow(temp) + "' failed: " + trevlani::file_error_text(file->last_error());
    }  // the stream closes the file when it was not closed above

    // Runs after the block, when the temporary file is closed. The error text is built at once,
    // before DeleteFileW can change the last error.
    if (failure.empty() &&
        !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      failure = "replacing the file failed: " + trevlani::file_error_text(GetLastError());
    if (!failure.empty()) {
      DeleteFileW(temp.c_str());
      log_save_failure(failure, path);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    // The stream was destroyed while the exception unwound, so the file is no longer held open by
    // it.
    DeleteFileW(temp.c_str());
    log_save_failure(e.what(), path);
    return false;
  }
}

namespace {

enum class read_outcome { complete, ended_early, failed };

read_outcome read_state(saved_state& state, const std::wstring& path) {
  KREL_LOG(log_debug(), "reading archive '" << log_wide(path) << "'");
  try {
    data_blob_ptr blob = open_data_file(path, true);
    // Thrown only to reach the handler below, so a file that cannot be opened is logged and
    // reported like one that cannot be parsed.
    if (!blob || !blob->is_valid()) throw std::runtime_error("cannot open block input");
    trevlani::input_stream in(std::make_unique<trevlani::block_input>(std::move(blob)));
    trevlani::iarchive archive(in);
    read_saved_state(in, state);
    // Reading past the end does not throw here; a true at_end() after the last field is taken to
    // mean that the data ran out.
    return in.at_end() ? read_outcome::ended_early : read_outcome::complete;
  } catch (const std::exception& e) {
    KREL_LOG(log_error(), "failed to read archive '" << log_wide(path) << "': " << e.what());
    return read_outcome::failed;
  }
}

}  // namespace

bool read_state_archive(saved_state& state, const std::wstring& path) {
  return read_state(state, path) != read_outcome::failed;
}

void load_state_file(const std::wstring& path, saved_state& state) {
  switch (read_state(state, path)) {
    case read_outcome::complete:
      break;
    case read_outcome::ended_early:
      // Loads as far as it goes; the rest keeps its defaults. The next save
      // would destroy what is left of the file, so keep it too.
      KREL_LOG(log_warning(), "Game state ends early, missing fields keep their defaults: " << log_wide(path));
      state.keep_unreadable_copy = true;
      break;
    case read_outcome::failed:
      KREL_LOG(log_error(), "Failed to read game state: " << log_wide(path));
      state.keep_unreadable_copy = true;
      break;
  }
  // Needed after a failed read as well, since the fields read before the failure are already in
  // the state.
  clamp_loaded_state(state);
  fix_active_index(state);
  if (!state.profiles.empty()) log_active_profile(state);
}

}  // namespace krel
