#pragma once

#include "engine/core/Component.h"

namespace game {

// Makes the camera on its object sort sprites by depth along the view only, so layers at one
// depth never swap as the camera passes them.
class DebugCamera : public engine::Component {
 public:
  static void Register();

  void Start() override;
};

}  // namespace game
