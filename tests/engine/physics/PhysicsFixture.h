#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsProbe.h"

namespace physics_testing {

using Journal = std::vector<std::string>;

// A world of trigger zones and movers whose probes write what they hear into one journal.
class PhysicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbeTypes();
    PhysicsProbe::journal = &journal;
  }
  void TearDown() override { PhysicsProbe::journal = nullptr; }

  // A static trigger zone that records what it hears.
  engine::GameObject* Zone(const std::string& name, glm::vec3 position,
                           glm::vec3 size = glm::vec3(2.0f), engine::GameObject* parent = nullptr) {
    engine::GameObject* o = world.CreateObject(name, parent);
    o->transform().SetLocalPosition(position);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    Probe(*o, name);
    return o;
  }
  // A kinematic body with a collider, moved by the test.
  engine::GameObject* Mover(const std::string& name, glm::vec3 position,
                            glm::vec3 size = glm::vec3(1.0f)) {
    engine::GameObject* o = Zone(name, position, size);
    o->AddComponent<engine::Rigidbody>();
    return o;
  }
  PhysicsProbe* Probe(engine::GameObject& o, const std::string& label) {
    auto* p = o.AddComponent<PhysicsProbe>();
    p->label = label;
    return p;
  }
  Journal Take() { return std::exchange(journal, {}); }

  Journal journal;
  engine::World world;
};

}  // namespace physics_testing
