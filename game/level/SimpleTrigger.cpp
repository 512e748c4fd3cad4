/*
 * Turns collider entries and exits into event lists, and handles enemies reaching a toilet zone.
 * For an ordinary zone targetsInZone counts the listed targets inside: the first to enter runs
 * Notify and then OnEnter, and the last to leave runs the exit reaction. On entry a toilet zone
 * looks at the enemy tag instead of the target list, and timeFromToilet decides between ending the
 * game and giving a bonus. OnDisable clears the count and OnEnable restarts the zone, so those
 * inside are counted afresh.
 */
#include "game/level/SimpleTrigger.h"

#include <fmt/format.h>

#include <algorithm>
#include <glm/common.hpp>
#include <glm/vec4.hpp>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/camera/Follow.h"
#include "game/camera/PostProcessingAnimation.h"
#include "game/characters/NPCController.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"
#include "game/level/BonusCloud.h"
#include "game/level/Counter.h"
#include "game/level/SwitchOnEntry.h"
#include "game/player/ToiletBar.h"

namespace game {

void SimpleTrigger::Register() {
  engine::Registry::Get()
      .Register<SimpleTrigger>("SimpleTrigger")
      .Field("targets", &SimpleTrigger::targets)
      .Field("type", &SimpleTrigger::type)
      .Field("OnEnter", &SimpleTrigger::OnEnter)
      .Field("OnExit", &SimpleTrigger::OnExit)
      .Field("randomOnExit", &SimpleTrigger::randomOnExit)
      .Field("ignoreDisable", &SimpleTrigger::ignoreDisable)
      .TemplateField("bonusCloud", &SimpleTrigger::bonusCloud)
      .Field("timeFromToilet", &SimpleTrigger::timeFromToilet)
      .Field("targetsInZone", &SimpleTrigger::targetsInZone)
      .Op("RandomOnExit", &SimpleTrigger::RandomOnExit)
      .Op("SetColliderPosition", &SimpleTrigger::SetColliderPosition)
      .Op("DashZAxeAllTargets", &SimpleTrigger::DashZAxeAllTargets)
      .Op("AddGrain", &SimpleTrigger::AddGrain)
      .Op("AddTargetCounter", &SimpleTrigger::AddTargetCounter)
      .Op("UnlockAchievement", &SimpleTrigger::UnlockAchievement);
}

namespace {

// The bonus fades from full to nothing over this many seconds after the player gets up.
constexpr float kBonusWindow = 7.5f;
constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
// The cloud is drawn in front of the character.
constexpr glm::vec3 kCloudOffset{0.0f, 0.0f, -5.0f};

// The multiplier in tenths, "x66.6"; a late enemy shows "x0.0" rather than a negative number.
std::string BonusText(float t) {
  // Scaled so that the full window is 1000: t = 0 gives 1000 and "x100.0", t = 1.5 gives 800 and
  // "x80.0", t = 9 gives -200, which is raised to 0.
  const int c = std::max(SaturatingInt((kBonusWindow - t) * 1000.0f / kBonusWindow), 0);
  return fmt::format("x{}.{}", c / 10, c % 10);
}

}  // namespace

// ---- Notify --------------------------------------------------------------------------------

SimpleTrigger::NotifyEvent::Id SimpleTrigger::NotifyEvent::Add(ColliderEnterHandler handler) {
  // While handlers are being told, a new one waits in added_: growing handlers_ then could move
  // the entries the loop is reading.
  const Id id = next_++;
  (telling_ > 0 ? added_ : handlers_).push_back(Entry{id, std::move(handler)});
  return id;
}

void SimpleTrigger::NotifyEvent::Remove(Id id) {
  std::erase_if(added_, [id](const Entry& e) { return e.id == id; });
  if (telling_ == 0) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    return;
  }
  // A call is under way, so the entry is only marked; erasing it would shift the entries under the
  // loop. The mark also keeps it from being told later in the same call.
  for (Entry& e : handlers_) {
    if (e.id == id) e.removed = true;
  }
}

