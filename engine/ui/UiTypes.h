#pragma once

namespace engine {

// Registers Canvas, RectTransform, TypeButton, ClipPlayer, PostProcessing and MeshRenderer; safe
// to call more than once.
void RegisterUiTypes();

}  // namespace engine
