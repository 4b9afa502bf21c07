// config.stream on disk: atomic saves, failures reported, unreadable files
// kept, and the per-user folder.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "byte_builder.h"
#include "engine/core/testing/log_capture.h"
#include "game/state/state_archive.h"
#include "game/state/state_file.h"
#include "game/state/state_location.h"

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;
using krel::saved_state;

namespace {

// A file that is missing or cannot be opened gives an empty vector, not an error. Comparing the
// result with non-empty expected bytes therefore also catches a file that has vanished.
bytes file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Stream buffer iterators pass each byte through unformatted, so bytes that look like spaces or
  // newlines are kept. The empty braces make the end-of-stream iterator.
  return bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, and an empty vector leaves a file of zero length. The stream closes
// on return, so the bytes can be read by the very next call.
void put_file(const fs::path& p, const bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// One byte becomes one wide character, which holds only while no character of the path takes
// several bytes.
std::wstring wide(const fs::path& p) {
  std::string s = p.string();
  return std::wstring(s.begin(), s.end());  // test folders are ASCII
}

// The default state decoded field by field without the serializer.
void expect_default_file(const bytes& b) {
  // The size adds up as 28 bytes of header, 20 up to and including the score count, ten scores of
  // 32 and 22 at the end. A score is 4 bytes, then a name of 4 + 10 * 2, then 4 more. ASSERT
  // leaves just this helper on a mismatch; the calling test goes on.
  ASSERT_EQ(b.size(), 390u);
  byte_reader r{b};
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "trevlani");
  // The first eight characters have no length in front of them, so they are compared as raw bytes
  // and the reader is moved past them by hand.
  r.pos = 8;
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_EQ(r.narrow(), "oarchive");
  EXPECT_EQ(r.i32(), 6);
  EXPECT_EQ(r.f32(), 1.0f);
  EXPECT_EQ(r.f32(), 1.0f);
  EXPECT_EQ(r.i32(), 0);
  // A different count would put every later read at the wrong offset, so the check stops here
  // instead of reporting a string of false mismatches.
  ASSERT_EQ(r.u32(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(r.i32(), 0);
    EXPECT_EQ(r.wide(), u"Ostravelle");
    // Scores fall in steps of 1000, from 10000 at i = 0 to 1000 at i = 9.
    EXPECT_EQ(r.i32(), 10000 - 1000 * i);
  }
  EXPECT_EQ(r.i32(), 0);
  // The profile count is zero, so no profile records come between it and the next value.
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_EQ(r.i32(), -1);
  EXPECT_EQ(r.u8(), 1);
  EXPECT_EQ(r.i32(), 1024);
  EXPECT_EQ(r.i32(), 768);
  EXPECT_EQ(r.u8(), 0);
}

// Accepts `limit` bytes in total, then accepts nothing (a full disk).
class failing_sink : public trevlani::file_sink {
 public:
  failing_sink(const std::wstring& path, std::size_t limit) : file_sink(path), limit_(limit) {}
  std::size_t write(const void* data, std::size_t count) override {
    // written_ stays at or below limit_, so the unsigned subtraction does not wrap. With a limit
    // of 27, 20 bytes already written and 16 asked for, n is 7.
    std::size_t n = std::min(count, limit_ - written_);
    if (n > 0) n = file_sink::write(data, n);
    written_ += n;
    // Noted on a short write only. The short count tells the caller that the write failed, and the
    // noted error supplies the reason that the test looks for in the log.
    if (n < count) note_error(ERROR_DISK_FULL);
    return n;
  }

 private:
  std::size_t limit_;
  std::size_t written_ = 0;
};

// Writes `limit` bytes, tells the parent through a pipe, then stalls.
class stalling_sink : public trevlani::file_sink {
 public:
  stalling_sink(const std::wstring& path, std::size_t limit, int fd) : file_sink(path), limit_(limit), fd_(fd) {}
  std::size_t write(const void* data, std::size_t count) override {
    // Tested before anything is written, so a call that would cross the limit is held back whole
    // and the file ends at the boundary of an earlier write. With a limit of 0 the first non-empty
    // write stalls.
    if (written_ + count > limit_) {
      char c = 'x';
      (void)!::write(fd_, &c, 1);
      // pause() returns after a handled signal, so it is repeated; the process stays inside the
      // save until it is killed.
      for (;;) pause();
    }
    written_ += count;
    return file_sink::write(data, count);
  }

 private:
  std::size_t limit_;
  int fd_;
  std::size_t written_ = 0;
};

// Gives each test an empty folder of its own. The process id and the test name are in the folder
// name, so test programs running side by side do not share files. path_ is only a name at first:
// no file is there until a test makes one.
class state_file : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("zentavik_state_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier run that was cut off may have left a folder of the same name, and its files would
    // change the results.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "config.stream";
  }
  void TearDown() override {
    // One test takes away write permission on the folder. Without it the entries inside could not
    // be deleted, so it is given back first, even when that test stopped half way.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  saved_state custom() const {
    saved_state s;
    krel::profile p;
    // Three wide characters: U+0416 and the two surrogate halves D83D and DE00. A round trip must
    // keep both halves as they are.
    p.name = L"\x0416\xD83D\xDE00";
    p.lives = 3;
    p.current_level = 4;
    s.profiles.push_back(p);
    s.active_profile_index = 0;
    s.music_volume = 0.5f;
    return s;
  }

  fs::path dir_;
  fs::path path_;
  log_capture log_;
};

}  // namespace

