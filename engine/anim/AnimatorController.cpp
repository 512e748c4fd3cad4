/*
 * Turns controller JSON into AnimatorController objects and registers them as assets. Reading goes
 * down the document, from the root through layers and states to tracks, transitions and
 * conditions, with one function for each level that checks its keys and returns a finished value.
 * A fault is thrown by Fail as a ControllerError, gains its place from each Within it passes on
 * the way up, and leaves ParseAnimatorController as a std::runtime_error that starts with the
 * file. Sprite steps are looked up while parsing, so the sprites must be in the Assets before any
 * controller that uses them is read.
 */
#include "engine/anim/AnimatorController.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "engine/core/Quote.h"
#include "engine/core/SceneNesting.h"
#include "engine/io/JsonError.h"
#include "engine/io/TextFile.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Leaves ample room: the layout read here is 9 levels deep at most (root, layers, layer, states,
// state, tracks, track, curve, key).
constexpr int kMaxDepth = 32;

// Carries the place of a fault up to the file's message: "layer 'Base', state 'walk', ...".
class ControllerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Being noreturn lets the functions that give a value end in a call to this without a return after
// it.
[[noreturn]] void Fail(const std::string& what) {
  throw ControllerError(what);
}

// Runs `read`, putting `where` in front of any fault it finds.
template <class F>
auto Within(const std::string& where, F&& read) {
  // Only a ControllerError gains the place; a JSON library exception passes through unchanged.
  // Nested calls build the message from the inside out: "transition 0: ..." becomes "state 'walk':
  // transition 0: ...", then the layer goes in front of that.
  try {
    return read();
  } catch (const ControllerError& e) {
    Fail(where + ": " + e.what());
  }
}

// Also the check that `j` is an object at all. A misspelt optional key is refused here; otherwise
// it would silently leave its default in place.
void CheckKeys(const Json& j, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) Fail("expected a JSON object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; }))
      Fail("unknown key " + Quote(it.key()));
  }
}

