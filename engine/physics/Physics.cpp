#include "engine/physics/Physics.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <iterator>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// A registration is (sequence << kSlotBits) | slot: the sequence orders sign-ins and tells a
// slot's current collider from an earlier one.
constexpr int kSlotBits = 24;
constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;
constexpr std::uint32_t kNoContact = UINT32_MAX;
constexpr std::size_t kHitsRoom = 64;
// Room for the nearby zones left behind over a few steps before they are dropped.
constexpr std::size_t kNearbySlack = 256;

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
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    if (entries_.size() > kSlotMask) throw std::length_error("too many colliders signed in");
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e = Entry{};
  e.collider = &collider;
  e.id = (nextSequence_++ << kSlotBits) | slot;
  MarkStale(slot);
  return e.id;
}

void Physics::Remove(std::uint64_t registration) {
  Entry* e = Find(registration);
  if (!e) return;
  if (e->isStatic()) gridDirty_ = true;
  if (e->isMover()) moversDirty_ = true;
  *e = Entry{};
  freeSlots_.push_back(static_cast<std::uint32_t>(registration & kSlotMask));
  ++signOuts_;
  lapsed_ = true;
}

void Physics::Changed(std::uint64_t registration) {
  if (Find(registration)) MarkStale(static_cast<std::uint32_t>(registration & kSlotMask));
}

void Physics::AddBody(Rigidbody& body) {
  bodies_.push_back(body.ref<Rigidbody>());
}

void Physics::RemoveBody(Rigidbody& body) {
  std::erase_if(bodies_, [&](const Ref<Rigidbody>& b) { return !b || b.get() == &body; });
}

void Physics::AfterFixedStep() {
  Integrate();
  TakeChanges();
  Refresh();
  if (lapsed_) DropLapsedContacts();
  if (gridDirty_) RebuildGrid();
  if (moversDirty_) ListMovers();
  UpdateMovers();
  FindOverlaps();
  SortOut();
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

// Every collider on or below an object whose pose, parent, components or destruction changed.
void Physics::TakeChanges() {
  world().changes().Drain([this](const GameObject& object) { MarkTree(object); });
}

void Physics::MarkTree(const GameObject& object) {
  const TypeInfo& colliderType = *TypeOf<BoxCollider>::info;
  for (const auto& c : object.components()) {
    if (!c->type().IsA(colliderType)) continue;
    const auto& collider = static_cast<const BoxCollider&>(*c);
    if (collider.registration() != 0) Changed(collider.registration());
  }
  for (const auto& child : object.children()) MarkTree(*child);
}

void Physics::MarkStale(std::uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.stale) return;
  e.stale = true;
  stale_.push_back(slot);
}

// Takes the stale colliders' boxes again, and notes what that puts out of date.
void Physics::Refresh() {
  for (std::uint32_t slot : stale_) {
    Entry& e = entries_[slot];
    if (!e.stale) continue;  // signed out since
    e.stale = false;
    const BoxCollider& c = *e.collider;
    const bool wasStatic = e.isStatic();
    const bool wasMover = e.isMover();
    const bool tookPart = e.takesPart;
    const Bounds oldBox = e.box;
    const bool oldTrigger = e.trigger;
    e.takesPart = TakesPart(&c);
    e.body = c.attachedRigidbody();
    e.box = c.worldBounds();
    e.trigger = c.isTrigger();
    KeepListeners(e);
    const bool changed = wasStatic != e.isStatic() || oldBox != e.box || oldTrigger != e.trigger;
    if ((wasStatic || e.isStatic()) && changed) gridDirty_ = true;
    if (wasMover != e.isMover()) moversDirty_ = true;
    if (tookPart && !e.takesPart) lapsed_ = true;
  }
  stale_.clear();
  refreshedAt_ = ChangeMark();
}

