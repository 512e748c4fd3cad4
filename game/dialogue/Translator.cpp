#include "game/dialogue/Translator.h"

namespace game {

std::string Translator::Translate(engine::World&, const std::string& input, Language,
                                  std::string_view) {
  return input;
}

}  // namespace game