// Handlers added meanwhile are told from the next time on.
void SimpleTrigger::NotifyEvent::operator()(const std::string& message) const {
  ++telling_;
  for (const Entry& e : handlers_) {
    if (!e.removed) e.handler(message);
  }
  // A handler may raise the event again, so telling_ counts the depth: it goes 1, 2, 1, and only
  // the outermost call, back at 0, may change handlers_.
  if (--telling_ > 0) return;
  std::erase_if(handlers_, [](const Entry& e) { return e.removed; });
  for (Entry& e : added_) handlers_.push_back(std::move(e));
  added_.clear();
}

// ---- engine hooks --------------------------------------------------------------------------

void SimpleTrigger::Start() {
  // 0 means not set: ToiletZoneEnter takes it as the player being caught, and any other value as a
  // clock time.
  timeFromToilet = 0.0f;
}

// Off and on again, so whoever already stands inside is reported as entering.
void SimpleTrigger::OnEnable() {
  engine::BoxCollider& zone = Zone();
  zone.SetEnabled(false);
  zone.SetEnabled(true);
}

void SimpleTrigger::OnDisable() {
  // Exits are ignored while the component is off, so a count kept here would be stale after the
  // next OnEnable.
  targetsInZone = 0;
  if (ignoreDisable) return;
  ExitReaction();
}

void SimpleTrigger::OnTriggerEnter(engine::BoxCollider& other) {
  if (!enabled()) return;
  if (type == TriggerType::toiletZone) {
    ToiletZoneEnter(other.gameObject());
  } else {
    ReactionEnter(other.gameObject());
  }
}

void SimpleTrigger::OnTriggerExit(engine::BoxCollider& other) {
  if (!enabled() || !IsTarget(other.gameObject())) return;
  --targetsInZone;
  if (targetsInZone == 0) ExitReaction();
}

// ---- operations ----------------------------------------------------------------------------

// Switches on one randomly chosen entry of the exit list instead of running the list.
void SimpleTrigger::RandomOnExit() {
  const auto& entries = OnExit.entries();
  if (entries.empty()) return;
  const engine::EventEntry& entry = entries[static_cast<std::size_t>(
      world().random().Range(0, static_cast<int>(entries.size())))];
  SwitchOnEntry(entry);
  engine::GameObject* target = entry.target.get();
  world().log().Write(target ? target->Path() : "(gone)");
  world().log().Write(entry.op->name);
}

// The world position goes in unchanged as the local centre; the trigger's own position is not
// taken off.
void SimpleTrigger::SetColliderPosition(engine::GameObject* pos) {
  if (!pos) throw std::runtime_error("SetColliderPosition needs an object");
  Zone().SetCenter(pos->transform().position());
}

// Only the targets that are characters step in depth.
void SimpleTrigger::DashZAxeAllTargets(float f) {
  for (std::size_t k = 0; k < targets.size(); ++k) {
    engine::GameObject* target = targets[k].get();
    // A target that is gone is an error, unlike one without an NPCController; those earlier in the
    // list have stepped by then.
    if (!target) throw std::runtime_error(fmt::format("target {} of the trigger is gone", k));
    if (auto* character = target->GetComponent<NPCController>()) character->DashZAxe(f);
  }
}

void SimpleTrigger::AddGrain(float f) {
  engine::GameObject* camera = world().Find("Main Camera");
  auto* effects = camera ? camera->GetComponent<PostProcessingAnimation>() : nullptr;
  if (!effects)
    throw std::runtime_error("there is no \"Main Camera\" with a PostProcessingAnimation");
  // Added to the current value, so repeated calls build up and a negative f takes grain away.
  effects->grain += f;
}

