#pragma once

#include <cstdint>
#include <source_location>
#include <string>

#include "engine/core/World.h"
#include "game/dialogue/Translator.h"
#include "tests/support/LocalHttpsServer.h"

namespace testing_support {

// A fixture's first base, so that its server is made before the fixture's world and stops after
// it: the world's client holds its connection open, and a server waits for open connections
// when it stops.
struct WithTranslationServer {
  LocalHttpsServer server{EchoTranslation};
};

// The cache key of an English text in the language of this code.
std::int32_t TranslationKey(const std::string& text, const std::string& code);

// A started translator of the world that asks the local server and trusts its certificate.
game::Translator& StartTranslator(engine::World& world, const LocalHttpsServer& server);

// Steps frames until the translation of the text into the language of this code is in the
// cache; fails the test at the caller's line when a few seconds of real time pass first.
bool WaitForTranslation(engine::World& world, const std::string& text, const std::string& code,
                        std::source_location where = std::source_location::current());

}  // namespace testing_support
