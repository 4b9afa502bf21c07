/*
 * Opens a level through the virtual file system and decodes it with read_level_data, either
 * throwing on failure (load_level_file) or wrapping that same call to log the reason and return
 * false (read_level_archive).
 */
#include "game/level/level_file.h"

#include <stdexcept>

#include "engine/core/log/log.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/serial/archive.h"
#include "engine/serial/block_input.h"
#include "game/level/level_reader.h"

namespace krel {

void load_level_file(level_data& out, const std::wstring& path) {
  data_blob_ptr blob = open_data_file(path, false);
  if (!blob || !blob->is_valid()) throw std::runtime_error("cannot open block input");
  // The stream takes over the blob and the archive works on the stream, so in has to be declared
  // first: locals are destroyed in reverse order.
  trevlani::input_stream in(std::make_unique<trevlani::block_input>(std::move(blob)));
  trevlani::iarchive archive(in);
  read_level_data(archive, out);
}

bool read_level_archive(level_data& out, const std::wstring& path) {
  KREL_LOG(log_debug(), "reading archive '" << log_wide(path) << "'");
  try {
    load_level_file(out, path);
    return true;
  } catch (const std::exception& e) {
    KREL_LOG(log_error(), "failed to read archive '" << log_wide(path) << "': " << e.what());
    return false;
  }
}

}  // namespace krel
