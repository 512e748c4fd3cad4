#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/io/Utf16.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// The bytes are tried both as UTF-8 and as 16-bit units; whatever converts must convert back
// to the same input, and whatever does not must say why.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (const auto utf16 = engine::ToUtf16(bytes, &error)) {
    const auto back = engine::ToUtf8(*utf16, &error);
    Check(back && *back == bytes);
  } else {
    Check(!error.empty());
  }

  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
  error.clear();
  if (const auto utf8 = engine::ToUtf8(units, &error)) {
    const auto back = engine::ToUtf16(*utf8, &error);
    Check(back && *back == units);
  } else {
    Check(!error.empty());
  }
  return 0;
}
