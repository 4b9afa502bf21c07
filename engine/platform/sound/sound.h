#pragma once
// A sound the game plays: a short effect held whole in one buffer, a piece
// of music streamed through a ring buffer, or nothing at all. Volumes are
// attenuations in hundredths of a decibel (0 full, -10000 silent); the
// sound device adds its per-category offset.
namespace krel {

class sound {
 public:
  virtual ~sound() = default;
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual void pause(bool paused) = 0;
  virtual bool is_idle() = 0;
  virtual void restart() = 0;
  virtual void set_looping(bool looping) = 0;
  virtual int get_volume() = 0;
  virtual void set_volume(int volume) = 0;
  virtual void set_pan(int pan) = 0;
  virtual void set_frequency(int frequency) = 0;
  virtual bool is_playing() = 0;
  virtual int get_status() = 0;
};

// The sound of a machine without DirectSound: does nothing, keeps its volume.
class null_sound final : public sound {
 public:
  void play() override {}
  void stop() override {}
  void pause(bool) override {}
  bool is_idle() override { return false; }
  void restart() override {}
  void set_looping(bool) override {}
  int get_volume() override { return volume_; }
  void set_volume(int volume) override { volume_ = volume; }
  void set_pan(int) override {}
  void set_frequency(int) override {}
  bool is_playing() override { return false; }
  int get_status() override { return 0; }

 private:
  int volume_ = 0;
};

}  // namespace krel
