#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// A trigger zone that reacts to listed objects entering and leaving it; in its second mode it
// guards a toilet while the player uses it, and gives the toilet bonus afterwards.
class SimpleTrigger : public engine::Component {
 public:
  enum class TriggerType : std::int32_t { reaction = 0, toiletZone = 1 };
  friend constexpr int EnumValueCount(TriggerType) { return 2; }
  using ColliderEnterHandler = std::function<void(const std::string& message)>;

  // Handlers told the name of the first target to enter, in the order they were added.
  class NotifyEvent {
   public:
    using Id = std::uint64_t;
    Id Add(ColliderEnterHandler handler);
    void Remove(Id id);
    bool empty() const { return handlers_.empty() && added_.empty(); }
    void operator()(const std::string& message) const;

   private:
    struct Entry {
      Id id;
      ColliderEnterHandler handler;
      bool removed = false;
    };
    // While the handlers are being told, additions wait in added_ and removals are only marked,
    // so that each is called in place and telling copies nothing.
    mutable std::vector<Entry> handlers_;
    mutable std::vector<Entry> added_;
    mutable int telling_ = 0;
    Id next_ = 1;
  };

  NotifyEvent Notify;
  engine::List<engine::Ref<engine::GameObject>> targets;
  TriggerType type = TriggerType::reaction;
  engine::EventList OnEnter;
  engine::EventList OnExit;
  bool randomOnExit = false;
  bool ignoreDisable = false;
  engine::Ref<engine::GameObject> bonusCloud;
  float timeFromToilet = 0.0f;
  std::int32_t targetsInZone = 0;

  static void Register();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::BoxCollider& other) override;
  void OnTriggerExit(engine::BoxCollider& other) override;

  void RandomOnExit();
  void SetColliderPosition(engine::GameObject* pos);
  void DashZAxeAllTargets(float f);
  void AddGrain(float f);
  void AddTargetCounter(int i);
  void UnlockAchievement(std::string name);

 private:
  void ExitReaction();
  void ReactionEnter(engine::GameObject& entering);
  void ToiletZoneEnter(engine::GameObject& entering);
  void CaughtOnToilet(engine::GameObject& enemy);
  void GiveBonus(engine::GameObject& enemy);
  bool IsTarget(const engine::GameObject& object) const;
  engine::BoxCollider& Zone() const;
};

}  // namespace game
