#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/geometric.hpp>
#include <optional>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Screen.h"
#include "engine/render/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiFrame.h"

namespace engine {

namespace {

using Hook = void (Component::*)();

bool HasEnabled(const GameObject& object, const std::string& typeName) {
  for (const auto& c : object.components()) {
    if (c->type().name == typeName && c->enabled() && !c->destroyPending()) return true;
  }
  return false;
}

// The hooks go to every enabled component of the button, as the pointer's do.
void Deliver(GameObject& target, Hook hook, const char* what) {
  const ComponentList components = target.components();
  for (const auto& c : components) {
    if (!c->isActiveAndEnabled() || c->destroyPending()) continue;
    try {
      ((*c).*hook)();
    } catch (const std::exception& e) {
      target.world().ReportError(*c, what, e.what());
    }
  }
}

std::optional<glm::vec2> ArrowDirection(const Input& input) {
  if (input.GetKeyDown(Key::Up)) return glm::vec2(0.0f, 1.0f);
  if (input.GetKeyDown(Key::Down)) return glm::vec2(0.0f, -1.0f);
  if (input.GetKeyDown(Key::Left)) return glm::vec2(-1.0f, 0.0f);
  if (input.GetKeyDown(Key::Right)) return glm::vec2(1.0f, 0.0f);
  return std::nullopt;
}

bool PressDown(const Input& input) {
  return input.GetKeyDown(Key::Enter) || input.GetKeyDown(Key::Space);
}

bool BackDown(const Input& input) {
  return input.GetKeyDown(Key::Escape) || input.GetKeyDown(Key::Back);
}

}  // namespace

GameObject* FocusNavigator::focused() const {
  return shown_ ? focus_.get() : nullptr;
}

void FocusNavigator::Update() {
  const Input& input = world().Service<Input>();
  ReleaseIfLetGo(input);
  const std::vector<Candidate> buttons = Buttons();
  if (buttons.empty()) return;
  const auto listed = [&](const GameObject* o) {
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const Candidate& c) { return c.object == o; });
  };
  // The focused button went with its page: the focus starts again on the page shown now.
  if (focus_ && !listed(focus_.get())) {
    focus_ = Ref<GameObject>();
    if (shown_) Focus(First(buttons), true);
  }
  // The pointer's enter reached the button already.
  GameObject* hovered = world().Service<Ui>().hovered();
  if (hovered != lastHovered_.get()) {
    lastHovered_ = hovered ? hovered->ref() : Ref<GameObject>();
    if (hovered && listed(hovered)) Focus(hovered, false);
  }
  if (escapeGoesBack && BackDown(input)) GoBack(buttons);
  Navigate(input, buttons);
}

std::vector<FocusNavigator::Candidate> FocusNavigator::Buttons() const {
  std::vector<Candidate> found;
  const float aspect = world().Service<Screen>().mapping().aspect();
  const auto visit = [&](const GameObject& at, const auto& self) -> void {
    for (const auto& child : at.children()) {
      if (!child->activeSelf() || child->destroyPending()) continue;
      UiFrame frame;
      if (IsRaycastTarget(*child) && HasEnabled(*child, buttonType) &&
          FrameOnCanvas(*child, aspect, frame)) {
        const UiRect rect = frame.OnCanvas();
        found.push_back(
            {child.get(), (rect.min + rect.max) * 0.5f, rect.max.y - rect.min.y, found.size()});
      }
      self(*child, self);
    }
  };
  visit(gameObject(), visit);
  // Reading order: rows from the top, a row being buttons whose centres lie within half a
  // button's height of the row's first; left to right within a row.
  std::sort(found.begin(), found.end(),
            [](const Candidate& a, const Candidate& b) { return a.centre.y > b.centre.y; });
  for (std::size_t row = 0; row < found.size();) {
    std::size_t end = row + 1;
    while (end < found.size() &&
           found[row].centre.y - found[end].centre.y <= 0.5f * found[row].height) {
      ++end;
    }
    std::sort(found.begin() + static_cast<std::ptrdiff_t>(row),
              found.begin() + static_cast<std::ptrdiff_t>(end),
              [](const Candidate& a, const Candidate& b) { return a.centre.x < b.centre.x; });
    row = end;
  }
  return found;
}

