/*
 * Ties an interface image's fields to the names scene data uses, and turns its fill method into a
 * scene word and back, where a new method needs a case in both directions.
 */
#include "engine/render/Image.h"

#include "engine/core/Quote.h"
#include "engine/core/Registry.h"

namespace engine {

void Image::Register() {
  Registry::Get()
      .Register<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("raycastTarget", &Image::raycastTarget);
}

Value FieldTraits<Image::FillMethod>::To(Image::FillMethod method) {
  switch (method) {
    case Image::FillMethod::Vertical:
      return Value("vertical");
    case Image::FillMethod::Radial360:
      return Value("radial360");
    case Image::FillMethod::Horizontal:
      // Horizontal leaves the switch for the return below, which also gives a value outside the
      // enum a word that From accepts.
      break;
  }
  return Value("horizontal");
}

Image::FillMethod FieldTraits<Image::FillMethod>::From(const Value& v, const LoadContext&) {
  const std::string& name = v.AsString();
  if (name == "horizontal") return Image::FillMethod::Horizontal;
  if (name == "vertical") return Image::FillMethod::Vertical;
  if (name == "radial360") return Image::FillMethod::Radial360;
  // The match is exact, so "Vertical" with a capital throws as well.
  throw FieldError("unknown fill method " + Quote(name) + " (horizontal, vertical or radial360)");
}

}  // namespace engine
