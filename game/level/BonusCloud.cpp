/*
 * Shows a text that changes size and fades along a curve, then destroys its own object. Both entry
 * points find the label, play the clip and start the Disappearing routine, which works on the
 * label through the text reference that Label stores.
 */
#include "game/level/BonusCloud.h"

#include <algorithm>
#include <glm/common.hpp>
#include <stdexcept>

#include "engine/anim/CurveField.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/audio/AudioSystem.h"

namespace game {

void BonusCloud::Register() {
  engine::Registry::Get()
      .Register<BonusCloud>("BonusCloud")
      .Field("curve", &BonusCloud::curve)
      .Field("finalSize", &BonusCloud::finalSize)
      .Field("time", &BonusCloud::time)
      .Field("clip", &BonusCloud::clip)
      .Field("text", &BonusCloud::text)
      .Op("DEBUG_Disappear", &BonusCloud::DEBUG_Disappear);
}

void BonusCloud::Disappear(const std::string& s, const glm::vec4& c) {
  engine::Text& label = Label();
  PlayClip();
  // Set before the routine starts, because Disappearing takes its starting colour from the label.
  label.color = c;
  label.text = s;
  StartRoutine(Disappearing());
}

void BonusCloud::DEBUG_Disappear() {
  Label();
  PlayClip();
  StartRoutine(Disappearing());
}

// The label sits on the first child of the cloud's first child.
engine::Text& BonusCloud::Label() {
  const auto& children = gameObject().children();
  const engine::GameObject* inner = children.empty() || children.front()->children().empty()
                                        ? nullptr
                                        : children.front()->children().front().get();
  engine::Text* label = inner ? inner->GetComponent<engine::Text>() : nullptr;
  if (!label) throw std::runtime_error("the bonus cloud has no text on its first child's child");
  text = label->ref<engine::Text>();
  return *label;
}

void BonusCloud::PlayClip() const {
  if (!clip) return;
  AudioSystem::Get(world()).PlayClip(clip);
}

engine::Routine BonusCloud::Disappearing() {
  const glm::vec4 from = Label().color;
  const glm::vec4 to{from.r, from.g, from.b, 0.0f};
  // A cloud without a lifetime goes at once instead of dividing by zero.
  float i = time > 0.0f ? 0.0f : 1.0f;
  while (i < 1.0f) {
    // Clamped so that a curve overshooting 0 to 1 cannot push the size past finalSize or the alpha
    // below 0.
    const float k = std::clamp(curve.Evaluate(i), 0.0f, 1.0f);
    transform().SetLocalScale(glm::mix(glm::vec3(1.0f), glm::vec3(finalSize), k));
    if (!text) throw std::runtime_error("the bonus cloud's text is gone");
    text->color = glm::mix(from, to, k);
    // Progress is a share of the lifetime: with time 2 and frames of 0.5 seconds, i goes 0, 0.25,
    // 0.5, 0.75, and the cloud goes after four steps.
    i += world().clock().deltaTime() / time;
    co_await engine::NextFrame{};
  }
  world().Destroy(&gameObject());
}

}  // namespace game
