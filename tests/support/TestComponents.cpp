#include "tests/support/TestComponents.h"

#include <mutex>

#include "app/GameRunner.h"
#include "engine/core/Registry.h"

namespace testing_support {

void RegisterTestTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    app::RegisterAllTypes();
    engine::Registry::Get()
        .Register<Recorder>("Recorder")
        .Field("label", &Recorder::label)
        .Field("count", &Recorder::count)
        .Field("speed", &Recorder::speed)
        .Field("other", &Recorder::other)
        .Field("peer", &Recorder::peer)
        .Field("events", &Recorder::events)
        .Op("Ping", &Recorder::Ping)
        .Op("Add", &Recorder::Add)
        .Op("Say", &Recorder::Say)
        .Op("Fail", &Recorder::Fail)
        .Op("RunEvents", &Recorder::RunEvents);
  });
}

void Step(engine::World& world, int frames, float dt) {
  for (int i = 0; i < frames; ++i) world.Frame(dt);
}

}  // namespace testing_support
