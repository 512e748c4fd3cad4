#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace engine {
class AudioMixer;
class BoxCollider;
}  // namespace engine

namespace game {

// A scripted conversation in speech clouds: while the player stands in the object's trigger
// zone, its persons speak their phrases one after another, each in a cloud above the speaker
// for as long as its voice clip lasts.
class dialog : public engine::Component {
 public:
  bool stopOnExit = true;
  bool skipOnExit = false;
  engine::List<engine::Ref<engine::GameObject>> persons;
  engine::List<std::string> rusPhrases;
  engine::List<std::string> engPhrases;
  engine::List<engine::Asset<engine::AudioClip>> rusSounds;
  engine::List<engine::Asset<engine::AudioClip>> engSounds;
  engine::Ref<engine::GameObject> dialogCloud;
  std::int32_t maxStrLen = 0;
  engine::EventList Action;
  engine::Asset<engine::AudioMixer> mixer;
  glm::vec3 offset{0.0f, 5.75f, 0.0f};
  glm::vec2 cloudSize{0.0f};
  std::int32_t curPhrase = 0;
  engine::Ref<engine::GameObject> curCloud;
  std::int32_t bufForCurPhrase = -1;

  // The depth slot of the next cloud, shared by every dialog of the world.
  static std::int32_t& slot(engine::World& world);

  static void Register();
  // Refuses phrase and voice lists that fall short of the Russian phrases, and a cloud template
  // that lacks the parts a cloud is made of.
  void CheckSettings() const;

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void OnTriggerEnter(engine::BoxCollider& other) override;
  void OnTriggerExit(engine::BoxCollider& other) override;

  void ResetDialog();
  void StopPhrase();
  void DestroyObject();
  void DestroyComponent();

  // The phrase as its cloud shows it, wrapped at maxChar UTF-16 units; maxChar comes back as
  // the longest line. Public so that the content's texts can be measured as they are shown.
  static std::string ModString(const std::string& original, std::int32_t& maxChar);

 private:
  void NextPhrase();
  engine::Routine ResetPhrase(float phraseTime);
  engine::GameObject* CreateCloud(glm::vec2 size, int fontSize);
  static void WrapInPlace(std::string& text, std::int32_t& maxChar);

  void PrepareVoice(engine::GameObject& person);
  void EndConversation();
  void StopTalking(bool stopVoices);
  // The number of phrases; a dialog without persons has nobody to speak them.
  std::int32_t PhraseCount() const;
  bool CloudOnScreen() const;
  engine::GameObject& Speaker() const;
  engine::BoxCollider& Zone() const;
  // The phrase on show, kept so that its memory is used again.
  std::string phraseText_;
};

}  // namespace game
