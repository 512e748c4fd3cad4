#pragma once

#include <glm/vec4.hpp>

#include "engine/render/Shader.h"

namespace engine {

// A shader and the colour it tints with. Shaders live for the whole run, so a material only
// points at its own.
class Material {
 public:
  explicit Material(const Shader& shader) : shader_(&shader) {}

  const Shader& shader() const { return *shader_; }

  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};

 private:
  const Shader* shader_;
};

}  // namespace engine