TEST_F(state_file, save_writes_the_default_file_and_loads_back) {
  saved_state s;
  ASSERT_TRUE(krel::save_state_file(s, wide(path_)));
  expect_default_file(file_bytes(path_));
  // The save goes through a temporary file beside the target, and success must not leave it
  // behind.
  EXPECT_FALSE(fs::exists(wide(path_) + L".tmp"));

  saved_state c = custom();
  ASSERT_TRUE(krel::save_state_file(c, wide(path_)));
  saved_state back;
  krel::load_state_file(wide(path_), back);
  EXPECT_TRUE(krel::same_stored_state(c, back));
  EXPECT_FALSE(back.keep_unreadable_copy);
  EXPECT_TRUE(log_.has("debug", "reading archive '"));
  EXPECT_TRUE(log_.has("debug", "Active profile. name: "));
  EXPECT_FALSE(log_.has("error", ""));
}

// A sink that gives out after any number of bytes never costs the old file.
TEST_F(state_file, failing_write_keeps_the_old_file) {
  saved_state old_state = custom();
  ASSERT_TRUE(krel::save_state_file(old_state, wide(path_)));
  const bytes old_bytes = file_bytes(path_);
  // The header takes 28 bytes, 8 + 4 + 4 + 12, so 27 stops one byte short of its end and 28
  // exactly on it. The last limit lets through more bytes than the old file holds.
  for (std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(27), std::size_t(28),
                            std::size_t(200), old_bytes.size() + 49}) {
    // Hides the fixture's log on purpose: with a new capture in each round, the check for exactly
    // one error line does not count earlier rounds.
    log_capture log;
    saved_state s;
    s.high_scores.resize(40);  // larger than every limit
    // The factory receives the path that the save wants to write and supplies the sink, which is
    // how the failure gets in without a real full disk.
    bool ok = krel::save_state_file(s, wide(path_), [limit](const std::wstring& p) {
      return std::make_unique<failing_sink>(p, limit);
    });
    EXPECT_FALSE(ok) << limit;
    EXPECT_EQ(file_bytes(path_), old_bytes) << limit;
    EXPECT_FALSE(fs::exists(wide(path_) + L".tmp")) << limit;
    auto lines = log.find("error", "Failed to write game state: ");
    ASSERT_EQ(lines.size(), 1u) << limit;
    EXPECT_NE(lines[0].find("disk full (112)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("config.stream"), std::string::npos) << lines[0];
  }
}

TEST_F(state_file, uncreatable_file_is_reported) {
  saved_state s;
  // The parent folder does not exist, and the save is expected to report that instead of creating
  // it.
  fs::path missing = dir_ / "no_such_folder" / "config.stream";
  EXPECT_FALSE(krel::save_state_file(s, wide(missing)));
  auto lines = log_.find("error", "Failed to write game state: cannot create ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("folder not found"), std::string::npos) << lines[0];

  if (::geteuid() != 0) {  // root writes anywhere
    ASSERT_TRUE(krel::save_state_file(s, wide(path_)));
    // Creating or renaming a file needs write permission on its folder, so the save fails although
    // config.stream itself may still be writable. The check below shows that the old content was
    // not overwritten in place.
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
    s.music_volume = 0.1f;
    EXPECT_FALSE(krel::save_state_file(s, wide(path_)));
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
    expect_default_file(file_bytes(path_));
    EXPECT_TRUE(log_.has("error", "access denied"));
  }
}

// A process killed in the middle of a save leaves the previous file whole.
TEST_F(state_file, killed_during_save_keeps_the_old_file) {
  saved_state old_state = custom();
  ASSERT_TRUE(krel::save_state_file(old_state, wide(path_)));
  const bytes old_bytes = file_bytes(path_);
  for (std::size_t limit : {std::size_t(0), std::size_t(100), std::size_t(300)}) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      saved_state s;
      // The default table has ten scores, so twenty are added. Each takes 4 + (4 + 12 * 2) + 4 =
      // 36 bytes, 720 together, which puts the file well past the largest limit and makes sure
      // that the sink stalls.
      s.high_scores.resize(30, {L"longer table", 5});
      krel::save_state_file(s, wide(path_), [&](const std::wstring& p) {
        return std::make_unique<stalling_sink>(p, limit, fds[1]);
      });
      ::_exit(3);  // not reached: the sink stalls
    }
    ::close(fds[1]);
    char c = 0;
    // Blocks until the child is stalled in the middle of its save, so the kill cannot come too
    // early. The parent has closed its own write end; if the child exits without reporting, read
    // returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Shows that the child died from the signal while stalled, and did not finish the save and
    // exit with 3.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(file_bytes(path_), old_bytes) << limit;
    saved_state back;
    krel::load_state_file(wide(path_), back);
    EXPECT_TRUE(krel::same_stored_state(old_state, back));
  }
  // The next save replaces the left-over temporary file.
  saved_state fresh;
  EXPECT_TRUE(krel::save_state_file(fresh, wide(path_)));
  expect_default_file(file_bytes(path_));
  EXPECT_FALSE(fs::exists(wide(path_) + L".tmp"));
}

