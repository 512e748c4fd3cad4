#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Forward.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace engine {

// Deep copies of an object tree for World::Instantiate. The copy is staged: built off-world,
// with every component's fields copied and every reference into the original pointed at the
// copy instead; the world wakes it when it adopts it. The world keeps one and reuses its lists,
// so copying a template while a level plays does not reach the heap for them.
class Cloner : private CopyMap {
 public:
  explicit Cloner(World& world) : world_(world) {}

  std::shared_ptr<GameObject> Copy(GameObject& original);

 private:
  std::shared_ptr<GameObject> CloneTree(GameObject& original);
  void MapCopies();
  void CopyFields() const;
  void CopyField(const FieldInfo& field, const Component& from, Component& to) const;
  void Fix(Ref<GameObject>& object) const override;
  void Fix(Ref<Component>& component) const override;
  void Fix(Value& value) const override;

  World& world_;
  std::string cloneName_;
  std::vector<std::pair<GameObject*, GameObject*>> pairs_;  // original, copy
  // Sorted by the original, for the references that point into the copied tree.
  std::vector<std::pair<const GameObject*, Ref<GameObject>>> objects_;
  std::vector<std::pair<const Component*, Ref<Component>>> components_;
};

}  // namespace engine
