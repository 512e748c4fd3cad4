#pragma once

#include <cstdint>

namespace engine {

class Audio;
class Log;

// The sound card, fed from the frame thread. SDL's queue holds what is still to be heard; each
// Pump hands it the stereo sound the world's audio mixed during the frame, so every sample of
// every voice reaches the speaker once, in order, whatever the frame times. The queue is kept
// short so a sound is heard within a few hundredths of a second of its start.
class SdlAudioDevice {
 public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Opens the default device for stereo floats at the rate it offers (48000 Hz asked for) and
  // has the audio mix for it from the next frame on. A device that cannot open writes one log
  // line and leaves the game silent: false then, and Pump does nothing.
  bool Open(Audio& audio, Log& log);
  // After each frame: queues what the frame mixed.
  void Pump(Audio& audio);
  void Close();

  bool isOpen() const { return device_ != 0; }
  int sampleRate() const { return sampleRate_; }

 private:
  std::uint32_t device_ = 0;
  int sampleRate_ = 0;
};

}  // namespace engine
