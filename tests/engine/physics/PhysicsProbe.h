#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/BoxCollider.h"

namespace physics_testing {

// Writes every trigger report it hears into a shared journal, as "<label>.<Kind>(<other>)",
// then runs an optional action for enters.
class PhysicsProbe : public engine::Component {
 public:
  static inline std::vector<std::string>* journal = nullptr;

  std::string label = "p";
  std::function<void(engine::BoxCollider&)> onEnter;

  void OnTriggerEnter(engine::BoxCollider& other) override {
    Note("Enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(engine::BoxCollider& other) override { Note("Stay", other); }
  void OnTriggerExit(engine::BoxCollider& other) override { Note("Exit", other); }

 private:
  void Note(const char* kind, const engine::BoxCollider& other) {
    if (journal) journal->push_back(label + "." + kind + "(" + other.gameObject().name() + ")");
  }
};

// Registers the physics types and the probe once.
void RegisterProbeTypes();

}  // namespace physics_testing
