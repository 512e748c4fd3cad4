#pragma once

#include <deque>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// A prefab instance that cannot be made, with the path of the object where it went wrong.
class PrefabError : public std::runtime_error {
 public:
  PrefabError(std::string objectPath, const std::string& what)
      : std::runtime_error(what), path(std::move(objectPath)) {}
  std::string path;
};

// The prefab file a field's value was written in. Its references are paths of that file, which
// start at the prefab's root: inside the scene they start at the instance.
struct PrefabScope {
  std::string instancePath;
  std::string rootName;
  std::string file;
};

// Replaces each prefab instance of a scene's JSON, {"name": "HUD", "prefab": "HUD", ...}, by a
// copy of the prefab file's one object, with the instance's name, transform, tag and active flag,
// the components and children it adds and its overrides. Prefabs may hold instances of others.
// What the copy holds (its keys, its fields' values) is left for the scene builder to check.
class PrefabExpander {
 public:
  using Json = nlohmann::json;

  // maxDepth: how deeply a prefab file's JSON may nest.
  PrefabExpander(std::filesystem::path folder, int maxDepth);

  // Expands the instances among the scene's "objects" and "templates"; throws PrefabError.
  void Expand(Json& scene);

  // The prefab a field value of the expanded scene was written in; null for the scene's own
  // values. Asked while the expanded tree stays as Expand left it.
  const PrefabScope* ScopeOf(const Json& value) const;
  // A path written in `scope` as a path of the scene; throws FieldError for one that leaves the
  // prefab.
  static std::string ScenePath(const PrefabScope* scope, std::string_view path);
  // " (in instance 'Hall/Lamp' of .../Lamp.json, inside instance 'Hall' of .../Room.json)" for
  // an object inside instances; empty for one of the scene's own.
  std::string Where(std::string_view objectPath) const;
  // The prefab files instanced, in the order they were first met.
  const std::vector<std::string>& files() const { return files_; }

 private:
  struct Instance {
    std::string path;
    std::string file;
  };

  void ExpandList(Json& list, const std::string& parentPath, const PrefabScope* scope, int depth,
                  std::size_t first = 0);
  void ExpandChildren(Json& object, const std::string& path, const PrefabScope* scope, int depth);
  Json MakeInstance(const Json& instance, const std::string& path, const PrefabScope* outer,
                    int depth);
  const Json& Load(const std::string& name, const std::string& file, const std::string& path);
  Json Parse(const std::string& text, const std::string& path) const;
  void CheckCycle(const std::string& name, const std::string& path) const;
  void ApplyInstance(const Json& instance, Json& copy, const std::string& path,
                     const PrefabScope* outer, int depth);
  void ApplyOverride(const Json& entry, const std::string& what, Json& copy,
                     const std::string& path, const PrefabScope* outer, int depth);
  void OverrideComponent(const Json& entry, const std::string& what, Json& target,
                         const std::string& path, const PrefabScope* outer);
  void Add(const Json& from, const char* key, Json& target, const std::string& targetPath,
           const PrefabScope* outer, int depth);
  void Remember(Json& object, const PrefabScope* scope);

  std::filesystem::path folder_;
  int maxDepth_;
  std::map<std::string, Json> parsed_;  // by prefab name
  std::vector<std::string> stack_;      // the prefabs being expanded, outermost first
  std::deque<PrefabScope> scopes_;
  // A value keeps its address while the tree around it moves (an object's members live on the
  // heap), so a field value's address names it until the build ends.
  std::unordered_map<const Json*, const PrefabScope*> scopeOf_;
  std::vector<Instance> instances_;
  std::vector<std::string> files_;
};

}  // namespace engine