// On a value that is no object the library's find gives end(), so this gives null. Callers may
// therefore ask for a key before CheckKeys has run.
const Json* Find(const Json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// The reference points into the parsed document and is good only as long as that document lives.
const Json& Need(const Json& j, const char* key) {
  const Json* found = Find(j, key);
  if (!found) Fail(fmt::format("missing \"{}\"", key));
  return *found;
}

// An empty text is refused too, so names of layers, states, parameters and sprites have at least
// one character. TrackOf reads "path" without this function because there "" is a valid value.
std::string Text(const Json& j, const char* what) {
  if (!j.is_string() || j.get<std::string>().empty()) Fail(fmt::format("{} must be a text", what));
  return j.get<std::string>();
}

float Number(const Json& j, const char* what) {
  if (!j.is_number()) Fail(fmt::format("{} must be a number", what));
  const double v = j.get<double>();
  // Tested as a double, before the narrowing to float. The limit is inclusive: 1000000 passes,
  // 1000001 does not, and the same holds on the negative side.
  if (!std::isfinite(v) || std::abs(v) > 1e6) Fail(fmt::format("{} must be a finite number", what));
  return static_cast<float>(v);
}

bool Flag(const Json& j, const char* what) {
  if (!j.is_boolean()) Fail(fmt::format("{} must be true or false", what));
  return j.get<bool>();
}

// Gives back its own argument, so it can be wrapped around Need or used directly in a loop without
// copying the array.
const Json& Array(const Json& j, const char* what) {
  if (!j.is_array()) Fail(fmt::format("{} must be an array", what));
  return j;
}

// The names accepted in a track's "property". A new entry needs the array size raised, the list in
// PropertyOf's message extended and, if it takes steps instead of a curve, the test in TrackOf
// changed.
constexpr std::array<std::pair<const char*, RigProperty>, 9> kProperties{{
    {"position.x", RigProperty::PositionX},
    {"position.y", RigProperty::PositionY},
    {"position.z", RigProperty::PositionZ},
    {"rotation.z", RigProperty::RotationZ},
    {"scale.x", RigProperty::ScaleX},
    {"scale.y", RigProperty::ScaleY},
    {"scale.z", RigProperty::ScaleZ},
    {"active", RigProperty::Active},
    {"sprite", RigProperty::Sprite},
}};

RigProperty PropertyOf(const std::string& name) {
  for (const auto& [text, property] : kProperties) {
    if (name == text) return property;
  }
  Fail("unknown property " + Quote(name) +
       " (position.x|y|z, rotation.z, scale.x|y|z, active or sprite)");
}

Curve CurveOf(const Json& keys) {
  Array(keys, "\"curve\"");
  // The choice at the end looks at keys[0], which needs at least one key.
  if (keys.empty()) Fail("\"curve\" has no keys");
  std::vector<glm::vec2> points;
  Curve curve;
  for (const Json& key : keys) {
    if (!key.is_array() || (key.size() != 2 && key.size() != 4)) {
      Fail("a curve key is [time, value] or [time, value, inTangent, outTangent]");
    }
    const float time = Number(key[0], "a key's time");
    const float value = Number(key[1], "a key's value");
    points.emplace_back(time, value);
    if (key.size() == 4) {
      curve.AddKey({time, value, Number(key[2], "a tangent"), Number(key[3], "a tangent")});
    }
  }
  // Keys without tangents make straight segments; with them, each key keeps its own.
  return keys[0].size() == 2 ? Curve(points) : curve;
}

// Expects Active or Sprite as the property, as TrackOf ensures; anything but Active is read as a
// sprite name.
StepKey StepOf(const Json& key, RigProperty property, const Assets& assets) {
  if (!key.is_array() || key.size() != 2) Fail("a step is [time, value]");
  StepKey step{Number(key[0], "a step's time"), false, {}};
  if (property == RigProperty::Active) {
    step.on = Flag(key[1], "an active step's value");
    return step;
  }
  step.sprite.name = Text(key[1], "a sprite step's value");
  // The name is kept next to the pointer, and a name with no sprite behind it stops the load here
  // instead of showing up during play.
  step.sprite.ptr = assets.Find<Sprite>(step.sprite.name);
  if (!step.sprite.ptr) Fail("unknown sprite " + Quote(step.sprite.name));
  return step;
}

RigTrack TrackOf(const Json& j, const Assets& assets) {
  RigTrack track;
  if (const Json* path = Find(j, "path")) {
    if (!path->is_string()) Fail("\"path\" must be a text");
    track.path = path->get<std::string>();
  }
  // Read before CheckKeys because the property decides which keys are allowed: "scale.x" takes
  // "curve" and refuses "steps", "active" the reverse.
  track.property = PropertyOf(Text(Need(j, "property"), "\"property\""));
  const bool stepped =
      track.property == RigProperty::Active || track.property == RigProperty::Sprite;
  if (!stepped) {
    CheckKeys(j, {"path", "property", "curve"});
    track.curve = CurveOf(Need(j, "curve"));
    return track;
  }
  CheckKeys(j, {"path", "property", "steps"});
  const Json& steps = Array(Need(j, "steps"), "\"steps\"");
  if (steps.empty()) Fail("\"steps\" has no steps");
  for (const Json& key : steps) track.steps.push_back(StepOf(key, track.property, assets));
  // Steps may be written in any order. Stable, so steps of equal time stay in file order: times
  // 0.5, 0, 0.5 become 0, then the first 0.5, then the second.
  std::stable_sort(track.steps.begin(), track.steps.end(),
                   [](const StepKey& a, const StepKey& b) { return a.time < b.time; });
  return track;
}

// The first of "trigger", "bool" and "float" that is present picks the form, and CheckKeys then
// refuses keys of the others: "trigger" together with "bool" fails on "bool".
AnimatorCondition ConditionOf(const Json& j) {
  AnimatorCondition c;
  if (const Json* name = Find(j, "trigger")) {
    CheckKeys(j, {"trigger"});
    c.parameter = Text(*name, "\"trigger\"");
    // The test is not set because ConditionTest::Trigger is the field's default.
    return c;
  }
  if (const Json* name = Find(j, "bool")) {
    CheckKeys(j, {"bool", "is"});
    c.parameter = Text(*name, "\"bool\"");
    c.test = Flag(Need(j, "is"), "\"is\"") ? ConditionTest::IsTrue : ConditionTest::IsFalse;
    return c;
  }
  if (const Json* name = Find(j, "float")) {
    CheckKeys(j, {"float", "greater", "less", "magnitude"});
    c.parameter = Text(*name, "\"float\"");
    const Json* greater = Find(j, "greater");
    const Json* less = Find(j, "less");
    // Equal when both are given or neither is, so exactly one of them gets through.
    if ((greater != nullptr) == (less != nullptr))
      Fail("a float condition needs \"greater\" or \"less\"");
    c.test = greater ? ConditionTest::Greater : ConditionTest::Less;
    c.threshold = Number(greater ? *greater : *less, greater ? "\"greater\"" : "\"less\"");
    if (const Json* magnitude = Find(j, "magnitude"))
      c.magnitude = Flag(*magnitude, "\"magnitude\"");
    return c;
  }
  Fail(
      "a condition is {\"trigger\": name}, {\"bool\": name, \"is\": b} or {\"float\": name, "
      "\"greater\"|\"less\": x}");
}

// Searches the JSON, not the states read so far, so that a transition can lead to a state further
// down the list. The index also fits AnimatorLayer::states, since LayerOf adds one state for each
// element in the same order.
std::size_t StateIndex(const Json& states, const std::string& name) {
  for (std::size_t i = 0; i < states.size(); ++i) {
    const Json* other = Find(states[i], "name");
    // The other states may not have been checked yet, so a name of the wrong type is passed over
    // here and reported when StateOf reaches it.
    if (other && other->is_string() && other->get<std::string>() == name) return i;
  }
  Fail("leads to " + Quote(name) + ", which is no state of this layer");
}

AnimatorTransition TransitionOf(const Json& j, const Json& states) {
  CheckKeys(j, {"to", "when", "exitTime"});
  AnimatorTransition t;
  t.to = StateIndex(states, Text(Need(j, "to"), "\"to\""));
  if (const Json* when = Find(j, "when")) {
    for (const Json& c : Array(*when, "\"when\"")) t.conditions.push_back(ConditionOf(c));
  }
  if (const Json* exit = Find(j, "exitTime")) {
    t.exitTime = Number(*exit, "\"exitTime\"");
    if (*t.exitTime < 0.0f) Fail("\"exitTime\" must be 0 or more");
  }
  // Tests whether an exit time is present, not its value: an "exitTime" of 0 is enough by itself.
  // An empty "when" counts as no condition.
  if (t.conditions.empty() && !t.exitTime) Fail("a transition needs \"when\" or \"exitTime\"");
  return t;
}

// Serves a state's "transitions" and a layer's "any". Both are optional, and a null list gives no
// transitions.
std::vector<AnimatorTransition> TransitionsOf(const Json* list, const Json& states) {
  std::vector<AnimatorTransition> out;
  if (!list) return out;
  const Json& items = Array(*list, "the transitions");
  for (std::size_t i = 0; i < items.size(); ++i) {
    out.push_back(
        Within(fmt::format("transition {}", i), [&] { return TransitionOf(items[i], states); }));
  }
  return out;
}

AnimatorState StateOf(const Json& j, const Json& states, const Assets& assets) {
  AnimatorState s;
  // Read ahead of the key check so that every later fault can name the state. A fault in the name
  // itself carries only the layer.
  s.name = Text(Need(j, "name"), "\"name\"");
  return Within("state " + Quote(s.name), [&] {
    CheckKeys(j, {"name", "length", "loop", "speed", "tracks", "transitions"});
    s.length = Number(Need(j, "length"), "\"length\"");
    // Exit times are fractions of the length, which have no meaning for a length of 0.
    if (!(s.length > 0.0f)) Fail("\"length\" must be more than 0 seconds");
    if (const Json* loop = Find(j, "loop")) s.loop = Flag(*loop, "\"loop\"");
    if (const Json* speed = Find(j, "speed")) s.speedParameter = Text(*speed, "\"speed\"");
    if (const Json* tracks = Find(j, "tracks")) {
      const Json& items = Array(*tracks, "\"tracks\"");
      for (std::size_t i = 0; i < items.size(); ++i) {
        s.tracks.push_back(
            Within(fmt::format("track {}", i), [&] { return TrackOf(items[i], assets); }));
      }
    }
    s.transitions = TransitionsOf(Find(j, "transitions"), states);
    return s;
  });
}

AnimatorLayer LayerOf(const Json& j, const Assets& assets) {
  AnimatorLayer layer;
  layer.name = Text(Need(j, "name"), "\"name\"");
  return Within("layer " + Quote(layer.name), [&] {
    CheckKeys(j, {"name", "states", "any"});
    const Json& states = Array(Need(j, "states"), "\"states\"");
    if (states.empty()) Fail("a layer needs at least one state");
    for (const Json& s : states) {
      layer.states.push_back(StateOf(s, states, assets));
      const std::string& name = layer.states.back().name;
      // The state just added counts itself, so more than 1 means an earlier one has the same name.
      // StateIndex relies on this, as it stops at the first match.
      if (std::count_if(layer.states.begin(), layer.states.end(),
                        [&](const AnimatorState& other) { return other.name == name; }) > 1) {
        Fail("state " + Quote(name) + " is declared twice");
      }
    }
    layer.any = Within("\"any\"", [&] { return TransitionsOf(Find(j, "any"), states); });
    return layer;
  });
}

}  // namespace

