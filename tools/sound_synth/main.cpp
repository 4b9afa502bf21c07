// Makes the game's sounds and music: sound_synth <sound folder>. The effects
// go to <folder>/sound/<name>.wav (the game asks for "sound/<name>" in its
// sound folder) and the music to <folder>/music/<name>.ogg.
#include <filesystem>
#include <iostream>

#include "effects.h"
#include "music.h"
#include "writers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sound_synth <sound folder>\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = argv[1];
  std::error_code ec;
  fs::create_directories(root / "sound", ec);
  fs::create_directories(root / "music", ec);
  if (ec) {
    std::cerr << "sound_synth: cannot create " << root << ": " << ec.message() << "\n";
    return 1;
  }
  for (const auto& e : sound_synth::effects())
    if (!sound_synth::write_wave((root / "sound" / (e.name + ".wav")).string(), e.make())) return 1;
  for (const auto& t : sound_synth::tunes())
    if (!sound_synth::write_ogg((root / "music" / (t.name + ".ogg")).string(), sound_synth::render(t), 0.45f))
      return 1;
  return 0;
}
