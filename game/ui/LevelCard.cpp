/*
 * Sets the look of a level card each time it is enabled, from two separate questions. Whether the
 * world has the card's scene decides the button, the tint, the lock and the figures. Whether the
 * save record holds a time above 0 decides between results and dashes.
 */
#include "game/ui/LevelCard.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "game/core/GameManager.h"
#include "game/ui/Button.h"

namespace game {

namespace {

// Raises an error that names the part when its reference is empty.
void Show(const engine::Ref<engine::GameObject>& object, bool shown, const char* what) {
  if (!object) throw std::runtime_error(fmt::format("the level card has no {}", what));
  object->SetActive(shown);
}

}  // namespace

void LevelCard::Register() {
  engine::Registry::Get()
      .Register<LevelCard>("LevelCard")
      .Field("scene", &LevelCard::scene)
      .Field("timeField", &LevelCard::timeField)
      .Field("figures", &LevelCard::figures)
      .Field("results", &LevelCard::results)
      .Field("dashes", &LevelCard::dashes)
      .Field("locked", &LevelCard::locked)
      .Field("lockedTint", &LevelCard::lockedTint)
      .Check(&LevelCard::CheckSettings);
}

void LevelCard::CheckSettings() const {
  std::string error;
  // Reads from a default record just to prove that the field exists and can be read as a float, so
  // no saved game is needed.
  if (!GameManager::Data{}.ReadAs<float>(timeField, error))
    throw engine::FieldError("timeField: " + error);
  if (!GetComponent<Button>()) throw engine::FieldError("the level card has no Button");
}

bool LevelCard::open() const {
  return world().HasScene(scene);
}

void LevelCard::OnEnable() {
  const bool isOpen = open();
  Button* button = GetComponent<Button>();
  if (!button) throw std::runtime_error("the level card has no Button");
  button->SetEnabled(isOpen);
  if (auto* image = GetComponent<engine::Image>()) {
    image->color = isOpen ? glm::vec4(1.0f) : lockedTint;
  }
  Show(locked, !isOpen, "lock");
  Show(figures, isOpen, "figures");
  std::string error;
  const auto time = GameManager::Get(world()).data.ReadAs<float>(timeField, error);
  if (!time) throw std::runtime_error("timeField: " + error);
  const bool finished = *time > 0.0f;
  // One of these two is switched on and the other off, on a locked card as well.
  Show(results, finished, "results");
  Show(dashes, !finished, "dashes");
}

}  // namespace game
