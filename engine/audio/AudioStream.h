#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// The block of stereo sound (interleaved left, right) a sound device has still to take, and how
// many frames each stretch of game time is worth at the device's rate. Frames are counted from
// the running total of time, so rounding never adds up to drift.
class AudioStream {
 public:
  // A device that stops taking the block loses it past this much, rather than the game growing
  // it for ever.
  static constexpr double kLongestBlockSeconds = 0.5;

  void Open(int sampleRate);
  void Close();
  bool isOpen() const { return sampleRate_ > 0; }
  int sampleRate() const { return sampleRate_; }

  // The frames the next stretch of time is worth.
  std::size_t FramesFor(double seconds);
  // Room for frames more at the end of the block, silent, for the voices to add into.
  std::span<float> Extend(std::size_t frames);
  std::span<const float> block() const { return block_; }
  void ClearBlock() { block_.clear(); }

 private:
  int sampleRate_ = 0;
  double seconds_ = 0.0;
  std::int64_t frames_ = 0;
  std::vector<float> block_;
};

}  // namespace engine