// A file this version cannot read is partly loaded, as before, and a copy of
// it is kept before the first save replaces it.
TEST_F(state_file, unreadable_file_is_kept_before_the_first_save) {
  byte_builder newer;
  newer.header().i32(6).f32(0.25f).f32(0.5f).i32(0).u32(1).i32(0).wide(u"Ada").i32(777);
  newer.i32(0).u32(1).i32(5);  // a profile of version 5, then its fields
  // Filler, so that reading fails on the profile version and not on an early end of the file.
  for (int i = 0; i < 20; ++i) newer.i32(1);
  put_file(path_, newer.b);

  saved_state s;
  krel::load_state_file(wide(path_), s);
  // Values read before the failure stay in the state: the volume and the score come ahead of the
  // profile that cannot be read.
  EXPECT_EQ(s.sound_volume, 0.25f);
  ASSERT_EQ(s.high_scores.size(), 1u);
  EXPECT_EQ(s.high_scores[0].score, 777);
  // The load only sets this flag. The copy is made by the next save that is given the same state,
  // so the flag has to travel with it.
  EXPECT_TRUE(s.keep_unreadable_copy);
  EXPECT_TRUE(log_.has("error", "failed to read archive '" + path_.string() +
                                    "': version_error: unsupported version"));
  EXPECT_TRUE(log_.has("error", "Failed to read game state: " + path_.string()));

  ASSERT_TRUE(krel::save_state_file(s, wide(path_)));
  EXPECT_EQ(file_bytes(path_.string() + ".unreadable"), newer.b);
  EXPECT_TRUE(log_.has("warning", "Unreadable game state kept as: " + path_.string() + ".unreadable"));
  // The save clears the flag in the caller's state, which is why the later save makes no second
  // copy.
  EXPECT_FALSE(s.keep_unreadable_copy);
  saved_state back;
  krel::load_state_file(wide(path_), back);
  EXPECT_TRUE(krel::same_stored_state(s, back));

  // Later saves make no more copies; a second damaged file gets a new name.
  ASSERT_TRUE(krel::save_state_file(s, wide(path_)));
  EXPECT_FALSE(fs::exists(path_.string() + ".unreadable.2"));
  put_file(path_, {1, 2, 3});  // cut short: loads as defaults, but is kept
  saved_state t;
  krel::load_state_file(wide(path_), t);
  EXPECT_TRUE(krel::same_stored_state(t, saved_state()));
  EXPECT_TRUE(log_.has("warning", "Game state ends early"));
  ASSERT_TRUE(t.keep_unreadable_copy);
  ASSERT_TRUE(krel::save_state_file(t, wide(path_)));
  // The first copy is left alone, and the second damaged file takes the next free name.
  EXPECT_EQ(file_bytes(path_.string() + ".unreadable"), newer.b);
  EXPECT_EQ(file_bytes(path_.string() + ".unreadable.2"), (bytes{1, 2, 3}));
}

