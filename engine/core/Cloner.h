#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Forward.h"

namespace engine {

// Deep copies of an object tree for World::Instantiate. The copy is staged: built off-world,
// with every component's fields copied and every reference into the original pointed at the
// copy instead; the world wakes it when it adopts it.
class Cloner {
 public:
  explicit Cloner(World& world) : world_(world) {}

  std::shared_ptr<GameObject> Copy(GameObject& original);

 private:
  std::shared_ptr<GameObject> CloneTree(GameObject& original);
  void CopyFields() const;

  World& world_;
  std::vector<std::pair<GameObject*, GameObject*>> pairs_;  // original, copy
};

}  // namespace engine
