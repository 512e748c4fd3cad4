/*
 * Finds a shader by its exact name in a table that lasts until exit, so the returned pointers stay
 * valid.
 */
#include "engine/render/Shader.h"

#include <array>

namespace engine {

const Shader* Shader::Find(std::string_view name) {
  static const std::array<Shader, 2> known{Shader("Standard"), Shader("Sprites/Default")};
  for (const Shader& shader : known) {
    if (shader.name() == name) return &shader;
  }
  return nullptr;
}

}  // namespace engine
