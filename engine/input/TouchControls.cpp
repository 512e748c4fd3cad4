/*
 * Turns finger events into key and pointer input, and draws the buttons the fingers press.
 * FingerDown decides through HitTest whether a finger holds a button or acts as the pointer, and
 * it keeps that role until FingerUp. Hold and Release count the fingers on a button in holds_, so
 * key events go out only for the first press and the last lift. AddTo reads the same counts to
 * show which buttons are held, and builds each button through Shapes.
 */
#include "engine/input/TouchControls.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <span>

#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScreenMapping.h"

namespace engine {

namespace {

// Off-white panels and the outline colour of the interface, see through so the game shows.
constexpr glm::vec4 kFace{1.0f, 0.973f, 0.925f, 0.35f};
constexpr glm::vec4 kFacePressed{1.0f, 0.973f, 0.925f, 0.6f};
constexpr glm::vec4 kMark{0.169f, 0.133f, 0.2f, 0.7f};
// A held button sinks a little, as the interface's buttons do.
constexpr float kPressOffset = 2.0f;

// Appends convex shapes as one run of triangles with vertex colours.
class Shapes {
 public:
  // Remembers where the list's indices end now. Nothing else may append indices before Finish, or
  // they would be counted into this run.
  explicit Shapes(DrawList& list)
      : list_(list), first_(static_cast<std::uint32_t>(list.indices.size())) {}

  // A convex polygon, drawn as a fan from its first point.
  void Polygon(std::initializer_list<glm::vec2> points, const glm::vec4& color) {
    Polygon(std::span(points.begin(), points.size()), color);
  }
  void Polygon(std::span<const glm::vec2> points, const glm::vec4& color) {
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    for (const glm::vec2& p : points) list_.vertices.push_back({p, color, {0.0f, 0.0f}});
    // Four points give the triangles 0-1-2 and 0-2-3; fewer than three give none. Indices start
    // from base because the list may already hold other vertices.
    for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
      list_.indices.insert(list_.indices.end(), {base, base + i, base + i + 1});
    }
  }

  // A box with its corners cut off: round enough at the size of a thumb.
  void RoundedBox(glm::vec2 at, glm::vec2 size, const glm::vec4& color) {
    const float r = std::min(size.x, size.y) * 0.22f;
    const glm::vec2 end = at + size;
    Polygon({{at.x + r, at.y},
             {end.x - r, at.y},
             {end.x, at.y + r},
             {end.x, end.y - r},
             {end.x - r, end.y},
             {at.x + r, end.y},
             {at.x, end.y - r},
             {at.x, at.y + r}},
            color);
  }

  void Disc(glm::vec2 centre, float radius, const glm::vec4& color) {
    constexpr std::size_t kSides = 16;
    std::array<glm::vec2, kSides> points;
    for (std::size_t i = 0; i < kSides; ++i) {
      const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
      points[i] = centre + radius * glm::vec2{std::cos(a), std::sin(a)};
    }
    Polygon(points, color);
  }

  void Finish() {
    const auto count = static_cast<std::uint32_t>(list_.indices.size()) - first_;
    // The item names its range by position, so the size is read before the range is pushed.
    list_.items.push_back(
        {DrawList::Item::Kind::Triangles, static_cast<std::uint32_t>(list_.triangles.size())});
    list_.triangles.push_back({nullptr, first_, count});
  }

 private:
  DrawList& list_;
  std::uint32_t first_;
};

// The mark of a button inside its box (target pixels, top left and size).
void Mark(Shapes& shapes, TouchControls::Button button, glm::vec2 at, glm::vec2 size) {
  const glm::vec2 c = at + size * 0.5f;
  // A quarter of the shorter side: 30 in a 120 by 120 box.
  const float h = std::min(size.x, size.y) * 0.25f;
  switch (button) {
    case TouchControls::Button::Left:
      shapes.Polygon({{c.x - h, c.y}, {c.x + h * 0.7f, c.y - h}, {c.x + h * 0.7f, c.y + h}}, kMark);
      break;
    case TouchControls::Button::Right:
      shapes.Polygon({{c.x + h, c.y}, {c.x - h * 0.7f, c.y + h}, {c.x - h * 0.7f, c.y - h}}, kMark);
      break;
    case TouchControls::Button::Action:
      shapes.Disc(c, h, kMark);
      break;
    case TouchControls::Button::Pause: {
      const glm::vec2 bar{h * 0.5f, h * 2.0f};
      shapes.Polygon({{c.x - h * 0.8f, c.y - h},
                      {c.x - h * 0.8f + bar.x, c.y - h},
                      {c.x - h * 0.8f + bar.x, c.y + h},
                      {c.x - h * 0.8f, c.y + h}},
                     kMark);
      shapes.Polygon({{c.x + h * 0.3f, c.y - h},
                      {c.x + h * 0.3f + bar.x, c.y - h},
                      {c.x + h * 0.3f + bar.x, c.y + h},
                      {c.x + h * 0.3f, c.y + h}},
                     kMark);
      break;
    }
  }
}

// The left and bottom edges belong to the box, the right and top ones do not: x = 24 with a width
// of 120 takes 24 up to just below 144.
bool Inside(const glm::vec4& box, glm::vec2 p) {
  return p.x >= box.x && p.x < box.x + box.z && p.y >= box.y && p.y < box.y + box.w;
}

}  // namespace

