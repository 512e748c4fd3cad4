/*
 * Drives a World through object creation, frames, reparenting, copying, scene loads and
 * destruction, and checks what comes of it. Much of the evidence is a journal: Recorder components
 * write a line per hook through a static pointer that the fixture aims at its own vector, and the
 * tests drain and compare those lines. Destruction and scene loads asked for inside a frame take
 * effect at the frame's end, so tests call Frame before looking for the result. Component types
 * must be registered before use, and the static callbacks some of them carry are shared between
 * tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <mutex>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using engine::World;
using testing_support::Recorder;
using testing_support::Step;

namespace {

// TearDown clears the static pointer before the members go, so hooks that run while the world is
// destroyed do not write to the journal.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    Recorder::journal = &journal;
  }
  void TearDown() override { Recorder::journal = nullptr; }

  // The label is set after AddComponent. On an active object Awake and OnEnable have run by then
  // and are logged under the default "r"; below an inactive parent they come later and carry the
  // label.
  Recorder* Make(const std::string& label, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(label, parent);
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    return r;
  }
  // Hands over the lines and leaves the journal empty, so the next expectation covers only what
  // happened since.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }

  std::vector<std::string> journal;
  World world;
};

TEST_F(WorldTest, LifecycleRunsInFrameOrder) {
  GameObject* o = world.CreateObject("a");
  // With the pointer null, the hooks that run inside AddComponent leave no lines, and the first
  // expectation can begin at Start.
  Recorder::journal = nullptr;
  auto* r = o->AddComponent<Recorder>();
  Recorder::journal = &journal;
  r->label = "a";
  // 0.02 s is exactly one fixed step, hence a single FixedUpdate line.
  world.Frame(0.02f);
  // Awake and OnEnable ran inside AddComponent, before the label was set.
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));

  r->SetEnabled(false);
  r->SetEnabled(true);
  // Destroy only marks the object here: it still gets its updates in the next frame, and OnDisable
  // and OnDestroy follow after LateUpdate. Start does not come back after the disable and enable.
  world.Destroy(o);
  EXPECT_TRUE(o->ref());  // still there for the rest of the frame
  world.Frame(0.02f);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.FixedUpdate", "a.Update",
                                      "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(WorldTest, DestroyedObjectsLeaveEmptyHandles) {
  Recorder* r = Make("a");
  // Handles are taken for the object and for its component, since both must turn empty once the
  // frame that ends the object is over.
  auto handle = r->gameObject().ref();
  auto componentHandle = r->ref<Recorder>();
  world.Destroy(&r->gameObject());
  EXPECT_TRUE(handle);
  world.Frame(0.02f);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(componentHandle);
  EXPECT_EQ(world.Find("a"), nullptr);
}

TEST_F(WorldTest, ComponentAddedDuringFrameStartsBeforeItsFirstUpdate) {
  Recorder* spawner = Make("s");
  world.Frame(0.02f);
  // Drops the spawner's lines, so that what follows belongs to the late component alone.
  Take();
  Recorder* late = Make("late");
  // Woken inside AddComponent, before Make gave it its label.
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  (void)spawner;
  world.Frame(0.02f);
  auto log = Take();
  auto start = std::find(log.begin(), log.end(), "late.Start");
  auto update = std::find(log.begin(), log.end(), "late.Update");
  ASSERT_NE(start, log.end());
  // Both iterators point into the same log, so the comparison is one of order within the frame.
  EXPECT_LT(start, update);
  (void)late;
}

TEST_F(WorldTest, InactiveObjectsAwakeWhenFirstActivated) {
  GameObject* parent = world.CreateObject("p");
  parent->SetActive(false);
  // The child's own active flag is untouched; the inactive parent alone holds back its Awake,
  // through a whole frame as well.
  Make("child", parent);
  EXPECT_TRUE(Take().empty());
  world.Frame(0.02f);
  EXPECT_TRUE(Take().empty());
  // Activating the parent wakes the child at once, without waiting for a frame.
  parent->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"child.OnDisable"}));
}

TEST_F(WorldTest, FixedStepsFollowScaledTime) {
  Recorder* r = Make("a");
  world.Frame(0.05f);  // two 0.02 s steps, 0.01 s carried over
  auto count = [&] { return std::count(journal.begin(), journal.end(), "a.FixedUpdate"); };
  EXPECT_EQ(count(), 2);
  world.Frame(0.03f);  // 0.04 s held: two more
  EXPECT_EQ(count(), 4);
  // At a scale of zero the ten frames add 10 * 0.05 * 0 = 0 s to the time held for fixed steps, so
  // the count stays at 4. The unscaled delta still shows the real frame length.
  world.clock().timeScale = 0.0f;
  Step(world, 10, 0.05f);
  EXPECT_EQ(count(), 4);
  EXPECT_FLOAT_EQ(world.clock().deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(world.clock().unscaledDeltaTime(), 0.05f);
  (void)r;
}

TEST_F(WorldTest, FindsActiveObjectsByNameTagTypeAndPath) {
  Recorder* a = Make("a");
  Recorder* b = Make("b", &a->gameObject());
  b->gameObject().SetTag("enemy");
  Make("c", &b->gameObject());
  EXPECT_EQ(world.Find("b"), &b->gameObject());
  EXPECT_EQ(world.FindWithTag("enemy"), &b->gameObject());
  // The path is relative to the object it is asked of, so it starts with 'b' and not with 'a'.
  EXPECT_EQ(a->gameObject().FindChild("b/c")->name(), "c");
  EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 3u);

  // Switching off 'b' hides 'c' too, although the flag of 'c' is not touched. That leaves one of
  // the three recorders for the search by type.
  b->gameObject().SetActive(false);
  EXPECT_EQ(world.Find("b"), nullptr);
  EXPECT_EQ(world.Find("c"), nullptr);
  EXPECT_EQ(world.FindWithTag("enemy"), nullptr);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_NE(a->gameObject().FindChild("b/c"), nullptr);  // paths find inactive children
}

TEST_F(WorldTest, ReparentingKeepsTheWorldPose) {
  GameObject* parent = world.CreateObject("p");
  parent->transform().SetLocalPosition({10, 5, 0});
  parent->transform().SetLocalScale({2, 2, 1});
  parent->transform().SetLocalRotation(engine::Transform::ZRotation(90));
  GameObject* o = world.CreateObject("o");
  o->transform().SetLocalPosition({1, 2, 3});
  // With no second argument SetParent keeps the whole world pose and works out new local values to
  // match.
  o->SetParent(parent);
  const glm::vec3 p = o->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(p.z, 3, 1e-5);
  EXPECT_NEAR(o->transform().lossyScale().x, 1, 1e-5);
  // Local values now describe the same place seen from the turned, scaled parent.
  EXPECT_NEAR(o->transform().localPosition().x, -1.5f, 1e-5);
  EXPECT_NEAR(o->transform().localPosition().y, 4.5f, 1e-5);
  // The child now hangs on the parent: moving the parent by 1 along x carries the child from x = 1
  // to x = 2, and detaching it afterwards leaves it there.
  parent->transform().SetLocalPosition(parent->transform().localPosition() + glm::vec3(1, 0, 0));
  EXPECT_NEAR(o->transform().position().x, 2, 1e-5);
  o->SetParent(nullptr);
  EXPECT_NEAR(o->transform().position().x, 2, 1e-5);
  EXPECT_EQ(world.roots().size(), 2u);
}

TEST_F(WorldTest, ReparentingKeepsWhatItIsAskedToInTheWorldAndLeavesTheRestLocal) {
  // Pose keeps the scale of 3. PositionAndRotation leaves the local 3, which the parent doubles to
  // 6. Nothing leaves all local values: (1, 2, 3) doubled is (2, 4, 6), turned by 90 degrees (-4,
  // 2, 6), and moved by (10, 5, 0) it ends at (6, 7, 6), with a turn of 90 + 30 = 120.
  const struct {
    engine::KeepWorld keep;
    glm::vec3 position;
    float turn;   // world degrees about z
    float scale;  // world x scale
  } cases[] = {
      {engine::KeepWorld::Pose, {1, 2, 3}, 30, 3},
      {engine::KeepWorld::PositionAndRotation, {1, 2, 3}, 30, 6},
      {engine::KeepWorld::Nothing, {10 - 4, 5 + 2, 6}, 120, 6},
  };
  GameObject* parent = world.CreateObject("p");
  parent->transform().SetLocalPosition({10, 5, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  parent->transform().SetLocalRotation(engine::Transform::ZRotation(90));
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.keep));
    GameObject* o = world.CreateObject("o");
    o->transform().SetLocalPosition({1, 2, 3});
    o->transform().SetLocalRotation(engine::Transform::ZRotation(30));
    o->transform().SetLocalScale(glm::vec3(3));
    o->SetParent(parent, c.keep);
    const engine::Transform& t = o->transform();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.position()[i], c.position[i], 1e-5);
    const glm::quat expected = engine::Transform::ZRotation(c.turn);
    // A quaternion and its negative stand for the same rotation, so the dot product may be 1 or
    // -1, and its absolute value is compared.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), expected)), 1.0f, 1e-6);
    EXPECT_NEAR(t.lossyScale().x, c.scale, 1e-5);
    // The object goes away only at the end of a frame, so one step is run before the next case
    // makes another 'o' under the same parent.
    world.Destroy(o);
    Step(world, 1);
  }
}

TEST_F(WorldTest, InstantiateCopiesAndRemapsInternalReferences) {
  Recorder* root = Make("T");
  Recorder* child = Make("Child", &root->gameObject());
  Recorder* outside = Make("Outside");
  // The two references differ on purpose: peer points inside the tree to be copied, other points
  // outside it. The first must be redirected to the copy's child, the second must stay as it is.
  root->peer = child->ref<Recorder>();
  root->other = outside->gameObject().ref();
  root->count = 7;
  engine::EventEntry e;
  e.target = child->gameObject().ref();
  e.component = child->ref();
  // The operation is looked up through the root's type, which fits the child as well because both
  // components are Recorders.
  e.op = root->type().FindOperation("Ping");
  root->events.Add(e);
  // The original stands somewhere other than the place asked for, so the position check shows that
  // the argument wins over the copied value.
  root->gameObject().transform().SetLocalPosition({1, 1, 1});

  GameObject* copy =
      world.Instantiate(root->gameObject(), {5, 6, 7}, engine::Transform::ZRotation(0));
  EXPECT_EQ(copy->name(), "T(Clone)");
  auto* copied = copy->GetComponent<Recorder>();
  auto* copiedChild = copy->FindChild("Child")->GetComponent<Recorder>();
  EXPECT_EQ(copied->count, 7);
  EXPECT_EQ(copied->peer.get(), copiedChild);
  EXPECT_EQ(copied->other.get(), &outside->gameObject());
  EXPECT_FLOAT_EQ(copy->transform().position().x, 5);
  // Running the copied events shows where their targets lead: the copy's child gets the call and
  // the original child gets none.
  copied->RunEvents();
  EXPECT_EQ(copiedChild->calls, std::vector<std::string>{"Ping"});
  EXPECT_TRUE(child->calls.empty());
}

TEST_F(WorldTest, PersistentObjectsSurviveSceneLoads) {
  world.SetSceneFolder(GUTRUN_CONTENT_DIR "/scenes");
  Recorder* keep = Make("keep");
  Make("gone");
  world.DontDestroyOnLoad(keep->gameObject());
  // The result is an optional error text, so false means the load went through. No frame is
  // running, so the swap is complete when the call returns.
  ASSERT_FALSE(world.LoadSceneText("Empty", R"({"objects": [{"name": "fresh"}]})", "Empty.json"));
  EXPECT_NE(world.Find("keep"), nullptr);
  EXPECT_EQ(world.Find("gone"), nullptr);
  EXPECT_NE(world.Find("fresh"), nullptr);
  EXPECT_EQ(world.activeSceneName(), "Empty");
}

TEST_F(WorldTest, QuitReachesEveryComponentOnce) {
  Make("a");
  Make("b");
  world.Frame(0.02f);
  // Clears the lines from waking and from the frame, leaving only those written by Quit.
  Take();
  world.Quit();
  // The second call must add nothing, since the expected list holds one line for each object.
  world.Quit();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Quit", "b.Quit"}));
}

// A nameless object (a falling rock, a piece made in code) is shown by its place among its
// siblings, so that a message names the right one.
TEST_F(WorldTest, ANamelessObjectIsShownInPathsByItsPlace) {
  // The number counts from zero among all siblings, named ones too. Below 'a' the second nameless
  // child has place 1. Among the roots 'a' has place 0 and the two nameless ones 1 and 2, so the
  // last is '(unnamed 2)'.
  Recorder* a = Make("a");
  Make("", &a->gameObject());
  Recorder* second = Make("", &a->gameObject());
  Recorder* below = Make("b", &second->gameObject());
  Make("");
  Recorder* root = Make("");
  EXPECT_EQ(second->gameObject().Path(), "a/(unnamed 1)");
  EXPECT_EQ(below->gameObject().Path(), "a/(unnamed 1)/b");
  EXPECT_EQ(root->gameObject().Path(), "(unnamed 2)");
  // A call invoked with no delay runs in the next frame, where its failure is logged with the path
  // of the object.
  second->Invoke("Fail", 0.0f);
  world.Frame(0.02f);
  EXPECT_TRUE(world.log().Contains("on 'a/(unnamed 1)': Fail was called"));
}

// Fails its frame step with the message it is given, as a component does that finds a part of
// its scene missing.
class Complainer : public engine::Component {
 public:
  // An empty text means no failure, so the component is quiet until a test fills it in.
  std::string complaint;
  void Update() override {
    if (!complaint.empty()) throw std::runtime_error(complaint);
  }
};

// The same failure every frame says nothing new: it is written once per component; a new one,
// or the same one of another component, is written too.
TEST_F(WorldTest, AFailureRepeatedEveryFrameIsLoggedOncePerComponent) {
  static std::once_flag once;
  std::call_once(once, [] { engine::Registry::Get().Register<Complainer>("Complainer"); });
  auto* hud = world.CreateObject("HUD")->AddComponent<Complainer>();
  auto* clock = world.CreateObject("Clock")->AddComponent<Complainer>();
  // Both get the same words, so the test can tell a check per component from one on the text
  // alone.
  hud->complaint = "no gut gauge";
  clock->complaint = "no gut gauge";
  Step(world, 100, 0.02f);
  // Only the HUD changes its message. In the second hundred frames the Clock goes on failing as
  // before and must add no line.
  hud->complaint = "no clock gauge";
  Step(world, 100, 0.02f);
  const auto& lines = world.log().recent();
  const auto count = [&](const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
  };
  EXPECT_EQ(count("error in Complainer.Update on 'HUD': no gut gauge"), 1);
  EXPECT_EQ(count("error in Complainer.Update on 'Clock': no gut gauge"), 1);
  EXPECT_EQ(count("error in Complainer.Update on 'HUD': no clock gauge"), 1);
  // Two components with the first message and one with the new one make three lines; a higher
  // total would mean something else was logged as well.
  EXPECT_EQ(std::distance(lines.begin(), lines.end()), 3);
}

TEST_F(WorldTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
  Recorder* r = Make("a");
  // Both calls fall due in the same frame, the failing one first, so 'Ping' arrives only if the
  // exception is caught around the single call.
  r->Invoke("Fail", 0.0f);
  r->Invoke("Ping", 0.0f);
  world.Frame(0.02f);
  // A second frame shows that an invoked call is used up: 'Ping' is still listed once.
  world.Frame(0.02f);
  EXPECT_TRUE(world.log().Contains("Fail was called"));
  EXPECT_EQ(r->calls, std::vector<std::string>{"Ping"});
}

TEST(WorldSlotTest, ASlotIsMadeOnFirstUseKeptPerTypeAndOwnedByItsWorld) {
  struct Counter {
    int value = 7;
  };
  World a;
  World b;
  // Writing through the returned reference changes the stored value. The equal addresses below
  // show that later calls give back the same object and not a new one.
  a.Slot<Counter>().value = 1;
  EXPECT_EQ(&a.Slot<Counter>(), &a.Slot<Counter>());
  EXPECT_EQ(a.Slot<Counter>().value, 1);
  EXPECT_EQ(b.Slot<Counter>().value, 7);  // a fresh one, made with its defaults
  // Slots are told apart by type, so filling one for a string leaves the Counter at 1.
  a.Slot<std::string>() = "other type";
  EXPECT_EQ(a.Slot<Counter>().value, 1);
}

struct DestroyOrder : testing_support::NamedCase {
  bool parentFirst;
};

class WorldDestroyOrderTest : public WorldTest,
                              public ::testing::WithParamInterface<DestroyOrder> {};

// Destroying the parent takes the child with it, so the child is marked twice in the same frame.
// Whichever comes first, each object must get its closing hooks once.
TEST_P(WorldDestroyOrderTest, ParentAndChildDestroyedInOneFrameEndOnce) {
  Recorder* parent = Make("p");
  Recorder* child = Make("c", &parent->gameObject());
  world.Frame(0.02f);
  Take();
  GameObject* first = GetParam().parentFirst ? &parent->gameObject() : &child->gameObject();
  GameObject* second = GetParam().parentFirst ? &child->gameObject() : &parent->gameObject();
  world.Destroy(first);
  world.Destroy(second);
  world.Frame(0.02f);
  const auto log = Take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "p.OnDestroy"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "c.OnDestroy"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "c.OnDisable"), 1);
  EXPECT_TRUE(world.roots().empty());
}

INSTANTIATE_TEST_SUITE_P(WorldTest, WorldDestroyOrderTest,
                         ::testing::Values(DestroyOrder{"ParentFirst", true},
                                           DestroyOrder{"ChildFirst", false}),
                         testing_support::CaseName());

TEST_F(WorldTest, CopyKeepsEventEntriesWhoseTargetsAreGoneAsDeadEntries) {
  Recorder* root = Make("T");
  Recorder* child = Make("Child", &root->gameObject());
  Recorder* goneObject = Make("GoneObject");
  GameObject* keeper = world.CreateObject("Keeper");
  auto* goneComponent = keeper->AddComponent<Recorder>();
  const engine::TypeInfo& type = root->type();
  // SetActive belongs to objects and not to a component type, so it is found in the registry, and
  // its event entry carries an empty component handle.
  const engine::OperationInfo* setActive = engine::Registry::Get().FindObjectOp("SetActive");
  // The first entry loses both its object and its component, the second loses its object, the
  // third loses only its component while 'Keeper' lives on, and the last stays whole.
  root->events.Add(
      {goneObject->gameObject().ref(), goneObject->ref(), type.FindOperation("Ping"), {}});
  root->events.Add({goneObject->gameObject().ref(), {}, setActive, engine::Value(false)});
  root->events.Add(
      {keeper->ref(), goneComponent->ref(), type.FindOperation("Say"), engine::Value("late")});
  root->events.Add({child->gameObject().ref(), child->ref(), type.FindOperation("Ping"), {}});
  world.Destroy(&goneObject->gameObject());
  world.Destroy(goneComponent);
  // The destroyed object and component are gone only after this frame, so the copy below is made
  // from entries whose handles are already empty.
  world.Frame(0.02f);

  GameObject* copy = world.Instantiate(root->gameObject());
  ASSERT_NE(copy, nullptr);
  const engine::EventList& events = copy->GetComponent<Recorder>()->events;
  // Dead entries keep their places and their operations, so the order and the indexes of the list
  // are the same in the copy as in the original.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_FALSE(events.entries()[0].target);
  EXPECT_EQ(events.entries()[0].op->name, "Ping");
  EXPECT_EQ(events.entries()[1].op, setActive);
  EXPECT_EQ(events.entries()[2].op, type.FindOperation("Say"));
  // Running the list passes over the three dead entries without stopping: the fourth still reaches
  // the copy's child.
  copy->GetComponent<Recorder>()->RunEvents();
  auto* copiedChild = copy->FindChild("Child")->GetComponent<Recorder>();
  EXPECT_EQ(copiedChild->calls, std::vector<std::string>{"Ping"});
  EXPECT_TRUE(child->calls.empty());
  EXPECT_TRUE(keeper->activeSelf());
}

// Calls one structural change from inside its Update, once, and keeps what came of it.
class FrameMeddler : public engine::Component {
 public:
  // Static, so a test can set it without holding the component. It outlives the test and has to be
  // cleared by hand.
  static inline std::function<std::string(World&)> change;
  std::string outcome;
  bool done = false;

  void Update() override {
    if (done || !change) return;
    // Set before the call, so a change that runs another frame could not enter itself again
    // through this Update.
    done = true;
    outcome = change(world());
  }
};

void RegisterFrameMeddler() {
  static std::once_flag once;
  std::call_once(once, [] { engine::Registry::Get().Register<FrameMeddler>("FrameMeddler"); });
}

// The object 'fresh' is the sign that this scene was loaded; tests look for it by name.
constexpr const char* kOtherScene = R"({"objects": [{"name": "fresh"}]})";

// Turns the optional error into plain text, where an empty string means that the change was
// accepted.
std::string ErrorOrEmpty(const std::optional<std::string>& error) {
  return error.value_or("");
}

struct InFrameChange : testing_support::NamedCase {
  std::function<std::string(World&)> change;
};

class WorldInFrameTest : public WorldTest, public ::testing::WithParamInterface<InFrameChange> {
 protected:
  void SetUp() override {
    // The base SetUp is called first, because this one replaces it and the journal and test types
    // are still needed.
    WorldTest::SetUp();
    RegisterFrameMeddler();
    // The scene file really exists, so a refusal cannot come from a missing file.
    testing_support::WriteBytes(dir / "Other.json", kOtherScene);
    world.SetSceneFolder(dir.path());
  }
  void TearDown() override {
    // Clears the static change so that a meddler in a later test does not run it.
    FrameMeddler::change = nullptr;
    WorldTest::TearDown();
  }
  testing_support::TempDir dir;
};

TEST_P(WorldInFrameTest, StructuralChangesFromAnUpdateAreRefused) {
  auto* meddler = world.CreateObject("meddler")->AddComponent<FrameMeddler>();
  Make("after");  // walked after the meddler in the same frame
  FrameMeddler::change = GetParam().change;
  world.Frame(0.02f);
  // The error text must give the running frame as its reason; any other failure does not satisfy
  // the test.
  EXPECT_NE(meddler->outcome.find("inside a frame"), std::string::npos) << meddler->outcome;
  EXPECT_NE(world.Find("after"), nullptr);
  EXPECT_EQ(world.Find("fresh"), nullptr);
  world.Frame(0.02f);
  const auto log = Take();
  // Two frames, two updates: the refused change neither cut short the walk over the objects nor
  // squeezed in an extra frame.
  EXPECT_EQ(std::count(log.begin(), log.end(), "after.Update"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    WorldTest, WorldInFrameTest,
    ::testing::Values(InFrameChange{"LoadSceneText",
                                    [](World& w) {
                                      return ErrorOrEmpty(
                                          w.LoadSceneText("Other", kOtherScene, "Other.json"));
                                    }},
                      InFrameChange{"LoadSceneNow",
                                    [](World& w) { return ErrorOrEmpty(w.LoadSceneNow("Other")); }},
                      InFrameChange{"Frame",
                                    [](World& w) {
                                      // Frame has no error to return and refuses by throwing, so
                                      // the message is caught here and passed on as text like the
                                      // others.
                                      try {
                                        w.Frame(0.02f);
                                      } catch (const std::logic_error& e) {
                                        return std::string(e.what());
                                      }
                                      return std::string();
                                    }}),
    testing_support::CaseName());

TEST_F(WorldTest, ASceneLoadAskedForInsideAFrameHappensAtItsEnd) {
  RegisterFrameMeddler();
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir / "Other.json", kOtherScene);
  world.SetSceneFolder(dir.path());
  world.CreateObject("meddler")->AddComponent<FrameMeddler>();
  FrameMeddler::change = [](World& w) {
    // Unlike LoadSceneNow, this only records the wish, so it is allowed inside an Update. The old
    // scene, meddler included, is replaced before Frame returns.
    w.LoadScene("Other");
    return std::string();
  };
  world.Frame(0.02f);
  FrameMeddler::change = nullptr;
  EXPECT_NE(world.Find("fresh"), nullptr);
  EXPECT_EQ(world.Find("meddler"), nullptr);
}

// Asks for one change from its OnDestroy and keeps what came of it.
class LeavingMeddler : public engine::Component {
 public:
  static inline std::function<std::string(World&)> change;
  // Static because the component is gone by the time the test reads it.
  static inline std::string outcome;

  void OnDestroy() override {
    // The exchange empties change before calling it, so the request is made once even if more
    // objects of this type are destroyed.
    if (change) outcome = std::exchange(change, nullptr)(world());
  }
};

// The objects going away in a scene swap cannot swap the scene again under it.
TEST_F(WorldTest, ASceneLoadAtOnceFromAHookOfASceneSwapIsRefused) {
  static std::once_flag once;
  std::call_once(once, [] { engine::Registry::Get().Register<LeavingMeddler>("LeavingMeddler"); });
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir / "Other.json", kOtherScene);
  testing_support::WriteBytes(dir / "Third.json", R"({"objects": [{"name": "third"}]})");
  world.SetSceneFolder(dir.path());
  world.CreateObject("leaving")->AddComponent<LeavingMeddler>();
  // The request names a third scene with a file of its own, so its object 'third' would show up if
  // the inner load went through.
  LeavingMeddler::change = [](World& w) { return ErrorOrEmpty(w.LoadSceneNow("Third")); };

  // The outer load must still succeed: the refusal goes to the hook that asked, and the swap to
  // 'Other' runs to its end.
  ASSERT_EQ(world.LoadSceneNow("Other"), std::nullopt);
  EXPECT_NE(LeavingMeddler::outcome.find("cannot load at once"), std::string::npos)
      << LeavingMeddler::outcome;
  EXPECT_NE(world.Find("fresh"), nullptr);
  EXPECT_EQ(world.Find("third"), nullptr);
  EXPECT_EQ(world.Find("leaving"), nullptr);
  EXPECT_EQ(world.activeSceneName(), "Other");
}

}  // namespace
