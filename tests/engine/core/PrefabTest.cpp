// Prefab instances in scenes: a scene object made from content/prefabs/NAME.json with the
// instance's own name, transform, active flag and overrides.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using testing_support::Recorder;

namespace {

// A lamp with a bulb; the lamp's events switch its own bulb off.
constexpr const char* kLamp = R"({"name": "Lamp", "position": [1, 2, 3], "tag": "light",
  "components": [{"type": "Recorder", "fields": {"label": "lamp", "count": 1,
    "other": {"object": "Lamp/Bulb"},
    "peer": {"object": "Lamp/Bulb", "component": "Recorder"},
    "events": [{"target": "Lamp/Bulb", "op": "SetActive", "arg": false}]}}],
  "children": [{"name": "Bulb", "position": [0, 1, 0],
    "components": [{"type": "Recorder", "fields": {"label": "bulb"}}]}]})";

// A room holding a lamp, which it dims.
constexpr const char* kRoom = R"({"name": "Room", "children": [
  {"name": "Lamp", "prefab": "Lamp", "position": [0, 3, 0],
   "overrides": [{"path": "Bulb", "component": "Recorder", "fields": {"count": 5, "label": "dim"}}]}]})";

// Gives each test its own temporary content tree and its own world, since gtest builds a new
// fixture object per test. Tests load scene text through Load, then read the built objects back
// with Root and RecorderAt.
class PrefabTest : public ::testing::Test {
 protected:
  // The world is told only the scene folder; prefabs are found in the folder named "prefabs"
  // beside it, so the two must stay siblings. Both folders are made before the files are written,
  // and the test types are registered before a test loads text that names Recorder.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
    world.SetSceneFolder(dir / "scenes");
    WritePrefab("Lamp", kLamp);
    WritePrefab("Room", kRoom);
  }

  // The file name without ".json" is what a scene's "prefab" key refers to. A test may add files
  // after SetUp, as long as it does so before the load that uses them.
  void WritePrefab(const std::string& name, const std::string& json) const {
    testing_support::WriteBytes(dir / "prefabs" / (name + ".json"), json);
  }

  // Takes the inside of the "objects" list, so several objects are passed as one comma-separated
  // text. The message is streamed only when the assertion fails, which is when the optional holds
  // one.
  void Load(const std::string& objects) {
    const auto error =
        world.LoadSceneText("Level", R"({"objects": [)" + objects + "]}", "Level.json");
    ASSERT_EQ(error, std::nullopt) << *error;
  }

  // A root object by name, active or not.
  engine::GameObject& Root(const std::string& name) const {
    // Goes through the roots directly because World::Find returns null for an object that is
    // switched off, and one test loads an inactive instance. With two roots of one name the first
    // is returned.
    for (const auto& root : world.roots()) {
      if (root->name() == name) return *root;
    }
    // The function returns a reference, so there is no null to hand back; gtest reports the
    // exception as a failure of the running test.
    throw std::runtime_error("no root " + name);
  }

  // An empty path means the object itself; otherwise the path is relative to it, as in
  // RecorderAt(lamp, "Bulb"). The object reached must carry a Recorder, because the component
  // pointer is dereferenced directly.
  static Recorder& RecorderAt(const engine::GameObject& object, const std::string& path = "") {
    // The cast lets one helper serve const objects too, such as the template that
    // ATemplateCanBeAnInstance holds by const reference.
    engine::GameObject* found =
        path.empty() ? const_cast<engine::GameObject*>(&object) : object.FindChild(path);
    if (!found) throw std::runtime_error("no object at " + path);
    return *found->GetComponent<Recorder>();
  }

  // Declared before the world so that it is destroyed after it: members go in reverse order of
  // declaration, and the world was pointed at a folder in here.
  testing_support::TempDir dir;
  engine::World world;
};

// The prefab sets both a position and a tag, so both outcomes show: the instance's position
// replaces [1, 2, 3], while the tag, which the instance does not give, comes through.
TEST_F(PrefabTest, AnInstanceTakesItsNameTransformAndActiveFlag) {
  Load(R"({"name": "Desk lamp", "prefab": "Lamp", "position": [5, 0, 0], "scale": 2,
           "active": false})");
  engine::GameObject& lamp = Root("Desk lamp");
  EXPECT_FALSE(lamp.activeSelf());
  EXPECT_FLOAT_EQ(lamp.transform().position().x, 5.0f);
  // The scale is written as one number, so reading y shows that it does not stop at the first
  // axis.
  EXPECT_FLOAT_EQ(lamp.transform().lossyScale().y, 2.0f);
  EXPECT_EQ(lamp.tag(), "light");  // what the instance leaves out stays as the prefab has it
  EXPECT_EQ(RecorderAt(lamp).label, "lamp");
  ASSERT_NE(lamp.FindChild("Bulb"), nullptr);
  // The instance stands at y 0 with scale 2 and the bulb's local y is 1, so its world y is 0 + 2 *
  // 1 = 2.
  EXPECT_FLOAT_EQ(lamp.FindChild("Bulb")->transform().position().y, 2.0f);  // below its parent
}

