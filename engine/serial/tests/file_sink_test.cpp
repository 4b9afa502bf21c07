// The native file sink: bytes reach the file, and a file that cannot be
// created fails every write without throwing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/serial/archive.h"
#include "engine/serial/file_sink.h"

namespace fs = std::filesystem;

TEST(file_sink, writes_truncates_and_reports_failures) {
  // The process id keeps runs that overlap in separate folders.
  fs::path dir = fs::temp_directory_path() / ("zentavik_file_sink_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string file = (dir / "out.bin").string();
  std::wstring wfile(file.begin(), file.end());
  {
    // These 32 characters exceed the 28-byte header, so the size check below would notice a file
    // that was not truncated.
    std::ofstream(file) << "an older and much longer content";
  }
  {
    auto sink = trevlani::make_file_sink(wfile);
    ASSERT_TRUE(sink->is_open());
    // Taken before the move; it stays usable while the stream owns the sink.
    trevlani::file_sink* raw = sink.get();
    trevlani::output_stream out(std::move(sink));
    trevlani::oarchive archive(out);
    EXPECT_FALSE(out.failed());
    EXPECT_TRUE(raw->flush());
  }
  // The scope's end has closed the file, which holds 8 + 4 + 4 + 4 + 8 = 28 bytes.
  EXPECT_EQ(fs::file_size(file), trevlani::k_header_size);

  // CREATE_ALWAYS creates a file but not its folder, so the open fails.
  std::string missing = (dir / "none" / "out.bin").string();
  auto bad = trevlani::make_file_sink(std::wstring(missing.begin(), missing.end()));
  EXPECT_FALSE(bad->is_open());
  EXPECT_EQ(bad->last_error(), DWORD(ERROR_PATH_NOT_FOUND));
  trevlani::output_stream out(std::move(bad));
  EXPECT_EQ(out.write("abc", 3), 0u);
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(trevlani::file_error_text(ERROR_DISK_FULL), "disk full (112)");
  EXPECT_EQ(trevlani::file_error_text(999), "system error (999)");
  fs::remove_all(dir);
}
