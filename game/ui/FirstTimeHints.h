#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class SceneNeeds;
}

namespace game {

// Short hints for a first-timer, each shown once in a level: the controls of the device in use
// at the start, then what to do the first time a skillcheck and the toilet bar appear. The hints
// are the children "Controls", "Skillcheck" and "ToiletBar", each with a child per device
// ("Keyboard", "Gamepad", "Touch") that carries its text; only the one for the device in use
// is shown. A level switches the hints on with `showHints`.
class FirstTimeHints : public engine::Component {
 public:
  bool showHints = false;
  // Seconds of game time the controls and the two explanations stay on screen.
  float controlsTime = 6.0f;
  float hintTime = 4.0f;
  // The name of a skillcheck on screen: the copy of the level's template.
  std::string skillcheckCopy = "Skillcheck(Clone)";
  bool skillcheckExplained = false;
  bool toiletBarExplained = false;

  static void Register();

  void Start() override;
  void Update() override;
  void Needs(engine::SceneNeeds& needs) const;

 private:
  void Show(const char* hint, float seconds);
  void ShowDevice();
  void Hide();

  engine::Ref<engine::GameObject> shown_;
  float timeLeft_ = 0.0f;
};

}  // namespace game
