#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/UiRect.h"

namespace engine {

class GameObject;

// Where an interface object's own units lie on its canvas: its point p is at origin + scale * p
// in canvas units. `rect` is the object's rectangle in its own units (an element's pivot is at
// its origin); its children are laid out inside it, so they move, scale and flip with it.
struct UiFrame {
  UiRect rect;
  glm::vec2 origin{0.0f};
  glm::vec2 scale{1.0f};

  glm::vec2 ToCanvas(glm::vec2 p) const { return origin + scale * p; }
  // The rectangle in canvas units, whatever the signs of the scale.
  UiRect OnCanvas() const;
  // The frame of a child: laid out by its RectTransform, or, for an object without one, this
  // frame's rectangle moved by its local position and scaled by its local scale.
  UiFrame Child(const GameObject& child) const;
};

// The frame of an object below a canvas, found by laying out every object from its nearest
// canvas down; screenAspect is the width over height of the screen a screen canvas covers.
// False when no canvas is above it.
bool FrameOnCanvas(const GameObject& object, float screenAspect, UiFrame& frame);

}  // namespace engine