void SimpleTrigger::AddTargetCounter(int i) {
  for (std::size_t k = 0; k < targets.size(); ++k) {
    engine::GameObject* target = targets[k].get();
    if (!target) throw std::runtime_error(fmt::format("target {} of the trigger is gone", k));
    // Each Counter on a target gets the full amount: with i = 2, two counters on one object each
    // receive 2.
    for (Counter* counter : target->GetComponents<Counter>()) counter->AddValue(i);
  }
}

// Kept for the scenes' event lists: the name is accepted and nothing is unlocked.
void SimpleTrigger::UnlockAchievement(std::string) {}

// ---- steps ---------------------------------------------------------------------------------

void SimpleTrigger::ExitReaction() {
  // Reached both when the last target leaves and from OnDisable, where nobody need have been
  // inside.
  if (randomOnExit) {
    RandomOnExit();
  } else {
    OnExit.Invoke();
  }
}

void SimpleTrigger::ReactionEnter(engine::GameObject& entering) {
  if (!IsTarget(entering)) return;
  const std::int32_t n = targetsInZone;
  // Counted before anything is told, so handlers see the new number. Two targets entering take it
  // 0, 1, 2, and only the step from 0 goes on to Notify and OnEnter.
  targetsInZone = n + 1;
  if (n != 0) return;
  if (!Notify.empty()) Notify(entering.name());
  OnEnter.Invoke();
}

void SimpleTrigger::ToiletZoneEnter(engine::GameObject& entering) {
  if (entering.tag() != "enemy") return;
  if (timeFromToilet == 0.0f) {
    CaughtOnToilet(entering);
  } else {
    GiveBonus(entering);
  }
}

void SimpleTrigger::CaughtOnToilet(engine::GameObject& enemy) {
  engine::GameObject* camera = world().Find("Main Camera");
  Follow* follow = camera ? camera->GetComponent<Follow>() : nullptr;
  if (!follow) throw std::runtime_error("there is no \"Main Camera\" with a Follow");
  follow->player = enemy.ref();
  ToiletBar* bar = world().FindObjectOfType<ToiletBar>();
  if (!bar) throw std::runtime_error("there is no toilet bar in the scene");
  world().log().Write(fmt::format("{}", world().clock().time() - bar->timeFromEnable));
  GameManager::Get(world()).GameOver();
}

void SimpleTrigger::GiveBonus(engine::GameObject& enemy) {
  // Seconds since timeFromToilet: at clock time 100 with 98.5 stored, t is 1.5, the colour is a
  // fifth of the way to red, (0.2, 0.8, 0, 1), and the text reads "x80.0".
  const float t = world().clock().time() - timeFromToilet;
  SaturatingAdd(GameManager::Get(world()).data.preToiletSummaryTime, t);
  // Past the window the factor stays at 1; unclamped, t = 15 would give 2 and push the colour
  // beyond red.
  const glm::vec4 color = glm::mix(kGreen, kRed, std::clamp(t / kBonusWindow, 0.0f, 1.0f));
  engine::GameObject* original = bonusCloud.get();
  if (!original) throw std::runtime_error("the toilet zone has no bonus cloud");
  engine::GameObject* copy = world().Instantiate(
      *original, enemy.transform().position() + kCloudOffset, original->transform().rotation());
  BonusCloud* cloud = copy->GetComponent<BonusCloud>();
  if (!cloud) throw std::runtime_error("the bonus cloud has no BonusCloud");
  cloud->Disappear(BonusText(t), color);
  world().Destroy(&gameObject());
}

// By identity: a child of a target does not count.
bool SimpleTrigger::IsTarget(const engine::GameObject& object) const {
  // A target that is gone yields null and can match nothing, so it is passed over here without an
  // error.
  return std::any_of(targets.begin(), targets.end(),
                     [&](const engine::Ref<engine::GameObject>& t) { return t.get() == &object; });
}

engine::BoxCollider& SimpleTrigger::Zone() const {
  auto* zone = GetComponent<engine::BoxCollider>();
  if (!zone) throw std::runtime_error("the trigger's object has no BoxCollider");
  return *zone;
}

}  // namespace game
