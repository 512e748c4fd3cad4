/*
 * Loads scenes from JSON text or by name and checks either the objects that come out or the
 * wording of the error. The accepted scenes are followed through references, event lists,
 * templates, timed calls and Awake. The refused ones are mostly tables of bad texts, run by
 * parameterized fixtures that share one world per test; several of them load a good scene first to
 * see that it survives. Component types have to be registered before a text that names them is
 * loaded, so the fixtures do that in SetUp and the tests that need Dial or AwakeCensus register it
 * themselves.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <utf8/cpp17.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <ostream>

#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using testing_support::Recorder;

namespace {

// Each test gets a new world, while the registered types are shared by the whole process.
class SceneLoaderTest : public ::testing::Test {
 protected:
  // Runs before every test of the suite, so the registration has to bear being repeated.
  void SetUp() override { testing_support::RegisterTestTypes(); }
  engine::World world;
};

// The player comes first but refers to the door and its handle further down, so the scene loads
// only if references are resolved after all the objects exist. The door's Recorder is disabled but
// is still the target of an event.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Player", "tag": "player", "position": [1, 2, 3], "scale": 0.5,
     "components": [{"type": "Recorder", "fields": {
        "label": "p", "count": 3, "speed": 1.5,
        "other": {"object": "Door/Handle"},
        "peer": {"object": "Door", "component": "Recorder"},
        "events": [
          {"target": "Door", "component": "Recorder", "op": "Say", "arg": "hi"},
          {"target": "Door/Handle", "op": "SetActive", "arg": false}
        ]}}]},
    {"name": "Door", "active": true, "rotation": 90,
     "components": [{"type": "Recorder", "enabled": false}],
     "children": [{"name": "Handle"}]}
  ]
})";

// The default of each checked field should differ from the value in the scene, or a value that was
// never read would go unnoticed.
TEST_F(SceneLoaderTest, BuildsObjectsComponentsAndReferences) {
  ASSERT_EQ(world.LoadSceneText("Test", kScene, "Test.json"), std::nullopt);
  engine::GameObject* player = world.Find("Player");
  ASSERT_NE(player, nullptr);
  auto* r = player->GetComponent<Recorder>();
  EXPECT_EQ(player->tag(), "player");
  // One number in the text scales y too, so it is the y axis that is checked.
  EXPECT_FLOAT_EQ(player->transform().lossyScale().y, 0.5f);
  EXPECT_EQ(r->count, 3);
  EXPECT_FLOAT_EQ(r->speed, 1.5f);
  // Find looks below the roots as well: Handle is a child of Door and is found by its bare name.
  EXPECT_EQ(r->other.get(), world.Find("Handle"));
  auto* door = world.Find("Door")->GetComponent<Recorder>();
  EXPECT_EQ(r->peer.get(), door);
  EXPECT_FALSE(door->enabled());

  // Runs the two entries of the list: Say with "hi" on the door's Recorder, which takes the call
  // although it is disabled, then SetActive with false on the handle.
  r->RunEvents();
  EXPECT_EQ(door->calls, std::vector<std::string>{"Say hi"});
  // Find passes over objects that are switched off, so null here means that the second event ran
  // and not that the handle was destroyed.
  EXPECT_EQ(world.Find("Handle"), nullptr);
}

// One field and one operation of each strict kind of value.
class Dial : public engine::Component {
 public:
  enum class Mode : std::int32_t { Off = 0, Low = 1, High = 2 };
  // Gives the number of values, from which the accepted range 0 to 2 follows. It is found through
  // its argument type only, as a friend defined inside the class, and has to grow along with Mode.
  friend constexpr int EnumValueCount(Mode) { return 3; }
  Mode mode = Mode::Off;
  std::int32_t steps = 0;
  // One byte wide so that a small number such as 256 is already too large for it.
  std::uint8_t level = 0;
  float gain = 0;
  engine::EventList events;
  engine::Ref<engine::GameObject> spawn;  // copied, as a spawner copies its template
  // Not registered as a field; it only records what Route was given, for the test to read.
  std::vector<std::string> route;

  void SetMode(Mode m) { mode = m; }
  // Writes one name per stop and "-" for an empty reference, so a gap keeps its place in the list.
  // Clearing first makes every call replace the former route.
  void Route(const std::vector<engine::Ref<engine::GameObject>>& stops) {
    route.clear();
    for (const auto& stop : stops) route.push_back(stop ? stop->name() : "-");
  }
  void Step(int n) { steps += n; }
  void Gain(float g) { gain = g; }
  // Takes no argument, which the loader checks: a scene that passes 1 is refused, while a null
  // argument counts as none.
  void Reset() { steps = 0; }
  // Only the dial's own timed calls turn it back.
  void Rewind() { steps = -1; }
  // Looks at two fields together, which no check of a single field could do. The thrown text ends
  // up in the load error behind the object and the component: mode 2 with the default gain 0 is
  // refused, mode 2 with gain 2.5 loads.
  void CheckSettings() const {
    if (mode == Mode::High && gain <= 0) throw engine::FieldError("High needs a gain above 0");
  }
};

// The registry is one object for the process, while fixtures and tests call this many times, so
// the once flag lets only the first call register the type.
void RegisterDial() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The kind of registration decides what a scene may do. A TemplateField refuses an object that
    // holds the component itself, a PrivateOp cannot be named in an event list, and Check runs on
    // the settings as a whole. The names given here are the ones used in scene texts and error
    // messages.
    engine::Registry::Get()
        .Register<Dial>("Dial")
        .Field("mode", &Dial::mode)
        .Field("steps", &Dial::steps)
        .Field("level", &Dial::level)
        .Field("gain", &Dial::gain)
        .Field("events", &Dial::events)
        .TemplateField("spawn", &Dial::spawn)
        .Op("SetMode", &Dial::SetMode)
        .Op("Step", &Dial::Step)
        .Op("Gain", &Dial::Gain)
        .Op("Reset", &Dial::Reset)
        .Op("Route", &Dial::Route)
        .PrivateOp("Rewind", &Dial::Rewind)
        .Check(&Dial::CheckSettings);
  });
}

struct BadScene : testing_support::NamedCase {
  // The whole scene text, unlike the object lists of the prefab tests, so a case can also be
  // broken at its outermost level.
  const char* json;
  const char* expected;  // a part of the error text
};

// Adds Dial to the types at hand, for the cases about strict values.
class SceneLoaderErrorTest : public SceneLoaderTest,
                             public ::testing::WithParamInterface<BadScene> {
 protected:
  // This override hides the base version from gtest, so it has to call it, or Recorder would not
  // be registered.
  void SetUp() override {
    SceneLoaderTest::SetUp();
    RegisterDial();
  }
};

// Every case has to name the file and give its own part of the message, and then leave the world
// with the scene it had before.
TEST_P(SceneLoaderErrorTest, NamesTheFileObjectAndFieldAndKeepsTheCurrentScene) {
  // Without a scene already running there would be nothing to show that a refused load leaves
  // things in place.
  ASSERT_EQ(world.LoadSceneText("Good", R"({"objects": [{"name": "Keep"}]})", "Good.json"),
            std::nullopt);
  auto error = world.LoadSceneText("Bad", GetParam().json, "Bad.json");
  // An ASSERT, since every check below reads the text inside the optional.
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("Bad.json"), std::string::npos) << *error;
  EXPECT_NE(error->find(GetParam().expected), std::string::npos) << *error;
  EXPECT_NE(world.Find("Keep"), nullptr);
  EXPECT_EQ(world.activeSceneName(), "Good");
  // Most of the bad scenes begin with an object called A, so finding one would mean that a part of
  // the refused scene had reached the world.
  EXPECT_EQ(world.Find("A"), nullptr);
}

// The expected texts hold the object's full path, as in 'A/B' for a child. The place shown for a
// nameless object counts the named siblings too: in ChildWithoutAName, B is number 0 and the
// object after it is "(unnamed 1)". InvalidJson and NotAnObject fail before there is an object to
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderErrorTest,
    ::testing::Values(
        BadScene{"UnknownComponentType",
                 R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "object 'A': unknown component type 'Nope'"},
        BadScene{"UnknownFieldOfAChild",
                 R"({"objects": [{"name": "A", "children": [{"name": "B", "components":
                 [{"type": "Recorder", "fields": {"colour": 1}}]}]}]})",
                 "object 'A/B': component 'Recorder', field 'colour': no such field"},
        BadScene{"TextForANumber", R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
                 "fields": {"count": "three"}}]}]})",
                 "field 'count': expected a number, got a text"},
        BadScene{"DanglingReference",
                 R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
                 "fields": {"other": {"object": "Ghost"}}}]}]})",
                 "field 'other': no object at path 'Ghost'"},
        BadScene{"UnknownOperation",
                 R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
                 "fields": {"events": [{"target": "A", "component": "Recorder", "op": "Fly"}]}}]}]})",
                 "field 'events': entry 0: unknown operation 'Fly' of Recorder"},
        BadScene{"TextArgumentForANumber",
                 R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
                 "fields": {"events": [{"target": "A", "component": "Recorder", "op": "Add", "arg": "x"}]}}]}]})",
                 "operation 'Add' takes a number, got a text"},
        BadScene{"MisspeltKey", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
                 "unknown key 'positon'"},
        BadScene{"InvalidJson", R"({"objects": [{"name": "A"}] )", "not valid JSON"},
        // A nameless object is shown by its place among its siblings, counted from 0.
        BadScene{"ErrorOfANamelessObject",
                 R"({"objects": [{"name": "A"}, {"name": "", "components": [{"type": "Nope"}]}]})",
                 "object '(unnamed 1)': unknown component type 'Nope'"},
        BadScene{"ErrorOfANamelessChild",
                 R"({"objects": [{"name": "A", "children": [{"name": ""},
                       {"name": "", "components": [{"type": "Nope"}]}]}]})",
                 "object 'A/(unnamed 1)': unknown component type 'Nope'"},
        BadScene{"ErrorBelowANamelessChild",
                 R"({"objects": [{"name": "A", "children": [{"name": "", "children": [
                       {"name": "B", "components": [{"type": "Nope"}]}]}]}]})",
                 "object 'A/(unnamed 0)/B': unknown component type 'Nope'"},
        BadScene{"ChildWithoutAName",
                 R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"tag": "x"}]}]})",
                 "object 'A/(unnamed 1)': missing \"name\""},
        BadScene{"ObjectWithoutAName", R"({"objects": [{"name": "A"}, {"tag": "x"}]})",
                 "object '(unnamed 1)': missing \"name\""},
        BadScene{"ChildWhoseNameIsNoText",
                 R"({"objects": [{"name": "A", "children": [{"name": 5}]}]})",
                 "object 'A/(unnamed 0)': \"name\" must be a text"},
        BadScene{"NotAnObject", R"([1, 2])", "expected a JSON object"}),
    testing_support::CaseName{});

// Values that their field or argument cannot hold.
INSTANTIATE_TEST_SUITE_P(
    StrictValues, SceneLoaderErrorTest,
    ::testing::Values(
        BadScene{"EnumFieldPastItsLastValue",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial",
                       "fields": {"mode": 3}}]}]})",
                 "object 'A': component 'Dial', field 'mode': 3 is out of range (0 to 2)"},
        BadScene{"EnumFieldBelowZero",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial",
                       "fields": {"mode": -1}}]}]})",
                 "field 'mode': -1 is out of range (0 to 2)"},
        BadScene{"EnumArgumentPastItsLastValue",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields":
                       {"events": [{"target": "A", "component": "Dial", "op": "SetMode",
                                    "arg": 3}]}}]}]})",
                 "field 'events': entry 0: operation 'SetMode': 3 is out of range (0 to 2)"},
        BadScene{"FractionInAnIntegerField",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial",
                       "fields": {"steps": 2.5}}]}]})",
                 "field 'steps': expected a whole number, got 2.5"},
        BadScene{"IntegerFieldOverflow",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial",
                       "fields": {"level": 256}}]}]})",
                 "field 'level': 256 is out of range (0 to 255)"},
        BadScene{"FloatFieldOverflow",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial",
                       "fields": {"gain": 1e39}}]}]})",
                 "field 'gain': 1e+39 is out of range for a float"},
        BadScene{"PositionOverflow", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
                 "object 'A': \"position\": 1e+39 is out of range for a float"},
        BadScene{"RotationOverflow", R"({"objects": [{"name": "A", "rotation": -1e39}]})",
                 "object 'A': \"rotation\": -1e+39 is out of range for a float"},
        BadScene{"FractionAsAnIntegerArgument",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields":
                       {"events": [{"target": "A", "component": "Dial", "op": "Step",
                                    "arg": 1.5}]}}]}]})",
                 "field 'events': entry 0: operation 'Step': expected a whole number, got 1.5"},
        BadScene{"IntegerArgumentOverflow",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields":
                       {"events": [{"target": "A", "component": "Dial", "op": "Step",
                                    "arg": 3e9}]}}]}]})",
                 "operation 'Step': 3000000000 is out of range (-2147483648 to 2147483647)"},
        BadScene{"FloatArgumentOverflow",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields":
                       {"events": [{"target": "A", "component": "Dial", "op": "Gain",
                                    "arg": -1e300}]}}]}]})",
                 "operation 'Gain': -1e+300 is out of range for a float"},
        BadScene{"NumberInAListOfObjects",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields":
                       {"events": [{"target": "A", "component": "Dial", "op": "Route",
                                    "arg": ["A", 2]}]}}]}]})",
                 "field 'events': entry 0: operation 'Route': item 1: expected a scene object, "
                 "got a number"},
        BadScene{"UnknownPathInAListOfObjects",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields":
                       {"events": [{"target": "A", "component": "Dial", "op": "Route",
                                    "arg": ["A", "Ghost"]}]}}]}]})",
                 "field 'events': entry 0: item 1: no object at path 'Ghost'"},
        BadScene{"SingleObjectForAList",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields":
                       {"events": [{"target": "A", "component": "Dial", "op": "Route",
                                    "arg": "A"}]}}]}]})",
                 "operation 'Route' takes a list of scene objects, got a text"},
        BadScene{"ArgumentToAnOperationWithoutOne",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields":
                       {"events": [{"target": "A", "component": "Dial", "op": "Reset",
                                    "arg": 1}]}}]}]})",
                 "field 'events': entry 0: operation 'Reset' takes no argument, got a number"},
        BadScene{"ReferenceThroughTwoSiblingsOfOneName",
                 R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "B"}]},
                       {"name": "C", "components": [{"type": "Recorder",
                        "fields": {"other": {"object": "A/B"}}}]}]})",
                 "object 'C': component 'Recorder', field 'other': path 'A/B' is ambiguous: "
                 "'A' has two children called 'B'"},
        BadScene{"ReferenceBelowTwoRootsOfOneName",
                 R"({"objects": [{"name": "A"}, {"name": "A", "children": [{"name": "B"}]},
                       {"name": "C", "components": [{"type": "Recorder",
                        "fields": {"other": {"object": "A/B"}}}]}]})",
                 "path 'A/B' is ambiguous: there are two objects called 'A'"},
        BadScene{"ComponentReferenceThroughTwoSiblings",
                 R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]},
                       {"name": "A"},
                       {"name": "C", "components": [{"type": "Recorder",
                        "fields": {"peer": {"object": "A", "component": "Recorder"}}}]}]})",
                 "field 'peer': path 'A' is ambiguous"},
        BadScene{"SettingsThatCannotWorkTogether",
                 R"({"objects": [{"name": "A", "children": [{"name": "B", "components":
                       [{"type": "Dial", "fields": {"mode": 2}}]}]}]})",
                 "object 'A/B': component 'Dial': High needs a gain above 0"},
        BadScene{"SettingsOfATemplate",
                 R"({"objects": [], "templates": [{"name": "T", "components":
                       [{"type": "Dial", "fields": {"mode": 2, "gain": -1}}]}]})",
                 "object 'T': component 'Dial': High needs a gain above 0"},
        // A template that holds the component that copies it: every copy would copy itself
        // again.
        BadScene{"TemplateThatIsItsOwnObject",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial",
                       "fields": {"spawn": {"object": "A"}}}]}]})",
                 "object 'A': component 'Dial', field 'spawn': the template 'A' is the object "
                 "that holds the component, so every copy would copy itself again"},
        BadScene{"TemplateAboveItsObject",
                 R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [
                       {"name": "C", "components": [{"type": "Dial",
                        "fields": {"spawn": {"object": "A"}}}]}]}]}]})",
                 "object 'A/B/C': component 'Dial', field 'spawn': the template 'A' holds the "
                 "component's object 'A/B/C', so every copy would copy itself again"},
        BadScene{"TemplateOfATemplateThatIsItsOwnObject",
                 R"({"objects": [], "templates": [{"name": "T", "components": [{"type": "Dial",
                       "fields": {"spawn": {"object": "T"}}}]}]})",
                 "object 'T': component 'Dial', field 'spawn': the template 'T' is the object"},
        BadScene{"PrivateOperationInAnEventList",
                 R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields":
                       {"events": [{"target": "A", "component": "Dial", "op": "Rewind"}]}}]}]})",
                 "object 'A': component 'Dial', field 'events': entry 0: operation 'Rewind' of "
                 "Dial is private: only the component's own timed calls reach it"},
        BadScene{"EventTargetThroughTwoSiblings",
                 R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "B"}]},
                       {"name": "C", "components": [{"type": "Recorder", "fields":
                        {"events": [{"target": "A/B", "op": "SetActive", "arg": true}]}}]}]})",
                 "field 'events': entry 0: path 'A/B' is ambiguous"}),
    testing_support::CaseName{});

// Every enumeration field the engine and the game register, with its first value past the end.
struct EnumField {
  const char* type;
  const char* field;
  // Equals the number of values, because they start at 0: with 3 values the last is 2 and 3 is the
  // first one refused.
  int pastLast;
};

// gtest finds this by argument-dependent lookup and shows "Camera.sortMode" for a failed case in
// place of the struct's raw bytes.
void PrintTo(const EnumField& f, std::ostream* os) {
  *os << f.type << "." << f.field;
}

class EnumFieldTest : public SceneLoaderTest, public ::testing::WithParamInterface<EnumField> {};

// Ties each enumeration to its count: a value added without updating the count, or the other way
// round, changes the range in the message or lets the number through.
TEST_P(EnumFieldTest, RefusesTheFirstValuePastItsLast) {
  const EnumField& f = GetParam();
  // In a format string a doubled brace stands for one brace, so only the single pairs are filled,
  // with the type, the field and the number.
  const std::string json =
      fmt::format(R"({{"objects": [{{"name": "A", "components": [{{"type": "{}",
                  "fields": {{"{}": {}}}}}]}}]}})",
                  f.type, f.field, f.pastLast);
  auto error = world.LoadSceneText("Bad", json, "Bad.json");
  ASSERT_TRUE(error.has_value()) << json;
  // For Camera this looks for "field 'sortMode': 3 is out of range (0 to 2)". The type has to be
  // registered, or the message would be about an unknown component type.
  EXPECT_NE(error->find(fmt::format("field '{}': {} is out of range (0 to {})", f.field, f.pastLast,
                                    f.pastLast - 1)),
            std::string::npos)
      << *error;
}

// A new enumeration field needs its own line here, since nothing goes through the registry to
// collect them.
INSTANTIATE_TEST_SUITE_P(Registered, EnumFieldTest,
                         ::testing::Values(EnumField{"Camera", "sortMode", 3},
                                           EnumField{"MoveTo", "direction", 4},
                                           EnumField{"PauseMenu", "state", 3},
                                           EnumField{"InteractObject", "type", 5},
                                           EnumField{"SimpleTrigger", "type", 2}),
                         [](const ::testing::TestParamInfo<EnumField>& info) {
                           // Joined with an underscore because gtest allows only letters, digits
                           // and underscores in the name of a parameterized test.
                           return std::string(info.param.type) + "_" + info.param.field;
                         });

// Names and values from the file come back quoted, escaped and cut, so an error stays one line.
class SceneQuotingTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadScene> {};

// Beside the expected part, the whole message is held to three rules: no control characters, fewer
// than 300 bytes, and valid UTF-8.
TEST_P(SceneQuotingTest, ErrorsQuoteOutsideTextAsOneShortLine) {
  auto error = world.LoadSceneText("Bad", GetParam().json, "Bad.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(GetParam().expected), std::string::npos) << *error;
  // The lambda takes unsigned char so that the bytes of UTF-8 letters count as 0x80 and above. As
  // plain char they can be negative and would be counted as control characters.
  EXPECT_EQ(std::count_if(error->begin(), error->end(),
                          [](unsigned char c) { return c < 0x20 || c == 0x7f; }),
            0)
      << *error;
  EXPECT_LT(error->size(), 300u) << *error;
  // Matters when the input itself is broken or a name is cut: neither a stray byte nor half a
  // letter may get into the message.
  EXPECT_TRUE(utf8::is_valid(error->begin(), error->end())) << *error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneQuotingTest,
    ::testing::Values(
        BadScene{"ComponentType",
                 R"({"objects": [{"name": "A", "components": [{"type": "Ev\nil\u001b[2J"}]}]})",
                 "object 'A': unknown component type 'Ev\\nil\\x1b[2J'"},
        BadScene{"ObjectName",
                 R"({"objects": [{"name": "A\r", "components": [{"type": "Nope"}]}]})",
                 "object 'A\\r': unknown component type 'Nope'"},
        BadScene{"FieldName",
                 R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
                       "fields": {"co\tlour": 1}}]}]})",
                 "component 'Recorder', field 'co\\tlour': no such field"},
        BadScene{"Key", R"({"objects": [{"name": "A", "posi\u0000tion": 1}]})",
                 "unknown key 'posi\\x00tion'"},
        BadScene{"ReferencePath",
                 R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
                       "fields": {"other": {"object": "Gh\u001bost"}}}]}]})",
                 "field 'other': no object at path 'Gh\\x1bost'"},
        BadScene{"OperationName",
                 R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields":
                       {"events": [{"target": "A", "component": "Recorder", "op": "F\nly"}]}}]}]})",
                 "entry 0: unknown operation 'F\\nly' of Recorder"},
        // The JSON library's own message repeats the bytes it stopped at.
        BadScene{"StrayByteInAText", "{\"objects\": [{\"name\": \"A\xff\x1b[2J\"}]}",
                 "not valid JSON at byte 24: syntax error while parsing value - invalid string: "
                 "ill-formed UTF-8 byte; last read: '\"A\\xff'"}),
    testing_support::CaseName{});

TEST_F(SceneLoaderTest, ALongNameIsCutInItsError) {
  // Well past the 64 bytes that a quoted name may fill, so the message has to show the cut form
  // and the full length.
  const std::string type(300, 'x');
  const std::string json =
      fmt::format(R"({{"objects": [{{"name": "A", "components": [{{"type": "{}"}}]}}]}})", type);
  auto error = world.LoadSceneText("Bad", json, "Bad.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(
      error->find(fmt::format("unknown component type '{}...' (300 bytes)", std::string(64, 'x'))),
      std::string::npos)
      << *error;
  // A message of fewer than 200 bytes cannot hold the 300-byte name, so it is not repeated in full
  // elsewhere in the text either.
  EXPECT_LT(error->size(), 200u) << *error;
}

// Sharing a name is no mistake in itself. Only a path that has to choose between the twins, such
// as "A/B", is refused as ambiguous.
TEST_F(SceneLoaderTest, SiblingsMayShareANameWhileNothingRefersThroughIt) {
  ASSERT_EQ(world.LoadSceneText("Twins", R"({"objects": [
      {"name": "A", "children": [{"name": "B"}, {"name": "B"}]},
      {"name": "C", "components": [{"type": "Recorder", "fields": {"other": {"object": "A"}}}]}]})",
                                "Twins.json"),
            std::nullopt);
  // The reference ends at A, above the twins, so there is nothing to choose between.
  EXPECT_EQ(world.Find("C")->GetComponent<Recorder>()->other.get(), world.Find("A"));
}

// The counterpart of the strict cases: the lowest int, the highest byte and the last enum value
// lie on the edge of their ranges and have to load.
TEST_F(SceneLoaderTest, ValuesWithinTheirRangeLoadAndRun) {
  RegisterDial();
  // High is accepted because the gain of 2.5 comes with it. The null argument of Reset is the same
  // as leaving it out.
  ASSERT_EQ(world.LoadSceneText("Dial", R"({"objects": [{"name": "A", "components": [
      {"type": "Dial", "fields": {"mode": 2, "steps": -2147483648, "level": 255, "gain": 2.5,
       "events": [{"target": "A", "component": "Dial", "op": "Reset", "arg": null},
                  {"target": "A", "component": "Dial", "op": "Step", "arg": 4},
                  {"target": "A", "component": "Dial", "op": "SetMode", "arg": 1}]}}]}]})",
                                "Dial.json"),
            std::nullopt);
  auto* dial = world.Find("A")->GetComponent<Dial>();
  // Read before the events run, as they change both mode and steps.
  EXPECT_EQ(dial->mode, Dial::Mode::High);
  EXPECT_EQ(dial->steps, -2147483648);
  EXPECT_EQ(dial->level, 255);
  EXPECT_FLOAT_EQ(dial->gain, 2.5f);
  // The entries run in the order they are written: Reset brings steps from the lowest int to 0,
  // Step adds 4, and SetMode 1 selects Low. With Step before Reset the result would be 0.
  dial->events.Invoke();
  EXPECT_EQ(dial->steps, 4);
  EXPECT_EQ(dial->mode, Dial::Mode::Low);
}

// A template below the component's object, beside it or among the templates is copied whole
// and holds no copier of itself.
TEST_F(SceneLoaderTest, ATemplateBelowBesideOrApartFromItsCopierLoads) {
  RegisterDial();
  // Three allowed places for a template: Puff below its copier A, A beside its copier B, and T in
  // the templates list. A holds a Dial of its own, but that one copies Puff, so a copy of A does
  // not bring B's copier along.
  ASSERT_EQ(world.LoadSceneText("Spawners", R"({"objects": [
      {"name": "A", "components": [{"type": "Dial", "fields": {"spawn": {"object": "A/Puff"}}}],
       "children": [{"name": "Puff"}]},
      {"name": "B", "components": [{"type": "Dial", "fields": {"spawn": {"object": "A"}}}]},
      {"name": "C", "components": [{"type": "Dial", "fields": {"spawn": {"object": "T"}}}]}],
      "templates": [{"name": "T"}]})",
                                "Spawners.json"),
            std::nullopt);
  // The reference gives the original object. Loading makes no copy; it only records what is to be
  // copied.
  EXPECT_EQ(world.Find("B")->GetComponent<Dial>()->spawn.get(), world.Find("A"));
}

// A private operation is the component's own: its timed calls reach it, an event list built in
// code cannot hold it, and the list of operations leaves it out.
TEST_F(SceneLoaderTest, APrivateOperationIsReachedOnlyByTheComponentsOwnTimedCalls) {
  RegisterDial();
  ASSERT_EQ(world.LoadSceneText("Dial", R"({"objects": [{"name": "A", "components": [
      {"type": "Dial", "fields": {"steps": 3}}]}]})",
                                "Dial.json"),
            std::nullopt);
  auto* dial = world.Find("A")->GetComponent<Dial>();
  // A timed call is looked up by name, and this one comes from the component itself. Even with no
  // delay the test runs a frame before it reads the result.
  dial->Invoke("Rewind", 0.0f);
  world.Frame(0.02f);
  // Steps was loaded as 3, so -1 can only come from Rewind.
  EXPECT_EQ(dial->steps, -1);

  // The type still lists the private operation for a direct lookup. The refusal has to come from
  // the event list, not from the operation being unknown.
  const engine::OperationInfo* rewind = dial->type().FindOperation("Rewind");
  ASSERT_NE(rewind, nullptr);
  engine::EventList list;
  // The entry names the target object, its component, the operation and an empty argument. All but
  // the private operation is in order, so that is what the list refuses.
  EXPECT_THROW(list.Add({dial->gameObject().ref(), dial->ref(), rewind, {}}),
               std::invalid_argument);
  // A refused entry leaves nothing behind in the list.
  EXPECT_EQ(list.size(), 0u);
  // The names have the form "Type.Operation". Reset is looked for too, because a wrongly spelled
  // or empty list would also lack Rewind.
  const auto names = engine::Registry::Get().OperationNames();
  EXPECT_EQ(std::find(names.begin(), names.end(), "Dial.Rewind"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Dial.Reset"), names.end());
}

// A list argument names its objects by path or as references, and may leave a place empty.
TEST_F(SceneLoaderTest, AListOfObjectsReachesItsOperation) {
  RegisterDial();
  // All the accepted forms of an item stand in one list: a plain path, an object with "object",
  // null for an empty place, and the component's own object. The scene's order is B, C, A, so the
  // result shows that the argument's order is kept.
  ASSERT_EQ(world.LoadSceneText("Route", R"({"objects": [{"name": "B"}, {"name": "C"},
      {"name": "A", "components": [{"type": "Dial", "fields": {"events": [
        {"target": "A", "component": "Dial", "op": "Route",
         "arg": ["C", {"object": "B"}, null, "A"]}]}}]}]})",
                                "Route.json"),
            std::nullopt);
  auto* dial = world.Find("A")->GetComponent<Dial>();
  // Goes through the loaded event list and not straight to Route, so the conversion of the
  // argument is tested as well.
  dial->events.Invoke();
  EXPECT_EQ(dial->route, (std::vector<std::string>{"C", "B", "-", "A"}));
}

TEST_F(SceneLoaderTest, TemplatesAreReferencedAndCopiedButNeverRun) {
  std::vector<std::string> journal;
  // The journal is a static pointer shared by all Recorders, and it points at a local vector of
  // this test. It is set back to null at the end so that later tests do not write to it.
  Recorder::journal = &journal;
  ASSERT_EQ(world.LoadSceneText("T", R"({
    "objects": [{"name": "Spawner", "components": [{"type": "Recorder", "fields": {
        "label": "spawner", "other": {"object": "Puff"}}}]}],
    "templates": [{"name": "Puff", "position": [4, 0, 0], "components": [{"type": "Recorder",
        "fields": {"label": "puff"}}]}]
  })",
                                "T.json"),
            std::nullopt);
  // Gives the template a frame in which it would update if it took part in the scene.
  world.Frame(0.02f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "puff.Update"), 0);
  // A template is reached by reference only; looking it up by name does not find it.
  EXPECT_EQ(world.Find("Puff"), nullptr);
  auto* spawner = world.Find("Spawner")->GetComponent<Recorder>();
  ASSERT_TRUE(spawner->other);
  // The copy is an object of the scene, unlike the template it is made from. It takes over
  // position and components, and its name gets "(Clone)" added.
  engine::GameObject* copy = world.Instantiate(*spawner->other);
  EXPECT_EQ(copy->name(), "Puff(Clone)");
  EXPECT_FLOAT_EQ(copy->transform().position().x, 4.0f);
  world.Frame(0.02f);
  // The count covers both frames: 0 from the first, when only the template existed, and 1 from the
  // copy in the second.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "puff.Update"), 1);
  Recorder::journal = nullptr;
}

// Scenes nest at most 200 levels of JSON; the error names the object around the place and the
// byte where the limit was passed, also when the object's name is written after it.
struct DeepCase : testing_support::NamedCase {
  // Ends where a value is expected, and the test puts the arrays there.
  std::string before;  // the text up to the nested arrays
  // Closes what the first part left open; it is empty for the case of a text that breaks off.
  std::string after;
  std::string expected;
};

class SceneNestingTest : public SceneLoaderTest, public ::testing::WithParamInterface<DeepCase> {};

TEST_P(SceneNestingTest, RefusesItNamingTheObjectAndTheByte) {
  const DeepCase& c = GetParam();
  // With 5000 arrays the text goes far past the limit of 200. They are closed again, so apart from
  // the depth the JSON is complete wherever the case supplies its own ending.
  const std::string deep = c.before + std::string(5000, '[') + std::string(5000, ']') + c.after;
  auto error = world.LoadSceneText("Deep", deep, "Deep.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
}

// The byte is counted from 0 and is that of the first bracket too many. InAField opens 8 levels
// before the arrays, which start at byte 130, so 192 arrays fit and the next stands at 130 + 192 =
// 322. OutsideAnyObject opens only the root and its arrays start at byte 29: 199 fit, and 29 + 199
// = 228.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneNestingTest,
    ::testing::Values(
        DeepCase{"InAField", R"({"objects": [{"name": "Door", "children": [{"name": "Handle",
            "components": [{"type": "Recorder", "fields": {"label": )",
                 "}}]}]}]}",
                 "Deep.json: object 'Door/Handle': nested more than 200 levels deep (at byte "
                 "322)"},
        DeepCase{"NameWrittenAfterIt", R"({"objects": [{"name": "A"}, {"components": [
            {"type": "Recorder", "fields": {"label": )",
                 R"(}}], "name": "Late"}]})",
                 "Deep.json: object 'Late': nested more than 200 levels deep (at byte 292)"},
        DeepCase{"ANamelessObject", R"({"objects": [{"name": "A"}, {"name": "",
            "components": [{"type": "Recorder", "fields": {"label": )",
                 "}}]}]}", "Deep.json: object '(unnamed 1)': nested more than 200 levels deep"},
        DeepCase{"TextCutShortAfterIt", R"({"objects": [{"name": "Cut", "components": [
            {"type": "Recorder", "fields": {"label": )",
                 "", "Deep.json: object 'Cut': nested more than 200 levels deep"},
        DeepCase{"OutsideAnyObject", R"({"objects": [], "templates": )", "}",
                 "Deep.json: nested more than 200 levels deep (at byte 228)"}),
    testing_support::CaseName{});

// Children nest too: each level of them takes two of JSON.
TEST_F(SceneLoaderTest, ChildrenNestedTooDeepNameTheChildWhereTheLimitIsPassed) {
  std::string deep = R"({"objects": [)";
  // Each turn opens an object and its "children" list. With the root and "objects" before them,
  // child k is at level 3 + 2k and its list at 4 + 2k: the list of c98 is level 200, and c99 would
  // be 201.
  for (int i = 0; i < 120; ++i) deep += fmt::format(R"({{"name": "c{}", "children": [)", i);
  for (int i = 0; i < 120; ++i) deep += "]}";
  deep += "]}";
  auto error = world.LoadSceneText("Deep", deep, "Deep.json");
  ASSERT_TRUE(error.has_value());
  // Only the start of the path is compared, because a quoted text is cut after 64 bytes.
  EXPECT_NE(error->find("Deep.json: object 'c0/c1/c2/"), std::string::npos) << *error;
  EXPECT_NE(error->find(": nested more than 200 levels deep (at byte"), std::string::npos)
      << *error;
  // The innermost object around the place is c98, whose child c99 would pass the limit: its
  // path c0/.../c98 is 385 bytes long.
  EXPECT_NE(error->find("(385 bytes)"), std::string::npos) << *error;
}

// The limit counts every level, the scene's own included: root, "objects", the object,
// "components", the component and "fields" take six.
TEST_F(SceneLoaderTest, TheNestingLimitIsTwoHundredLevels) {
  // Builds the same scene with a chosen number of arrays as the label and returns the error, or an
  // empty text if there is none, so the checks can search it either way.
  const auto load = [&](int arrays) {
    const std::string text =
        R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"label": )" +
        std::string(static_cast<std::size_t>(arrays), '[') +
        std::string(static_cast<std::size_t>(arrays), ']') + "}}]}]}";
    return world.LoadSceneText("Deep", text, "Deep.json").value_or("");
  };
  // 6 + 194 = 200 levels are still read. The load fails later, at the field, because a label
  // cannot be an array, and that error proves that the nesting was accepted.
  const std::string within = load(194);
  EXPECT_NE(within.find("field 'label': expected a text"), std::string::npos) << within;
  EXPECT_EQ(within.find("nested"), std::string::npos) << within;
  // One more array makes 201 levels.
  EXPECT_NE(load(195).find("nested more than 200 levels deep"), std::string::npos);
}

// A scene name is a file name inside the scene folder, never a way out of it.
struct SceneName : testing_support::NamedCase {
  // A std::string and not a char pointer, because one case holds a NUL in the middle.
  std::string scene;
};

// Puts real scene files around the scene folder, so that a name which got through would load one
// and be noticed.
class SceneNameTest : public SceneLoaderTest, public ::testing::WithParamInterface<SceneName> {
 protected:
  // Both files with an "Out" object exist where "../Outside" and "sub/Deep" point. Without them
  // those names would fail as missing files, and the test could not tell that from a refusal.
  // Inside is loaded as the scene that has to stay.
  void SetUp() override {
    SceneLoaderTest::SetUp();
    std::filesystem::create_directories(dir / "scenes" / "sub");
    testing_support::WriteBytes(dir / "scenes/Inside.json", R"({"objects": [{"name": "In"}]})");
    testing_support::WriteBytes(dir / "Outside.json", R"({"objects": [{"name": "Out"}]})");
    testing_support::WriteBytes(dir / "scenes/sub/Deep.json", R"({"objects": [{"name": "Out"}]})");
    world.SetSceneFolder(dir / "scenes");
    ASSERT_EQ(world.LoadSceneNow("Inside"), std::nullopt);
  }

  // Looks for the words of a refusal, since a message about a missing file would mean that the
  // name had been tried as a path.
  void ExpectRefused(const std::optional<std::string>& error) const {
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("refused scene name '"), std::string::npos) << *error;
    EXPECT_EQ(world.activeSceneName(), "Inside");
    EXPECT_EQ(world.Find("Out"), nullptr);
  }

  testing_support::TempDir dir;
};

// The immediate load returns its error directly.
TEST_P(SceneNameTest, LoadingAtOnceRefusesIt) {
  ExpectRefused(world.LoadSceneNow(GetParam().scene));
}

// LoadScene returns nothing to check: the request is carried out at the end of a frame, and its
// error waits in the world until TakeSceneError fetches it.
TEST_P(SceneNameTest, LoadingAtTheEndOfTheFrameRefusesItAndKeepsAnEarlierRequest) {
  world.LoadScene("Inside");
  // The second request is refused for its name, and the earlier one for Inside must not be lost to
  // it.
  world.LoadScene(GetParam().scene);
  world.Frame(0.02f);
  ExpectRefused(world.TakeSceneError());
}

// The backslash is refused on every platform, also where it is an ordinary character in file
// names, and ".." is refused even in the middle of a name. The NUL case has 17 bytes, 6 + 1 + 10:
// read as a C string it would end at "Inside", which is a real scene.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneNameTest,
    ::testing::Values(SceneName{"ParentFolder", "../Outside"}, SceneName{"Subfolder", "sub/Deep"},
                      SceneName{"Backslash", "sub\\Deep"}, SceneName{"DotDot", ".."},
                      SceneName{"DotDotInside", "In..side"}, SceneName{"Absolute", "/Outside"},
                      SceneName{"Empty", ""}, SceneName{"LineBreak", "Ins\nide"},
                      SceneName{"Nul", std::string("Inside\0../Outside", 17)}),
    [](const ::testing::TestParamInfo<SceneName>& info) { return info.param.name; });

TEST_F(SceneLoaderTest, ScenesLoadAtTheEndOfTheFrameAndAMissingOneIsReported) {
  testing_support::TempDir dir;  // the menu's game manager reads and writes its save here
  // The folders are set before the menu is loaded, because its objects use them once they run.
  world.folders() = engine::DataFolders(dir.path(), dir.path());
  testing_support::UseContent(world);
  world.LoadScene("MainMenu");
  // Asking for a scene changes nothing at once, so the code that asked can finish its frame among
  // the old objects.
  EXPECT_EQ(world.Find("GameManager"), nullptr);
  world.Frame(0.02f);
  EXPECT_NE(world.Find("GameManager"), nullptr);
  // A well-formed name without a file gets past the name check and fails only when the frame ends.
  // The error then names the scene, and the menu stays active.
  world.LoadScene("NoSuchScene");
  world.Frame(0.02f);
  auto error = world.TakeSceneError();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("NoSuchScene"), std::string::npos);
  EXPECT_EQ(world.activeSceneName(), "MainMenu");
}

// Looks around the scene from its Awake.
class AwakeCensus : public engine::Component {
 public:
  bool foundByName = false;
  bool foundByTag = false;
  bool foundChild = false;
  std::size_t recorders = 0;

  // Only stores what it sees, and the test compares it after the load. The lookups cover a later
  // root by name, a later root by tag, a child of another root, and the number of Recorders.
  void Awake() override {
    foundByName = world().Find("Last") != nullptr;
    foundByTag = world().FindWithTag("late") != nullptr;
    foundChild = world().Find("Deep") != nullptr;
    recorders = world().FindObjectsOfType<Recorder>().size();
  }
};

TEST_F(SceneLoaderTest, AnAwakeAtLoadFindsEveryObjectOfTheScene) {
  static std::once_flag once;
  // Registered once per process, as the registry outlives this test.
  std::call_once(once, [] { engine::Registry::Get().Register<AwakeCensus>("AwakeCensus"); });
  // The census sits in the first object, and all it looks for comes after it in the text. It can
  // find them only if the whole scene is built before the first Awake runs.
  ASSERT_EQ(world.LoadSceneText("Census", R"({"objects": [
    {"name": "First", "components": [{"type": "AwakeCensus"}]},
    {"name": "Middle", "components": [{"type": "Recorder"}],
     "children": [{"name": "Deep"}]},
    {"name": "Last", "tag": "late", "components": [{"type": "Recorder"}]}
  ]})",
                                "Census.json"),
            std::nullopt);
  const auto* census = world.Find("First")->GetComponent<AwakeCensus>();
  EXPECT_TRUE(census->foundByName);
  EXPECT_TRUE(census->foundByTag);
  EXPECT_TRUE(census->foundChild);
  // The Recorders of Middle and Last; Deep has no component.
  EXPECT_EQ(census->recorders, 2u);
}

}  // namespace
