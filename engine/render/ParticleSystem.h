#pragma once

#include "engine/core/Component.h"

namespace engine {

// A burst of particles. Plays for `duration` seconds of game time from the last Play, or until
// Stop when it loops; a pause (time scale 0) holds it where it is.
class ParticleSystem : public Component {
 public:
  float duration = 1.0f;
  bool loop = false;

  // Starts again from the beginning, also while playing.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds of game time since the last Play.
  double playTime() const;
  // How many times Play was called.
  int playCount() const { return playCount_; }

 private:
  double startTime_ = 0.0;
  bool playing_ = false;
  int playCount_ = 0;
};

}  // namespace engine
