#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Forward.h"

namespace engine {

// What the components of a loaded scene will look up by name once they run. `gutrun --check`
// builds a scene without playing it and asks each component whose type declares its needs
// (TypeBuilder::Needs); every need the scene does not meet is one line of the report.
class SceneNeeds {
 public:
  // objects: the scene's objects, where look-ups by name search. A piece (a prefab checked on
  // its own) has no level around it: what it would find by name in one is not judged.
  SceneNeeds(const std::vector<std::shared_ptr<GameObject>>& objects, bool piece);

  // An object the component finds by name among the active objects of the scene; null when
  // there is none.
  const GameObject* Object(std::string_view name);
  // A descendant of `from` by a path of child names; null when there is none. `wanted` says what
  // wants it when the component alone does not ("state 'walk' of Player.json").
  const GameObject* Child(const GameObject& from, std::string_view path,
                          std::string_view wanted = {});

  // Asks every component of the tree, whose types declare needs, for them.
  void Ask(const GameObject& root);
  // "object 'Canvas' (PauseMenu) looks up its child 'Panel', which is not there", one a need.
  const std::vector<std::string>& missing() const { return missing_; }

 private:
  void Report(const std::string& what);

  const std::vector<std::shared_ptr<GameObject>>& objects_;
  bool piece_;
  const Component* asking_ = nullptr;
  std::vector<std::string> missing_;
};

}  // namespace engine
