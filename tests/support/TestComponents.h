#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/World.h"

namespace testing_support {

// Writes every lifecycle hook it receives into a shared journal, as "<name>.<hook>".
class Recorder : public engine::Component {
 public:
  static inline std::vector<std::string>* journal = nullptr;

  std::string label = "r";
  int count = 0;
  float speed = 0;
  engine::Ref<engine::GameObject> other;
  engine::Ref<Recorder> peer;
  engine::EventList events;
  std::vector<std::string> calls;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Background" : "Foreground"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "FocusLost"); }

  void Ping() { calls.push_back("Ping"); }
  void Add(float x) { calls.push_back("Add " + std::to_string(static_cast<int>(x))); }
  void Say(std::string s) { calls.push_back("Say " + s); }
  void Fail() { throw std::runtime_error("Fail was called"); }
  void RunEvents() { events.Invoke(); }
  // Notes its first step at once and its second a frame later.
  engine::Routine Tick() {
    calls.push_back("Tick 1");
    co_await engine::NextFrame{};
    calls.push_back("Tick 2");
  }

 private:
  void Note(const char* hook) {
    if (journal) journal->push_back(label + "." + hook);
  }
};

// Registers the test types once.
void RegisterTestTypes();

// Points a world at the game's content: its scenes and its named assets.
void UseContent(engine::World& world);

// Starts the game as a player does, at the main menu with its data folders in `folder`; the
// menu's load error, if any.
std::optional<std::string> StartAtTheMenu(engine::World& world,
                                          const std::filesystem::path& folder);

// As StartAtTheMenu, and asks for `scene` to load in the next frame.
std::optional<std::string> StartFromTheMenu(engine::World& world,
                                            const std::filesystem::path& folder,
                                            const std::string& scene);

// One frame at the default fixed step, so one fixed update a frame.
inline constexpr float kDt = 0.02f;

// Steps a world n frames of dt seconds.
void Step(engine::World& world, int frames, float dt = kDt);

}  // namespace testing_support
