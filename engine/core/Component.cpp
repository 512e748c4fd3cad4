/*
 * Passes a component's requests on to its object, its world or the world's scheduler, which gets
 * the component itself as the owner of the routine or timed call. Routines to start and operations
 * to call later are first looked up by name in the component's type, and an unknown name throws
 * before the scheduler is reached. All of it needs object_ and type_, which
 * GameObject::AddComponent sets right after creation.
 */
#include "engine/core/Component.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "engine/core/Quote.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
  return object_->transform();
}

World& Component::world() const {
  return object_->world();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!object_->staged_) world().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return running_;
}

RoutineHandle Component::StartRoutine(Routine routine, RoutineHandle* keep) {
  return world().scheduler().Start(*this, std::move(routine), keep);
}

RoutineHandle Component::StartRoutine(std::string_view name) {
  const RoutineInfo* routine = type_->FindRoutine(name);
  if (!routine) throw std::invalid_argument(type_->name + " has no routine " + Quote(name));
  return StartRoutine(routine->make(*this));
}

void Component::StopRoutine(RoutineHandle handle) {
  world().scheduler().Stop(*this, handle);
}

void Component::StopAllRoutines() {
  world().scheduler().StopAll(*this);
}

const OperationInfo& Component::TimedOperation(std::string_view operation) const {
  const OperationInfo* op = type_->FindOperation(operation);
  if (!op || op->arg != ArgKind::None) {
    throw std::invalid_argument(type_->name + " has no operation " + Quote(operation) +
                                " without arguments to call later");
  }
  return *op;
}

bool Component::NoteFailure(std::string_view what, std::string_view error) const {
  const std::hash<std::string_view> hash;
  std::size_t key = hash(error);
  // The hook's name is mixed in, so the same error text from two hooks counts as two failures.
  key ^= hash(what) + 0x9e3779b97f4a7c15u + (key << 6) + (key >> 2);
  // 0 marks a free slot in failures_, so a hash of 0 would look as if it had been noted already.
  if (key == 0) key = 1;
  if (std::find(failures_.begin(), failures_.end(), key) != failures_.end()) return false;
  // The slots form a ring of four: after slot 3 comes (3 + 1) % 4 = 0, and the oldest failure is
  // overwritten. One pushed out this way counts as new when it comes back.
  failures_[nextFailure_] = key;
  nextFailure_ = static_cast<std::uint8_t>((nextFailure_ + 1) % failures_.size());
  return true;
}

void Component::Invoke(std::string_view operation, float delay) {
  world().scheduler().Invoke(*this, TimedOperation(operation), delay);
}

void Component::InvokeUnscaled(std::string_view operation, float delay) {
  world().scheduler().InvokeUnscaled(*this, TimedOperation(operation), delay);
}

void Component::CancelInvoke() {
  world().scheduler().CancelInvokes(*this);
}

void Component::CancelInvoke(std::string_view operation) {
  if (!operation.empty()) world().scheduler().CancelInvokes(*this, operation);
}

bool Component::IsInvoking() const {
  return world().scheduler().IsInvoking(*this);
}

bool Component::IsInvoking(std::string_view operation) const {
  return !operation.empty() && world().scheduler().IsInvoking(*this, operation);
}

}  // namespace engine