TEST_F(PrefabTest, AnInstanceWithoutATransformKeepsThePrefabs) {
  Load(R"({"name": "Lamp", "prefab": "Lamp"})");
  // These are the numbers in kLamp. A missing "position" must not be read as the origin, or each
  // instance without one would jump to [0, 0, 0].
  EXPECT_EQ(Root("Lamp").transform().position(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(Root("Lamp").activeSelf());
}

// An override's path is relative to the instance, and the empty path is the instance's own root.
// Two entries may address the same object: here one sets a component's field and the next the
// object's own settings.
TEST_F(PrefabTest, OverridesSetFieldsAndObjectSettingsAnywhereInside) {
  Load(R"({"name": "Lamp", "prefab": "Lamp", "overrides": [
    {"path": "Bulb", "component": "Recorder", "fields": {"count": 7}},
    {"path": "Bulb", "active": false, "position": [0, 4, 0], "tag": "hot"},
    {"path": "", "component": "Recorder", "enabled": false, "fields": {"speed": 2.5}}]})");
  engine::GameObject& lamp = Root("Lamp");
  engine::GameObject& bulb = *lamp.FindChild("Bulb");
  EXPECT_EQ(RecorderAt(bulb).count, 7);
  EXPECT_EQ(RecorderAt(bulb).label, "bulb");  // fields not overridden stay
  EXPECT_FALSE(bulb.activeSelf());
  EXPECT_EQ(bulb.tag(), "hot");
  // Read as a local position because the lamp itself stands at y 2, which puts the bulb at 2 + 4 =
  // 6 in the world.
  EXPECT_FLOAT_EQ(bulb.transform().localPosition().y, 4.0f);
  EXPECT_FLOAT_EQ(RecorderAt(lamp).speed, 2.5f);
  // The prefab's count survives although the override gives "fields" for this same component: the
  // given fields are laid over the prefab's, and the rest are not reset.
  EXPECT_EQ(RecorderAt(lamp).count, 1);
  EXPECT_FALSE(RecorderAt(lamp).enabled());
}

// Components and children written on the instance are added to those of the prefab, and an
// override can add children to an object deeper inside.
TEST_F(PrefabTest, AnInstanceCanAddComponentsAndChildren) {
  Load(R"({"name": "Lamp", "prefab": "Lamp",
           "components": [{"type": "BoxCollider"}],
           "children": [{"name": "Shade", "components": [{"type": "Recorder",
             "fields": {"other": {"object": "Lamp/Bulb"}}}]}],
           "overrides": [{"path": "Bulb", "children": [{"name": "Filament"}]}]})");
  engine::GameObject& lamp = Root("Lamp");
  ASSERT_NE(lamp.FindChild("Shade"), nullptr);
  // The shade is written in the scene but refers to a bulb that exists only once the prefab is
  // expanded, so paths have to be resolved after the instances are built.
  EXPECT_EQ(RecorderAt(lamp, "Shade").other.get(), lamp.FindChild("Bulb"));
  EXPECT_NE(lamp.FindChild("Bulb/Filament"), nullptr);
  // The prefab's Recorder and the added BoxCollider; the transform is not counted among the
  // components.
  EXPECT_EQ(lamp.components().size(), 2u);
}

TEST_F(PrefabTest, ReferencesInsideAPrefabResolveInsideItsInstance) {
  // A scene object that has the path the prefab's references are written with.
  Load(R"({"name": "Lamp", "children": [{"name": "Bulb"}]},
          {"name": "Left", "prefab": "Lamp"}, {"name": "Right", "prefab": "Lamp"})");
  // Neither instance is called Lamp, so looking up "Lamp/Bulb" from the scene's root would give
  // both of them the plain object's bulb. The first part of such a path stands for the prefab's
  // root, whatever name the instance takes.
  for (const char* name : {"Left", "Right"}) {
    engine::GameObject& lamp = Root(name);
    Recorder& recorder = RecorderAt(lamp);
    EXPECT_EQ(recorder.other.get(), lamp.FindChild("Bulb")) << name;
    EXPECT_EQ(recorder.peer.get(), &RecorderAt(lamp, "Bulb")) << name;
  }
  // Event targets are bound per instance just like reference fields: only the left bulb goes off.
  // FindChild still returns a bulb that is off, which is why the state can be read below.
  RecorderAt(Root("Left")).RunEvents();
  EXPECT_FALSE(Root("Left").FindChild("Bulb")->activeSelf());
  EXPECT_TRUE(Root("Right").FindChild("Bulb")->activeSelf());
  EXPECT_TRUE(Root("Lamp").FindChild("Bulb")->activeSelf());
}

