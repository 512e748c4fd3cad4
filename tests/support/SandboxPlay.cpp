/*
 * Opens the sandbox level with scripted input and works out a script that keeps it going.
 * PlayingInput builds the walk, plays it in a private world through Open and notes when each
 * skillcheck should be answered. The caller passes the resulting text to Open for its own world
 * and can ask NotInPlay whether the level still runs. The replay depends on stepping with kFrame,
 * since the presses were timed against those frames.
 */
#include "tests/support/SandboxPlay.h"

#include <fmt/format.h>

#include <utility>

#include "engine/AssetManifest.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/core/Timer.h"
#include "game/player/PlayerController.h"
#include "game/player/Skillcheck.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/TempDir.h"

namespace testing_support::sandbox_play {

namespace {

constexpr double kTurnEvery = 3.0;  // seconds of walking one way: from the wall to past the door

// Writes "0.2000 hold right", then "3.2000 release right" and "3.2000 hold left", and so on in
// turns until kPlayedSeconds. The first turn has no release because nothing is held yet.
std::string WalkingInput() {
  std::string script;
  bool right = true;
  for (double t = 0.2; t < kPlayedSeconds; t += kTurnEvery, right = !right) {
    if (t > 0.2) script += fmt::format("{:.4f} release {}\n", t, right ? "left" : "right");
    script += fmt::format("{:.4f} hold {}\n", t, right ? "right" : "left");
  }
  return script;
}

}  // namespace

std::optional<std::string> Open(engine::World& world, const std::filesystem::path& data,
                                std::string_view input) {
  world.folders() = engine::DataFolders(data, data);
  world.SetSceneFolder(GUTRUN_CONTENT_DIR "/scenes");
  // Assets are loaded before the scenes, and the first step that fails ends the function with its
  // message.
  if (auto error =
          engine::LoadAssetManifestFile(GUTRUN_CONTENT_DIR "/assets.json", world.assets())) {
    return error;
  }
  if (auto error = world.LoadSceneNow("MainMenu")) return error;
  world.LoadScene("Sandbox");
  auto parsed = engine::InputScript::Parse(input, "sandbox play");
  if (!parsed.script) return parsed.error;
  world.Service<engine::Input>().Play(std::move(*parsed.script));
  return std::nullopt;
}

std::string PlayingInput() {
  constexpr float kIntoTheZone = 9.0f;  // degrees: the great zone is 25 wide, a frame is 3
  const std::string walking = WalkingInput();
  // Declared before the world, so the folder outlives the world that writes to it.
  TempDir scratch;
  engine::World world;
  if (auto error = Open(world, scratch.path(), walking)) throw std::runtime_error(*error);
  auto& input = world.Service<engine::Input>();
  std::string presses;
  engine::Ref<game::Skillcheck> answered;
  bool pressed = false;
  for (int frame = 0; frame < static_cast<int>(kPlayedSeconds * 60); ++frame) {
    world.Frame(kFrame);
    // The key goes up one frame after it went down, so the next dial gets a fresh press.
    if (std::exchange(pressed, false)) input.Push(engine::InputEvent::KeyUp(engine::Key::Space));
    for (game::Skillcheck* dial : world.FindObjectsOfType<game::Skillcheck>()) {
      // A dial is answered once, at the first frame where its hand is 9 degrees past idealAngle:
      // with idealAngle 100, as soon as curAngle reaches 109. The hand moves in steps, so it may
      // be slightly further by then.
      if (dial == answered.get() || dial->curAngle < dial->idealAngle + kIntoTheZone) continue;
      input.Push(engine::InputEvent::KeyDown(engine::Key::Space));
      pressed = true;
      // The event pushed above comes after this frame, so the script must place it before the next
      // one. Half a frame ahead lies well between the two, where rounding to four decimals cannot
      // shift it to another frame.
      presses += fmt::format("{:.4f} press space\n", world.clock().unscaledTime() + kFrame / 2);
      answered = dial->ref<game::Skillcheck>();
    }
  }
  return walking + presses;
}

// Gives the first reason that applies, so an ended level is reported as ended even if its
// countdown has stopped too. A missing timer or controller counts as a stopped one.
std::optional<std::string> NotInPlay(engine::World& world) {
  const auto* menu = world.FindObjectOfType<game::PauseMenu>();
  engine::GameObject* player = world.Find("Player");
  if (!menu || !player) return "no pause menu or no player";
  if (menu->state != game::PauseMenu::FlowState::Default) return "the level has ended";
  const auto* timer = player->GetComponent<game::Timer>();
  if (!timer || timer->freeze || timer->timeLeft <= 0) return "the countdown stands";
  const auto* controller = player->GetComponent<game::PlayerController>();
  if (!controller || controller->freeze) return "the player cannot move";
  if (world.clock().timeScale <= 0) return "the clock stands";
  return std::nullopt;
}

}  // namespace testing_support::sandbox_play