// The focus starts on the button that comes first below the navigator, as the designer
// ordered them, which need not be the first one read (a corner button may stand higher).
GameObject* FocusNavigator::First(const std::vector<Candidate>& buttons) {
  return std::min_element(buttons.begin(), buttons.end(),
                          [](const Candidate& a, const Candidate& b) { return a.order < b.order; })
      ->object;
}

void FocusNavigator::Navigate(const Input& input, const std::vector<Candidate>& buttons) {
  const bool tab = input.GetKeyDown(Key::Tab);
  const std::optional<glm::vec2> direction = ArrowDirection(input);
  const bool press = PressDown(input);
  if (!tab && !direction && !press) return;
  const auto current = std::find_if(buttons.begin(), buttons.end(),
                                    [&](const Candidate& c) { return c.object == focus_.get(); });
  // The first key shows where the focus is before it moves anything.
  if (!shown_ || current == buttons.end()) {
    shown_ = true;
    focus_ = Ref<GameObject>();
    Focus(First(buttons), true);
    return;
  }
  if (press) {
    pressed_ = current->object->ref();
    Deliver(*current->object, &Component::OnPointerDown, "OnPointerDown");
    return;
  }
  if (tab) {
    const auto next = std::next(current) == buttons.end() ? buttons.begin() : std::next(current);
    Focus(next->object, true);
    return;
  }
  // The nearest button that way, a step aside counting twice a step ahead.
  const Candidate* best = nullptr;
  float bestCost = 0.0f;
  for (const Candidate& c : buttons) {
    const glm::vec2 v = c.centre - current->centre;
    const float ahead = glm::dot(v, *direction);
    if (ahead <= 1.0f) continue;
    const float aside = std::abs(v.x * direction->y - v.y * direction->x);
    const float cost = ahead + 2.0f * aside;
    if (!best || cost < bestCost) {
      best = &c;
      bestCost = cost;
    }
  }
  if (best) Focus(best->object, true);
}

void FocusNavigator::GoBack(const std::vector<Candidate>& buttons) {
  for (const Candidate& c : buttons) {
    if (c.object->name() != backButton) continue;
    pressed_ = c.object->ref();
    Deliver(*c.object, &Component::OnPointerDown, "OnPointerDown");
    return;
  }
}

// A key press lets go of the button when the key comes up, as the pointer's up would.
void FocusNavigator::ReleaseIfLetGo(const Input& input) {
  if (!pressed_) return;
  for (Key key : {Key::Enter, Key::Space, Key::Escape, Key::Back}) {
    if (input.GetKey(key)) return;
  }
  GameObject* button = pressed_.get();
  pressed_ = Ref<GameObject>();
  if (button->activeInHierarchy()) Deliver(*button, &Component::OnPointerUp, "OnPointerUp");
}

void FocusNavigator::Focus(GameObject* button, bool tellButton) {
  GameObject* old = focus_.get();
  if (old == button) return;
  focus_ = button->ref();
  if (old && old->activeInHierarchy()) Deliver(*old, &Component::OnPointerExit, "OnPointerExit");
  if (tellButton) Deliver(*button, &Component::OnPointerEnter, "OnPointerEnter");
  if (shown_) LayOutline(button);
}

void FocusNavigator::LayOutline(GameObject* button) {
  GameObject* frame = outline.get();
  if (!frame) return;
  frame->SetParent(button, KeepWorld::Nothing);
  if (auto* rect = frame->GetComponent<RectTransform>()) {
    rect->anchorMin = glm::vec2(0.0f);
    rect->anchorMax = glm::vec2(1.0f);
    rect->pivot = glm::vec2(0.5f);
    rect->size = glm::vec2(2.0f * outlineMargin);
  }
  frame->transform().SetLocalPosition(glm::vec3(0.0f));
  frame->transform().SetLocalScale(glm::vec3(1.0f));
  frame->SetActive(true);
}

}  // namespace engine
