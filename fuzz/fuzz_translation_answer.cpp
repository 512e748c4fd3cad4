#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/dialogue/TranslationAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto text = game::ReadTranslationAnswer(body, &error);
  // Either a text or a reason, never both and never neither.
  if (text.has_value() == !error.empty()) std::abort();
  return 0;
}
