// Walks over children, components and list fields that call out into game logic, against what
// that logic may do to the list being walked: move a member away, destroy it, switch it off, or
// add new members.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/NPCController.h"
#include "game/level/Counter.h"
#include "game/level/SimpleTrigger.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

using engine::GameObject;

// A member of a walked list. It notes every call a walk makes into it; the chosen member also
// meddles with the list, once, when the walk first reaches it.
class Member : public engine::Component {
 public:
  static inline std::vector<std::string>* journal = nullptr;
  static inline std::string meddleOn;  // the note on which the chosen member meddles
  static inline std::function<void()> meddle;

  std::string label;
  bool chosen = false;

  void OnEnable() override { StartRoutine(Beat()); }
  void LateUpdate() override { Heard("LateUpdate"); }
  void OnDisable() override { Heard("OnDisable"); }
  void OnDestroy() override { Heard("OnDestroy"); }
  void OnTriggerExit(engine::BoxCollider&) override { Heard("OnTriggerExit"); }
  void Called() { Heard("Called"); }
  void Exit() { Heard("Exit"); }
  void Counted() { Heard("Counted"); }

 private:
  engine::Routine Beat() {
    while (true) {
      co_await engine::NextFrame{};
      Heard("Routine");
    }
  }

  void Heard(const std::string& what) {
    if (journal) journal->push_back(label + "." + what);
    if (chosen && what == meddleOn && meddle) std::exchange(meddle, {})();
  }
};

// The same, of a type no walked member has: its late steps form a group of their own.
class Latecomer : public Member {};

void RegisterOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    testing_support::RegisterTestTypes();
    engine::Registry::Get()
        .Register<Member>("LiveListWalkTest.Member")
        .LateLast()
        .Op("Called", &Member::Called)
        .Op("Exit", &Member::Exit)
        .Op("Counted", &Member::Counted);
    engine::Registry::Get().Register<Latecomer, Member>("LiveListWalkTest.Latecomer");
  });
}

engine::EventEntry CallOf(Member& member, const char* op) {
  return engine::EventEntry{
      member.gameObject().ref(), member.ref(), member.type().FindOperation(op), {}};
}

enum class Change { Move, Destroy, SwitchOff, Add };

class Stage;

// A walk over a list that calls out of the engine or a component, and the call it makes.
struct Walk {
  const char* name;
  const char* heard;               // what a member notes when the walk reaches it
  bool takesMembersAlong = false;  // the walk destroys what it walks
  // Gives a member the components this walk looks for, beside its Member.
  void (*furnish)(Stage& stage, GameObject& member, Member& m) = nullptr;
  // Sets up what makes the walk, once the stage has run a frame.
  void (*prepare)(Stage& stage) = nullptr;
  void (*run)(Stage& stage) = nullptr;
};

// "Walked" with the members "W0" to "W3", and the active "Elsewhere" that a member may be moved
// to. Each member carries a Member and one more component, so that a component added to it
// moves its list elsewhere in memory.
class Stage {
 public:
  explicit Stage(const Walk& walk) : walk_(walk) {
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    world.CreateObject("Player");
    elsewhere = world.CreateObject("Elsewhere");
    walked = world.CreateObject("Walked");
    for (int i = 0; i < 4; ++i) members.push_back(AddMember(*walked, "W" + std::to_string(i)));
  }

  GameObject* AddMember(GameObject& parent, const std::string& name) {
    GameObject* member = world.CreateObject(name, &parent);
    auto* m = member->AddComponent<Member>();
    m->label = name;
    member->AddComponent<testing_support::Recorder>();
    if (walk_.furnish) walk_.furnish(*this, *member, *m);
    return member;
  }

  // Asks for the change; a change the engine refuses is noted with its reason.
  void Attempt(const std::function<void()>& change) {
    try {
      change();
    } catch (const std::logic_error& e) {
      refusals.push_back(e.what());
    }
  }

  void Make(Change change) {
    switch (change) {
      case Change::Move:
        Attempt([&] { members[1]->SetParent(elsewhere); });
        break;
      case Change::Destroy:
        world.Destroy(members[1]);
        break;
      case Change::SwitchOff:
        members[1]->SetActive(false);
        break;
      case Change::Add:
        Attempt([&] {
          auto* added = members[0]->AddComponent<Latecomer>();
          added->label = "Added";
          if (onAdded) onAdded(*added);
        });
        Attempt([&] {
          GameObject* child = AddMember(*walked, "AddedChild");
          if (onAdded) onAdded(*child->GetComponent<Member>());
        });
        break;
    }
  }

  testing_support::TempDir dir;
  engine::World world;
  GameObject* elsewhere = nullptr;
  GameObject* walked = nullptr;
  std::vector<GameObject*> members;
  std::vector<std::string> refusals;
  std::function<void(Member&)> onAdded;  // what a member added during the walk is given
  GameObject* tool = nullptr;            // the object whose operation makes the walk

 private:
  const Walk& walk_;
};

