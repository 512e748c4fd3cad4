/*
 * Turns game time into whole device frames and gathers their samples in one block until it is
 * cleared.
 */
#include "engine/audio/AudioStream.h"

#include <cmath>

namespace engine {

void AudioStream::Open(int sampleRate) {
  sampleRate_ = sampleRate > 0 ? sampleRate : 0;
  seconds_ = 0.0;
  frames_ = 0;
  block_.clear();
  // Frame lengths vary by a frame or so; room for the longest block keeps mixing allocation-free.
  block_.reserve(static_cast<std::size_t>(kLongestBlockSeconds * sampleRate_) * 2);
}

void AudioStream::Close() {
  Open(0);
}

std::size_t AudioStream::FramesFor(double seconds) {
  if (!isOpen() || !(seconds > 0.0)) return 0;
  seconds_ += seconds;
  const auto total = static_cast<std::int64_t>(std::llround(seconds_ * sampleRate_));
  // At 1000 Hz, two steps of 1.6 ms give 2 frames and then 1, as the totals 1.6 and 3.2 round to 2
  // and 3.
  const std::int64_t frames = total - frames_;
  frames_ = total;
  return static_cast<std::size_t>(frames);
}

std::span<float> AudioStream::Extend(std::size_t frames) {
  const auto longest = static_cast<std::size_t>(kLongestBlockSeconds * sampleRate_) * 2;
  // The whole backlog goes, not just its oldest part.
  if (block_.size() + frames * 2 > longest) block_.clear();
  const std::size_t start = block_.size();
  block_.resize(start + frames * 2, 0.0f);
  // The span is valid only until the block is next resized or cleared.
  return std::span<float>(block_).subspan(start);
}

}  // namespace engine
