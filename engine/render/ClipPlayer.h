#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Clip.h"

namespace engine {

struct FieldInfo;

// Plays one of its clips at a time in scaled game time. Play shows the clip's first pose at
// once; each late update moves on by the frame's game time and sets every track's value, and
// the frame that reaches the clip's length sets the values at its length and stops. A clip
// whose child, component or field cannot be found refuses to play.
class ClipPlayer : public Component {
 public:
  List<Clip> clips;

  // Starts the named clip from its beginning; throws std::invalid_argument naming what is
  // missing when the clip or anything a track drives is not there.
  void Play(const std::string& name);
  // Leaves the animated values where they are.
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  bool IsPlaying(const std::string& name) const { return playing_ && clipName_ == name; }

  void LateUpdate() override;

 private:
  enum class Part { Field, Position, Scale, RotationZ };

  struct Binding {
    Curve curve;
    Part part = Part::Field;
    int element = -1;
    Ref<GameObject> object;
    Ref<Component> component;
    const FieldInfo* field = nullptr;
  };

  Binding Bind(const ClipTrack& track) const;
  void BindField(const ClipTrack& track, GameObject& object, Binding& binding) const;
  void ApplyAll();
  void Apply(const Binding& binding);

  std::vector<Binding> bindings_;
  std::string clipName_;
  float length_ = 0.0f;
  float time_ = 0.0f;
  bool playing_ = false;
};

}  // namespace engine
