#pragma once

#include <cstddef>

namespace engine {

// What a sound device's queue needs before a frame's block of sound joins it. The queue must
// last until the next frame's block arrives, yet stay short, since a sound started in a frame
// is heard only after everything queued before it. A queue that ran dry (a stall) starts again
// from the lead, and of a block longer than a frame should be only its end is kept: the rest
// belongs to time the device has already spent in silence.
struct AudioQueuePlan {
  // The queue wanted ahead of a block once it had run dry.
  static constexpr double kLeadSeconds = 0.015;
  // More than this ahead is dropped: the game's clock has run ahead of the device's.
  static constexpr double kMostLeadSeconds = 0.035;

  bool clear = false;       // drop what is queued before adding
  std::size_t silence = 0;  // frames of silence to queue before the block
  std::size_t skip = 0;     // frames at the block's start to leave out

  static AudioQueuePlan For(std::size_t queuedFrames, std::size_t blockFrames, int sampleRate);
};

}  // namespace engine
