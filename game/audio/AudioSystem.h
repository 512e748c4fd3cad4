#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace game {

// The game's sound singleton: numbered effects on its own source, one-off clips on short-lived
// objects, mixer snapshots through the game manager, and the translation of the level's dialogue
// for event lists. Everything it plays goes to "SFX".
class AudioSystem : public engine::Component {
 public:
  // The numbered effects of clips, by what they are played for.
  enum class Effect : int {
    SkillcheckWarning = 0,
    PlainUse = 1,
    Refusal = 2,
    DefeatBegins = 3,
    LevelLost = 4,
    LevelCompleted = 5,
    SkillcheckPassed = 6,
    // The first of the four effects of a skillcheck answered too early or too late.
    SkillcheckMissed = 7,
    ButtonEnter = 11,
    ButtonDown = 12,
    Transition = 13,
  };
  static constexpr int kMissedEffects = 4;

  // The world's sound system: the last one made in it.
  static engine::Ref<AudioSystem>& instance(engine::World& world);

  engine::Asset<engine::AudioMixer> mixer;
  engine::List<engine::Asset<engine::AudioClip>> clips;
  engine::Ref<engine::AudioSource> audioSrc;

  static void Register();
  // The sound system of the running scene; a scene without one is an error where it is needed.
  static AudioSystem& Get(engine::World& world);

  void Awake() override;

  void PlaySound(int i);
  void PlaySound(Effect effect) { PlaySound(static_cast<int>(effect)); }
  void PlaySound(const engine::Asset<engine::AudioClip>& clip, const glm::vec3& position);
  void PlayClip(const engine::Asset<engine::AudioClip>& clip);
  void SetMixerSnapshot(std::string name);
  void TranslateLevel();

 private:
  engine::AudioMixerGroup& SfxGroup() const;
  void PlayOneOff(engine::AudioSource& source, const engine::Asset<engine::AudioClip>& clip,
                  const engine::AudioMixerGroup& sfx);
  engine::Routine DestroyAfter(engine::Ref<engine::GameObject> object, float seconds);
};

}  // namespace game
