#pragma once

#include <string>
#include <utility>

namespace engine {

// One bus of the mixer tree. Only the root has no parent.
class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, AudioMixerGroup* parent)
      : name_(std::move(name)), parent_(parent) {}

  // Attenuation in decibels; the mixer's snapshots write it while they transition.
  float volumeDb = 0.0f;
  // How far the mixer's ducking lowers the group now, in decibels, on top of its volume.
  float duckDb = 0.0f;

  const std::string& name() const { return name_; }
  AudioMixerGroup* parent() const { return parent_; }
  // Names from the root down, joined by '/', e.g. "Master/SFX/Footsteps".
  std::string path() const;
  // The gain of this group times the gains of all its ancestors.
  float EffectiveGain() const;

 private:
  std::string name_;
  AudioMixerGroup* parent_;
};

}  // namespace engine
