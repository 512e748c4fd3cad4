/*
 * Changes colliders between physics steps and checks which enter, stay and exit reports follow.
 * The first tests each make one kind of change, such as a resize, a parent's move or a switch, and
 * compare the journal after every frame. The field test instead moves many colliders at once and
 * compares the journal with a plain search over all pairs. The order of reports is checked too,
 * and it depends on the order in which colliders signed in.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/PhysicsProbe.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::World;
using physics_testing::Journal;
using physics_testing::PhysicsProbe;

namespace {

// Joins a letter and a number, so Name('z', 7) gives "z7"; the names stay unique within the field
// and make a failed journal readable.
std::string Name(char prefix, int i) {
  std::string name(1, prefix);
  name += std::to_string(i);
  return name;
}

// Changes made to colliders after the first step, and many colliders at once.
class PhysicsChangesTest : public physics_testing::PhysicsFixture {
 protected:
  // Runs one frame of 0.02 seconds and hands back what the probes heard. The expected lists hold
  // the reports of that frame alone.
  Journal Step() {
    world.Frame(0.02f);
    return Take();
  }
};

TEST_F(PhysicsChangesTest, ZoneResizedAfterTheFirstStepIsSeen) {
  GameObject* zone = Zone("zone", {0, 0, 0});
  Mover("mover", {3, 0, 0});
  EXPECT_EQ(Step(), Journal{});
  // A size of 8 reaches 4 from the centre, past the mover at x = 3; a size of 2 reaches only 1.
  // The mover itself never moves, so the zone's own change has to cause both reports.
  zone->GetComponent<BoxCollider>()->SetSize(glm::vec3(8.0f));
  EXPECT_EQ(Step(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
  zone->GetComponent<BoxCollider>()->SetSize(glm::vec3(2.0f));
  EXPECT_EQ(Step(), (Journal{"zone.Exit(mover)", "mover.Exit(zone)"}));
}

TEST_F(PhysicsChangesTest, ZoneMovedWithItsParentIsSeen) {
  GameObject* room = world.CreateObject("room");
  Zone("zone", {0, 0, 0}, glm::vec3(2.0f), room);
  Mover("mover", {10, 0, 0});
  EXPECT_EQ(Step(), Journal{});
  // Only the parent is touched; the zone's local position stays at 0 and just its world box moves.
  room->transform().SetLocalPosition({10, 0, 0});
  EXPECT_EQ(Step(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
}

TEST_F(PhysicsChangesTest, ZoneTurnedIntoATriggerIsSeen) {
  GameObject* zone = Zone("zone", {0, 0, 0});
  // With neither collider a trigger, the overlap goes unreported. Switching one of them back is
  // enough, though the two have been overlapping since the first step.
  zone->GetComponent<BoxCollider>()->SetTrigger(false);
  Mover("mover", {0, 0, 0})->GetComponent<BoxCollider>()->SetTrigger(false);
  EXPECT_EQ(Step(), Journal{});
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  EXPECT_EQ(Step(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
}

TEST_F(PhysicsChangesTest, ZoneSwitchedOffWhileAMoverArrivesEntersOnceSwitchedOn) {
  GameObject* zone = Zone("zone", {0, 0, 0});
  GameObject* mover = Mover("mover", {10, 0, 0});
  EXPECT_EQ(Step(), Journal{});
  zone->GetComponent<BoxCollider>()->SetEnabled(false);
  mover->transform().SetLocalPosition({0, 0, 0});
  EXPECT_EQ(Step(), Journal{});
  zone->GetComponent<BoxCollider>()->SetEnabled(true);
  // The mover now comes first in the pair, the reverse of the tests above: switching the zone on
  // again puts it behind the mover in sign-in order. The exit below keeps that new order.
  EXPECT_EQ(Step(), (Journal{"mover.Enter(zone)", "zone.Enter(mover)"}));
  mover->transform().SetLocalPosition({10, 0, 0});
  EXPECT_EQ(Step(), (Journal{"mover.Exit(zone)", "zone.Exit(mover)"}));
}

TEST_F(PhysicsChangesTest, MoversMeetAndPartWithoutAnyZone) {
  GameObject* left = Mover("left", {-5, 0, 0});
  GameObject* right = Mover("right", {5, 0, 0});
  // Leaves left as the only trigger of the two, which is enough for both to hear the reports.
  right->GetComponent<BoxCollider>()->SetTrigger(false);
  EXPECT_EQ(Step(), Journal{});
  left->transform().SetLocalPosition({-0.2f, 0, 0});
  right->transform().SetLocalPosition({0.2f, 0, 0});
  EXPECT_EQ(Step(), (Journal{"left.Enter(right)", "right.Enter(left)"}));
  EXPECT_EQ(Step(), (Journal{"left.Stay(right)", "right.Stay(left)"}));
  left->transform().SetLocalPosition({-5, 0, 0});
  EXPECT_EQ(Step(), (Journal{"left.Exit(right)", "right.Exit(left)"}));
}

// Zones scattered over a field, some not triggers, and movers walking through it while game
// code moves and resizes zones; each step's reports match testing every pair in sign-in order.
class PhysicsFieldTest : public PhysicsChangesTest {
 protected:
  using Pair = std::pair<std::size_t, std::size_t>;  // indices into colliders, first < second

  // The slow but simple answer to check against. A pair counts when at least one side has a
  // rigidbody, at least one is a trigger and the world boxes overlap. Starting j at i + 1 visits
  // each pair once and keeps the earlier collider first; the set then sorts by first index and by
  // second, which is the order the reports must have.
  std::set<Pair> EveryOverlap() const {
    std::set<Pair> pairs;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      for (std::size_t j = i + 1; j < colliders.size(); ++j) {
        const BoxCollider& a = *colliders[i];
        const BoxCollider& b = *colliders[j];
        const bool moving = a.attachedRigidbody() || b.attachedRigidbody();
        if (moving && (a.isTrigger() || b.isTrigger()) &&
            a.worldBounds().Overlaps(b.worldBounds())) {
          pairs.insert({i, j});
        }
      }
    }
    return pairs;
  }

  // Each pair gives two lines, the one heard by the earlier collider first.
  void Note(Journal& out, const char* kind, const Pair& p) const {
    const std::string a = colliders[p.first]->gameObject().name();
    const std::string b = colliders[p.second]->gameObject().name();
    out.push_back(a + "." + kind + "(" + b + ")");
    out.push_back(b + "." + kind + "(" + a + ")");
  }

  // Exits come first, then enters, then stays, each group in pair order. If before holds (0, 80)
  // and now holds (0, 81), the result is the exit of z0 and m0 followed by the enter of z0 and m1.
  Journal Expected(const std::set<Pair>& before, const std::set<Pair>& now) const {
    Journal out;
    for (const Pair& p : before) {
      if (!now.contains(p)) Note(out, "Exit", p);
    }
    for (const Pair& p : now) {
      if (!before.contains(p)) Note(out, "Enter", p);
    }
    for (const Pair& p : now) {
      if (before.contains(p)) Note(out, "Stay", p);
    }
    return out;
  }

  // Must be filled in the order the objects are created, because the indices stand for sign-in
  // order in the expected reports.
  std::vector<BoxCollider*> colliders;  // in sign-in order
};

TEST_F(PhysicsFieldTest, ReportsMatchTestingEveryPairStepAfterStep) {
  // A fixed seed repeats the same field on every run, so a failure at a given step can be
  // reproduced.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> at(0.0f, 12.0f), size(0.6f, 1.4f), dir(-0.3f, 0.3f);
  for (int i = 0; i < 80; ++i) {
    GameObject* zone = Zone(Name('z', i), {at(rng), at(rng), 0}, {size(rng), size(rng), 1.0f});
    // Every fifth zone, and below every third mover, is not a trigger, so some overlapping pairs
    // must stay silent.
    zone->GetComponent<BoxCollider>()->SetTrigger(i % 5 != 0);
    colliders.push_back(zone->GetComponent<BoxCollider>());
  }
  std::vector<glm::vec3> velocity;
  for (int i = 0; i < 25; ++i) {
    GameObject* mover = Mover(Name('m', i), {at(rng), at(rng), 0});
    mover->GetComponent<BoxCollider>()->SetTrigger(i % 3 != 0);
    colliders.push_back(mover->GetComponent<BoxCollider>());
    velocity.push_back({dir(rng), dir(rng), 0});
  }

  std::set<Pair> before;
  std::size_t reports = 0;
  for (int step = 0; step < 120; ++step) {
    for (std::size_t m = 0; m < velocity.size(); ++m) {
      // The zones take indices 0 to 79, so mover m sits at 80 + m, in step with its entry in
      // velocity. Changing the number of zones means changing the 80 here and in the modulos
      // below.
      engine::Transform& t = colliders[80 + m]->transform();
      t.SetLocalPosition(t.localPosition() + velocity[m]);
      const glm::vec3& p = t.localPosition();
      // Turns a mover round once it has left the field: from 11.9 with a speed of 0.3 it reaches
      // 12.2, and the next step takes it back to 11.9.
      if (p.x < 0 || p.x > 12) velocity[m].x = -velocity[m].x;
      if (p.y < 0 || p.y > 12) velocity[m].y = -velocity[m].y;
    }
    if (step % 10 == 3) colliders[step % 80]->SetCenter({at(rng) - 6.0f, 0, 0});
    // Multiplying by 7 picks other zones than the line above: step 7 resizes zone 49, step 17 zone
    // 39.
    if (step % 10 == 7) colliders[(step * 7) % 80]->SetSize({size(rng) * 2, size(rng) * 2, 1});
    // Taken after the changes and before the frame, so that the search and the physics judge the
    // same positions.
    const std::set<Pair> now = EveryOverlap();
    const Journal heard = Step();
    // Stops at the first mismatch, where the step number is most useful.
    ASSERT_EQ(heard, Expected(before, now)) << "step " << step;
    reports += heard.size();
    before = now;
  }
  // Guards against a field so sparse that empty journals would match and the test would prove
  // nothing.
  EXPECT_GT(reports, 1000u);  // the field saw plenty of enters, stays and exits
}

}  // namespace
