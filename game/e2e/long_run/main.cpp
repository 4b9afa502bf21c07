// The long run: the scripted player plays the built game for an hour (or as
// long as asked) across levels, and every sample period the game's memory,
// its CPU time and the frames it presented are written down. At the end it
// prints the figures docs/long-run.md keeps: peak RSS, growth per hour and
// frames per CPU-second in the menu and in play.
//
//   zentavik_long_run [--minutes M] [--sample-seconds S] [--menu-minutes K]
//                     [--csv FILE] [--shots DIR]
//
// The first K minutes (default 3) the game stands in the menu (its welcome
// popup over the flying camera); then it plays from level 1.
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/e2e/game_pages.h"
#include "game/e2e/process_watch.h"
#include "game/e2e/scripted_player.h"
#include "game/testing/game_process.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;
using krel::testing::picture;

struct options {
  double minutes = 60;
  double sample_seconds = 60;
  double menu_minutes = 3;
  std::string csv = "long-run.csv";
  std::string shots;
};

bool parse(int argc, char** argv, options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--minutes" && has_value) o.minutes = std::atof(argv[++i]);
    else if (a == "--sample-seconds" && has_value) o.sample_seconds = std::atof(argv[++i]);
    else if (a == "--menu-minutes" && has_value) o.menu_minutes = std::atof(argv[++i]);
    else if (a == "--csv" && has_value) o.csv = argv[++i];
    else if (a == "--shots" && has_value) o.shots = argv[++i];
    else return false;
  }
  return o.minutes > 0 && o.sample_seconds > 0;
}

struct sample {
  double minute = 0;
  krel::e2e::process_figures figures;
  double cpu_in_period = 0;
  long frames = 0;
  std::string phase;
  int level = 0;
  int run = 0;
};

// Least-squares slope of resident size over time within one run, in MiB
// per hour, leaving out its first minutes (loading, first levels).
double growth_per_hour(const std::vector<sample>& samples, int run, double skip_minutes) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, first = -1;
  for (const sample& s : samples) {
    if (s.run != run) continue;
    if (first < 0) first = s.minute;
    if (s.minute - first < skip_minutes) continue;
    const double x = s.minute / 60.0, y = s.figures.rss_mib;
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double d = n * sxx - sx * sx;
  return n >= 2 && d > 0 ? (n * sxy - sx * sy) / d : 0.0;
}

class long_run {
 public:
  explicit long_run(const options& o) : options_(o), frames_(game_.display_name()) {}

