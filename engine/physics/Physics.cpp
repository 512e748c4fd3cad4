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

bool TakesPart(const Ref<BoxCollider>& a, const Ref<BoxCollider>& b) {
  return TakesPart(a.get()) && TakesPart(b.get());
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
  std::erase_if(contacts_, [](const Contact& c) { return !TakesPart(c.a, c.b); });
  if (gridDirty_) RebuildGrid();
  std::vector<Contact> now = FindOverlaps();
  const std::vector<Report> reports = Diff(contacts_, now);
  contacts_ = std::move(now);
  for (const Report& report : reports) Deliver(report);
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

void Physics::RebuildGrid() {
  statics_.clear();
  std::vector<Bounds> boxes;
  for (const Entry& e : entries_) {
    if (!e.isStatic()) continue;
    statics_.push_back(e);
    boxes.push_back(e.box);
  }
  grid_.Build(std::move(boxes));
  gridDirty_ = false;
}

std::vector<Physics::Contact> Physics::FindOverlaps() {
  std::vector<const Entry*> movers;
  for (const Entry& e : entries_) {
    if (e.takesPart && e.body) movers.push_back(&e);
  }
  std::vector<Contact> found;
  for (std::size_t i = 0; i < movers.size(); ++i) {
    const Entry& mover = *movers[i];
    grid_.Query(mover.box, hits_);
    for (std::uint32_t hit : hits_) {
      if (Pairs(mover, statics_[hit])) found.push_back(MakeContact(mover, statics_[hit]));
    }
    // Colliders of one body move together and never report each other.
    for (std::size_t j = i + 1; j < movers.size(); ++j) {
      const Entry& other = *movers[j];
      if (mover.body != other.body && Pairs(mover, other)) {
        found.push_back(MakeContact(mover, other));
      }
    }
  }
  std::sort(found.begin(), found.end(), Before);
  return found;
}

bool Physics::Pairs(const Entry& a, const Entry& b) {
  return (a.trigger || b.trigger) && a.box.Overlaps(b.box);
}

Physics::Contact Physics::MakeContact(const Entry& a, const Entry& b) {
  return a.id < b.id ? Contact{a.id, b.id, a.collider, b.collider}
                     : Contact{b.id, a.id, b.collider, a.collider};
}

bool Physics::Before(const Contact& x, const Contact& y) {
  return std::pair(x.lo, x.hi) < std::pair(y.lo, y.hi);
}

// Both lists are sorted, so one merge pass sorts every pair into exit, enter or stay.
std::vector<Physics::Report> Physics::Diff(const std::vector<Contact>& before,
                                           const std::vector<Contact>& now) {
  std::vector<Report> exits, enters, stays;
  std::size_t i = 0, j = 0;
  while (i < before.size() || j < now.size()) {
    if (j == now.size() || (i < before.size() && Before(before[i], now[j]))) {
      exits.push_back({Kind::Exit, before[i++]});
    } else if (i == before.size() || Before(now[j], before[i])) {
      enters.push_back({Kind::Enter, now[j++]});
    } else {
      stays.push_back({Kind::Stay, now[j]});
      ++i;
      ++j;
    }
  }
  exits.insert(exits.end(), enters.begin(), enters.end());
  exits.insert(exits.end(), stays.begin(), stays.end());
  return exits;
}

void Physics::Deliver(const Report& report) {
  Tell(report.kind, report.contact.a, report.contact.b);
  Tell(report.kind, report.contact.b, report.contact.a);
}

// Every component of the collider's object hears it, enabled or not. A handler may switch off
// or destroy either side; the remaining calls of that pair are then dropped.
void Physics::Tell(Kind kind, const Ref<BoxCollider>& self, const Ref<BoxCollider>& other) {
  if (!TakesPart(self, other)) return;
  const auto components = self->gameObject().components();  // a handler may add components
  for (const auto& c : components) {
    if (!TakesPart(self, other)) return;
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
