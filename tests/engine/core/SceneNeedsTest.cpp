// What a loaded scene's components will look up by name, asked before anything plays.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

namespace {

// Looks up an object by name and a child of its own by path, as a game component would.
class Seeker : public engine::Component {
 public:
  // Both names stay empty unless the scene text fills them, and an empty one is not asked for, so
  // a case can exercise one kind of look-up alone.
  std::string object;
  std::string child;
  int woken = 0;

  void Awake() override { ++woken; }
  // The two look-ups differ in reach: an object name is asked of the scene as a whole, while a
  // child path starts at this component's own object, which is why gameObject() goes along with
  // it.
  void Needs(engine::SceneNeeds& needs) const {
    if (!object.empty()) needs.Object(object);
    if (!child.empty()) needs.Child(gameObject(), child);
  }
};

// SetUp runs again for each case, but the registry is shared by the whole process, so call_once
// keeps the type from being registered twice. The strings given here are the ones the scene texts
// use as type and field names.
void RegisterSeeker() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::Registry::Get()
        .Register<Seeker>("Seeker")
        .Field("object", &Seeker::object)
        .Field("child", &Seeker::child)
        .Needs(&Seeker::Needs);
  });
}

// objects is the inside of the JSON array, without its brackets. missing is compared whole, so
// both the wording and the order of the messages count.
struct NeedsCase : testing_support::NamedCase {
  std::string objects;
  bool piece;
  std::vector<std::string> missing;
};

class SceneNeedsTest : public ::testing::TestWithParam<NeedsCase> {
 protected:
  void SetUp() override {
    // Both registrations come before BuildScene, because the scene texts name Seeker as a
    // component type.
    testing_support::RegisterTestTypes();
    RegisterSeeker();
  }
  engine::World world;
};

TEST_P(SceneNeedsTest, ReportsWhatTheSceneDoesNotHold) {
  const engine::SceneBuild build =
      engine::BuildScene(world, R"({"objects": [)" + GetParam().objects + "]}", "Level.json");
  ASSERT_FALSE(build.error) << *build.error;
  engine::SceneNeeds needs(build.roots, GetParam().piece);
  // The needs are built with all the roots first, then each root is asked in turn, so a name can
  // be met by an object under another root.
  for (const auto& root : build.roots) needs.Ask(*root);
  EXPECT_EQ(needs.missing(), GetParam().missing);
  for (const auto& root : build.roots) {
    if (auto* seeker = root->GetComponent<Seeker>()) {
      EXPECT_EQ(seeker->woken, 0);  // asked, never woken
    }
  }
}

// In the first case 'Lens' sits one level below 'Camera' and still counts as found by name. The
// last case sets piece: the absent 'Camera' goes unreported, while the absent child 'Eye' is still
// named.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneNeedsTest,
    ::testing::Values(
        NeedsCase{"AllThere",
                  R"({"name": "Camera", "children": [{"name": "Lens"}]},
                     {"name": "S", "components": [{"type": "Seeker", "fields":
                       {"object": "Lens", "child": "Eye/Pupil"}}],
                      "children": [{"name": "Eye", "children": [{"name": "Pupil"}]}]})",
                  false,
                  {}},
        NeedsCase{
            "NoObjectOfThatName",
            R"({"name": "S", "components": [{"type": "Seeker", "fields": {"object": "Camera"}}]})",
            false,
            {"object 'S' (Seeker) looks up 'Camera' by name, and the scene has no object of "
             "that name"}},
        NeedsCase{"OnlyBelowAnInactiveParent",
                  R"({"name": "Rig", "active": false, "children": [{"name": "Camera"}]},
                     {"name": "S", "components": [{"type": "Seeker", "fields": {"object": "Camera"}}]})",
                  false,
                  {"object 'S' (Seeker) looks up 'Camera' by name, and the only objects of that "
                   "name are inactive, which a look-up by name does not find"}},
        NeedsCase{
            "AMissingChild",
            R"({"name": "S", "components": [{"type": "Seeker", "fields": {"child": "Eye/Pupil"}}],
                      "children": [{"name": "Eye"}]})",
            false,
            {"object 'S' (Seeker) looks up its child 'Eye/Pupil', which is not there"}},
        NeedsCase{"APieceLeavesTheLevelsObjectsAlone",
                  R"({"name": "S", "components": [{"type": "Seeker", "fields":
                       {"object": "Camera", "child": "Eye"}}]})",
                  true,
                  {"object 'S' (Seeker) looks up its child 'Eye', which is not there"}}),
    testing_support::CaseName{});

}  // namespace