// Up to kKeptListeners of the object's components that handle reports, in their order.
void Physics::KeepListeners(Entry& e) {
  e.listenerCount = 0;
  for (const auto& c : e.collider->gameObject().components()) {
    if (!c->type().reports.triggers) continue;
    if (e.listenerCount == Entry::kKeptListeners) {
      e.listenerCount = Entry::kKeptListeners + 1;
      return;
    }
    e.listeners[e.listenerCount++] = c.get();
  }
}

// A pair whose side was switched off, deactivated or destroyed goes without a report.
void Physics::DropLapsedContacts() {
  std::erase_if(contacts_, [&](const Contact& c) {
    const Entry* lo = Find(c.lo);
    const Entry* hi = Find(c.hi);
    return !lo || !hi || !lo->takesPart || !hi->takesPart;
  });
  RebuildIndex();
  lapsed_ = false;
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
  ForgetNearby();
}

void Physics::ListMovers() {
  movers_.clear();
  for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
    if (!entries_[slot].isMover()) continue;
    Mover m;
    m.slot = slot;
    movers_.push_back(m);
  }
  moversDirty_ = false;
  ForgetNearby();
}

// Copies this step's boxes and sorts the movers by their left edges again. They hardly change
// order from one step to the next, so an insertion sort is close to one pass.
void Physics::UpdateMovers() {
  for (Mover& m : movers_) {
    const Entry& e = entries_[m.slot];
    m.box = e.box;
    m.body = e.body;
    m.id = e.id;
    m.trigger = e.trigger;
  }
  for (std::size_t i = 1; i < movers_.size(); ++i) {
    for (std::size_t j = i; j > 0 && movers_[j].box.min.x < movers_[j - 1].box.min.x; --j) {
      std::swap(movers_[j], movers_[j - 1]);
    }
  }
}

// The grid or the movers were listed again: every mover asks the grid afresh.
void Physics::ForgetNearby() {
  for (Mover& m : movers_) {
    m.hasNearby = false;
    m.nearBegin = m.nearEnd = 0;
  }
  nearby_.clear();
  nearbyLive_ = 0;
}

// Once the runs left behind outweigh the live ones, the live runs are copied together again.
// Both lists keep room for the next step's new runs on top of that, so a steady step allocates
// nothing.
void Physics::CompactNearby() {
  const std::size_t room = 3 * nearbyLive_ + kNearbySlack;
  for (std::vector<Nearby>* list : {&nearby_, &nearbySpare_}) {
    if (list->capacity() < room) list->reserve(room + room / 2);
  }
  if (nearby_.size() <= 2 * nearbyLive_ + kNearbySlack) return;
  nearbySpare_.clear();
  for (Mover& m : movers_) {
    const auto begin = static_cast<std::uint32_t>(nearbySpare_.size());
    nearbySpare_.insert(nearbySpare_.end(), nearby_.begin() + m.nearBegin,
                        nearby_.begin() + m.nearEnd);
    m.nearBegin = begin;
    m.nearEnd = static_cast<std::uint32_t>(nearbySpare_.size());
  }
  nearby_.swap(nearbySpare_);
}

// Marks the last step's pairs found again with this step, and lists the new ones in enters_.
// A mover still in the cells it covered last step tests the zones it listed then.
void Physics::FindOverlaps() {
  ++step_;
  enters_.clear();
  for (Mover& mover : movers_) {
    const StaticGrid::Area area = grid_.AreaOf(mover.box);
    if (!mover.hasNearby || !(area == mover.area)) FetchNearby(mover, area);
    for (std::uint32_t k = mover.nearBegin; k < mover.nearEnd; ++k) {
      const Nearby& near = nearby_[k];
      if (!near.box.Overlaps(mover.box)) continue;
      const Zone& zone = zones_[near.zone];
      if (mover.trigger || zone.trigger) Found(MakeContact(mover.id, zone.id));
    }
  }
  CompactNearby();
  PairMovers();
}

