// Makes the game's sounds and music: sound_synth <sound folder> [names...].
// The effects go to <folder>/sound/<name>.wav (the game asks for
// "sound/<name>" in its sound folder) and the music to
// <folder>/music/<name>.ogg. Names, when given, limit the output to those.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "effects.h"
#include "music.h"
#include "writers.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: sound_synth <sound folder> [names...]\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = argv[1];
  const std::vector<std::string> only(argv + 2, argv + argc);
  auto wanted = [&](const std::string& name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  std::error_code ec;
  fs::create_directories(root / "sound", ec);
  fs::create_directories(root / "music", ec);
  if (ec) {
    std::cerr << "sound_synth: cannot create " << root << ": " << ec.message() << "\n";
    return 1;
  }
  // The pieces take the time: each renders and encodes on its own thread.
  std::atomic<bool> ok = true;
  std::vector<std::thread> workers;
  for (const auto& t : sound_synth::tunes()) {
    if (!wanted(t.name)) continue;
    workers.emplace_back([&ok, &root, &t] {
      try {
        if (!sound_synth::write_ogg((root / "music" / (t.name + ".ogg")).string(), sound_synth::render(t), 0.4f))
          ok = false;
      } catch (const std::exception& e) {
        std::cerr << "sound_synth: " << t.name << ": " << e.what() << "\n";
        ok = false;
      }
    });
  }
  for (const auto& e : sound_synth::effects())
    if (wanted(e.name) && !sound_synth::write_wave((root / "sound" / (e.name + ".wav")).string(), e.make())) ok = false;
  for (auto& w : workers) w.join();
  return ok ? 0 : 1;
}
