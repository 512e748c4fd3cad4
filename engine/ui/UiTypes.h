#pragma once

namespace engine {

// Registers Canvas, RectTransform, ClipPlayer, PostProcessing and MeshRenderer; safe to call
// more than once.
void RegisterUiTypes();

}  // namespace engine
