#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/WorldService.h"

namespace engine {

class Component;
class GameObject;
class Input;

// Routes the pointer to interface elements, right after input is read. An element is an active
// object on an enabled screen-space canvas with a RectTransform and an enabled Image or Text
// whose raycastTarget is set. Events go to the topmost element under the pointer (higher canvas
// sortingOrder first, then the one drawn later in the hierarchy) and to every enabled component
// of that object only: handlers sit on the object that has the raycast target, nothing bubbles
// to parents. Enter and exit follow the hovered element, down goes to the element under the
// pointer and the matching up to the element that got the down, wherever the pointer is then.
// World-space canvases take no pointer events. Elements are laid out for the screen the world
// was last drawn on (the Screen service), as the draw list lays them out.
// Whether the object takes the pointer: a RectTransform and an enabled Image or Text whose
// raycastTarget is set.
bool IsRaycastTarget(const GameObject& object);

class Ui : public WorldService {
 public:
  explicit Ui(World& world);

  int order() const override { return -900; }
  void BeginFrame() override;

  // The topmost element under a point of the pointer's screen, or nullptr.
  GameObject* ElementAt(glm::vec2 point) const;
  GameObject* hovered() const { return hovered_.get(); }

 private:
  void Hover(GameObject* hit);
  void Deliver(GameObject* target, void (Component::*hook)(), const char* what);

  Input& input_;
  Ref<GameObject> hovered_;
  Ref<GameObject> pressed_;
  bool pointerSeen_ = false;
};

}  // namespace engine
