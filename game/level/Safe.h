#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/render/Text.h"

namespace game {

// A keypad puzzle: while the player stands at the safe its close-up shows, typed digits go on
// its display, and three digits are checked against the code built into the safe. The right
// code opens it for good; a wrong one is shown in red for a moment and cleared.
class Safe : public engine::Component {
 public:
  engine::Ref<engine::GameObject> outline;
  float blinkTime = 0.5f;
  engine::EventList success;
  engine::List<engine::Asset<engine::AudioClip>> buttons;
  engine::Asset<engine::AudioClip> successSound;
  engine::Ref<engine::Text> text;
  std::string str;
  bool isInside = false;

  static void Register();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::BoxCollider& other) override;
  void OnTriggerExit(engine::BoxCollider& other) override;

 private:
  void CheckSettings() const;
  void Check(std::string rightAnswer);
  static int ReadNumeric(const std::string& typed);
  void Reset();
  engine::Routine CursorBlink();

  void Open();
  void Refuse();
  void ShowCloseUp(bool shown);
  void TintOutline(const glm::vec4& color);
  void SetDisplay(const std::string& shown);
  void PlayOneShot(const engine::Asset<engine::AudioClip>& clip);
  engine::Text* FindDisplay() const;
  engine::BoxCollider& Zone() const;

  engine::Ref<engine::AudioSource> source_;
};

}  // namespace game
