#include "engine/render/Image.h"

#include "engine/core/Registry.h"

namespace engine {

void Image::Register() {
  Registry::Get()
      .Register<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("fillAmount", &Image::fillAmount)
      .Field("raycastTarget", &Image::raycastTarget);
}

}  // namespace engine
