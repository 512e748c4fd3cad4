/*
 * Ties the text element's members to field names in the registry, and converts its alignment to
 * and from the word stored in a scene. The two conversions have to keep the same three words, or a
 * saved alignment would not load again.
 */
#include "engine/render/Text.h"

#include "engine/core/Quote.h"
#include "engine/core/Registry.h"

namespace engine {

void Text::Register() {
  Registry::Get()
      .Register<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("rectSize", &Text::rectSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("raycastTarget", &Text::raycastTarget)
      .Field("outlineColor", &Text::outlineColor)
      .Field("outlineWidth", &Text::outlineWidth);
}

Value FieldTraits<Text::Alignment>::To(Text::Alignment alignment) {
  switch (alignment) {
    case Text::Alignment::Left:
      return Value("left");
    case Text::Alignment::Right:
      return Value("right");
    // Shares the return after the switch, which also gives a value outside the enum a word that
    // From accepts.
    case Text::Alignment::Center:
      break;
  }
  return Value("center");
}

Text::Alignment FieldTraits<Text::Alignment>::From(const Value& v, const LoadContext&) {
  const std::string& name = v.AsString();
  if (name == "left") return Text::Alignment::Left;
  if (name == "center") return Text::Alignment::Center;
  if (name == "right") return Text::Alignment::Right;
  // The match is exact, so "Left" or an empty string ends here too.
  throw FieldError("unknown alignment " + Quote(name) + " (left, center or right)");
}

}  // namespace engine
