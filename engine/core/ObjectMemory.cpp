/*
 * Tracks the current object memory per thread; scopes save and restore it, so they must close in
 * reverse order.
 */
#include "engine/core/ObjectMemory.h"

namespace engine {

namespace {

thread_local const std::shared_ptr<ObjectMemory>* currentMemory = nullptr;

}  // namespace

ObjectMemoryScope::ObjectMemoryScope(const std::shared_ptr<ObjectMemory>& memory)
    : previous_(currentMemory) {
  // Points at the caller's shared_ptr, which must outlive the scope.
  currentMemory = &memory;
}

ObjectMemoryScope::~ObjectMemoryScope() {
  currentMemory = previous_;
}

const std::shared_ptr<ObjectMemory>* ObjectMemoryScope::current() {
  return currentMemory;
}

}  // namespace engine
