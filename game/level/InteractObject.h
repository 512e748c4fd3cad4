#pragma once

#include <array>
#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

class PlayerController;

// Makes an object usable by the player: while the player stands in its trigger zone it can take
// the player's focus (outline and icon); the action key then runs its next event list.
class InteractObject : public engine::Component {
 public:
  enum class TypeOfInteract : std::int32_t {
    Door = 0,
    Dialog = 1,
    Other = 2,
    Toilet = 3,
    Skillcheck = 4
  };
  friend constexpr int EnumValueCount(TypeOfInteract) { return 5; }

  TypeOfInteract type = TypeOfInteract::Door;
  engine::Ref<engine::GameObject> iconPosition;
  bool block = false;
  engine::List<engine::EventList> Events;
  engine::EventList OnBlock;
  std::int32_t curEvent = 0;
  engine::List<engine::Ref<engine::SpriteRenderer>> outline;
  engine::Asset<engine::AudioClip> interactSound;
  // The icon templates by type value; shared by every object of the world and filled from
  // each new scene.
  struct Icons : std::array<engine::Ref<engine::GameObject>, 4> {};
  static Icons& icons(engine::World& world);
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> iconInstance;

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void OnTriggerEnter(engine::BoxCollider& other) override;
  void OnTriggerExit(engine::BoxCollider& other) override;

  void Action(float latency);
  void BlockOn();
  void BlockOff();
  void ReBlock();
  void SetCurEvent(int i);
  void RemoveItem(float time);
  void ReloadCollider();
  void SetColliderPosition(engine::GameObject* pos);
  void SetIconPosition(engine::GameObject* pos);
  void DestoyComponent();
  void DestroyObject();
  void ApplicationQuit();
  void UnlockAchievement(std::string name);

 private:
  void ActionLatency();
  void OnBlockLatency();
  void ResetOutlineColor();
  void EnableCollider();
  void OutlineOn();
  void OutlineOff();
  void ShowOutline(bool shown);
  void TintOutline(const glm::vec4& color);
  void ShowIcon();
  void PushOutFocus(const PlayerController& controller) const;
  bool IsPlayer(const engine::BoxCollider& other) const;
  PlayerController* Controller() const;
  PlayerController& RequireController() const;
  engine::GameObject& RequirePlayer() const;
  engine::BoxCollider& RequireZone() const;
  engine::Routine SetItem();
  engine::Routine EnableColliderAfter(float time);
};

}  // namespace game
