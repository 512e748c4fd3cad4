#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace game {

// A timeline that, once played, moves its object's animator through numbered stages, each of
// a set duration.
class TheaterScript : public engine::Component {
 public:
  // Seconds of each stage; a stage's entry counts down while it is timed.
  engine::List<float> durations;
  std::int32_t curStage = 0;
  bool pause = true;

  static void Register();
  // Refuses a timeline without stages, or one that starts at a stage it does not have.
  void CheckSettings() const;

  void Update() override;

  void Play();

 private:
  bool HasStage() const;
};

}  // namespace game
