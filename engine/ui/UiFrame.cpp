/*
 * Turns object-local interface rectangles into canvas units by composing one frame per object.
 * FrameOnCanvas climbs to the nearest canvas, then applies Child from the top down, since each
 * frame needs its parent's finished one.
 */
#include "engine/ui/UiFrame.h"

#include <glm/common.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UiRect UiFrame::OnCanvas() const {
  // A negative scale swaps the corners: x from 1 to 3 under scale -1 gives -1 and -3, reordered to
  // -3 and -1.
  const glm::vec2 a = ToCanvas(rect.min);
  const glm::vec2 b = ToCanvas(rect.max);
  return UiRect{glm::min(a, b), glm::max(a, b)};
}

UiFrame UiFrame::Child(const GameObject& child) const {
  const Transform& t = child.transform();
  const glm::vec2 scale2{t.localScale()};
  if (const RectTransform* rect = child.GetComponent<RectTransform>()) {
    const RectTransform::Placement at = rect->PlaceIn(this->rect, glm::vec2(t.localPosition()));
    return UiFrame{at.rect, ToCanvas(at.pivot), scale * scale2};
  }
  return UiFrame{rect, ToCanvas(glm::vec2(t.localPosition())), scale * scale2};
}

bool FrameOnCanvas(const GameObject& object, float screenAspect, UiFrame& frame) {
  std::vector<const GameObject*> path;
  const Canvas* canvas = nullptr;
  for (const GameObject* o = &object; o; o = o->parent()) {
    // Tested before the push, so the canvas's own object gets the root frame itself and never
    // passes through Child.
    canvas = o->GetComponent<Canvas>();
    if (canvas) break;
    path.push_back(o);
  }
  if (!canvas) return false;
  frame = canvas->RootFrame(screenAspect);
  for (auto it = path.rbegin(); it != path.rend(); ++it) frame = frame.Child(**it);
  return true;
}

}  // namespace engine