TEST_F(PrefabTest, TwoInstancesOfOnePrefabAreIndependent) {
  Load(R"({"name": "A", "prefab": "Lamp", "overrides": [
             {"path": "Bulb", "component": "Recorder", "fields": {"label": "red"}}]},
          {"name": "B", "prefab": "Lamp", "position": [9, 0, 0]})");
  // The override on A must not write into anything that B is also built from, so B still shows the
  // prefab's own label.
  EXPECT_EQ(RecorderAt(Root("A"), "Bulb").label, "red");
  EXPECT_EQ(RecorderAt(Root("B"), "Bulb").label, "bulb");
  // B's position is its own as well; A gives none and keeps the prefab's.
  EXPECT_EQ(Root("A").transform().position(), glm::vec3(1, 2, 3));
  EXPECT_NE(Root("A").FindChild("Bulb"), Root("B").FindChild("Bulb"));
}

TEST_F(PrefabTest, AReferenceWrittenInAnOverrideReachesTheScene) {
  // Paths in an override belong to the scene that writes it, unlike paths inside the prefab, so
  // "Player" is found although no such object is in the lamp.
  Load(R"({"name": "Player"},
          {"name": "Lamp", "prefab": "Lamp", "overrides": [
            {"path": "", "component": "Recorder", "fields": {
              "other": {"object": "Player"},
              "events": [{"target": "Player", "op": "SetActive", "arg": false}]}}]})");
  Recorder& lamp = RecorderAt(Root("Lamp"));
  EXPECT_EQ(lamp.other.get(), &Root("Player"));
  EXPECT_EQ(lamp.peer.get(), &RecorderAt(Root("Lamp"), "Bulb"));  // left as the prefab has it
  // The overriding list replaces the prefab's events and is not appended to them. Had the prefab's
  // entry stayed, this call would also have switched the bulb off.
  lamp.RunEvents();
  EXPECT_FALSE(Root("Player").activeSelf());
  EXPECT_TRUE(Root("Lamp").FindChild("Bulb")->activeSelf());
}

TEST_F(PrefabTest, PrefabsHoldPrefabsAndOverridesReachIntoThem) {
  // Three layers meet here: the Lamp prefab, the Room prefab that overrides its bulb, and the
  // scene that overrides the same bulb through the room. The path "Lamp/Bulb" runs across the
  // border between the two prefabs.
  Load(R"({"name": "Hall", "prefab": "Room", "position": [10, 0, 0], "overrides": [
            {"path": "Lamp/Bulb", "component": "Recorder", "fields": {"label": "bright"}},
            {"path": "Lamp", "component": "Recorder", "fields": {"other": {"object": "Hall"}}}]})");
  engine::GameObject& hall = Root("Hall");
  engine::GameObject* lamp = hall.FindChild("Lamp");
  ASSERT_NE(lamp, nullptr);
  // The hall stands at y 0 and the room puts its lamp at y 3, so the 2 from the Lamp prefab is no
  // longer used.
  EXPECT_FLOAT_EQ(lamp->transform().position().y, 3.0f);  // the room's instance of the lamp
  // The scene overrides only the label of this Recorder, so the count set one layer further in is
  // still there.
  EXPECT_EQ(RecorderAt(*lamp, "Bulb").count, 5);          // the room's override
  EXPECT_EQ(RecorderAt(*lamp, "Bulb").label, "bright");   // the scene's wins over the room's
  // "Hall" is a scene path and names the outer instance itself, so a reference set from the scene
  // can point out of the nested prefab.
  EXPECT_EQ(RecorderAt(*lamp).other.get(), &hall);
  EXPECT_EQ(RecorderAt(*lamp).peer.get(), &RecorderAt(*lamp, "Bulb"));
}

