#include "engine/audio/AudioQueuePlan.h"

namespace engine {

AudioQueuePlan AudioQueuePlan::For(std::size_t queuedFrames, int sampleRate) {
  const auto lead = static_cast<std::size_t>(kLeadSeconds * sampleRate);
  const auto most = static_cast<std::size_t>(kMostLeadSeconds * sampleRate);
  // A queue that still holds sound is left to play: silence in it would be a gap.
  if (queuedFrames == 0) return {false, lead};
  if (queuedFrames > most) return {true, lead};
  return {};
}

}  // namespace engine
