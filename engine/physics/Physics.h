#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldService.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/StaticGrid.h"

namespace engine {

class BoxCollider;
class Rigidbody;

// Moves free bodies and reports trigger overlaps, after each fixed step.
//
// Each step the overlapping pairs are found afresh and compared with the last step's: a new
// pair enters, a kept pair stays, a lost pair exits. Only pairs with a moving collider (one
// under a Rigidbody) are tested, colliders under the same body never pair, and a pair needs
// at least one trigger. A collider that is switched off, deactivated or destroyed forgets its
// pairs without exit reports; switched on again, its pairs are new and enter.
//
// Reports are delivered once detection is done: exits first, then enters, then stays, each
// group ordered by the sign-in numbers of the pair. Every component of both objects hears a
// report, enabled or not; the object of the earlier collider hears first.
class Physics : public WorldService {
 public:
  using WorldService::WorldService;

  // Colliders and bodies sign in while they are switched on. Add gives the number that
  // Remove takes; the numbers grow with every sign-in and order the reports.
  std::uint64_t Add(BoxCollider& collider);
  void Remove(std::uint64_t registration);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);

  void AfterFixedStep() override;

  // The switched-on colliders whose boxes overlap the given box now, in sign-in order.
  std::vector<BoxCollider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents) const;

 private:
  struct Entry {
    Ref<BoxCollider> collider;
    std::uint64_t id = 0;
    Bounds box;
    const Rigidbody* body = nullptr;
    bool trigger = false;
    bool takesPart = false;
    bool isStatic() const { return takesPart && !body; }
  };
  // A static box of the grid, in the grid's order.
  struct Zone {
    std::uint64_t id = 0;
    bool trigger = false;
  };
  // A pair by registration numbers, lo < hi: it stays valid while entries come and go.
  struct Contact {
    std::uint64_t lo = 0, hi = 0;
    auto operator<=>(const Contact&) const = default;
  };
  enum class Kind { Enter, Stay, Exit };

  void Integrate();
  void Refresh();
  void DropLapsedContacts();
  void RebuildGrid();
  void FindOverlaps();
  void PairMovers();
  void Diff();
  const Entry* Find(std::uint64_t id) const;
  void Deliver(Kind kind, const Contact& contact);
  void Tell(Kind kind, const Ref<BoxCollider>& self, const Ref<BoxCollider>& other);
  static Contact MakeContact(std::uint64_t x, std::uint64_t y);
  static const char* HookName(Kind kind);

  std::vector<Entry> entries_;  // in sign-in order; removed ones stay empty until the next step
  std::uint64_t nextId_ = 1;
  std::vector<Ref<Rigidbody>> bodies_;
  std::vector<Contact> contacts_;  // the last step's pairs, sorted
  std::vector<Zone> zones_;
  std::vector<Bounds> zoneBoxes_;
  StaticGrid grid_;
  bool gridDirty_ = true;
  // Reused every step, so a steady step allocates nothing.
  std::vector<std::uint32_t> movers_;  // entry indices
  std::vector<std::uint32_t> hits_;
  std::vector<Contact> found_;
  std::vector<Contact> exits_, enters_, stays_;
  std::vector<std::shared_ptr<Component>> listeners_;
};

}  // namespace engine