TEST_F(state_file, empty_file_cannot_be_opened) {
  // A file of zero length counts as unreadable, not as missing: the state keeps its defaults, but
  // the flag is set.
  put_file(path_, {});
  saved_state s;
  krel::load_state_file(wide(path_), s);
  EXPECT_TRUE(log_.has("error", "': cannot open block input"));
  EXPECT_TRUE(krel::same_stored_state(s, saved_state()));
  EXPECT_TRUE(s.keep_unreadable_copy);
}

TEST_F(state_file, loaded_values_are_clamped_and_index_fixed) {
  saved_state s = custom();
  s.sound_volume = 3.0f;
  s.profiles[0].difficulty = 7;
  // Passing an element of the same vector is allowed; push_back copies it correctly even when the
  // storage moves.
  s.profiles.push_back(s.profiles[0]);
  s.active_profile_index = 9;
  ASSERT_TRUE(krel::save_state_file(s, wide(path_)));
  saved_state back;
  krel::load_state_file(wide(path_), back);
  // Out-of-range values come back at the nearest allowed one: volume 3.0 as 1.0, difficulty 7 as
  // 2, and index 9 with two profiles as 1, the last of them.
  EXPECT_EQ(back.sound_volume, 1.0f);
  EXPECT_EQ(back.profiles[0].difficulty, 2);
  EXPECT_EQ(back.active_profile_index, 1);
}

TEST_F(state_file, missing_file_is_not_loaded) {
  saved_state s;
  EXPECT_FALSE(krel::state_file_present(wide(path_)));
  krel::load_state_if_present(wide(path_), s);
  EXPECT_FALSE(log_.has("debug", "reading archive"));
  fs::create_directory(path_);
  EXPECT_FALSE(krel::state_file_present(wide(path_)));
  fs::remove(path_);
  // One meaningless byte is enough to count as present; the check looks at the kind of file, not
  // at its content.
  put_file(path_, {0});
  EXPECT_TRUE(krel::state_file_present(wide(path_)));
}

