/*
 * Gathers the registration of audio, physics, animation, render and UI types behind one call.
 */
#include "engine/EngineTypes.h"

#include <mutex>

#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Text.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes() {
  static std::once_flag once;
  // If a registration throws, the flag stays unset and the next call runs the list again.
  std::call_once(once, [] {
    RegisterAudioTypes();
    RegisterPhysicsTypes();
    RegisterAnimRenderTypes();
    Camera::Register();
    Image::Register();
    Text::Register();
    RegisterUiTypes();
  });
}

}  // namespace engine