TEST_F(PrefabTest, ATemplateCanBeAnInstance) {
  // The text is written out in full because Load fills only the "objects" list and has no place
  // for "templates".
  ASSERT_EQ(world.LoadSceneText("Level", R"({"objects": [{"name": "Spawner",
    "components": [{"type": "Recorder", "fields": {"other": {"object": "Spare lamp"}}}]}],
    "templates": [{"name": "Spare lamp", "prefab": "Lamp"}]})",
                                "Level.json"),
            std::nullopt);
  ASSERT_EQ(world.templates().size(), 1u);
  const engine::GameObject& spare = *world.templates().front();
  // A scene object refers to the template by its name, although it is kept apart from the roots.
  EXPECT_EQ(RecorderAt(Root("Spawner")).other.get(), &spare);
  // References inside the prefab are bound to the template's own bulb, just as for an instance in
  // the scene.
  EXPECT_EQ(RecorderAt(spare).other.get(), spare.FindChild("Bulb"));
}

// Each refused instance: the message names the scene, the instance and the prefab.
struct BadInstance : testing_support::NamedCase {
  std::vector<std::pair<std::string, std::string>> prefabs;  // more files besides Lamp and Room
  // The inside of the scene's "objects" list, in the form that Load takes.
  std::string objects;
  std::string instance;  // the instance's path, as the message quotes it
  std::string prefab;    // the prefab's file name, or its name when that is refused
  std::string expected;  // a part of the message
};

// Inherits the fixture for its folders and the Lamp and Room prefabs, which many cases instantiate
// without writing files of their own.
class PrefabErrorTest : public PrefabTest, public ::testing::WithParamInterface<BadInstance> {};

// The four text checks are separate, so a failure tells which part of the message is gone, and
// each prints the whole message.
TEST_P(PrefabErrorTest, IsRefusedNamingSceneInstanceAndPrefab) {
  for (const auto& [name, json] : GetParam().prefabs) WritePrefab(name, json);
  // A good scene comes first, so that the last two checks can tell whether a refused load left the
  // running scene as it was.
  ASSERT_EQ(world.LoadSceneText("Good", R"({"objects": [{"name": "Keep"}]})", "Good.json"),
            std::nullopt);
  const auto error =
      world.LoadSceneText("Level", R"({"objects": [)" + GetParam().objects + "]}", "Level.json");
  // An ASSERT, because the lines below dereference the optional.
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("Level.json: "), std::string::npos) << *error;
  // The quotes are part of the search: 'Top' would not match a message that only names 'Top/In'.
  EXPECT_NE(error->find("'" + GetParam().instance + "'"), std::string::npos) << *error;
  EXPECT_NE(error->find(GetParam().prefab), std::string::npos) << *error;
  EXPECT_NE(error->find(GetParam().expected), std::string::npos) << *error;
  // A refused scene must not replace the current one, neither its name nor its objects.
  EXPECT_EQ(world.activeSceneName(), "Good");
  EXPECT_NE(world.Find("Keep"), nullptr);
}

