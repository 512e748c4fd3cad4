#include "game/level/InteractObject.h"

#include "engine/core/Registry.h"

namespace game {

void InteractObject::Register() {
  engine::Registry::Get()
      .Register<InteractObject>("InteractObject")
      .Field("type", &InteractObject::type)
      .Field("iconPosition", &InteractObject::iconPosition)
      .Field("block", &InteractObject::block)
      .Field("Events", &InteractObject::Events)
      .Field("OnBlock", &InteractObject::OnBlock)
      .Field("curEvent", &InteractObject::curEvent)
      .Field("outline", &InteractObject::outline)
      .Field("interactSound", &InteractObject::interactSound)
      .Field("player", &InteractObject::player)
      .Field("iconInstance", &InteractObject::iconInstance)
      .Op("Action", &InteractObject::Action)
      .Op("BlockOn", &InteractObject::BlockOn)
      .Op("BlockOff", &InteractObject::BlockOff)
      .Op("ReBlock", &InteractObject::ReBlock)
      .Op("SetCurEvent", &InteractObject::SetCurEvent)
      .Op("RemoveItem", &InteractObject::RemoveItem)
      .Op("ReloadCollider", &InteractObject::ReloadCollider)
      .Op("SetColliderPosition", &InteractObject::SetColliderPosition)
      .Op("SetIconPosition", &InteractObject::SetIconPosition)
      .Op("DestoyComponent", &InteractObject::DestoyComponent)
      .Op("DestroyObject", &InteractObject::DestroyObject)
      .Op("ApplicationQuit", &InteractObject::ApplicationQuit)
      .Op("UnlockAchievement", &InteractObject::UnlockAchievement)
      .Op("ActionLatency", &InteractObject::ActionLatency)
      .Op("OnBlockLatency", &InteractObject::OnBlockLatency)
      .Op("ResetOutlineColor", &InteractObject::ResetOutlineColor)
      .Op("EnableCollider", &InteractObject::EnableCollider);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void InteractObject::Start() {}
void InteractObject::OnTriggerEnter(engine::BoxCollider&) {}
void InteractObject::OnTriggerExit(engine::BoxCollider&) {}
void InteractObject::Action(float) {}
void InteractObject::BlockOn() {}
void InteractObject::BlockOff() {}
void InteractObject::ReBlock() {}
void InteractObject::SetCurEvent(int) {}
void InteractObject::RemoveItem(float) {}
void InteractObject::ReloadCollider() {}
void InteractObject::SetColliderPosition(engine::GameObject*) {}
void InteractObject::SetIconPosition(engine::GameObject*) {}
void InteractObject::DestoyComponent() {}
void InteractObject::DestroyObject() {}
void InteractObject::ApplicationQuit() {}
void InteractObject::UnlockAchievement(std::string) {}
void InteractObject::ActionLatency() {}
void InteractObject::OnBlockLatency() {}
void InteractObject::ResetOutlineColor() {}
void InteractObject::EnableCollider() {}

}  // namespace game