void RunFrame(Stage& stage) {
  stage.world.Frame(0.02f);
}

// The zones below the target that watch the player are switched off one after another; each
// zone's exit list tells its Member.
const Walk kExitList{
    .name = "ExitList",
    .heard = "Exit",
    .furnish =
        [](Stage&, GameObject& member, Member& m) {
          member.AddComponent<engine::BoxCollider>()->SetTrigger(true);
          auto* zone = member.AddComponent<game::SimpleTrigger>();
          zone->targets.push_back(member.world().Find("Player")->ref());
          zone->OnExit.Add(CallOf(m, "Exit"));
        },
    .prepare =
        [](Stage& stage) {
          stage.tool = stage.world.CreateObject("Cleaner");
          stage.tool->AddComponent<engine::Animator>();
          stage.tool->AddComponent<game::NPCController>();
        },
    .run =
        [](Stage& stage) {
          stage.tool->GetComponent<game::NPCController>()->CleanerSmartDisable(stage.walked);
        },
};

// Switching the parent off walks its tree and switches every component off.
const Walk kOnDisable{
    .name = "OnDisable",
    .heard = "OnDisable",
    .run = [](Stage& stage) { stage.walked->SetActive(false); },
};

// Destroying the parent walks its tree at the end of the frame.
const Walk kOnDestroy{
    .name = "OnDestroy",
    .heard = "OnDestroy",
    .takesMembersAlong = true,
    .run =
        [](Stage& stage) {
          stage.world.Destroy(stage.walked);
          stage.world.Frame(0.02f);
        },
};

// The frame's late steps, type by type.
const Walk kLateUpdate{.name = "LateUpdate", .heard = "LateUpdate", .run = RunFrame};

// The routines that wait a frame, resumed in turn.
const Walk kRoutine{.name = "Routine", .heard = "Routine", .run = RunFrame};

// Timed calls due in the same frame, in the order they were asked for.
const Walk kTimedCall{
    .name = "TimedCall",
    .heard = "Called",
    .prepare =
        [](Stage& stage) {
          stage.onAdded = [](Member& m) { m.Invoke("Called", 0.0f); };
          for (GameObject* member : stage.members) {
            member->GetComponent<Member>()->Invoke("Called", 0.0f);
          }
        },
    .run = RunFrame,
};

// A trigger's operation adds to every counter of its targets; a counter that lands on zero runs
// its list, which tells its Member.
const Walk kCounterOperation{
    .name = "CounterOperation",
    .heard = "Counted",
    .furnish =
        [](Stage&, GameObject& member, Member& m) {
          auto* counter = member.AddComponent<game::Counter>();
          counter->count = 1;
          counter->Actions.Add(CallOf(m, "Counted"));
        },
    .prepare =
        [](Stage& stage) {
          stage.tool = stage.world.CreateObject("Counting");
          stage.tool->AddComponent<engine::BoxCollider>()->SetTrigger(true);
          auto* trigger = stage.tool->AddComponent<game::SimpleTrigger>();
          for (GameObject* member : stage.members) trigger->targets.push_back(member->ref());
        },
    .run =
        [](Stage& stage) { stage.tool->GetComponent<game::SimpleTrigger>()->AddTargetCounter(-1); },
};

// A moving body leaves the zones it stood in: their exits are reported one after another.
const Walk kTriggerExit{
    .name = "TriggerExit",
    .heard = "OnTriggerExit",
    .furnish = [](Stage&, GameObject& member,
                  Member&) { member.AddComponent<engine::BoxCollider>()->SetTrigger(true); },
    .prepare =
        [](Stage& stage) {
          stage.tool = stage.world.CreateObject("Runner");
          stage.tool->AddComponent<engine::Rigidbody>();
          stage.tool->AddComponent<engine::BoxCollider>();
          stage.world.Frame(0.05f);  // it enters every zone
        },
    .run =
        [](Stage& stage) {
          stage.tool->transform().SetPosition({100.0f, 0.0f, 0.0f});
          stage.world.Frame(0.05f);
        },
};

struct WalkCase : testing_support::NamedCase {
  const Walk* walk;
  Change change;
  int changedHeard;  // how often the walk reaches the member that was changed
};

const char* NameOf(Change change) {
  switch (change) {
    case Change::Move:
      return "MovesAMemberAway";
    case Change::Destroy:
      return "DestroysAMember";
    case Change::SwitchOff:
      return "SwitchesAMemberOff";
    case Change::Add:
      return "AddsMembers";
  }
  return "?";
}