// The mover's old run stays behind until CompactNearby drops it.
void Physics::FetchNearby(Mover& mover, const StaticGrid::Area& area) {
  grid_.Near(area, hits_);
  nearbyLive_ -= mover.nearEnd - mover.nearBegin;
  mover.hasNearby = true;
  mover.area = area;
  mover.nearBegin = static_cast<std::uint32_t>(nearby_.size());
  for (std::uint32_t hit : hits_) nearby_.push_back({zoneBoxes_[hit], hit});
  mover.nearEnd = static_cast<std::uint32_t>(nearby_.size());
  nearbyLive_ += hits_.size();
}

// Sweeps the movers along x: each is tested only against those whose span starts inside its own.
void Physics::PairMovers() {
  for (std::size_t i = 0; i < movers_.size(); ++i) {
    const Mover& mover = movers_[i];
    for (std::size_t j = i + 1; j < movers_.size(); ++j) {
      const Mover& other = movers_[j];
      if (!(other.box.min.x < mover.box.max.x)) break;
      // Colliders of one body move together and never report each other.
      if (mover.body != other.body && (mover.trigger || other.trigger) &&
          mover.box.Overlaps(other.box)) {
        Found(MakeContact(mover.id, other.id));
      }
    }
  }
}

void Physics::Found(const Contact& contact) {
  const std::uint32_t at = IndexOf(contact);
  if (at == kNoContact) {
    enters_.push_back(contact);
  } else {
    contacts_[at].seen = step_;
  }
}

// Splits the last step's pairs into stays and exits, in their order, and merges the enters in.
void Physics::SortOut() {
  exits_.clear();
  stays_.clear();
  for (const Contact& c : contacts_) (c.seen == step_ ? stays_ : exits_).push_back(c);
  if (enters_.empty() && exits_.empty()) return;
  std::sort(enters_.begin(), enters_.end());
  for (Contact& c : enters_) c.seen = step_;
  merged_.clear();
  std::merge(stays_.begin(), stays_.end(), enters_.begin(), enters_.end(),
             std::back_inserter(merged_));
  contacts_.swap(merged_);
  RebuildIndex();
  KeepRoom();
}

// About four slots per pair keeps the probe runs short.
void Physics::RebuildIndex() {
  const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, contacts_.size() * 4));
  index_.assign(size, kNoContact);
  const std::uint64_t mask = size - 1;
  for (std::uint32_t i = 0; i < contacts_.size(); ++i) {
    std::uint64_t b = Hash(contacts_[i]) & mask;
    while (index_[b] != kNoContact) b = (b + 1) & mask;
    index_[b] = i;
  }
}

// Keeps a third or more of room over this step's pairs in every pair list and the index, so the
// swing of the counts from step to step allocates nothing; the lists grow only when the level
// gets busier. A mover in more zones than kHitsRoom at once grows the hit list once.
void Physics::KeepRoom() {
  const std::size_t needed = contacts_.size() * 3 / 2 + 16;
  const std::size_t room = contacts_.size() * 2 + 16;
  for (std::vector<Contact>* list : {&contacts_, &merged_, &exits_, &enters_, &stays_}) {
    if (list->capacity() < needed) list->reserve(room);
  }
  if (index_.capacity() < std::bit_ceil(needed * 4)) index_.reserve(std::bit_ceil(room * 4));
  if (hits_.capacity() < kHitsRoom) hits_.reserve(kHitsRoom);
}

std::uint32_t Physics::IndexOf(const Contact& contact) const {
  if (index_.empty()) return kNoContact;
  const std::uint64_t mask = index_.size() - 1;
  for (std::uint64_t b = Hash(contact) & mask;; b = (b + 1) & mask) {
    const std::uint32_t at = index_[b];
    if (at == kNoContact) return kNoContact;
    const Contact& c = contacts_[at];
    if (c.lo == contact.lo && c.hi == contact.hi) return at;
  }
}

