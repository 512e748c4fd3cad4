/*
 * Plays sounds for one world through the mixer's SFX group. Awake prepares a source that numbered
 * effects share and stores this component in a slot of the world, where Get finds it. A sound
 * given as a clip gets an object of its own instead: PlayOneOff sets up and starts its source,
 * then leaves a routine running that destroys the object once the clip's length has passed. A
 * missing mixer, group, clip or source throws.
 */
#include "game/audio/AudioSystem.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/audio/ControlSpatial.h"
#include "game/core/GameManager.h"
#include "game/dialogue/Translator.h"

namespace game {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

namespace {

constexpr const char* kSfxGroup = "SFX";
constexpr const char* kPositionalName = "PositionalSound";

const AudioClip& RequireClip(const engine::Asset<AudioClip>& clip) {
  if (!clip) throw std::runtime_error("the sound system was given no clip to play");
  return *clip.get();
}

}  // namespace

void AudioSystem::Register() {
  // PlaySound is overloaded, so the cast picks the version that takes an int.
  engine::Registry::Get()
      .Register<AudioSystem>("AudioSystem")
      .Field("mixer", &AudioSystem::mixer)
      .Field("clips", &AudioSystem::clips)
      .Field("audioSrc", &AudioSystem::audioSrc)
      .Op("PlaySound", static_cast<void (AudioSystem::*)(int)>(&AudioSystem::PlaySound))
      .Op("PlayClip", &AudioSystem::PlayClip)
      .Op("SetMixerSnapshot", &AudioSystem::SetMixerSnapshot)
      .Op("TranslateLevel", &AudioSystem::TranslateLevel);
}

// Returns the slot itself by reference, so Awake can assign to it; Get is the accessor that checks
// it.
engine::Ref<AudioSystem>& AudioSystem::instance(engine::World& world) {
  return world.Slot<engine::Ref<AudioSystem>>();
}

AudioSystem& AudioSystem::Get(engine::World& world) {
  AudioSystem* system = instance(world).get();
  if (!system) throw std::runtime_error("there is no sound system");
  return *system;
}

void AudioSystem::Awake() {
  AudioSource* source = GetComponent<AudioSource>();
  if (!source) source = gameObject().AddComponent<AudioSource>();
  audioSrc = source->ref<AudioSource>();
  // SfxGroup throws without a mixer or a matching group, and then the slot below keeps its
  // previous value.
  source->SetOutputGroup(&SfxGroup());
  // Interface sounds have to be heard in the pause menu.
  source->ignoreListenerPause = true;
  instance(world()) = ref<AudioSystem>();
}

void AudioSystem::PlaySound(int i) {
  // The sign is tested first because a negative int would turn into a huge index in the cast. With
  // 14 clips, 0 to 13 pass and 14 throws.
  if (i < 0 || static_cast<std::size_t>(i) >= clips.size()) {
    throw std::runtime_error(
        fmt::format("the sound system has no effect {} (it has {})", i, clips.size()));
  }
  if (!audioSrc) throw std::runtime_error("the sound system has lost its audio source");
  audioSrc->clip = clips[static_cast<std::size_t>(i)];
  audioSrc->Play();
}

void AudioSystem::PlaySound(const engine::Asset<AudioClip>& clip, const glm::vec3& position) {
  // The group and the clip are checked before the object is created, so a failed call leaves no
  // silent object in the world.
  const engine::AudioMixerGroup& sfx = SfxGroup();
  RequireClip(clip);
  GameObject* object = world().CreateObject(kPositionalName);
  object->transform().SetLocalPosition(position);
  // The source has to be there for ControlSpatial, whose Start throws when its object has none.
  AudioSource* source = object->AddComponent<AudioSource>();
  object->AddComponent<ControlSpatial>();
  PlayOneOff(*source, clip, sfx);
}

void AudioSystem::PlayClip(const engine::Asset<AudioClip>& clip) {
  const engine::AudioMixerGroup& sfx = SfxGroup();
  // The object carries the clip's name so that whoever started it can find and stop it.
  GameObject* object = world().CreateObject(RequireClip(clip).name());
  PlayOneOff(*object->AddComponent<AudioSource>(), clip, sfx);
}

void AudioSystem::SetMixerSnapshot(std::string name) {
  GameManager::Get(world()).SetMixerSnapshot(std::move(name));
}

void AudioSystem::TranslateLevel() {
  Translator::TranslateLevel(world());
}

engine::AudioMixerGroup& AudioSystem::SfxGroup() const {
  if (!mixer) throw std::runtime_error("the sound system has no mixer");
  engine::AudioMixerGroup* group = mixer->FindFirstMatchingGroup(kSfxGroup);
  if (!group) {
    throw std::runtime_error(
        fmt::format("the mixer '{}' has no group matching \"{}\"", mixer.name, kSfxGroup));
  }
  return *group;
}

void AudioSystem::PlayOneOff(AudioSource& source, const engine::Asset<AudioClip>& clip,
                             const engine::AudioMixerGroup& sfx) {
  source.SetOutputGroup(&sfx);
  source.clip = clip;
  source.Play();
  StartRoutine(DestroyAfter(source.gameObject().ref(), clip->length()));
}

// The Ref is taken by value because the routine outlives the call that started it. It is tested
// after the wait, since the object may have been destroyed in the meantime.
engine::Routine AudioSystem::DestroyAfter(engine::Ref<GameObject> object, float seconds) {
  co_await engine::Seconds{seconds};
  if (object) world().Destroy(object.get());
}

}  // namespace game
