#include "game/core/Timer.h"

#include "engine/core/Registry.h"
#include "game/ui/PauseMenu.h"

namespace game {

void Timer::Register() {
  engine::Registry::Get()
      .Register<Timer>("Timer")
      .Field("obj", &Timer::obj)
      .Field("i", &Timer::i)
      .Field("timeLeft", &Timer::timeLeft)
      .Field("Actions", &Timer::Actions)
      .Field("startTime", &Timer::startTime)
      .Field("freeze", &Timer::freeze)
      .Field("unscaledTime", &Timer::unscaledTime)
      .Field("ui", &Timer::ui)
      .Op("YesButten", &Timer::YesButten)
      .Op("NoButten", &Timer::NoButten)
      .Op("AddTime", &Timer::AddTime);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void Timer::Start() {}
void Timer::Update() {}
void Timer::YesButten() {}
void Timer::NoButten() {}
void Timer::AddTime() {}

}  // namespace game
