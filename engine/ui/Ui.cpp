#include "engine/ui/Ui.h"

#include <exception>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenMapping.h"
#include "engine/render/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFrame.h"

namespace engine {

namespace {

struct Hit {
  GameObject* object = nullptr;
  int sortingOrder = 0;
};

// The pointer's screen is 540 units high; a screen canvas is as high as its reference
// resolution, and both are as wide as the screen's shape makes them.
glm::vec2 OnCanvas(const Canvas& canvas, glm::vec2 point) {
  return point * (canvas.pixelSize.y / ScreenMapping::kPointerHeight);
}

struct Search {
  glm::vec2 point{0.0f};
  float aspect = 1.0f;
  Hit best;
};

// Depth first is drawing order, so a later hit of the same sorting order lies on top. The
// frame is the object's layout on its canvas; objects above every canvas have none.
void Visit(GameObject& object, const Canvas* canvas, const UiFrame& frame, Search& search) {
  if (!object.activeSelf() || object.destroyPending()) return;
  UiFrame own = canvas ? frame.Child(object) : frame;
  if (const Canvas* nested = object.GetComponent<Canvas>()) {
    if (!nested->enabled()) return;
    canvas = nested;
    own = nested->RootFrame(search.aspect);
  }
  Hit& best = search.best;
  if (canvas && canvas->renderMode == Canvas::RenderMode::ScreenSpace &&
      (!best.object || canvas->sortingOrder >= best.sortingOrder) && IsRaycastTarget(object) &&
      own.OnCanvas().Contains(OnCanvas(*canvas, search.point))) {
    best = Hit{&object, canvas->sortingOrder};
  }
  for (const auto& child : object.children()) Visit(*child, canvas, own, search);
}

}  // namespace

bool IsRaycastTarget(const GameObject& object) {
  if (!object.GetComponent<RectTransform>()) return false;
  const Image* image = object.GetComponent<Image>();
  const Text* text = object.GetComponent<Text>();
  return (image && image->enabled() && image->raycastTarget) ||
         (text && text->enabled() && text->raycastTarget);
}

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
  Search search;
  search.point = point;
  search.aspect = world().Service<Screen>().mapping().aspect();
  for (const auto& root : world().roots()) Visit(*root, nullptr, UiFrame{}, search);
  return search.best.object;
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
