/*
 * Lets the player focus an object by entering its zone and then use it. OnTriggerEnter starts
 * SetItem, which waits for the player's focus to be free, takes it and shows outline and icon;
 * Action then runs the next entry of Events, or OnBlock if the object is blocked. Focus is given
 * up through RemoveItem, which also switches the zone off, for a while or until something enables
 * it. The controller's focusedItem is the state all these objects share, so at most one holds the
 * focus. Delayed steps are named by strings in Invoke, which have to match the method names.
 */
#include "game/level/InteractObject.h"

#include <cstddef>
#include <cstdint>
#include <glm/common.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/Application.h"
#include "game/audio/AudioSystem.h"
#include "game/player/PlayerController.h"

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
      .Op("EnableCollider", &InteractObject::EnableCollider)
      .Needs(&InteractObject::Needs);
}

namespace {

// Icon template names by type value.
constexpr std::array<const char*, 4> kIconNames = {"Иконка_дверь", "Иконка_диалоги", "Иконка_рука",
                                                   "Иконка_туалет"};
constexpr const char* kPlayer = "Player";
// How long a use of an `Other` object keeps new focus away, and a refusal keeps the zone off.
constexpr float kActionWindow = 0.75f;
constexpr float kReloadOffTime = 0.1f;
constexpr float kPushedOutTime = 0.1f;
constexpr float kExitOffTime = 0.01f;
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// One set of icon templates per world, shared by all objects of this class.
InteractObject::Icons& InteractObject::icons(engine::World& world) {
  return world.Slot<Icons>();
}

void InteractObject::Start() {
  // Overwrites any value curEvent was given before Start.
  curEvent = 0;
  Icons& icons = InteractObject::icons(world());
  for (std::size_t k = 0; k < icons.size(); ++k) {
    // The first object to start fills the set and later ones reuse it. A template that is not
    // found stays empty and matters only once ShowIcon needs it.
    if (icons[k]) continue;
    engine::GameObject* found = world().Find(kIconNames[k]);
    icons[k] = found ? found->ref() : engine::Ref<engine::GameObject>{};
  }
  engine::GameObject* found = world().Find(kPlayer);
  player = found ? found->ref() : engine::Ref<engine::GameObject>{};
}

void InteractObject::Needs(engine::SceneNeeds& needs) const {
  // A type outside the name table needs no icon; a negative value turns into a huge index here and
  // is left out as well.
  const auto index = static_cast<std::size_t>(type);
  if (index < kIconNames.size()) needs.Object(kIconNames[index]);
  needs.Object(kPlayer);
}

void InteractObject::OnTriggerEnter(engine::BoxCollider& other) {
  if (!enabled() || !IsPlayer(other)) return;
  PlayerController& controller = RequireController();
  if (type == TypeOfInteract::Skillcheck) {
    // A skillcheck takes the focus at once, without outline or icon. The old holder has to be
    // pushed out first: RemoveItem clears outline and icon only while focusedItem still points to
    // that holder.
    PushOutFocus(controller);
    controller.focusedItem = gameObject().ref();
    return;
  }
  const float sinceUse = world().clock().time() - controller.lastInteractTime;
  if (sinceUse > kActionWindow) {
    StartRoutine(SetItem());
  } else {
    // Comes back when the window is over: 0.5 seconds after a use, the reload is set 0.25 seconds
    // ahead. Switching the zone off and on then reports the player as entering again.
    Invoke("ReloadCollider", kActionWindow - sinceUse);
  }
}

void InteractObject::OnTriggerExit(engine::BoxCollider& other) {
  // Also cancels a SetItem that is still waiting; otherwise the object could take the focus after
  // the player has left.
  if (IsPlayer(other)) RemoveItem(kExitOffTime);
}

void InteractObject::Action(float latency) {
  if (block) {
    // A refusal shows the outline in red for the action window, while the zone is off for the same
    // time.
    TintOutline(kRed);
    RemoveItem(kActionWindow);
    // Has to follow RemoveItem, which hides the outline of the object in focus.
    OutlineOn();
    Invoke("OnBlockLatency", latency);
    Invoke("ResetOutlineColor", kActionWindow);
    return;
  }
  // Without latency the event runs before the focus is dropped, with latency after it.
  if (latency == 0.0f) {
    ActionLatency();
  } else {
    Invoke("ActionLatency", latency);
  }
  // Time 0 sets no timer, so the zone stays off until something such as EnableCollider switches it
  // on.
  RemoveItem(0.0f);
}

void InteractObject::BlockOn() {
  block = true;
}

void InteractObject::BlockOff() {
  block = false;
}

void InteractObject::ReBlock() {
  block = !block;
}

void InteractObject::SetCurEvent(int i) {
  // An index outside the list is ignored and the current one kept: with three events only 0 to 2
  // are taken.
  if (i >= 0 && static_cast<std::size_t>(i) < Events.size()) curEvent = i;
}

void InteractObject::RemoveItem(float time) {
  // Stops both a SetItem waiting for the focus and an earlier timer that would switch the zone on.
  StopAllRoutines();
  PlayerController* controller = Controller();
  // An object that is not in focus must not clear the focus of another one.
  if (controller && controller->focusedItem.get() == &gameObject()) {
    OutlineOff();
    controller->focusedItem = {};
    world().Destroy(iconInstance.get());
    iconInstance = {};
  }
  engine::BoxCollider* zone = GetComponent<engine::BoxCollider>();
  if (!zone) return;
  zone->SetEnabled(false);
  if (time > 0.0f) StartRoutine(EnableColliderAfter(time));
}

void InteractObject::ReloadCollider() {
  engine::BoxCollider* zone = GetComponent<engine::BoxCollider>();
  // A zone that is already off is left alone, so this does not switch on what was turned off on
  // purpose.
  if (!zone || !zone->enabled()) return;
  zone->SetEnabled(false);
  world().log().Write("Start enable collider");
  Invoke("EnableCollider", kReloadOffTime);
}

void InteractObject::SetColliderPosition(engine::GameObject* pos) {
  if (!pos) throw std::runtime_error("SetColliderPosition needs an object to move the zone to");
  // The center is relative to this object: with the object at x 10 and the target at x 13 it
  // becomes 3.
  RequireZone().SetCenter(pos->transform().position() - transform().position());
}

void InteractObject::SetIconPosition(engine::GameObject* pos) {
  iconPosition = pos ? pos->ref() : engine::Ref<engine::GameObject>{};
}

void InteractObject::DestoyComponent() {
  // Must come first: the icon is an object of its own and would stay in the scene, and the player
  // would keep its focus on something gone.
  RemoveItem(0.0f);
  world().Destroy(this);
}

void InteractObject::DestroyObject() {
  RemoveItem(0.0f);
  world().Destroy(&gameObject());
}

void InteractObject::ApplicationQuit() {
  world().Service<engine::Application>().Quit();
}

void InteractObject::UnlockAchievement(std::string) {}

void InteractObject::ActionLatency() {
  if (interactSound) {
    AudioSystem& sounds = AudioSystem::Get(world());
    const engine::GameObject& playerObject = RequirePlayer();
    glm::vec3 position = playerObject.transform().position();
    // The sound comes from the object's x but keeps the player's other coordinates.
    position.x = transform().position().x;
    sounds.PlaySound(interactSound, position);
  }
  const std::int32_t k = curEvent;
  // Advanced before the event runs, so an event that calls SetCurEvent has the last word on what
  // comes next.
  curEvent = k + 1;
  if (Events.empty()) return;
  const auto n = static_cast<std::int64_t>(Events.size());
  // The index wraps both ways: with three events, 4 gives 1 and -1 gives 2.
  Events[static_cast<std::size_t>(((k % n) + n) % n)].Invoke();
}

void InteractObject::OnBlockLatency() {
  OnBlock.Invoke();
}

void InteractObject::ResetOutlineColor() {
  TintOutline(kWhite);
  OutlineOff();
}

void InteractObject::EnableCollider() {
  RequireZone().SetEnabled(true);
}

void InteractObject::OutlineOn() {
  ShowOutline(true);
}

void InteractObject::OutlineOff() {
  ShowOutline(false);
}

void InteractObject::ShowOutline(bool shown) {
  for (const auto& sprite : outline) {
    if (sprite) sprite->SetEnabled(shown);
  }
}

void InteractObject::TintOutline(const glm::vec4& color) {
  for (const auto& sprite : outline) {
    if (sprite) sprite->color = color;
  }
}

// Null when the player or its controller is missing. RemoveItem uses this form so it can still
// clean up without a player, while RequireController throws.
PlayerController* InteractObject::Controller() const {
  return player ? player->GetComponent<PlayerController>() : nullptr;
}

PlayerController& InteractObject::RequireController() const {
  PlayerController* controller = Controller();
  if (!controller)
    throw std::runtime_error("the \"Player\" object with a PlayerController is missing");
  return *controller;
}

engine::GameObject& InteractObject::RequirePlayer() const {
  if (!player) throw std::runtime_error("the \"Player\" object is missing");
  return *player;
}

engine::BoxCollider& InteractObject::RequireZone() const {
  engine::BoxCollider* zone = GetComponent<engine::BoxCollider>();
  if (!zone) throw std::runtime_error("'" + gameObject().Path() + "' has no BoxCollider zone");
  return *zone;
}

bool InteractObject::IsPlayer(const engine::BoxCollider& other) const {
  // Compares with the object found in Start, not by name; with no player found, no collider
  // matches.
  return player && &other.gameObject() == player.get();
}

// A skillcheck takes the focus from whoever holds it; the holder's zone comes back shortly so it
// can queue for the focus again.
void InteractObject::PushOutFocus(const PlayerController& controller) const {
  engine::GameObject* holder = controller.focusedItem.get();
  if (!holder) return;
  auto* item = holder->GetComponent<InteractObject>();
  if (!item)
    throw std::runtime_error("the focused item '" + holder->Path() + "' is not interactable");
  // The short time switches the holder's zone back on by itself.
  item->RemoveItem(kPushedOutTime);
}

engine::Routine InteractObject::SetItem() {
  // Several objects may wait here. Nothing is awaited between the check and taking the focus, so
  // the first to find it free gets it and the rest keep waiting. The controller is fetched anew
  // each time because the player can change during a wait.
  while (RequireController().freeze || RequireController().focusedItem)
    co_await engine::NextFrame{};
  OutlineOn();
  RequireController().focusedItem = gameObject().ref();
  ShowIcon();
}

void InteractObject::ShowIcon() {
  const auto index = static_cast<std::size_t>(type);
  const Icons& icons = InteractObject::icons(world());
  // Skillchecks do not get this far, since OnTriggerEnter handles them without SetItem.
  if (index >= icons.size()) throw std::runtime_error("this kind of object shows no icon");
  engine::GameObject* icon = icons[index].get();
  if (!icon)
    throw std::runtime_error(std::string("no active icon template \"") + kIconNames[index] + "\"");
  if (!iconPosition) throw std::runtime_error("'" + gameObject().Path() + "' has no iconPosition");
  // Gives the icon its place and, through its y scale, its size: an object scaled by -2 with a y
  // of 0.5 shows the icon at scale 1.
  const engine::Transform& at = iconPosition->transform();
  engine::GameObject* copy =
      world().Instantiate(*icon, at.position(), icon->transform().rotation());
  // Kept so that RemoveItem can destroy the copy.
  iconInstance = copy->ref();
  // Upright even on a mirrored object.
  copy->transform().SetLocalScale(glm::abs(transform().lossyScale()) * at.localScale().y);
}

engine::Routine InteractObject::EnableColliderAfter(float time) {
  // A new RemoveItem cancels this wait, so the latest removal decides when the zone returns.
  co_await engine::Seconds{time};
  RequireZone().SetEnabled(true);
}

}  // namespace game
