/*
 * Gives the parts of a character rig their pictures. One table pairs the path of each part with
 * the field that holds its sprite: Start walks it to dress the rig, and Needs walks it to ask for
 * the same children. A new part therefore takes a field, a row in the table and a Field line in
 * Register.
 */
#include "game/player/CharacterView.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

namespace {

// The parts of the rig in the order they are dressed, each with the field of its picture.
struct Part {
  const char* path;
  // A pointer to member names the field without an object, so one constant table serves all
  // characters; Start binds it to its own instance with this->*.
  engine::Asset<engine::Sprite> CharacterView::*sprite;
};

// The size is written out. With fewer rows than 11 the array would still compile and end in rows
// with null pointers, so change the number together with the rows. A slash steps down into a
// child, so the hands are looked for under the body.
constexpr std::array<Part, 11> kParts = {{
    {"Голова_беспокоится_1", &CharacterView::normalHead},
    {"Голова_беспокоится_1/Голова_беспокоится_2", &CharacterView::thrilledHead},
    {"Голова_беспокоится_1/Голова_говорит", &CharacterView::talkingHead},
    {"Тело", &CharacterView::body},
    {"Тело/Правая рука", &CharacterView::rightHand},
    {"Тело/Левая рука", &CharacterView::leftHand},
    {"Ноги_стоит", &CharacterView::legs},
    {"Ноги_шаг_1", &CharacterView::step1},
    {"Ноги_шаг_2", &CharacterView::step2},
    {"Ноги_шаг_3 (спереди тела)", &CharacterView::step3},
    {"Ноги_шаг_4", &CharacterView::step4},
}};

}  // namespace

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
      .Field("step4", &CharacterView::step4)
      .Needs(&CharacterView::Needs);
}

// Part by part in this order; a rig without one of the parts stops at it.
void CharacterView::Start() {
  for (const Part& part : kParts) Dress(part.path, this->*part.sprite);
}

void CharacterView::Needs(engine::SceneNeeds& needs) const {
  for (const Part& part : kParts) needs.Child(gameObject(), part.path);
}

// An empty field clears the part's picture.
void CharacterView::Dress(const char* path, const engine::Asset<engine::Sprite>& sprite) const {
  engine::GameObject* part = gameObject().FindChild(path);
  auto* renderer = part ? part->GetComponent<engine::SpriteRenderer>() : nullptr;
  // A missing child and a child without a renderer end in the same error, which names the path.
  if (!renderer) {
    throw std::runtime_error(fmt::format("the rig has no part \"{}\" with a sprite", path));
  }
  renderer->sprite = sprite;
}

}  // namespace game
