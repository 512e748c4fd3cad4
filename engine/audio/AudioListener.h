#pragma once

#include "engine/core/Component.h"

namespace engine {

// Where sound is heard from. Of several enabled listeners, the one enabled first is used, so
// game code moves the listening point by switching listeners off and on.
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
