/*
 * Gives the parts of a character rig their sprites once, at start. Start pairs each sprite field
 * with the path of a child object, and Dress looks that child up and sets the picture on its
 * sprite renderer. The paths have to match the names in the rig to the letter, since they are the
 * only link between a field and its part.
 */
#include "game/player/CharacterView.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void CharacterView::Register() {
  engine::Registry::Get()
      .Register<CharacterView>("CharacterView")
      .Field("normalHead", &CharacterView::normalHead)
      .Field("thrilledHead", &CharacterView::thrilledHead)
      .Field("talkingHead", &CharacterView::talkingHead)
      .Field("body", &CharacterView::body)
      .Field("rightHand", &CharacterView::rightHand)
      .Field("leftHand", &CharacterView::leftHand)
      .Field("legs", &CharacterView::legs)
      .Field("step1", &CharacterView::step1)
      .Field("step2", &CharacterView::step2)
      .Field("step3", &CharacterView::step3)
      .Field("step4", &CharacterView::step4);
}

// Part by part in this order; a rig without one of the parts stops at it.
void CharacterView::Start() {
  Dress("Голова_беспокоится_1", normalHead);
  // The thrilled and talking heads are children of the normal one, and the hands below are
  // children of the body, hence the two-step paths.
  Dress("Голова_беспокоится_1/Голова_беспокоится_2", thrilledHead);
  Dress("Голова_беспокоится_1/Голова_говорит", talkingHead);
  Dress("Тело", body);
  Dress("Тело/Правая рука", rightHand);
  Dress("Тело/Левая рука", leftHand);
  Dress("Ноги_стоит", legs);
  Dress("Ноги_шаг_1", step1);
  Dress("Ноги_шаг_2", step2);
  Dress("Ноги_шаг_3 (спереди тела)", step3);
  Dress("Ноги_шаг_4", step4);
}

// An empty field clears the part's picture.
void CharacterView::Dress(const char* path, const engine::Asset<engine::Sprite>& sprite) const {
  engine::GameObject* part = gameObject().FindChild(path);
  auto* renderer = part ? part->GetComponent<engine::SpriteRenderer>() : nullptr;
  // A missing child and a child without a sprite renderer end in the same error, which names the
  // path.
  if (!renderer) {
    throw std::runtime_error(fmt::format("the rig has no part \"{}\" with a sprite", path));
  }
  renderer->sprite = sprite;
}

}  // namespace game
