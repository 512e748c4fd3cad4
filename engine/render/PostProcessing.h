#pragma once

#include "engine/core/Component.h"

namespace engine {

// The full-screen effects of the camera on the same object. Each effect has its own switch;
// every value's default leaves the picture unchanged.
class PostProcessing : public Component {
 public:
  bool bloomEnabled = false;
  float bloomIntensity = 0.0f;

  // Saturation, temperature and tint run from -100 to 100, 0 being neutral.
  bool colorGradingEnabled = false;
  float saturation = 0.0f;
  float temperature = 0.0f;
  float tint = 0.0f;

  // 0 (none) to 1 (fully dark corners).
  bool vignetteEnabled = false;
  float vignetteIntensity = 0.0f;

  // World units from the camera that stay sharp.
  bool depthOfFieldEnabled = false;
  float focusDistance = 10.0f;

  // 0 (none) to 1.
  bool grainEnabled = false;
  float grainIntensity = 0.0f;
};

}  // namespace engine
