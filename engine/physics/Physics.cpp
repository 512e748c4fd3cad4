#include "engine/physics/Physics.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Destruction waits for the end of the frame; until then the object is already gone for physics.
bool DestroyPending(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (o->destroyPending()) return true;
  }
  return false;
}

bool TakesPart(const BoxCollider* c) {
  return c && c->isActiveAndEnabled() && !c->destroyPending() && !DestroyPending(c->gameObject());
}

}  // namespace

std::uint64_t Physics::Add(BoxCollider& collider) {
  Entry entry;
  entry.collider = collider.ref<BoxCollider>();
  entry.id = nextId_++;
  entries_.push_back(std::move(entry));
  return entries_.back().id;
}

void Physics::Remove(std::uint64_t registration) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), registration,
                             [](const Entry& e, std::uint64_t id) { return e.id < id; });
  if (it != entries_.end() && it->id == registration) {
    if (it->isStatic()) gridDirty_ = true;
    it->collider = {};
    it->takesPart = false;
  }
  std::erase_if(contacts_,
                [&](const Contact& c) { return c.lo == registration || c.hi == registration; });
}

void Physics::AddBody(Rigidbody& body) {
  bodies_.push_back(body.ref<Rigidbody>());
}

void Physics::RemoveBody(Rigidbody& body) {
  std::erase_if(bodies_, [&](const Ref<Rigidbody>& b) { return !b || b.get() == &body; });
}

void Physics::AfterFixedStep() {
  Integrate();
  Refresh();
  DropLapsedContacts();
  if (gridDirty_) RebuildGrid();
  FindOverlaps();
  Diff();
  contacts_.swap(found_);
  for (const Contact& c : exits_) Deliver(Kind::Exit, c);
  for (const Contact& c : enters_) Deliver(Kind::Enter, c);
  for (const Contact& c : stays_) Deliver(Kind::Stay, c);
}

void Physics::Integrate() {
  const float dt = world().clock().deltaTime();
  for (const Ref<Rigidbody>& body : bodies_) {
    if (body) body->Integrate(dt);
  }
}

// Takes this step's boxes, and notes whether the grid of static boxes went out of date.
void Physics::Refresh() {
  std::erase_if(entries_, [](const Entry& e) { return !e.collider; });
  for (Entry& e : entries_) {
    const BoxCollider& c = *e.collider;
    const bool wasStatic = e.isStatic();
    const Bounds oldBox = e.box;
    const bool oldTrigger = e.trigger;
    e.takesPart = TakesPart(&c);
    e.body = c.attachedRigidbody();
    e.box = c.worldBounds();
    e.trigger = c.isTrigger;
    const bool changed = wasStatic != e.isStatic() || oldBox != e.box || oldTrigger != e.trigger;
    if ((wasStatic || e.isStatic()) && changed) gridDirty_ = true;
  }
}

// A pair whose side was switched off, deactivated or destroyed goes without a report.
void Physics::DropLapsedContacts() {
  std::erase_if(contacts_, [&](const Contact& c) {
    const Entry* lo = Find(c.lo);
    const Entry* hi = Find(c.hi);
    return !lo || !hi || !lo->takesPart || !hi->takesPart;
  });
}

void Physics::RebuildGrid() {
  zones_.clear();
  zoneBoxes_.clear();
  for (const Entry& e : entries_) {
    if (!e.isStatic()) continue;
    zones_.push_back({e.id, e.trigger});
    zoneBoxes_.push_back(e.box);
  }
  grid_.Build(zoneBoxes_);
  gridDirty_ = false;
}

// This step's pairs, sorted, into found_.
void Physics::FindOverlaps() {
  found_.clear();
  movers_.clear();
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].takesPart && entries_[i].body) movers_.push_back(i);
  }
  for (std::uint32_t m : movers_) {
    const Entry& mover = entries_[m];
    grid_.Query(mover.box, hits_);
    for (std::uint32_t hit : hits_) {
      if (mover.trigger || zones_[hit].trigger)
        found_.push_back(MakeContact(mover.id, zones_[hit].id));
    }
  }
  PairMovers();
  std::sort(found_.begin(), found_.end());
}

