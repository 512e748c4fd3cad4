#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class World;

struct SceneBuild {
  std::vector<std::shared_ptr<GameObject>> roots;  // staged, not yet woken
  std::optional<std::string> error;
};

// Builds a scene from its JSON text without touching the world's current scene. Every unknown
// type, field, operation or reference is an error that names the file, the object path and the
// field; then nothing of the scene is kept.
SceneBuild BuildScene(World& world, std::string_view json, const std::string& fileLabel);

}  // namespace engine
