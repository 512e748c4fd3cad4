#pragma once

#include <glm/vec2.hpp>

#include "engine/core/WorldService.h"
#include "engine/render/ScreenMapping.h"

namespace engine {

// The size of the screen the world is shown on, in pixels, as the frame loop last saw it, so
// that what lays the interface out for the pointer lays it out as it is drawn.
class Screen : public WorldService {
 public:
  explicit Screen(World& world) : WorldService(world) {}

  glm::ivec2 size{960, 540};

  ScreenMapping mapping() const { return ScreenMapping::For(size); }
};

}  // namespace engine
