#include "engine/audio/AudioQueuePlan.h"

namespace engine {

AudioQueuePlan AudioQueuePlan::For(std::size_t queuedFrames, std::size_t blockFrames,
                                   int sampleRate) {
  const auto lead = static_cast<std::size_t>(kLeadSeconds * sampleRate);
  const auto most = static_cast<std::size_t>(kMostLeadSeconds * sampleRate);
  // A queue that still holds sound is left to play: silence in it would be a gap.
  if (queuedFrames > 0 && queuedFrames <= most) return {};
  const std::size_t room = most - lead;
  return {queuedFrames > 0, lead, blockFrames > room ? blockFrames - room : 0};
}

}  // namespace engine
