#include "engine/ui/Ui.h"

#include <exception>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct Hit {
  GameObject* object = nullptr;
  int sortingOrder = 0;
};

bool IsRaycastTarget(const GameObject& object) {
  if (!object.GetComponent<RectTransform>()) return false;
  const Image* image = object.GetComponent<Image>();
  const Text* text = object.GetComponent<Text>();
  return (image && image->enabled() && image->raycastTarget) ||
         (text && text->enabled() && text->raycastTarget);
}

// The pointer lives on the 960x540 reference screen; a screen-space canvas of another pixel
// size covers the same screen, so the point is scaled into its pixels.
glm::vec2 OnCanvas(const Canvas& canvas, glm::vec2 point) {
  constexpr glm::vec2 kReferenceScreen{960.0f, 540.0f};
  return point * canvas.pixelSize / kReferenceScreen;
}

// Depth first is drawing order, so a later hit of the same sorting order lies on top.
void Visit(GameObject& object, const Canvas* canvas, glm::vec2 point, Hit& best) {
  if (!object.activeSelf() || object.destroyPending()) return;
  if (const Canvas* own = object.GetComponent<Canvas>()) {
    if (!own->enabled()) return;
    canvas = own;
  }
  if (canvas && canvas->renderMode == Canvas::RenderMode::ScreenSpace &&
      (!best.object || canvas->sortingOrder >= best.sortingOrder) && IsRaycastTarget(object) &&
      object.GetComponent<RectTransform>()->Rect().Contains(OnCanvas(*canvas, point))) {
    best = Hit{&object, canvas->sortingOrder};
  }
  for (const auto& child : object.children()) Visit(*child, canvas, point, best);
}

}  // namespace

Ui::Ui(World& world) : WorldService(world), input_(world.Service<Input>()) {}

void Ui::BeginFrame() {
  const glm::vec2 at = input_.pointerPosition();
  // Until the first pointer event the pointer rests at the origin and hovers nothing.
  pointerSeen_ =
      pointerSeen_ || at != glm::vec2(0.0f) || input_.pointerHeld() || input_.pointerUp();
  if (!pointerSeen_) return;
  GameObject* hit = ElementAt(at);
  Hover(hit);
  if (input_.pointerDown()) {
    pressed_ = hit ? hit->ref() : Ref<GameObject>();
    Deliver(hit, &Component::OnPointerDown, "OnPointerDown");
  }
  if (input_.pointerUp()) {
    GameObject* released = pressed_.get();
    pressed_ = Ref<GameObject>();
    Deliver(released, &Component::OnPointerUp, "OnPointerUp");
  }
}

GameObject* Ui::ElementAt(glm::vec2 point) const {
  Hit best;
  for (const auto& root : world().roots()) Visit(*root, nullptr, point, best);
  return best.object;
}

void Ui::Hover(GameObject* hit) {
  GameObject* left = hovered_.get();
  if (hit == left) return;
  hovered_ = hit ? hit->ref() : Ref<GameObject>();
  Deliver(left, &Component::OnPointerExit, "OnPointerExit");
  Deliver(hit, &Component::OnPointerEnter, "OnPointerEnter");
}

void Ui::Deliver(GameObject* target, void (Component::*hook)(), const char* what) {
  if (!target) return;
  const ComponentList components = target->components();
  for (const auto& c : components) {
    if (!c->isActiveAndEnabled() || c->destroyPending()) continue;
    try {
      ((*c).*hook)();
    } catch (const std::exception& e) {
      world().ReportError(*c, what, e.what());
    }
  }
}

}  // namespace engine