// Sweeps the movers along x: each is tested only against those whose span starts inside its own.
void Physics::PairMovers() {
  std::sort(movers_.begin(), movers_.end(), [&](std::uint32_t x, std::uint32_t y) {
    return entries_[x].box.min.x < entries_[y].box.min.x;
  });
  for (std::size_t i = 0; i < movers_.size(); ++i) {
    const Entry& mover = entries_[movers_[i]];
    for (std::size_t j = i + 1; j < movers_.size(); ++j) {
      const Entry& other = entries_[movers_[j]];
      if (!(other.box.min.x < mover.box.max.x)) break;
      // Colliders of one body move together and never report each other.
      if (mover.body != other.body && (mover.trigger || other.trigger) &&
          mover.box.Overlaps(other.box)) {
        found_.push_back(MakeContact(mover.id, other.id));
      }
    }
  }
}

Physics::Contact Physics::MakeContact(std::uint64_t x, std::uint64_t y) {
  return x < y ? Contact{x, y} : Contact{y, x};
}

// Both lists are sorted, so one merge pass sorts every pair into exit, enter or stay.
void Physics::Diff() {
  exits_.clear();
  enters_.clear();
  stays_.clear();
  std::size_t i = 0, j = 0;
  while (i < contacts_.size() || j < found_.size()) {
    if (j == found_.size() || (i < contacts_.size() && contacts_[i] < found_[j])) {
      exits_.push_back(contacts_[i++]);
    } else if (i == contacts_.size() || found_[j] < contacts_[i]) {
      enters_.push_back(found_[j++]);
    } else {
      stays_.push_back(found_[j]);
      ++i;
      ++j;
    }
  }
}

const Physics::Entry* Physics::Find(std::uint64_t id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, std::uint64_t x) { return e.id < x; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

// Looked up afresh for each report: a handler may have added or removed colliders.
void Physics::Deliver(Kind kind, const Contact& contact) {
  const Entry* lo = Find(contact.lo);
  const Entry* hi = Find(contact.hi);
  if (!lo || !hi) return;
  const Ref<BoxCollider> a = lo->collider;
  const Ref<BoxCollider> b = hi->collider;
  Tell(kind, a, b);
  Tell(kind, b, a);
}

// Every component of the collider's object hears it, enabled or not. A handler may switch off
// or destroy either side; the remaining calls of that pair are then dropped.
void Physics::Tell(Kind kind, const Ref<BoxCollider>& self, const Ref<BoxCollider>& other) {
  if (!TakesPart(self.get()) || !TakesPart(other.get())) return;
  listeners_ = self->gameObject().components();  // a handler may add components
  for (const auto& c : listeners_) {
    if (!TakesPart(self.get()) || !TakesPart(other.get())) break;
    try {
      switch (kind) {
        case Kind::Enter:
          c->OnTriggerEnter(*other);
          break;
        case Kind::Stay:
          c->OnTriggerStay(*other);
          break;
        case Kind::Exit:
          c->OnTriggerExit(*other);
          break;
      }
    } catch (const std::exception& e) {
      world().ReportError(*c, HookName(kind), e.what());
    }
  }
  listeners_.clear();  // holds no component alive past its report
}

const char* Physics::HookName(Kind kind) {
  switch (kind) {
    case Kind::Enter:
      return "OnTriggerEnter";
    case Kind::Stay:
      return "OnTriggerStay";
    case Kind::Exit:
      return "OnTriggerExit";
  }
  return "?";
}

std::vector<BoxCollider*> Physics::OverlapBox(const glm::vec3& center,
                                              const glm::vec3& halfExtents) const {
  const Bounds query = Bounds::FromCenter(center, halfExtents);
  std::vector<BoxCollider*> out;
  for (const Entry& e : entries_) {
    BoxCollider* c = e.collider.get();
    if (TakesPart(c) && c->worldBounds().Overlaps(query)) out.push_back(c);
  }
  return out;
}

}  // namespace engine
