#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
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
  struct Contact {
    std::uint64_t lo = 0, hi = 0;  // registration numbers, lo < hi
    Ref<BoxCollider> a, b;         // a has lo, b has hi
  };
  enum class Kind { Enter, Stay, Exit };
  struct Report {
    Kind kind;
    Contact contact;
  };

  void Integrate();
  void Refresh();
  void RebuildGrid();
  std::vector<Contact> FindOverlaps();
  static bool Pairs(const Entry& a, const Entry& b);
  static Contact MakeContact(const Entry& a, const Entry& b);
  static bool Before(const Contact& x, const Contact& y);
  static std::vector<Report> Diff(const std::vector<Contact>& before,
                                  const std::vector<Contact>& now);
  void Deliver(const Report& report);
  void Tell(Kind kind, const Ref<BoxCollider>& self, const Ref<BoxCollider>& other);
  static const char* HookName(Kind kind);

  std::vector<Entry> entries_;  // in sign-in order; removed ones stay empty until the next step
  std::uint64_t nextId_ = 1;
  std::vector<Ref<Rigidbody>> bodies_;
  std::vector<Contact> contacts_;  // the last step's pairs, sorted
  std::vector<Entry> statics_;     // the boxes the grid was built from, in the grid's order
  StaticGrid grid_;
  bool gridDirty_ = true;
  std::vector<std::uint32_t> hits_;
};

}  // namespace engine