// Each case gives its name, extra prefab files, objects, instance path, prefab and message part.
// In InstanceCycle, Top is made from A, whose child B is made from B, whose child A would open A
// again: the path is Top/B/A and the file is B.json, where that last instance is written.
// Overrides are numbered from 0, so a mistake after one good entry is "override 1".
// OverrideInANestedPrefab names Room.json and not Lamp.json, because the override sits on the
// instance of Room.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefabErrorTest,
    ::testing::Values(
        BadInstance{"InstanceCycle",
                    {{"A", R"({"name": "A", "children": [{"name": "B", "prefab": "B"}]})"},
                     {"B", R"({"name": "B", "children": [{"name": "A", "prefab": "A"}]})"}},
                    R"({"name": "Top", "prefab": "A"})",
                    "Top/B/A",
                    "B.json",
                    "instance cycle: A holds B holds A"},
        BadInstance{"PrefabHoldingItself",
                    {{"A", R"({"name": "A", "children": [{"name": "Again", "prefab": "A"}]})"}},
                    R"({"name": "Top", "prefab": "A"})",
                    "Top/Again",
                    "A.json",
                    "instance cycle: A holds A"},
        BadInstance{"OverridePathThatDoesNotExist",
                    {},
                    R"({"name": "Lamp", "prefab": "Lamp", "overrides": [
                      {"path": "Bulb/Glass", "active": false}]})",
                    "Lamp",
                    "Lamp.json",
                    "override 0: no object 'Bulb/Glass' in the instance"},
        BadInstance{"OverrideOfAFieldTheTypeLacks",
                    {},
                    R"({"name": "Lamp", "prefab": "Lamp", "overrides": [
                      {"path": "", "active": true},
                      {"path": "Bulb", "component": "Recorder", "fields": {"colour": 1}}]})",
                    "Lamp",
                    "Lamp.json",
                    "override 1: component 'Recorder' has no field 'colour'"},
        BadInstance{"OverrideOfAComponentTheObjectLacks",
                    {},
                    R"({"name": "Lamp", "prefab": "Lamp", "overrides": [
                      {"path": "Bulb", "component": "BoxCollider", "enabled": false}]})",
                    "Lamp",
                    "Lamp.json",
                    "override 0: 'Bulb' has no component 'BoxCollider'"},
        BadInstance{"OverrideInANestedPrefab",
                    {},
                    R"({"name": "Hall", "prefab": "Room", "overrides": [
                      {"path": "Lamp/Shade", "active": false}]})",
                    "Hall",
                    "Room.json",
                    "no object 'Lamp/Shade' in the instance"},
        BadInstance{"FieldTheTypeLacksInsideThePrefab",
                    {{"Broken", R"({"name": "Broken", "children": [{"name": "Part",
                        "components": [{"type": "Recorder", "fields": {"colour": 1}}]}]})"}},
                    R"({"name": "Hall", "children": [{"name": "Thing", "prefab": "Broken"}]})",
                    "Hall/Thing/Part",
                    "Broken.json",
                    "component 'Recorder', field 'colour': no such field (in instance "
                    "'Hall/Thing' of "},
        BadInstance{
            "MistakeDeepInANestedPrefab",
            {{"Outer", R"({"name": "Outer", "children": [{"name": "In", "prefab": "Broken"}]})"},
             {"Broken", R"({"name": "Broken", "positon": [0, 0, 0]})"}},
            R"({"name": "Top", "prefab": "Outer"})",
            "Top/In",
            "Broken.json",
            "unknown key 'positon' (in instance 'Top/In' of "},
        BadInstance{"PrefabFileThatDoesNotExist",
                    {},
                    R"({"name": "Hall", "children": [{"name": "Sofa", "prefab": "Sofa"}]})",
                    "Hall/Sofa",
                    "Sofa.json",
                    "no such prefab file (in instance 'Hall/Sofa' of "},
        BadInstance{"PrefabThatIsNotValidJson",
                    {{"Bad", R"({"name": "Bad", )"}},
                    R"({"name": "Thing", "prefab": "Bad"})",
                    "Thing",
                    "Bad.json",
                    "the prefab is not valid JSON"},
        BadInstance{"PrefabThatIsNotOneObject",
                    {{"List", R"([{"name": "A"}, {"name": "B"}])"}},
                    R"({"name": "Thing", "prefab": "List"})",
                    "Thing",
                    "List.json",
                    "a prefab is one object with a name"},
        BadInstance{"PrefabNestedTooDeep",
                    {{"Deep", R"({"name": "Deep", "tag": )" + std::string(300, '[') +
                                  std::string(300, ']') + "}"}},
                    R"({"name": "Thing", "prefab": "Deep"})",
                    "Thing",
                    "Deep.json",
                    "the prefab is nested more than"},
        BadInstance{"PrefabNameWithAPathSeparator",
                    {},
                    R"({"name": "Thing", "prefab": "../scenes/Lamp"})",
                    "Thing",
                    "'../scenes/Lamp'",
                    "refused prefab name '../scenes/Lamp': it holds a path separator"},
        BadInstance{"PrefabNameWithDotDot",
                    {},
                    R"({"name": "Thing", "prefab": ".."})",
                    "Thing",
                    "'..'",
                    "refused prefab name '..': it holds \"..\""},
        BadInstance{"ReferenceLeavingThePrefab",
                    {{"Loose", R"({"name": "Loose", "components": [{"type": "Recorder",
                        "fields": {"other": {"object": "Player"}}}]})"}},
                    R"({"name": "Player"}, {"name": "Thing", "prefab": "Loose"})",
                    "Thing",
                    "Loose.json",
                    "path 'Player' leaves the prefab"},
        BadInstance{"MisspeltKeyOnTheInstance",
                    {},
                    R"({"name": "Lamp", "prefab": "Lamp", "positon": [0, 0, 0]})",
                    "Lamp",
                    "Lamp.json",
                    "unknown key 'positon' (in instance 'Lamp' of "},
        BadInstance{"OverrideThatRenames",
                    {},
                    R"({"name": "Lamp", "prefab": "Lamp", "overrides": [
                      {"path": "Bulb", "name": "Torch"}]})",
                    "Lamp",
                    "Lamp.json",
                    "override 0: unknown key 'name'"}),
    testing_support::CaseName{});

}  // namespace
