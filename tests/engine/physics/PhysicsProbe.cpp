/*
 * Registers the shared test types, the physics types and the probe, in that order, behind a once
 * flag, so each test's SetUp can call it again.
 */
#include "tests/engine/physics/PhysicsProbe.h"

#include <mutex>

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "tests/support/TestComponents.h"

namespace physics_testing {

void RegisterProbeTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    testing_support::RegisterTestTypes();
    engine::RegisterPhysicsTypes();
    engine::Registry::Get()
        .Register<PhysicsProbe>("PhysicsProbe")
        .Field("label", &PhysicsProbe::label);
  });
}

}  // namespace physics_testing