std::uint64_t Physics::Hash(const Contact& contact) {
  const std::uint64_t h = contact.lo * 0x9E3779B97F4A7C15ull ^ contact.hi * 0xC2B2AE3D27D4EB4Full;
  return h ^ (h >> 29);
}

Physics::Contact Physics::MakeContact(std::uint64_t x, std::uint64_t y) {
  return x < y ? Contact{x, y} : Contact{y, x};
}

Physics::Entry* Physics::Find(std::uint64_t id) {
  const std::uint64_t slot = id & kSlotMask;
  return id != 0 && slot < entries_.size() && entries_[slot].id == id ? &entries_[slot] : nullptr;
}

const Physics::Entry* Physics::Find(std::uint64_t id) const {
  return const_cast<Physics*>(this)->Find(id);
}

// The collider of a registration that is still signed in and taking part, else nullptr. Until
// something changes after the step's refresh, the entries' own flags are still true.
BoxCollider* Physics::Participant(std::uint64_t id) {
  const Entry* e = Find(id);
  if (!e) return nullptr;
  const bool takesPart = ChangeMark() == refreshedAt_ ? e->takesPart : TakesPart(e->collider);
  return takesPart ? e->collider : nullptr;
}

// Moves whenever a collider signs out or any object changes: until it does, whoever took part
// before a report still does after it.
std::uint64_t Physics::ChangeMark() const {
  return signOuts_ + world().changes().notes();
}

// A handler may switch off or destroy either side of the pair, or add and remove colliders:
// both sides are looked up again whenever anything changed since the last look.
bool Physics::StillThere(const Contact& contact, Sides& sides) {
  const std::uint64_t mark = ChangeMark();
  if (sides.lo && sides.hi && mark == sides.mark) return true;
  sides = {Participant(contact.lo), Participant(contact.hi), mark};
  return sides.lo && sides.hi;
}

void Physics::Deliver(Kind kind, const Contact& contact) {
  Sides sides;
  Tell(kind, contact, sides, true);
  Tell(kind, contact, sides, false);
}

// Every component of the collider's object that handles reports hears it, enabled or not. Once
// either side is gone, the remaining calls of that pair are dropped.
void Physics::Tell(Kind kind, const Contact& contact, Sides& sides, bool loHears) {
  if (!StillThere(contact, sides)) return;
  ListListeners(loHears ? contact.lo : contact.hi, *(loHears ? sides.lo : sides.hi));
  for (Component* c : listeners_) {
    if (!StillThere(contact, sides)) break;
    BoxCollider& them = *(loHears ? sides.hi : sides.lo);
    try {
      switch (kind) {
        case Kind::Enter:
          c->OnTriggerEnter(them);
          break;
        case Kind::Stay:
          c->OnTriggerStay(them);
          break;
        case Kind::Exit:
          c->OnTriggerExit(them);
          break;
      }
    } catch (const std::exception& e) {
      world().ReportError(*c, HookName(kind), e.what());
    }
  }
}

// Copied, since a handler may add components. The entry's list holds until something changes
// after the step's refresh.
void Physics::ListListeners(std::uint64_t id, const BoxCollider& collider) {
  listeners_.clear();
  const Entry* e = Find(id);
  if (e && ChangeMark() == refreshedAt_ && e->listenerCount <= Entry::kKeptListeners) {
    listeners_.assign(e->listeners.begin(), e->listeners.begin() + e->listenerCount);
    return;
  }
  for (const auto& c : collider.gameObject().components()) {
    if (c->type().reports.triggers) listeners_.push_back(c.get());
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
    BoxCollider* c = e.collider;
    if (e.id != 0 && TakesPart(c) && c->worldBounds().Overlaps(query)) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const BoxCollider* a, const BoxCollider* b) {
    return a->registration() < b->registration();
  });
  return out;
}

}  // namespace engine
