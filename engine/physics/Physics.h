#pragma once

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Forward.h"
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
// group ordered by the sign-in numbers of the pair. Every component of both objects whose type
// handles reports hears them, enabled or not; the object of the earlier collider hears first.
class Physics : public WorldService {
 public:
  using WorldService::WorldService;

  // Colliders and bodies sign in while they are switched on. Add gives the number that
  // Remove takes; the numbers grow with every sign-in and order the reports.
  std::uint64_t Add(BoxCollider& collider);
  void Remove(std::uint64_t registration);
  // The collider's centre, size or trigger flag changed: its box is taken again next step.
  void Changed(std::uint64_t registration);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);

  void AfterFixedStep() override;

  // The switched-on colliders whose boxes overlap the given box now, in sign-in order.
  std::vector<BoxCollider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents) const;

 private:
  // A slot of the collider table. Only colliders whose object changed (or a parent's, or whose
  // own fields did) are taken again in a step: a zone that never moves costs nothing.
  struct Entry {
    static constexpr std::uint8_t kKeptListeners = 2;
    BoxCollider* collider = nullptr;  // alive while signed in: a collider signs out before it goes
    std::uint64_t id = 0;             // its registration; 0 for a free slot
    Bounds box;
    const Rigidbody* body = nullptr;
    // The components of the collider's object that handle reports, as of the last refresh; an
    // object with more of them than fit here is walked at each report instead.
    std::array<Component*, kKeptListeners> listeners{};
    std::uint8_t listenerCount = 0;  // kKeptListeners + 1 when they did not fit
    bool trigger = false;
    bool takesPart = false;
    bool stale = false;  // listed in stale_, to be taken again at the next step
    bool isStatic() const { return takesPart && !body; }
    bool isMover() const { return takesPart && body; }
  };
  // A static box of the grid, in the grid's order.
  struct Zone {
    std::uint64_t id = 0;
    bool trigger = false;
  };
  // A pair by registration numbers, lo < hi, ordered by them; seen is the last step that found it.
  struct Contact {
    std::uint64_t lo = 0, hi = 0;
    std::uint32_t seen = 0;
    bool operator<(const Contact& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
  };
  // A static zone near a mover: a copy of its box, and its place in zones_.
  struct Nearby {
    Bounds box;
    std::uint32_t zone = 0;
  };
  // A moving collider's copy of its entry for the step, so the sweep reads one array, and the
  // zones of the grid cells it covered when it last asked the grid: nearby_[nearBegin, nearEnd).
  struct Mover {
    Bounds box;
    const Rigidbody* body = nullptr;
    std::uint64_t id = 0;
    std::uint32_t slot = 0;
    bool trigger = false;
    bool hasNearby = false;
    StaticGrid::Area area;
    std::uint32_t nearBegin = 0, nearEnd = 0;
  };
  enum class Kind { Enter, Stay, Exit };

  void Integrate();
  void TakeChanges();
  void MarkTree(const GameObject& object);
  void MarkStale(std::uint32_t slot);
  void Refresh();
  static void KeepListeners(Entry& e);
  void DropLapsedContacts();
  void RebuildGrid();
  void ListMovers();
  void UpdateMovers();
  void ForgetNearby();
  void CompactNearby();
  void FindOverlaps();
  void FetchNearby(Mover& mover, const StaticGrid::Area& area);
  void PairMovers();
  void Found(const Contact& contact);
  void SortOut();
  void RebuildIndex();
  void KeepRoom();
  std::uint32_t IndexOf(const Contact& contact) const;
  Entry* Find(std::uint64_t id);
  const Entry* Find(std::uint64_t id) const;
  BoxCollider* Participant(std::uint64_t id);
  std::uint64_t ChangeMark() const;
  // Both sides of a report being delivered, looked up again only after something changed.
  struct Sides {
    BoxCollider* lo = nullptr;
    BoxCollider* hi = nullptr;
    std::uint64_t mark = 0;
  };
  bool StillThere(const Contact& contact, Sides& sides);
  void Deliver(Kind kind, const Contact& contact);
  void Tell(Kind kind, const Contact& contact, Sides& sides, bool loHears);
  void ListListeners(std::uint64_t id, const BoxCollider& collider);
  static Contact MakeContact(std::uint64_t x, std::uint64_t y);
  static std::uint64_t Hash(const Contact& contact);
  static const char* HookName(Kind kind);

  std::vector<Entry> entries_;  // slot table; a registration's low bits are its slot
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> stale_;
  std::uint64_t nextSequence_ = 1;
  std::uint64_t signOuts_ = 0;
  std::uint64_t refreshedAt_ = 0;  // the change mark when the entries were last brought up to date
  bool lapsed_ = false;  // some collider stopped taking part: its pairs go without a report
  std::vector<Ref<Rigidbody>> bodies_;
  std::vector<Mover> movers_;  // the colliders under a body, kept in the order of their left edges
  bool moversDirty_ = false;
  std::vector<Zone> zones_;
  std::vector<Bounds> zoneBoxes_;
  StaticGrid grid_;
  bool gridDirty_ = true;
  // The movers' runs of nearby zones, with those left behind by movers that moved on; the
  // spare is where the live runs are copied together again.
  std::vector<Nearby> nearby_, nearbySpare_;
  std::size_t nearbyLive_ = 0;
  // The last step's pairs, sorted, and an open-addressing table of their positions in it.
  std::vector<Contact> contacts_;
  std::vector<std::uint32_t> index_;
  std::uint32_t step_ = 0;
  // Reused every step, so a steady step allocates nothing.
  std::vector<std::uint32_t> hits_;
  std::vector<Contact> exits_, enters_, stays_, merged_;
  std::vector<Component*> listeners_;
};

}  // namespace engine
