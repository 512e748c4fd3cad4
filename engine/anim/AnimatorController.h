#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/core/Assets.h"
#include "engine/render/Sprite.h"

namespace engine {

// What a track drives on one part of a rig.
enum class RigProperty {
  PositionX,
  PositionY,
  PositionZ,
  RotationZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  Active,
  Sprite
};

// A value that holds from its time on, until the next key: the active flag or a sprite.
struct StepKey {
  float time = 0.0f;
  bool on = false;
  Asset<engine::Sprite> sprite;
};

// One animated property of a part, by its child path below the animator's object ("" for the
// object itself). Position and rotation (degrees) add to the part's rest pose and scale
// multiplies it, so rigs of different sizes share one controller; a negative scale.x mirrors.
struct RigTrack {
  std::string path;
  RigProperty property = RigProperty::PositionX;
  Curve curve;                 // the numeric properties
  std::vector<StepKey> steps;  // the active flag and the sprite
};

enum class ConditionTest { Greater, Less, IsTrue, IsFalse, Trigger };

struct AnimatorCondition {
  std::string parameter;
  ConditionTest test = ConditionTest::Trigger;
  float threshold = 0.0f;
  bool magnitude = false;  // compares the float's absolute value
};

// Taken when every condition holds and, with an exit time, once the state has played that
// fraction of its length. A trigger it names is used up when it is taken.
struct AnimatorTransition {
  std::size_t to = 0;  // a state of the same layer
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;
  bool loop = true;
  // The magnitude of this float parameter scales the playback rate; empty for a rate of 1.
  std::string speedParameter;
  std::vector<RigTrack> tracks;
  std::vector<AnimatorTransition> transitions;
};

// States of which one plays at a time; the first is where the layer starts. Layers play side by
// side over different parts (the legs walk while the head talks).
struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  // Checked before the state's own, from every state but the one they lead to.
  std::vector<AnimatorTransition> any;
};

struct AnimatorController {
  std::string name;
  std::string file;  // where it was read, for messages
  std::vector<AnimatorLayer> layers;
};

// Reads a controller from its JSON text (see README, "Animator controllers"). Throws
// std::runtime_error naming the file, the layer and the state of anything wrong; sprite keys
// must name sprites of `assets`.
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view json,
                                                            const std::string& name,
                                                            const std::string& file,
                                                            const Assets& assets);

// Adds every <folder>/NAME.json as the controller asset NAME. A folder that does not exist
// holds none. Gives the first error, naming the file, and adds nothing then.
std::optional<std::string> LoadAnimatorControllers(const std::filesystem::path& folder,
                                                   Assets& assets);

}  // namespace engine
