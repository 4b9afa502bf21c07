// The slots play once per update, the last request of a frame winning.
#include "game/screens/game/switch_sound_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/sound/sound.h"

namespace krel::game {
namespace {

// Writes play and stop to a log shared between sounds, so a test can check their order across
// sounds. is_playing stays false whatever was called, so tests read the log, not the sound's
// state.
class recording_sound final : public sound {
 public:
  recording_sound(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void play() override { log_.push_back("play " + name_); }
  void stop() override { log_.push_back("stop " + name_); }
  void pause(bool) override {}
  bool is_idle() override { return false; }
  void restart() override {}
  void set_looping(bool) override {}
  int get_volume() override { return volume_; }
  void set_volume(int v) override { volume_ = v; }
  void set_pan(int) override {}
  void set_frequency(int) override {}
  bool is_playing() override { return false; }
  int get_status() override { return 0; }

 private:
  int volume_ = 0;
  std::string name_;
  std::vector<std::string>& log_;
};

struct sound_entries {
  // Declared first because the sounds bind a reference to it and members are initialised in
  // declaration order. The entries and handles below are likewise built from addresses of earlier
  // members, so keep this order.
  std::vector<std::string> log;
  recording_sound a{"a", log}, b{"b", log}, c{"c", log};
  resource_entry<sound> ea{{0, L"a"}, &a}, eb{{0, L"b"}, &b}, ec{{0, L"c"}, &c};
  sound_handle ha{&ea}, hb{&eb}, hc{&ec};
};

TEST(sound_slots, a_later_request_in_a_frame_replaces_an_earlier_and_plays_once) {
  sound_entries s;
  play::sound_slots slots;
  slots.queue(4, s.ha);
  slots.queue(4, s.hb);
  slots.queue(10, s.hc);
  switch_sound_slots(slots);
  // Sound a lost slot 4 to b before the update, so it leaves no entry at all. Each winner is
  // stopped before it plays, even on its first start.
  EXPECT_EQ(s.log, (std::vector<std::string>{"stop b", "play b", "stop c", "play c"}));
  s.log.clear();
  switch_sound_slots(slots);  // nothing new queued: nothing plays again
  EXPECT_TRUE(s.log.empty());
}

TEST(sound_slots, a_new_sound_stops_the_one_playing_in_its_slot_and_keeps_its_volume) {
  sound_entries s;
  s.a.set_volume(-300);
  play::sound_slots slots;
  slots.queue(4, s.hb);
  switch_sound_slots(slots);
  s.log.clear();
  slots.queue(4, s.ha);
  switch_sound_slots(slots);
  // b is stopped as the slot's previous sound, then a gets the usual stop before its own play.
  EXPECT_EQ(s.log, (std::vector<std::string>{"stop b", "stop a", "play a"}));
  EXPECT_EQ(s.a.get_volume(), -300);
  EXPECT_EQ(slots.slots()[4].playing, s.ha);
}

}  // namespace
}  // namespace krel::game