// Entries must stay in the order of the Button enum, as Hold and Release look up keys by
// Index(button). On a 960 by 540 screen Action spans x from 816 to 936.
std::array<TouchControls::Layout, TouchControls::kButtonCount> TouchControls::Buttons(
    glm::vec2 screen) {
  // Thumb-sized, clear of the screen's edges, where the thumbs rest on a phone held sideways.
  return {{
      {Button::Left, {24.0f, 24.0f, 120.0f, 120.0f}, Key::Left},
      {Button::Right, {160.0f, 24.0f, 120.0f, 120.0f}, Key::Right},
      {Button::Action, {screen.x - 144.0f, 24.0f, 120.0f, 120.0f}, Key::Space},
      {Button::Pause, {screen.x - 84.0f, screen.y - 84.0f, 60.0f, 60.0f}, Key::Escape},
  }};
}

std::optional<TouchControls::Button> TouchControls::HitTest(glm::vec2 reference) const {
  for (const Layout& layout : Buttons(screen_)) {
    if (Inside(layout.box, reference)) return layout.button;
  }
  return std::nullopt;
}

void TouchControls::FingerDown(std::int64_t finger, glm::vec2 reference, Input& input) {
  touchSeen_ = true;
  // An id that is still tracked is lifted first, so its old hold or pointer press ends and no id
  // is listed twice.
  if (FindFinger(finger) != fingers_.end()) FingerUp(finger, reference, input);
  const std::optional<Button> button = HitTest(reference);
  fingers_.push_back({finger, button});
  if (button) {
    Hold(*button, input);
  } else {
    input.Push(InputEvent::PointerDown(reference).From(InputDevice::Touch));
  }
}

void TouchControls::FingerMove(std::int64_t finger, glm::vec2 reference, Input& input) {
  auto it = FindFinger(finger);
  if (it == fingers_.end()) return;
  if (!it->button) {
    input.Push(InputEvent::PointerMove(reference).From(InputDevice::Touch));
    return;
  }
  // Sliding off every button keeps the last one held: a thumb drifts.
  const std::optional<Button> now = HitTest(reference);
  // Left ends at 144 and Right starts at 160, so a thumb crossing the gap holds Left until it
  // reaches 160.
  if (!now || *now == *it->button) return;
  Release(*it->button, input);
  it->button = now;
  Hold(*now, input);
}

void TouchControls::FingerUp(std::int64_t finger, glm::vec2 reference, Input& input) {
  auto it = FindFinger(finger);
  if (it == fingers_.end()) return;
  // The stored button is released, not the one under the lift point, as the thumb may have drifted
  // off it.
  if (it->button) {
    Release(*it->button, input);
  } else {
    input.Push(InputEvent::PointerUp(reference).From(InputDevice::Touch));
  }
  fingers_.erase(it);
}

std::vector<TouchControls::Finger>::iterator TouchControls::FindFinger(std::int64_t id) {
  return std::find_if(fingers_.begin(), fingers_.end(),
                      [&](const Finger& f) { return f.id == id; });
}

void TouchControls::Hold(Button button, Input& input) {
  // Only the step from 0 to 1 sends the key down; a second finger on the same button just raises
  // the count.
  if (holds_[Index(button)]++ == 0)
    input.Push(InputEvent::KeyDown(Buttons(screen_)[Index(button)].key).From(InputDevice::Touch));
}

void TouchControls::Release(Button button, Input& input) {
  // With two fingers on the button, the first lift takes the count from 2 to 1 and sends nothing.
  // Each call must pair with an earlier Hold.
  if (--holds_[Index(button)] == 0)
    input.Push(InputEvent::KeyUp(Buttons(screen_)[Index(button)].key).From(InputDevice::Touch));
}

void TouchControls::AddTo(DrawList& list, const ScreenMapping& mapping) const {
  if (!touchSeen_) return;
  // The layout comes from the mapping here but from screen_ in HitTest, so SetScreen must get the
  // same size for fingers to meet the buttons where they are drawn.
  for (const Layout& layout : Buttons(mapping.pointerScreen())) {
    const bool held = Held(layout.button);
    const glm::vec2 size = glm::vec2{layout.box.z, layout.box.w} * mapping.scale;
    // Boxes are measured from the bottom left but shapes start at their top left, so the top edge
    // is mapped: (24, 144) for Left.
    glm::vec2 at = mapping.ToTarget({layout.box.x, layout.box.y + layout.box.w});
    if (held) at.y += kPressOffset;
    Shapes shapes(list);
    shapes.RoundedBox(at, size, held ? kFacePressed : kFace);
    Mark(shapes, layout.button, at, size);
    shapes.Finish();
  }
}

}  // namespace engine
