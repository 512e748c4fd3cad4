#include "game/level/Key.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"

namespace game {

void Key::Register() {
  engine::Registry::Get()
      .Register<Key>("Key")
      .Field("keyNumber", &Key::keyNumber)
      .Field("onLock", &Key::onLock)
      .Field("onAllKeys", &Key::onAllKeys)
      .Op("CheckKeys", &Key::CheckKeys)
      .Op("AddKey", &Key::AddKey);
}

// The all-keys check runs even when the object has just put itself away.
void Key::Start() {
  if (const bool* owned = Flag()) {
    const bool gone = onLock ? !*owned : *owned;
    if (gone) gameObject().SetActive(false);
  }
  CheckKeys();
}

void Key::CheckKeys() {
  const GameManager::Data& d = GameManager::Get(world()).data;
  if (d.firstKey && d.secondKey && d.thirdKey && !onAllKeys.empty()) onAllKeys.Invoke();
}

// Written to the save file with the next save of the record, not here.
void Key::AddKey() {
  if (bool* owned = Flag()) *owned = true;
}

bool* Key::Flag() const {
  GameManager::Data& d = GameManager::Get(world()).data;
  switch (keyNumber) {
    case 0:
      return &d.firstKey;
    case 1:
      return &d.secondKey;
    case 2:
      return &d.thirdKey;
    default:
      return nullptr;
  }
}

}  // namespace game