// A fresh start with no config.stream and a normal exit leave the default
// 390-byte file in $XDG_DATA_HOME/Quorin/Zentavik/.
TEST_F(state_file, fresh_start_and_exit_in_the_per_user_folder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards old is used only to
  // tell an unset variable from an empty one.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", (dir_ / "data home").c_str(), 1);
  krel::state_location where = krel::prepare_state_location(L"/opt/zentavik/zentavik");
  EXPECT_EQ(where.appdata, wide(dir_ / "data home") + L"/");
  EXPECT_EQ(where.config_path, wide(dir_ / "data home") + L"/Quorin/Zentavik/config.stream");
  EXPECT_TRUE(fs::is_directory(dir_ / "data home" / "Quorin" / "Zentavik"));
  EXPECT_TRUE(log_.has("game", "Application data directory: " + (dir_ / "data home").string() + "/"));

  saved_state s;
  krel::load_state_if_present(where.config_path, s);
  ASSERT_TRUE(krel::save_state_file(s, where.config_path));
  expect_default_file(file_bytes(dir_ / "data home" / "Quorin" / "Zentavik" / "config.stream"));

  // No per-user folder to be had: the folder goes beside the executable.
  put_file(dir_ / "not a folder", {0});
  ::setenv("XDG_DATA_HOME", (dir_ / "not a folder").c_str(), 1);
  // XDG_DATA_HOME now names a regular file, so no folder can be made under it. The bin folder does
  // not exist either and has to be created along the way.
  krel::state_location beside = krel::prepare_state_location(wide(dir_ / "bin" / "zentavik"));
  EXPECT_EQ(beside.config_path, wide(dir_ / "bin") + L"/Quorin/Zentavik/config.stream");
  EXPECT_TRUE(fs::is_directory(dir_ / "bin" / "Quorin" / "Zentavik"));

  // A folder that cannot be made is logged and start-up goes on.
  ::setenv("XDG_DATA_HOME", (dir_ / "data home").c_str(), 1);
  // A regular file stands where the first folder of the relative path should go, so creating the
  // directories fails.
  put_file(dir_ / "data home" / "blocked", {0});
  krel::state_location blocked = krel::prepare_state_location(L"/x/zentavik", L"blocked/Zentavik/");
  EXPECT_TRUE(log_.has("game", "Failed to create directories: " + (dir_ / "data home").string() +
                                   "/blocked/Zentavik/"));

  // The environment belongs to the whole process, so later tests would otherwise see this folder.
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

// Only a regular file is read as the game state: a folder, a pipe or a link
// to an endless device is reported, never opened or copied, and the next
// save puts a real file in its place where it can.
TEST_F(state_file, what_is_not_a_regular_file_is_never_read_or_copied) {
  struct row {
    const char* what;
    void (*make)(const fs::path&);
    // Whether a save can put a regular file at the path. A rename can replace a pipe or a link,
    // but not a folder.
    bool save_replaces;
  };
  const row rows[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, false},
      {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
      {"link to the zero device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    r.make(path_);
    const std::string line = "Game state is not a regular file, not read: " + path_.string();
    // The rows share one log and one path, so the message text is the same each time. Only a
    // growing count shows that this row logged it too.
    const std::size_t lines_before = log_.find("error", line).size();
    // Starts from values other than the defaults, so a load that wrongly reset the state would
    // show.
    saved_state s = custom();
    EXPECT_FALSE(krel::state_file_present(wide(path_)));
    krel::load_state_if_present(wide(path_), s);  // returns at once, even for a pipe
    EXPECT_TRUE(krel::same_stored_state(s, custom()));
    EXPECT_GT(log_.find("error", line).size(), lines_before);
    EXPECT_FALSE(s.keep_unreadable_copy);
    EXPECT_EQ(krel::save_state_file(s, wide(path_)), r.save_replaces);
    EXPECT_FALSE(fs::exists(path_.string() + ".unreadable"));
    if (r.save_replaces) {
      // symlink_status does not follow links, so a link that merely leads to a regular file would
      // fail here.
      ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(path_)));
      saved_state back;
      krel::load_state_file(wide(path_), back);
      EXPECT_TRUE(krel::same_stored_state(s, back));
    }
    // Removes a link itself and not the device behind it, which clears the path for the next row.
    fs::remove_all(path_);
    fs::remove(path_.string() + ".tmp");
  }
}

// Ten copies of unreadable files are kept; the eleventh replaces the oldest
// and the save goes on.
TEST_F(state_file, unreadable_copies_keep_the_newest_ten) {
  // The first copy has no number: 1 gives ".unreadable" and 2 gives ".unreadable.2".
  const auto copy_name = [&](int n) { return path_.string() + ".unreadable" + (n > 1 ? "." + std::to_string(n) : ""); };
  const auto now = fs::file_time_type::clock::now();
  // Each copy holds its own number, so a replaced one can be recognised. Ages run from 9 hours for
  // copy 1 down to 0 for copy 10, except copy 4 at 100 hours; the order of replacement is thus 4,
  // then 1.
  for (int n = 1; n <= 10; ++n) {
    put_file(copy_name(n), bytes{std::uint8_t(n)});
    // Copy 4 is the oldest.
    fs::last_write_time(copy_name(n), now - std::chrono::hours(n == 4 ? 100 : 10 - n));
  }
  // The copy written in the first round is now the newest, so the second round must pass over 4
  // and take 1. The last byte tells the two rounds apart.
  for (int round = 0; round < 2; ++round) {
    put_file(path_, {9, 9, std::uint8_t(round)});
    saved_state s;
    krel::load_state_file(wide(path_), s);
    ASSERT_TRUE(s.keep_unreadable_copy);
    ASSERT_TRUE(krel::save_state_file(s, wide(path_)));
  }
  EXPECT_EQ(file_bytes(copy_name(4)), (bytes{9, 9, 0}));  // the oldest went first
  EXPECT_EQ(file_bytes(copy_name(1)), (bytes{9, 9, 1}));  // then the next oldest
  for (int n : {2, 3, 5, 10}) EXPECT_EQ(file_bytes(copy_name(n)), (bytes{std::uint8_t(n)})) << n;
  EXPECT_FALSE(fs::exists(copy_name(11)));
}
