#include "engine/render/Text.h"

#include "engine/core/Registry.h"

namespace engine {

void Text::Register() {
  Registry::Get()
      .Register<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("rectSize", &Text::rectSize)
      .Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace engine