  int run() {
    if (!game_.ready()) {
      std::fprintf(stderr, "long run: %s\n", game_.why_not().c_str());
      return 2;
    }
    // A copy of the run folder of its own: rebuilding the game during the
    // hour changes nothing under it.
    if (game_.use_own_run_folder().empty()) {
      std::fprintf(stderr, "long run: cannot copy the run folder\n");
      return 2;
    }
    start_ = clock_type::now();
    end_ = start_ + std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(options_.minutes * 60));
    csv_.open(options_.csv);
    csv_ << "minute,run,rss_mib,peak_rss_mib,cpu_seconds,frames,frames_per_cpu_second,phase,level\n";
    if (options_.menu_minutes > 0) {
      if (!start_game({"-window"})) return finish(2);
      phase_ = "menu";
      wait(std::chrono::milliseconds(long(options_.menu_minutes * 60000)));
      keep(game_.pixels(), "menu");
      take_sample(phase_);
      game_.kill_game();
    }
    while (clock_type::now() < end_) {
      if (!start_game({"-window", "-level_name", "level/Level01.lev"})) return finish(2);
      play_until_stuck();
      if (clock_type::now() >= end_) break;
      // The game ended, or the way back into play from the menu failed:
      // start it again (a new run in the figures).
      std::printf("long run: the game %s; starting it again\n", game_.running() ? "left play" : "ended");
      take_sample(phase_);
      game_.kill_game();
    }
    return finish(0);
  }

 private:
  bool start_game(const std::vector<std::string>& switches) {
    ++runs_;
    level_ = 1;
    highest_level_ = 1;
    last_hearts_ = 3;
    pages_in_a_row_ = 0;
    if (!game_.start(switches) || !game_.find_window()) {
      std::fprintf(stderr, "long run: the game did not open its window\n%s\n", game_.stderr_text().c_str());
      return false;
    }
    if (!frames_.attach()) {
      std::fprintf(stderr, "long run: cannot count frames (no DAMAGE extension?)\n");
      return false;
    }
    frames_seen_ = 0;
    pid_ = frames_.window_pid();
    if (pid_ <= 0) {
      std::fprintf(stderr, "long run: the window names no process\n");
      return false;
    }
    run_start_ = samples_.size();
    phase_ = "start";
    next_sample_ = clock_type::now();
    take_sample(phase_);
    wait_past_start_pictures();
    return true;
  }

  void play_until_stuck() {
    krel::e2e::scripted_player player(game_);
    if (!player.calibrate(120s)) {
      std::printf("long run: the bat did not show\n");
      return;
    }
    while (clock_type::now() < end_ && game_.running()) {
      phase_ = "play";
      auto last_bat = clock_type::now();
      bool stuck = false;
      const krel::e2e::play_report report = player.play(
          [&](const picture& p) {
            poll();
            const auto now = clock_type::now();
            if (krel::e2e::look_at_play(p).bat) {
              last_bat = now;
              if (!krel::e2e::shows_popup(p)) last_hearts_ = krel::e2e::hearts_shown(p);
            }
            stuck = now - last_bat > 15s;
            return stuck || krel::e2e::shows_statistics(p) || krel::e2e::shows_achievement_page(p) ||
                   krel::e2e::shows_popup(p) || now >= end_;
          },
          std::chrono::duration_cast<std::chrono::milliseconds>(end_ - clock_type::now()));
      if (!report.stopped || clock_type::now() >= end_) return;
      if (stuck) {
        // Out of lives the game went back to the menu: Start leads to the
        // level page, where the highest level reached is unlocked.
        keep(player.last_picture(), "menu_after_game_over_" + std::to_string(++games_over_));
        phase_ = "menu";
        if (!start_from_menu()) return;
        if (!player.calibrate(120s)) return;
        continue;
      }
      phase_ = "pages";
      picture p = player.last_picture();
      if (krel::e2e::shows_achievement_page(p)) {
        keep(p, "achievement_" + std::to_string(++achievement_pages_));
        krel::e2e::dismiss_achievements(game_);
        wait(2s);
        p = game_.pixels();
      }
      if (krel::e2e::shows_statistics(p)) {
        pages_in_a_row_ = 0;
        ++levels_cleared_;
        ++level_;
        highest_level_ = std::max(highest_level_, level_);
        keep(p, "statistics_" + std::to_string(levels_cleared_));
        // The rows come one a second; then OK.
        wait(5s);
        krel::e2e::click_until_gone(game_, 495, 502, krel::e2e::shows_statistics);
        wait(3s);
      } else if (last_hearts_ == 0) {
        // The last ball was lost: a new high score opens the menu on its
        // table (a dark panel, like the game's popups).
        keep(p, "menu_after_game_over_" + std::to_string(++games_over_));
        phase_ = "menu";
        if (!start_from_menu()) return;
        if (!player.calibrate(120s)) return;
      } else {
        // Another page: the return-to-menu question (NO stays in the
        // game), or the high-score table, left with Back in the corner.
        keep(p, "popup");
        // A page the player cannot leave: a new start is a new run.
        if (++pages_in_a_row_ > 20) {
          std::printf("long run: a page stays after %d attempts\n", pages_in_a_row_);
          pages_in_a_row_ = 0;
          return;
        }
        if (!krel::e2e::click_until_gone(game_, 614, 480, krel::e2e::shows_popup, 2))
          krel::e2e::click_until_gone(game_, 119, 709, krel::e2e::shows_popup, 2);
        wait(1s);
      }
    }
  }

  // From the menu: Start, then the level page's thumbnail of the
  // highest level reached (a profile that has played opens it at that
  // level's group of twenty), which starts it with three lives.
  bool start_from_menu() {
    // A new high score opens the menu on its table: Escape goes back to the
    // main page (and does nothing on the main page itself).
    wait(2s);
    game_.key(XK_Escape);
    wait(2s);
    game_.move_to_layout(510, 442);
    wait(700ms);
    game_.click();
    wait(3s);
    const int i = highest_level_ - 1;
    const int row = i % 20 / 5, column = i % 5;
    game_.move_to_layout(68 + 179 * column + 85, 62 + 140 * row + 63);
    wait(700ms);
    game_.click();
    level_ = highest_level_;
    last_hearts_ = 3;
    return game_.wait_for_picture(
        [&](const picture& p) {
          poll();
          return krel::e2e::hearts_shown(p) == 3;
        },
        60s);
  }

  void keep(const picture& p, const std::string& name) {
    if (!options_.shots.empty()) krel::testing::save_png(p, options_.shots + "/" + name + ".png");
  }

  void wait(std::chrono::milliseconds d) {
    const auto until = clock_type::now() + d;
    while (clock_type::now() < until) {
      poll();
      std::this_thread::sleep_for(50ms);
    }
  }

  void wait_past_start_pictures() {
    phase_ = "start";
    game_.wait_for_picture(
        [&](const picture& p) {
          poll();
          return krel::e2e::shows_start_pictures(p);
        },
        60s);
    for (int i = 0; i < 2; ++i) {
      game_.key(XK_Escape);
      wait(1500ms);
    }
  }

  void poll() {
    // Drained often: a backlog of a minute's damage reports is not always
    // delivered in full.
    frames_seen_ += frames_.take();
    if (clock_type::now() >= next_sample_) take_sample(phase_);
  }

  void take_sample(const std::string& phase) {
    const auto now = clock_type::now();
    next_sample_ = now + std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(options_.sample_seconds));
    const auto figures = krel::e2e::read_process_figures(pid_);
    if (!figures) return;
    sample s;
    s.minute = std::chrono::duration<double>(now - start_).count() / 60.0;
    s.figures = *figures;
    s.run = runs_;
    s.cpu_in_period = samples_.size() <= run_start_ ? 0 : figures->cpu_seconds - samples_.back().figures.cpu_seconds;
    s.frames = frames_seen_ + frames_.take();
    frames_seen_ = 0;
    s.phase = phase;
    s.level = level_;
    samples_.push_back(s);
    char line[256];
    std::snprintf(line, sizeof line, "%.2f,%d,%.1f,%.1f,%.2f,%ld,%.1f,%s,%d", s.minute, runs_, s.figures.rss_mib,
                  s.figures.peak_rss_mib, s.figures.cpu_seconds, s.frames,
                  s.cpu_in_period > 0 ? double(s.frames) / s.cpu_in_period : 0.0, s.phase.c_str(), s.level);
    csv_ << line << "\n";
    csv_.flush();
    std::printf("%s\n", line);
    std::fflush(stdout);
    if (samples_.size() % 10 == 0) keep(game_.pixels(), "minute_" + std::to_string(int(s.minute)));
  }

  int finish(int status) {
    take_sample(phase_);
    double peak = 0, cpu_play = 0, cpu_menu = 0;
    long frames_play = 0, frames_menu = 0;
    for (std::size_t i = 1; i < samples_.size(); ++i) {
      const sample& s = samples_[i];
      peak = std::max(peak, s.figures.peak_rss_mib);
      // A period counts for the phase it ended in.
      if (s.phase == "play") {
        cpu_play += s.cpu_in_period;
        frames_play += s.frames;
      } else if (s.phase == "menu") {
        cpu_menu += s.cpu_in_period;
        frames_menu += s.frames;
      }
    }
    const double minutes = samples_.empty() ? 0 : samples_.back().minute;
    // The longest run tells the growth.
    int longest = 0;
    double longest_minutes = -1;
    for (int r = 1; r <= runs_; ++r) {
      double first = -1, last = -1;
      for (const sample& s : samples_) {
        if (s.run != r) continue;
        if (first < 0) first = s.minute;
        last = s.minute;
      }
      if (first >= 0 && last - first > longest_minutes) {
        longest_minutes = last - first;
        longest = r;
      }
    }
    std::printf("\nlong run: %.1f minutes, %d game runs, %d levels cleared, %d games over, highest level %d\n",
                minutes, runs_, levels_cleared_, games_over_, highest_level_);
    std::printf("peak RSS: %.1f MiB\n", peak);
    std::printf("RSS growth: %.1f MiB per hour (run %d of %.1f minutes, after its first 5 minutes)\n",
                growth_per_hour(samples_, longest, 5), longest, longest_minutes);
    if (cpu_play > 0) std::printf("play: %.1f frames per CPU-second\n", double(frames_play) / cpu_play);
    if (cpu_menu > 0) std::printf("menu: %.1f frames per CPU-second\n", double(frames_menu) / cpu_menu);
    game_.kill_game();
    return status;
  }

  options options_;
  krel::testing::game_process game_;
  krel::e2e::frame_counter frames_;
  pid_t pid_ = -1;
  std::ofstream csv_;
  std::vector<sample> samples_;
  std::string phase_ = "start";
  int pages_in_a_row_ = 0;
  // Spare lives as the HUD showed them last in play (0: the last ball).
  int last_hearts_ = 3;
  int levels_cleared_ = 0;
  int level_ = 1, highest_level_ = 1;  // in play now, and the highest reached
  int games_over_ = 0;
  int achievement_pages_ = 0;
  long frames_seen_ = 0;  // since the last sample
  int runs_ = 0;
  std::size_t run_start_ = 0;  // the first sample of the current run
  clock_type::time_point start_, end_, next_sample_;
};

}  // namespace

int main(int argc, char** argv) {
  options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: zentavik_long_run [--minutes M] [--sample-seconds S] [--menu-minutes K] [--csv FILE] "
                 "[--shots DIR]\n");
    return 2;
  }
  long_run run(o);
  return run.run();
}
