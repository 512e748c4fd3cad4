/*
 * Connects a world's translator to the local server and watches its library for results.
 * StartTranslator sets the certificate file and address before it runs a frame, so that frame
 * already sees both. WaitForTranslation then steps the world until an entry appears under the key
 * computed by TranslationKey.
 */
#include "tests/support/LocalTranslator.h"

#include <gtest/gtest.h>

#include "engine/io/Utf16.h"
#include "engine/services/Http.h"
#include "tests/support/StepUntil.h"

namespace testing_support {

using namespace std::chrono_literals;

std::int32_t TranslationKey(const std::string& text, const std::string& code) {
  // The code is appended to the text before hashing, so one text has a separate key for each
  // language.
  return game::Translator::TextHash(*engine::ToUtf16(text + code, nullptr));
}

game::Translator& StartTranslator(engine::World& world, const LocalHttpsServer& server) {
  world.Service<engine::Http>().caFile = server.caFile().string();
  auto* translator = world.CreateObject("Translator")->AddComponent<game::Translator>();
  translator->baseAddress = server.baseAddress();
  world.Frame(0.02f);
  EXPECT_EQ(game::Translator::instance(world).get(), translator);
  return *translator;
}

bool WaitForTranslation(engine::World& world, const std::string& text, const std::string& code,
                        std::source_location where) {
  const std::int32_t key = TranslationKey(text, code);
  return StepUntilInRealTime(
      world,
      [&] {
        const game::Translator* t = game::Translator::instance(world).get();
        if (!t) return false;
        const auto entry = t->library.find(key);
        // An entry with an empty text does not count as translated yet, so the wait goes on.
        return entry != t->library.end() && !entry->second.empty();
      },
      5s, 0.02f, where);
}

}  // namespace testing_support
