/*
 * Fills a world with the assets and objects that level tests need. The clip helpers register tones
 * and return assets that carry both name and clip, while the object helpers create named objects,
 * attach components and return the main one by reference. AddGameManager looks up "GameMixer"
 * among the world's assets, so a test that needs the mixer adds it first.
 */
#include "tests/support/LevelBuilder.h"

#include "engine/audio/AudioMixer.h"
#include "engine/render/Image.h"

namespace testing_support {

engine::Asset<engine::AudioClip> AddClip(engine::World& world, const std::string& name,
                                         float seconds) {
  auto clip = engine::AudioClip::Tone(name, seconds, 440.0f);
  world.assets().Add<engine::AudioClip>(name, clip);
  return {name, clip};
}

engine::List<engine::Asset<engine::AudioClip>> AddSoundClips(engine::World& world,
                                                            const std::string& prefix,
                                                            float seconds) {
  engine::List<engine::Asset<engine::AudioClip>> clips;
  for (int i = 0; i < 14; ++i) clips.push_back(AddClip(world, prefix + std::to_string(i), seconds));
  return clips;
}

game::GameManager& AddGameManager(engine::World& world) {
  auto* manager = world.CreateObject("GameManager")->AddComponent<game::GameManager>();
  manager->mixer = {"GameMixer", world.assets().Find<engine::AudioMixer>("GameMixer")};
  return *manager;
}

game::PauseMenu& AddHud(engine::World& world, const std::string& without) {
  engine::GameObject* hud = world.CreateObject("HUD");
  // Gives null for the part named in `without`. Its children go with it: leaving out "Gut" also
  // skips "Gut_full", and leaving out "Panel" skips the settings object.
  auto part = [&](const std::string& name, engine::GameObject* parent) {
    return name == without ? nullptr : world.CreateObject(name, parent);
  };
  if (engine::GameObject* stats = part("Stats", hud)) stats->SetActive(false);
  if (engine::GameObject* panel = part("Panel", hud)) {
    panel->SetActive(false);
    part("======SETTINGS======", panel);
  }
  for (const std::string gauge : {"Gut", "Clock"}) {
    engine::GameObject* frame = part(gauge, hud);
    if (!frame) continue;
    frame->AddComponent<engine::Image>();
    if (engine::GameObject* full = part(gauge + "_full", frame)) {
      full->AddComponent<engine::Image>();
    }
  }
  // The menu component is added last, when the objects it looks for already exist.
  return *hud->AddComponent<game::PauseMenu>();
}

}  // namespace testing_support
