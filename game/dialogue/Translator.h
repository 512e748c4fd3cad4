#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/core/Language.h"

namespace engine {
class World;
}

namespace game {

// The one machine translator of the game: turns English texts into the other languages through a
// web service and keeps every answer in a cache file.
class Translator : public engine::Component {
 public:
  // The text to show for the English `input` in `lang`; may start a request. An empty `message`
  // means no log line. Without a translator in the world the input comes back unchanged.
  static std::string Translate(engine::World& world, const std::string& input, Language lang,
                               std::string_view message = {});
};

}  // namespace game
