#pragma once

#include <cstdint>
#include <glm/vec4.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace game {

// A forward declaration is enough, since MoveTo appears here only as the argument of a Ref.
class MoveTo;

// The interface layer of a level: the gut and clock gauges, the pause panel with its settings
// page, and the results panel with its medal.
class PauseMenu : public engine::Component {
 public:
  enum class FlowState : std::int32_t { Default = 0, GameOver = 1, Complete = 2 };
  friend constexpr int EnumValueCount(FlowState) { return 3; }
  // The text of the results panel that the game manager writes the skill coefficient into.
  static constexpr const char* kCoefficient = "Stats/Coefficient";

  FlowState state = FlowState::Default;
  bool isPaused = false;
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::GameObject> settings;
  engine::Ref<engine::Image> gut;
  engine::Ref<engine::Image> clock;
  engine::Ref<engine::GameObject> stats;
  // Seconds left before the results appear; UpdateResults uses it up in place.
  float latency = 2.0f;
  engine::Ref<engine::GameObject> fadeTemplate;
  engine::Asset<engine::Sprite> bronze;
  engine::Asset<engine::Sprite> silver;
  engine::Asset<engine::Sprite> gold;
  // True once a medal has been chosen.
  bool statFlag = false;

  static void Register();

  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void Needs(engine::SceneNeeds& needs) const;

  void SetClock(float value);
  void SetGut(float value);
  void SetClockColor(const glm::vec4& color);
  void Pause();
  void Resume();
  void Fade(float time);

 private:
  void SetPanelShown(bool shown);
  void UpdateResults();
  bool EscapePressed();
  void OnEscape();
  void SetStatImage();
  engine::Routine FadeHelper(engine::Ref<MoveTo> screen, float time);
};

}  // namespace game
