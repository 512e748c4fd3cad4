#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Forward.h"

namespace engine {

struct SceneBuild {
  std::vector<std::shared_ptr<GameObject>> roots;  // staged, not yet woken
  // Objects that are only ever copied: they never run and are not found by name.
  std::vector<std::shared_ptr<GameObject>> templates;
  std::optional<std::string> error;
  // The prefab files it instances, as far as it got.
  std::vector<std::string> prefabs;
};

// Builds a scene from its JSON text: {"objects": [...], "templates": [...]}. Templates share the
// object paths, so fields can refer to them, but they stay out of the running scene. An object
// may be an instance of a prefab from the world's prefab folder.
// Builds a scene from its JSON text without touching the world's current scene. Every unknown
// type, field, operation or reference is an error that names the file, the object path and the
// field; then nothing of the scene is kept.
SceneBuild BuildScene(World& world, std::string_view json, const std::string& fileLabel);
// Builds a scene of one instance of the prefab, named after it, as the scene checker looks at a
// prefab that no scene instances.
SceneBuild BuildPrefabAlone(World& world, const std::string& prefab, const std::string& fileLabel);

}  // namespace engine