// How often each walk reaches the member changed by a move, a destruction and a switch-off
// (members added leave it as it is). A walk over a copy still reaches a member moved away,
// except the switch-off walk: a member moved to an active place stays on. Destruction waits for
// the end of the frame, so every walk still reaches a member destroyed meanwhile. Frame steps
// skip what is switched off, and routines end with a switch-off; timed calls and operations
// still reach such a member. A zone destroyed or switched off leaves without an exit.
std::vector<WalkCase> Cases() {
  struct Reaches {
    const Walk* walk;
    int moved, destroyed, switchedOff;
  };
  const Reaches table[] = {
      {&kExitList, 1, 1, 1},         {&kOnDisable, 0, 1, 1},   {&kOnDestroy, 1, 1, 1},
      {&kLateUpdate, 1, 1, 0},       {&kRoutine, 1, 1, 0},     {&kTimedCall, 1, 1, 1},
      {&kCounterOperation, 1, 1, 1}, {&kTriggerExit, 1, 0, 0},
  };
  std::vector<WalkCase> out;
  for (const Reaches& r : table) {
    for (auto [change, heard] :
         {std::pair{Change::Move, r.moved}, std::pair{Change::Destroy, r.destroyed},
          std::pair{Change::SwitchOff, r.switchedOff}, std::pair{Change::Add, 1}}) {
      out.push_back({std::string(r.walk->name) + NameOf(change), r.walk, change, heard});
    }
  }
  return out;
}

GameObject* FindAnywhere(const engine::ObjectList& list, const std::string& name) {
  for (const auto& o : list) {
    if (o->name() == name) return o.get();
    if (GameObject* found = FindAnywhere(o->children(), name)) return found;
  }
  return nullptr;
}

// A component runs exactly while it is enabled on an active object.
void ExpectRunningWhereActive(const engine::ObjectList& list) {
  for (const auto& o : list) {
    for (const auto& c : o->components()) {
      EXPECT_EQ(c->isActiveAndEnabled(), c->enabled() && o->activeInHierarchy())
          << c->type().name << " on " << o->Path();
    }
    ExpectRunningWhereActive(o->children());
  }
}

class LiveListWalkTest : public ::testing::TestWithParam<WalkCase> {
 protected:
  void SetUp() override {
    RegisterOnce();
    Member::journal = &journal;
  }
  void TearDown() override {
    Member::journal = nullptr;
    Member::meddle = {};
  }

  long Heard(const std::string& label) const {
    return std::count(heard.begin(), heard.end(), label + "." + GetParam().walk->heard);
  }

  std::vector<std::string> journal;
  std::vector<std::string> heard;  // the notes made during the walk
};

// The walk reaches every member that was there when it began, as the case says for the one
// changed, and none added meanwhile; the change itself holds, or is refused with its reason.
TEST_P(LiveListWalkTest, EachMemberIsReachedOnceAndTheChangeHolds) {
  const WalkCase& c = GetParam();
  Stage stage(*c.walk);
  stage.world.Frame(0.02f);
  if (c.walk->prepare) c.walk->prepare(stage);
  const engine::Ref<GameObject> changed = stage.members[1]->ref();
  const engine::Ref<GameObject> first = stage.members[0]->ref();
  auto* chosen = stage.members[0]->GetComponent<Member>();
  chosen->chosen = true;
  Member::meddleOn = c.walk->heard;
  Member::meddle = [&] { stage.Make(c.change); };
  journal.clear();

  c.walk->run(stage);
  heard = journal;
  stage.world.Frame(0.02f);

  EXPECT_EQ(Heard("W0"), 1);
  EXPECT_EQ(Heard("W1"), c.changedHeard);
  EXPECT_EQ(Heard("W2"), 1);
  EXPECT_EQ(Heard("W3"), 1);
  EXPECT_EQ(Heard("Added"), 0);
  EXPECT_EQ(Heard("AddedChild"), 0);
  ExpectRunningWhereActive(stage.world.roots());

  const bool refused =
      c.walk->takesMembersAlong && (c.change == Change::Move || c.change == Change::Add);
  EXPECT_EQ(stage.refusals.size(), refused ? (c.change == Change::Add ? 2u : 1u) : 0u);
  for (const std::string& why : stage.refusals) {
    EXPECT_NE(why.find("is being destroyed"), std::string::npos) << why;
  }
  switch (c.change) {
    case Change::Move:
      if (c.walk->takesMembersAlong) {
        EXPECT_FALSE(changed);
      } else {
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->parent(), stage.elsewhere);
      }
      break;
    case Change::Destroy:
      EXPECT_FALSE(changed);
      break;
    case Change::SwitchOff:
      if (c.walk->takesMembersAlong) {
        EXPECT_FALSE(changed);
      } else {
        ASSERT_TRUE(changed);
        EXPECT_FALSE(changed->activeSelf());
      }
      break;
    case Change::Add:
      if (c.walk->takesMembersAlong) {
        EXPECT_EQ(FindAnywhere(stage.world.roots(), "AddedChild"), nullptr);
      } else {
        EXPECT_NE(first->GetComponent<Latecomer>(), nullptr);
        EXPECT_NE(stage.walked->FindChild("AddedChild"), nullptr);
      }
      break;
  }
  for (const std::string& line : stage.world.log().recent()) {
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, LiveListWalkTest, ::testing::ValuesIn(Cases()),
                         testing_support::CaseName{});

}  // namespace
