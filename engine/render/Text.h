#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"

namespace engine {

// An interface text element: UTF-8 text, its colour, font size and the size of its rectangle.
class Text : public Component {
 public:
  enum class Alignment { Left, Center, Right };

  std::string text;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  int fontSize = 14;
  glm::vec2 rectSize{160.0f, 30.0f};
  Alignment alignment = Alignment::Center;
  // Long lines break at the rectangle's width.
  bool wrap = true;
  // Whether the pointer can hit this element (see engine/ui/Ui.h).
  bool raycastTarget = true;
  // A ring of outlineWidth units (the font size's units) around the glyphs, drawn under them,
  // so that a text stays readable over a busy picture. None while either is 0.
  glm::vec4 outlineColor{0.0f};
  float outlineWidth = 0.0f;

  static void Register();
};

// Scene form: "left", "center" or "right".
template <>
struct FieldTraits<Text::Alignment> {
  static Value To(Text::Alignment alignment);
  static Text::Alignment From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
