/*
 * Builds a group's path and overall gain by following parent links to the root.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/Decibels.h"

namespace engine {

std::string AudioMixerGroup::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

float AudioMixerGroup::EffectiveGain() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* group = this; group; group = group->parent_) {
    // One silent ancestor makes the whole product 0.
    gain *= DbToGain(group->volumeDb + group->duckDb);
  }
  return gain;
}

}  // namespace engine
