/*
 * Runs one frame at a time: events and screen size go into the world, the world advances, then its
 * picture is presented and its sound handed over. The order matters, as the simulation must see
 * this frame's input and size, and the picture must show the state it leaves behind.
 */
#include "app/FrameLoop.h"

#include <chrono>

#include "app/AdPlaceholder.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenMapping.h"
#include "engine/services/AdBridge.h"

namespace app {

namespace {

using StatsClock = std::chrono::steady_clock;

double SecondsBetween(StatsClock::time_point from, StatsClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

FrameLoop::FrameLoop(engine::World& world, engine::Platform& platform, Setup setup)
    : world_(world), platform_(platform), setup_(setup), last_(platform.Now()) {}

void FrameLoop::Step() {
  platform_.PollEvents(world_.Service<engine::Input>());
  NoteFocusAndBackground();
  world_.Service<engine::Screen>().size = platform_.ScreenSize();
  engine::Camera::FitToScreen(world_, platform_.ScreenSize());
  const float dt = FrameTime();
  // Timing starts after polling and ends before the audio, so neither is in the figures; preparing
  // a new scene counts as drawing.
  const auto start = StatsClock::now();
  world_.Frame(dt);
  const auto simulated = StatsClock::now();
  if (setup_.draws) {
    const glm::ivec2 size = platform_.ScreenSize();
    PrepareWhenNew(size);
    platform_.Present(Picture(size));
  }
  const auto drawn = StatsClock::now();
  platform_.PumpAudio(world_.Service<engine::Audio>());
  if (setup_.stats) {
    setup_.stats->Add(SecondsBetween(start, simulated), SecondsBetween(simulated, drawn));
  }
}

// The engine's clock clamps a long real frame (a stall, a dragged window) once.
float FrameLoop::FrameTime() {
  // Subtracted as doubles and narrowed afterwards, because a float would lose milliseconds on a
  // large clock value. From 10.000 to 10.016 the step is 0.016.
  const double now = platform_.Now();
  const double real = now - last_;
  last_ = now;
  return setup_.fixedStep ? *setup_.fixedStep : static_cast<float>(real);
}

void FrameLoop::NoteFocusAndBackground() {
  // Only a change is passed on, so the world hears of each switch once.
  if (platform_.HasFocus() != focused_) {
    focused_ = !focused_;
    world_.NotifyFocus(focused_);
  }
  if (platform_.TakeWentToBackground()) world_.NotifyBackground(true);
}

// A new scene or a new window size: everything the scene could show is made ready now, so no
// picture or text is made in the middle of play.
void FrameLoop::PrepareWhenNew(glm::ivec2 size) {
  // Runs after the world's frame, so a scene that became active in it is prepared before its first
  // picture is presented.
  if (size == preparedSize_ && world_.activeSceneName() == preparedScene_) return;
  preparedSize_ = size;
  preparedScene_ = world_.activeSceneName();
  builder_.BuildEverything(world_, size, everything_);
  platform_.Prepare(everything_);
}

// The returned list is the loop's own and is rebuilt by the next call, so use it before then. The
// placeholder is added last to put its veil over the touch buttons too.
const engine::DrawList& FrameLoop::Picture(glm::ivec2 size) {
  builder_.Build(world_, size, list_);
  if (setup_.touch) setup_.touch->AddTo(list_, engine::ScreenMapping::For(size));
  AddAdPlaceholder(world_.Service<engine::AdBridge>(), list_);
  return list_;
}

}  // namespace app
