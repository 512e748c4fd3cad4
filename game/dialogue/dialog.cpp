/*
 * Plays a conversation one phrase at a time. Entering the trigger zone calls NextPhrase, which
 * picks text and clip by language, spawns a sized cloud and starts ResetPhrase as a timer of the
 * clip's length. ResetPhrase removes the cloud, advances curPhrase and switches the zone off and
 * on, so the loop goes on through OnTriggerEnter instead of a direct call. Leaving the zone,
 * StopPhrase and the destroy operations run the same ResetPhrase with no delay. curPhrase,
 * curCloud and phraseText_ carry the state between these steps, so the cloud has to be gone and
 * the index advanced before the zone comes back on.
 */
#include "game/dialogue/dialog.h"

#include <fmt/format.h>
#include <utf8/cpp17.h>
#include <utf8/unchecked.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/io/Utf16.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/ControlSpatial.h"
#include "game/camera/Follow.h"
#include "game/core/GameManager.h"
#include "game/dialogue/Translator.h"

namespace game {

using engine::GameObject;

namespace {

constexpr const char* kPlayer = "Player";
constexpr const char* kVoiceGroup = "Voice";
constexpr const char* kTalking = "isTalking";
constexpr const char* kCanvas = "Canvas";
constexpr const char* kText = "Canvas/Text";
constexpr float kVoiceMinDistance = 10.0f;
constexpr float kVoiceMaxDistance = 30.0f;
// Cloud sizes in world units: per character of the longest line, and the rim around the text.
constexpr float kWidthPerChar = 0.4f;
constexpr float kWidthRim = 1.0f;
// The font size the cloud sizes are measured at.
constexpr float kBaseFontSize = 72.0f;
constexpr int kDefaultFontSize = 72;
// CJK glyphs are wider and taller than Latin ones.
constexpr float kCjkWidth = 1.7f;
constexpr float kCjkHeight = 1.2f;
// The text area leaves this many canvas units of the cloud's height free for its tail.
constexpr float kTextInset = 34.0f;
// Successive clouds take ten depths in front of the characters, so two never fight.
constexpr float kCloudDepth = -6.95f;
constexpr float kCloudDepthStep = 0.01f;
constexpr std::int32_t kSlots = 10;

// Holds the depth counter that slot() keeps in the world, so clouds of different dialogs draw from
// one sequence.
struct CloudSlot {
  std::int32_t value = 0;
};

// The phrase's length in UTF-16 units, counted without converting it.
std::int64_t Utf16Length(const std::string& text) {
  // The unchecked decoder below does no validation and could run past the end of a broken
  // sequence, so bad text is refused first. ToUtf16 is called here just for its error message.
  if (utf8::find_invalid(text) != std::string::npos) {
    std::string error;
    engine::ToUtf16(text, &error);
    throw std::runtime_error("a phrase is not valid UTF-8: " + error);
  }
  std::int64_t units = 0;
  for (auto it = text.begin(); it != text.end();) {
    // Code points above U+FFFF take a surrogate pair: one Latin letter, one Cyrillic letter and
    // one emoji count 1 + 1 + 2 = 4.
    units += utf8::unchecked::next(it) > 0xFFFF ? 2 : 1;
  }
  return units;
}

bool IsCjk(Language lang) {
  return lang == Language::ZH_TW || lang == Language::ZH_CN || lang == Language::JA ||
         lang == Language::KO;
}

// Gives the animator only while its talking flag is up, and null for a lost person or one without
// an Animator. The exact comparison holds because NextPhrase writes exactly 1.0.
engine::Animator* TalkingAnimator(const engine::Ref<GameObject>& person) {
  auto* animator = person ? person->GetComponent<engine::Animator>() : nullptr;
  return animator && animator->GetFloat(kTalking) == 1.0f ? animator : nullptr;
}

// The part of a cloud template the cloud is built from, or why it cannot be.
template <class T>
void RequirePart(const GameObject& cloud, const char* path, const char* what) {
  // A null path stands for the template's root, which always exists, so the message about a
  // missing child is reached only with a real path.
  const GameObject* part = path ? cloud.FindChild(path) : &cloud;
  if (!part) {
    throw engine::FieldError(
        fmt::format("the cloud template '{}' has no child \"{}\"", cloud.name(), path));
  }
  if (!part->GetComponent<T>()) {
    throw engine::FieldError(fmt::format("the cloud template '{}' has no {} on {}", cloud.name(),
                                         what, path ? fmt::format("\"{}\"", path) : "its root"));
  }
}

}  // namespace

void dialog::Register() {
  engine::Registry::Get()
      .Register<dialog>("dialog")
      .Field("stopOnExit", &dialog::stopOnExit)
      .Field("skipOnExit", &dialog::skipOnExit)
      .Field("persons", &dialog::persons)
      .Field("rusPhrases", &dialog::rusPhrases)
      .Field("engPhrases", &dialog::engPhrases)
      .Field("rusSounds", &dialog::rusSounds)
      .Field("engSounds", &dialog::engSounds)
      .TemplateField("dialogCloud", &dialog::dialogCloud)
      .Field("maxStrLen", &dialog::maxStrLen)
      .Field("Action", &dialog::Action)
      .Field("mixer", &dialog::mixer)
      .Field("offset", &dialog::offset)
      .Field("cloudSize", &dialog::cloudSize)
      .Field("curPhrase", &dialog::curPhrase)
      .Field("curCloud", &dialog::curCloud)
      .Field("bufForCurPhrase", &dialog::bufForCurPhrase)
      .Op("ResetDialog", &dialog::ResetDialog)
      .Op("StopPhrase", &dialog::StopPhrase)
      .Op("DestroyObject", &dialog::DestroyObject)
      .Op("DestroyComponent", &dialog::DestroyComponent)
      .Check(&dialog::CheckSettings)
      .Needs(&dialog::Needs);
}

std::int32_t& dialog::slot(engine::World& world) {
  return world.Slot<CloudSlot>().value;
}

void dialog::CheckSettings() const {
  if (!GetComponent<engine::BoxCollider>()) {
    throw engine::FieldError("the dialog's object has no BoxCollider for its zone");
  }
  // NextPhrase uses one index for all four lists, so the others must be at least as long as the
  // Russian one. Longer lists pass, and their extra entries are not played.
  const std::size_t n = rusPhrases.size();
  const auto atLeast = [n](std::size_t size, const char* field) {
    if (size < n) {
      throw engine::FieldError(fmt::format(
          "\"{}\" has {} entries, fewer than the {} of \"rusPhrases\"", field, size, n));
    }
  };
  atLeast(engPhrases.size(), "engPhrases");
  atLeast(rusSounds.size(), "rusSounds");
  atLeast(engSounds.size(), "engSounds");
  // NextPhrase reads the clip's length without a check, so an empty entry is refused anywhere in
  // either list.
  for (const auto* sounds : {&rusSounds, &engSounds}) {
    const auto gap = std::find_if(sounds->begin(), sounds->end(), [](const auto& c) { return !c; });
    if (gap != sounds->end()) {
      throw engine::FieldError(fmt::format("entry {} of \"{}\" is no clip", gap - sounds->begin(),
                                           sounds == &rusSounds ? "rusSounds" : "engSounds"));
    }
  }
  if (curPhrase < 0)
    throw engine::FieldError(fmt::format("\"curPhrase\" {} is below 0", curPhrase));
  // The mixer is needed only by PrepareVoice, which Start runs once per person.
  if (!persons.empty()) {
    if (!mixer) throw engine::FieldError("\"mixer\" is not set");
    if (mixer->FindMatchingGroups(kVoiceGroup).empty()) {
      throw engine::FieldError(
          fmt::format("the mixer '{}' has no group matching \"{}\"", mixer.name, kVoiceGroup));
    }
  }
  // Without phrases no cloud is built, so the template may be left unset.
  if (n == 0) return;
  const GameObject* cloud = dialogCloud.get();
  if (!cloud) throw engine::FieldError("\"dialogCloud\" is not set");
  RequirePart<engine::SpriteRenderer>(*cloud, nullptr, "SpriteRenderer");
  RequirePart<Follow>(*cloud, nullptr, "Follow");
  RequirePart<engine::RectTransform>(*cloud, kCanvas, "RectTransform");
  RequirePart<engine::RectTransform>(*cloud, kText, "RectTransform");
  RequirePart<engine::Text>(*cloud, kText, "Text");
  // CreateCloud divides the cloud's size by this scale.
  if (cloud->FindChild(kCanvas)->transform().localScale().x == 0.0f) {
    throw engine::FieldError(
        fmt::format("the cloud template '{}' has a \"Canvas\" of x scale 0", cloud->name()));
  }
}

// ---- engine hooks --------------------------------------------------------------------------

void dialog::Needs(engine::SceneNeeds& needs) const {
  // Only NextPhrase looks the player up by name, and it does not run without phrases.
  if (!rusPhrases.empty()) needs.Object(kPlayer);
}

void dialog::Start() {
  // Runs before any phrase so that each person has the AudioSource that NextPhrase insists on.
  for (const auto& person : persons) {
    if (!person) throw std::runtime_error("a person of the dialog is gone");
    PrepareVoice(*person);
  }
}

// A dialog on its way out starts nothing more.
void dialog::OnTriggerEnter(engine::BoxCollider& other) {
  if (destroyPending() || other.gameObject().name() != kPlayer) return;
  // Takes back the jump to the last phrase made in OnTriggerExit, so the talk resumes where the
  // player left it. -1 marks that nothing is stored.
  if (skipOnExit && bufForCurPhrase >= 0) {
    curPhrase = bufForCurPhrase;
    bufForCurPhrase = -1;
  }
  const std::int32_t n = PhraseCount();
  // The cloud check keeps a player who steps out and back in from starting a second phrase over
  // the one on show.
  if (curPhrase >= 0 && curPhrase < n && !CloudOnScreen()) NextPhrase();
  // With no persons or no phrases the zone works as a plain trigger: each entry runs Action.
  if (n == 0) Action.Invoke();
}

void dialog::OnTriggerExit(engine::BoxCollider& other) {
  if (other.gameObject().name() != kPlayer) return;
  if (skipOnExit) {
    // Parks the index on the last phrase so that the next reset counts as the end. Leaving during
    // phrase 1 of 5 stores 1 and sets curPhrase to 4; the reset makes it 5 and switches the zone
    // off.
    bufForCurPhrase = curPhrase;
    curPhrase = PhraseCount() - 1;
  }
  if (!stopOnExit) return;
  // With stopOnExit off this is not reached, and the running timer lets the phrase play out.
  StartRoutine(ResetPhrase(0.0f));
  // A reset with time 0 does not run Action, so a skipped conversation runs it here.
  if (skipOnExit) Action.Invoke();
}

// ---- operations ----------------------------------------------------------------------------

// The zone stays as it is: a designer's list switches it on again to replay.
void dialog::ResetDialog() {
  curPhrase = 0;
}

// The phrase cut short counts as spoken: curPhrase moves on, and a player still in the zone gets
// the next one. With no cloud on screen nothing changes.
void dialog::StopPhrase() {
  StartRoutine(ResetPhrase(0.0f));
}

void dialog::DestroyObject() {
  EndConversation();
  world().Destroy(&gameObject());
}

void dialog::DestroyComponent() {
  EndConversation();
  world().Destroy(this);
}

// ---- phrases -------------------------------------------------------------------------------

void dialog::NextPhrase() {
  // Relies on OnTriggerEnter having checked curPhrase against PhraseCount; the lists are indexed
  // without another check.
  const auto i = static_cast<std::size_t>(curPhrase);
  GameManager* manager = GameManager::instance(world()).get();
  // A world without a GameManager speaks Russian, which is why the other branch may use manager
  // unchecked.
  const bool russian = !manager || manager->data.language == Language::RU;
  // Built in a buffer of the dialog's own, so that phrases after the first need no new memory.
  std::string& text = phraseText_;
  if (russian) {
    text = rusPhrases[i];
  } else {
    // Every other language starts from the English phrase, and all of them share the English voice
    // clips.
    Translator::Translate(world(), engPhrases[i], manager->data.language, text);
  }
  const engine::Asset<engine::AudioClip>& clip = russian ? rusSounds[i] : engSounds[i];

  // w ends up as the width of the cloud in characters. With maxStrLen 20, a phrase of 12 units
  // gives 12, while a longer one is wrapped and gives its longest line, which may exceed 20.
  std::int32_t w = maxStrLen;
  const std::int64_t length = Utf16Length(text);
  if (length > w) {
    WrapInPlace(text, w);
  } else {
    w = static_cast<std::int32_t>(length);
  }
  const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
  // The height comes to lines + 1 / lines, so the extra room shrinks as lines are added: 2 for one
  // line, 2.5 for two. Two lines with w = 20 give a cloud of 9 by 2.5.
  cloudSize = {kWidthPerChar * static_cast<float>(w) + kWidthRim,
               (1.0f / (lines * lines) + 1.0f) * lines};
  if (manager) {
    // A font size of 36 halves the cloud, keeping the text's fit the same as at the base size.
    cloudSize *= static_cast<float>(manager->data.fontSize) / kBaseFontSize;
    if (IsCjk(manager->data.language)) cloudSize *= glm::vec2(kCjkWidth, kCjkHeight);
  }

  GameObject* cloud = CreateCloud(cloudSize, manager ? manager->data.fontSize : kDefaultFontSize);
  curCloud = cloud->ref();
  GameObject* player = world().Find(kPlayer);
  if (!player) throw std::runtime_error("there is no \"Player\" to size the cloud by");
  // Uses the player's world scale, so clouds keep their proportion to the player in scenes of
  // another scale.
  cloud->transform().SetLocalScale(cloud->transform().localScale() *
                                   player->transform().lossyScale().y);
  // The cloud borrows the buffer and gives it back when the phrase has played out.
  std::swap(cloud->FindChild(kText)->GetComponent<engine::Text>()->text, text);

  GameObject& speaker = Speaker();
  // StopTalking later finds the speaker by this flag, so it has to be set for the voice to be cut
  // off with the phrase.
  if (auto* animator = speaker.GetComponent<engine::Animator>()) animator->SetFloat(kTalking, 1.0f);
  auto* voice = speaker.GetComponent<engine::AudioSource>();
  if (!voice) throw std::runtime_error(fmt::format("'{}' has no voice", speaker.Path()));
  // The clip's length decides how long the cloud stays up.
  StartRoutine(ResetPhrase(clip->length()));
  voice->clip = clip;
  voice->Play();
}

// phraseTime is both the delay and the sign of how the phrase ended. Above 0 it played out, and
// after the last phrase Action runs; 0 means it was cut short.
engine::Routine dialog::ResetPhrase(float phraseTime) {
  if (phraseTime != 0.0f) co_await engine::Seconds{phraseTime};
  // The phrase may have been ended by another call during the wait. Going on would advance
  // curPhrase twice for one phrase.
  if (!CloudOnScreen()) co_return;
  if (GameObject* text = curCloud.get()->FindChild(kText)) {
    std::swap(text->GetComponent<engine::Text>()->text, phraseText_);
  }
  // Has to come before the zone is switched on again: OnTriggerEnter starts nothing while a cloud
  // is on screen.
  world().Destroy(curCloud.get());
  StopTalking(true);
  ++curPhrase;
  // A zone that something else has switched off stays off, so the conversation does not start
  // again by itself.
  engine::BoxCollider& zone = Zone();
  // Off and on: a player still inside is reported as entering, which starts the next phrase.
  if (zone.enabled()) {
    zone.SetEnabled(false);
    zone.SetEnabled(true);
  }
  // The zone now stays off until something else enables it. Only a last phrase that played out
  // rewinds curPhrase; after one cut short it stays at the count, and entering starts nothing
  // until ResetDialog or the index stored on exit sets it back.
  if (curPhrase >= PhraseCount()) {
    zone.SetEnabled(false);
    if (phraseTime > 0.0f) {
      Action.Invoke();
      curPhrase = 0;
    }
  }
  // Drops the timer of a phrase that was cut short. If a 5 second phrase is stopped after 2
  // seconds, its timer would otherwise wake 3 seconds later and remove the next phrase's cloud.
  StopAllRoutines();
}

GameObject* dialog::CreateCloud(glm::vec2 size, int fontSize) {
  GameObject& speaker = Speaker();
  GameObject* original = dialogCloud.get();
  if (!original) throw std::runtime_error("the dialog has no cloud template");
  GameObject* cloud = world().Instantiate(*original, speaker.transform().position() + offset,
                                          original->transform().rotation());
  cloud->GetComponent<engine::SpriteRenderer>()->size = size;
  GameObject* canvas = cloud->FindChild(kCanvas);
  // size is in world units, while the rects are measured inside the scaled canvas. At scale 0.01 a
  // 9 by 2.5 cloud gets a canvas of 900 by 250 and a text area of 900 by 216.
  const float s = canvas->transform().localScale().x;
  canvas->GetComponent<engine::RectTransform>()->size = size / s;
  GameObject* text = cloud->FindChild(kText);
  text->GetComponent<engine::RectTransform>()->size = {size.x / s, size.y / s - kTextInset};
  text->GetComponent<engine::Text>()->fontSize = fontSize;
  std::int32_t& depth = slot(world());
  Follow* follow = cloud->GetComponent<Follow>();
  follow->player = speaker.ref();
  // The z of the dialog's own offset is replaced here. Slot 0 lies at -6.95, slot 3 at -6.98 and
  // slot 9 at -7.04, after which the count returns to slot 0.
  follow->offset = {offset.x, offset.y, kCloudDepth - kCloudDepthStep * static_cast<float>(depth)};
  depth = (depth + 1) % kSlots;
  return cloud;
}

// Greedy wrapping at the first space or line feed at or past maxChar characters of the line,
// counted in UTF-16 units; maxChar comes back as the longest line.
std::string dialog::ModString(const std::string& original, std::int32_t& maxChar) {
  // Wraps a copy, leaving the phrase untouched. A text shorter than maxChar leaves that value as
  // it was; narrowing it to the text is done in NextPhrase.
  std::string text = original;
  WrapInPlace(text, maxChar);
  return text;
}

// A space or line feed that ends a line becomes a line feed: one byte for one, so the text is
// wrapped where it stands. The text is read as if one more space followed it.
void dialog::WrapInPlace(std::string& text, std::int32_t& maxChar) {
  Utf16Length(text);  // refuses what is not UTF-8
  const std::int64_t m = maxChar;
  std::int64_t begin = 0;
  std::int64_t overrun = 0;
  std::int64_t at = 0;  // in UTF-16 units
  auto it = text.begin();
  while (true) {
    const bool end = it == text.end();
    // Decoding moves the iterator on, so the character's own place is kept for overwriting it.
    const auto here = it;
    const std::uint32_t c = end ? u' ' : utf8::unchecked::next(it);
    // With a limit of 5, "one two three" passes the space at 3, breaks at 7 with an overrun of 2
    // and ends at 13, giving "one two" and "three" and a maxChar of 7. A line feed met before the
    // limit stays in the text but does not restart the count.
    if ((c == u' ' || c == u'\n') && at >= begin + m) {
      if (!end) *here = '\n';
      overrun = std::max(overrun, at - begin - m);
      begin = at + 1;
    }
    // The imagined space at the end has let the last line's overrun count too.
    if (end) break;
    at += c > 0xFFFF ? 2 : 1;
  }
  // Words are never split: a single word of 30 units at a limit of 20 stays whole and gives 30.
  maxChar = static_cast<std::int32_t>(m + overrun);
}

// ---- steps ---------------------------------------------------------------------------------

void dialog::PrepareVoice(GameObject& person) {
  // Components already present are reused, so a person who appears in several dialogs does not get
  // a second AudioSource or ControlSpatial.
  auto* source = person.GetComponent<engine::AudioSource>();
  if (!source) source = person.AddComponent<engine::AudioSource>();
  if (!mixer) throw std::runtime_error("the dialog has no mixer");
  const auto groups = mixer->FindMatchingGroups(kVoiceGroup);
  if (groups.empty()) {
    throw std::runtime_error(
        fmt::format("the mixer '{}' has no group matching \"{}\"", mixer.name, kVoiceGroup));
  }
  source->SetOutputGroup(groups.front());
  // The voice may sound only when NextPhrase has given it a clip.
  source->playOnAwake = false;
  auto* spatial = person.GetComponent<ControlSpatial>();
  if (!spatial) spatial = person.AddComponent<ControlSpatial>();
  spatial->minDistanse = kVoiceMinDistance;
  spatial->maxDistanse = kVoiceMaxDistance;
}

// Ends the phrase on show before the dialog goes. The reset does nothing without a cloud on
// screen, so the talking flags and the cloud are also cleared here directly.
void dialog::EndConversation() {
  StopAllRoutines();
  StartRoutine(ResetPhrase(0.0f));
  StopTalking(false);
  if (curCloud) world().Destroy(curCloud.get());
}

// Works through the talking flag, so only a person who is speaking is touched. One without an
// Animator is passed over, voice included.
void dialog::StopTalking(bool stopVoices) {
  for (const auto& person : persons) {
    engine::Animator* animator = TalkingAnimator(person);
    if (!animator) continue;
    animator->SetFloat(kTalking, 0.0f);
    if (!stopVoices) continue;
    if (auto* voice = person->GetComponent<engine::AudioSource>()) voice->Stop();
  }
}

std::int32_t dialog::PhraseCount() const {
  return persons.empty() ? 0 : static_cast<std::int32_t>(rusPhrases.size());
}

// A cloud that is being destroyed is gone already.
bool dialog::CloudOnScreen() const {
  return curCloud && !curCloud->destroyPending();
}

GameObject& dialog::Speaker() const {
  // Persons take turns in list order: with two of them, phrases 0, 2 and 4 go to person 0. The
  // list must not be empty here; PhraseCount gives 0 in that case, so NextPhrase is not reached.
  const std::size_t i = static_cast<std::size_t>(curPhrase) % persons.size();
  GameObject* speaker = persons[i].get();
  if (!speaker) throw std::runtime_error(fmt::format("person {} of the dialog is gone", i));
  return *speaker;
}

engine::BoxCollider& dialog::Zone() const {
  auto* zone = GetComponent<engine::BoxCollider>();
  if (!zone) throw std::runtime_error("the dialog's object has no BoxCollider");
  return *zone;
}

}  // namespace game
