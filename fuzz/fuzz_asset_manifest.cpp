// The content's asset list: any bytes either add assets or give an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/AssetManifest.h"
#include "engine/core/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Assets assets;
  engine::LoadAssetManifest(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz",
                            GUTRUN_CONTENT_DIR, assets);
  return 0;
}