std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view json,
                                                            const std::string& name,
                                                            const std::string& file,
                                                            const Assets& assets) {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = name;
  controller->file = file;
  try {
    // Runs on the raw text, before the parser builds a tree from it, and inside the try so that
    // the message gets the file's name.
    if (auto deep = FindTooDeep(json, kMaxDepth)) {
      Fail(fmt::format("nested more than {} levels deep (at byte {})", kMaxDepth, deep->byte));
    }
    const Json root = Json::parse(json);
    CheckKeys(root, {"layers"});
    const Json& layers = Array(Need(root, "layers"), "\"layers\"");
    if (layers.empty()) Fail("a controller needs at least one layer");
    for (const Json& layer : layers) controller->layers.push_back(LayerOf(layer, assets));
  } catch (const ControllerError& e) {
    // A full message reads like "hero.json: layer 'Base': state 'walk': transition 0: missing
    // "to"".
    throw std::runtime_error(fmt::format("{}: {}", file, e.what()));
  } catch (const Json::exception& e) {
    throw std::runtime_error(fmt::format("{}: {}", file, JsonErrorText(e)));
  }
  return controller;
}

std::optional<std::string> LoadAnimatorControllers(const std::filesystem::path& folder,
                                                   Assets& assets) {
  std::error_code error;
  // With the error code given, a folder that is missing or can't be examined counts as one without
  // controllers, not as a fault.
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // Case matters, and subfolders are not entered.
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the first fault reported the same on every run.
  std::sort(files.begin(), files.end());
  std::vector<std::shared_ptr<AnimatorController>> controllers;
  for (const auto& file : files) {
    std::string why;
    auto text = TextFile::ReadAll(file, &why);
    if (!text) return why;
    try {
      controllers.push_back(
          ParseAnimatorController(*text, file.stem().string(), file.string(), assets));
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  }
  // Reached only once every file has parsed, which is what keeps a failed load from adding some of
  // the controllers.
  for (auto& controller : controllers) assets.Add<AnimatorController>(controller->name, controller);
  return std::nullopt;
}

}  // namespace engine
