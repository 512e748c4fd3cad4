#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// One of the three keys kept in the save record. The key object is gone from a level once its
// key is owned; a lock object, which shows the key in place, is there only once it is owned.
class Key : public engine::Component {
 public:
  std::int32_t keyNumber = 0;
  bool onLock = false;
  engine::EventList onAllKeys;

  static void Register();

  void Start() override;
  void CheckKeys();
  void AddKey();

 private:
  // The record's flag for keyNumber, or nullptr for a number that names no key.
  bool* Flag() const;
};

}  // namespace game
