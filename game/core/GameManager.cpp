/*
 * Takes the save record from disk at start-up, holds it in data while scenes come and go, and
 * writes it back through SaveData. Loading a scene first clears the counters of the level being
 * played; Complete turns those counters into a score and merges them into the best results of that
 * level, while GameOver halts the level without touching the record. Neither ending writes the
 * file: that happens on pause, on quit, when another manager takes over, after a migration or when
 * SaveData is called by name. Delayed work runs as routines on this component, each of which
 * checks that its target still exists after the wait.
 */
#include "game/core/GameManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>

#include "engine/anim/CurveField.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Text.h"
#include "game/audio/AudioSystem.h"
#include "game/camera/PostProcessingAnimation.h"
#include "game/characters/NPCController.h"
#include "game/core/Saturating.h"
#include "game/dialogue/dialog.h"
#include "game/player/PlayerController.h"
#include "game/player/Toilet.h"
#include "game/ui/PauseMenu.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::Seconds;

namespace {

// Indexed by the integer value of Language, so the order must follow the enum: ZH_TW is 6 and
// finds "zh-TW". A shorter list would still compile and leave null pointers at the end.
constexpr std::array<const char*, kLanguageCount> kLocales = {
    "en", "ru", "it", "es", "fr", "de", "zh-TW", "zh-CN",
    "pt", "ja", "ko", "pl", "nl", "sv", "tr",    "cs"};

// The step must not be negative, since % would then give a negative value. Going back is therefore
// a step of modulo - 1: from EN, (0 + 15) % 16 is 15, which is CS.
Language Cycle(Language lang, int step, int modulo) {
  return static_cast<Language>((static_cast<int>(lang) + step) % modulo);
}

}  // namespace

void GameManager::Register() {
  // Static functions, and SaveData with its result dropped, go through lambdas that take the
  // manager and a value.
  engine::Registry::Get()
      .Register<GameManager>("GameManager")
      .Field("firstLogo", &GameManager::firstLogo)
      .Field("message", &GameManager::message)
      .Field("firstLaunch", &GameManager::firstLaunch)
      .Field("path", &GameManager::path)
      .Field("mixer", &GameManager::mixer)
      .Field("soundsCurve", &GameManager::soundsCurve)
      .Field("secretKey", &GameManager::secretKey)
      .Op("LoadSceneLatency", &GameManager::LoadSceneLatency)
      .Op("LoadScene", &GameManager::LoadScene)
      .Op("ChangeLang", &GameManager::ChangeLang)
      .Op("NextLang", &GameManager::NextLang)
      .Op("PrevLang", &GameManager::PrevLang)
      .Op("SetMixerSnapshot", &GameManager::SetMixerSnapshot)
      .Op("SaveData", engine::ArgKind::None,
          [](GameManager& gm, const engine::Value&) { gm.SaveData(); })
      .Op("CheckData", &GameManager::CheckData)
      .Op("UnlockAchievement", engine::ArgKind::Text,
          [](GameManager&, const engine::Value& v) { UnlockAchievement(v.AsString()); })
      .Op("UnlockAchievementInstance", &GameManager::UnlockAchievementInstance)
      .Op("AddBird", engine::ArgKind::None,
          [](GameManager& gm, const engine::Value&) { AddBird(gm.world()); })
      .Op("AddStep", engine::ArgKind::None,
          [](GameManager& gm, const engine::Value&) { AddStep(gm.world()); })
      .Op("AddSkill", engine::ArgKind::None,
          [](GameManager& gm, const engine::Value&) { AddSkill(gm.world()); })
      .Op("GameOver", &GameManager::GameOver)
      .Op("Complete", &GameManager::Complete);
}

// Returned by reference because Start assigns through it. It is empty until a manager has started,
// so callers must test it or use Get.
Ref<GameManager>& GameManager::instance(engine::World& world) {
  return world.Slot<Ref<GameManager>>();
}

GameManager& GameManager::Get(engine::World& world) {
  GameManager* gm = instance(world).get();
  if (!gm) throw std::runtime_error("there is no game manager");
  return *gm;
}

// ---- start-up and quit -------------------------------------------------------------------

void GameManager::Start() {
  // A scene that holds a manager of its own (the menu, when the player comes back to it) makes
  // a newcomer that reads the save file: the one it takes over from saves first, so the newcomer
  // reads the current record and no result is lost.
  Ref<GameManager>& current = instance(world());
  if (current && current.get() != this) current->SaveData();
  current = ref<GameManager>();
  world().DontDestroyOnLoad(gameObject());
  StartUpLoad();
}

void GameManager::OnApplicationQuit() {
  SaveData();
}

// Phones end apps in the background without a quit: the results would be lost otherwise.
void GameManager::OnApplicationPause(bool paused) {
  if (paused) SaveData();
}

// Ends in one of three states: a legacy record held in data, a record read from the save file, or
// a first launch with the defaults.
void GameManager::StartUpLoad() {
  // The legacy file holds the same text unscrambled, which a key of 0 leaves as it is.
  SaveFile legacy(world().folders().PersistentPath("Save.poop"), 0, "unreadable");
  path = world().folders().PersistentPath("savedata.poop").string();
  saveFile_ = SaveFile(path, secretKey, "damaged");

  // Comes after saveFile_ is set: the migration saves at once, and SaveData refuses to write while
  // the file has no path.
  if (legacy.Exists()) MigrateLegacy(legacy);

  // Still set when the migrated record could not be saved or the legacy file could not be removed.
  // After a full migration it is empty, and the next branch reads back the file just written.
  if (unsavedLegacy_) {
    // The record is the legacy's; the file at path, if any, is older and would replace it.
    firstLaunch = false;
    if (firstLogo) firstLogo->SetActive(true);
  } else if (saveFile_.Exists()) {
    firstLaunch = false;
    if (!ReadSaveFile()) return;
    if (firstLogo) firstLogo->SetActive(true);
  } else {
    firstLaunch = true;
    data.language = Language::EN;
    if (message) message->SetActive(true);
  }
  CheckData();
}

// The fields of a default record are handed to Read to be filled, and data is replaced only when
// that succeeds.
void GameManager::MigrateLegacy(SaveFile& legacy) {
  std::vector<engine::RecordField> fields = Data{}.ToRecord();
  if (!legacy.Read(fields, world().log())) {
    world().log().Write(fmt::format("legacy save {}: migration skipped", legacy.file().string()));
    // Once its bytes are safe beside it, the legacy file goes, so it is not copied every start.
    if (legacy.keptAside()) legacy.Remove(world().log());
    return;
  }
  data = Data{};
  data.FromRecord(fields);
  // Set before the save, because SaveData removes the legacy file and clears this mark once the
  // write has succeeded.
  unsavedLegacy_ = legacy;
  SaveData();
}

// Builds the record in a local first, so a failed read leaves data as it was.
bool GameManager::ReadSaveFile() {
  std::vector<engine::RecordField> fields = Data{}.ToRecord();
  if (!saveFile_.Read(fields, world().log())) return false;
  Data loaded;
  loaded.FromRecord(fields);
  data = loaded;
  return true;
}

// Each failure returns before the legacy file is touched, so a failed save never costs the old
// record. If only the removal fails, the save still counts as done and the next one tries the
// removal again.
bool GameManager::SaveData() {
  // Before the start-up load there is no save file to write.
  if (saveFile_.file().empty()) return false;
  std::string error;
  if (!world().folders().EnsurePersistent(&error)) {
    world().log().Write(fmt::format("could not save {}: {}", path, error));
    return false;
  }
  if (!saveFile_.Write(data.ToRecord(), world().log())) return false;
  // The legacy file goes only once a save that carries its record is in place.
  if (unsavedLegacy_ && unsavedLegacy_->Remove(world().log())) unsavedLegacy_.reset();
  return true;
}

// ---- settings ----------------------------------------------------------------------------

void GameManager::ApplyVolume(std::int32_t& step, const char* parameter) {
  step = std::clamp(step, 0, 10);
  if (!mixer) throw std::runtime_error("the game manager has no mixer");
  const float t = std::clamp(soundsCurve.Evaluate(static_cast<float>(step) / 10.0f), 0.0f, 1.0f);
  mixer->SetFloat(parameter, -50.0f + 50.0f * t);
}

// Brings the settings into range and passes the volumes to the mixer, so a changed volume in data
// is heard only after this runs. A font size of 80 becomes 75.
void GameManager::CheckData() {
  ApplyVolume(data.volSFX, "SFX");
  ApplyVolume(data.volMusic, "Music");
  ApplyVolume(data.volVoice, "Voice");
  data.fontSize = std::clamp(data.fontSize, 50, 75);
}

// A value outside the enum gives an empty string instead of reading past the table.
std::string GameManager::GetLocale(Language lang) {
  const int i = static_cast<int>(lang);
  return i >= 0 && i < kLanguageCount ? kLocales[static_cast<std::size_t>(i)] : "";
}

// Switches between EN and RU only. Any other language lands on one of the two by its parity: DE is
// 5, and 6 % 2 gives EN.
void GameManager::ChangeLang() {
  data.language = Cycle(data.language, 1, 2);
}
void GameManager::NextLang() {
  data.language = Cycle(data.language, 1, kLanguageCount);
}
void GameManager::PrevLang() {
  data.language = Cycle(data.language, kLanguageCount - 1, kLanguageCount);
}

void GameManager::SetMixerSnapshot(std::string name) {
  if (!mixer) throw std::runtime_error("the game manager has no mixer");
  if (!mixer->TransitionTo(name, 1.5f)) {
    throw std::runtime_error("the mixer has no snapshot '" + name + "'");
  }
}

// ---- scenes and delayed calls ------------------------------------------------------------

void GameManager::ResetVariable() {
  data.curTime = 0;
  data.greatSkill = 0;
  data.goodSkill = 0;
  data.totalSkill = 0;
  data.preToiletSummaryTime = 0;
  data.curScore = 0;
  data.curGoals.fill(false);
}

void GameManager::LoadSceneLatency(std::string name) {
  ResetVariable();
  StartRoutine(loool(std::move(name)));
}

void GameManager::LoadScene(std::string name) {
  ResetVariable();
  world().LoadScene(std::move(name));
}

// "_current" stands for the active scene and is resolved after the wait; LoadScene passes it on
// unchanged. The name is taken by value because the routine outlives the call that started it.
Routine GameManager::loool(std::string name) {
  co_await Seconds{1.0f};
  world().LoadScene(name == "_current" ? world().activeSceneName() : name);
}

void GameManager::Invoke(FloatFunc f, float value, float time) {
  StartRoutine(StartFloat(std::move(f), value, time));
}

void GameManager::Invoke(BoolFunc f, bool value, float time) {
  StartRoutine(StartBool(std::move(f), value, time));
}

// The target is tested after the wait, since it may be destroyed meanwhile. An empty call is
// skipped because invoking an empty std::function throws.
Routine GameManager::StartFloat(FloatFunc f, float value, float time) {
  co_await Seconds{time};
  if (f.target && f.call) f.call(value);
}

Routine GameManager::StartBool(BoolFunc f, bool value, float time) {
  co_await Seconds{time};
  if (f.target && f.call) f.call(value);
}

// The pointer becomes a Ref before the wait, so an object destroyed earlier by other means is not
// touched again. A null object is accepted and leads to nothing.
void GameManager::DestroyHelper(GameObject* obj, float time) {
  StartRoutine(DestroyLater(obj ? obj->ref() : Ref<GameObject>(), time));
}

Routine GameManager::DestroyLater(Ref<GameObject> obj, float time) {
  co_await Seconds{time};
  if (obj) world().Destroy(obj.get());
}

// ---- level end and scoring ---------------------------------------------------------------

namespace {

constexpr const char* kPlayer = "Player";
constexpr const char* kMainCamera = "Main Camera";
constexpr const char* kCurtain = "Curtain";

GameObject& Require(GameObject* object, std::string_view name) {
  if (!object) throw std::runtime_error(fmt::format("the scene has no object \"{}\"", name));
  return *object;
}

PauseMenu& RequireMenu(engine::World& world) {
  PauseMenu* menu = world.FindObjectOfType<PauseMenu>();
  if (!menu) throw std::runtime_error("the scene has no PauseMenu");
  return *menu;
}

// Points into the Data given to LevelOf, so writing through it changes the save record directly.
// It must not outlive that Data.
struct LevelRecord {
  float* time;
  ReflectableClass::Goals* goals;
  std::int32_t* score;
};

// Scenes other than the three levels give nullopt, and SaveResults then scores the run without
// storing a best result.
std::optional<LevelRecord> LevelOf(GameManager::Data& d, const std::string& scene) {
  if (scene == "Level1") return LevelRecord{&d.firstTime, &d.firstGoals, &d.firstScore};
  if (scene == "Level2") return LevelRecord{&d.secondTime, &d.secondGoals, &d.secondScore};
  if (scene == "Level3") return LevelRecord{&d.thirdTime, &d.thirdGoals, &d.thirdScore};
  return std::nullopt;
}

}  // namespace

void GameManager::GameOver() {
  // Comes before the losing sound is played, which it would otherwise cut off.
  world().Service<engine::Audio>().StopAll();
  for (Toilet* toilet : world().FindObjectsOfType<Toilet>()) toilet->StopAllRoutines();
  for (dialog* conversation : world().FindObjectsOfType<dialog>()) {
    auto* zone = conversation->GetComponent<engine::BoxCollider>();
    if (!zone) throw std::runtime_error("a dialog has no BoxCollider for its zone");
    zone->SetEnabled(false);
    conversation->StopPhrase();
  }
  AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::LevelLost);
  GameObject& player = Require(world().Find(kPlayer), kPlayer);
  for (GameObject* enemy : world().FindAllWithTag("enemy")) {
    // Objects tagged "enemy" without an NPCController are passed over; the player and the camera,
    // by contrast, must have their components.
    if (auto* character = enemy->GetComponent<NPCController>()) character->GameOver(&player);
  }
  PlayerController* controller = player.GetComponent<PlayerController>();
  if (!controller) throw std::runtime_error("\"Player\" has no PlayerController");
  controller->GameOver();
  GameObject& camera = Require(world().Find(kMainCamera), kMainCamera);
  auto* effects = camera.GetComponent<PostProcessingAnimation>();
  if (!effects) throw std::runtime_error("\"Main Camera\" has no PostProcessingAnimation");
  effects->GameOver();
  // The bar may be absent when the level is lost, so not finding it is no error.
  if (GameObject* bar = world().Find("Прогресс_туалета(Clone)")) world().Destroy(bar);
  PauseMenu& menu = RequireMenu(world());
  menu.SetClockColor(glm::vec4(0.0f));
  menu.state = PauseMenu::FlowState::GameOver;
}

void GameManager::Complete() {
  AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::LevelCompleted);
  // Runs SaveResults once per level: a second call would correct the time and divide the toilet
  // sum again.
  data.curScore = SaveResults();
  GameObject& camera = Require(world().Find(kMainCamera), kMainCamera);
  Require(camera.FindChild(kCurtain), "Main Camera/Curtain").SetActive(true);
  PauseMenu& menu = RequireMenu(world());
  menu.SetClockColor(glm::vec4(0.0f));
  menu.state = PauseMenu::FlowState::Complete;
  GameObject* coefficient = menu.gameObject().FindChild(PauseMenu::kCoefficient);
  engine::Text* text = coefficient ? coefficient->GetComponent<engine::Text>() : nullptr;
  if (!text) {
    throw std::runtime_error(
        fmt::format("the PauseMenu has no text \"{}\"", PauseMenu::kCoefficient));
  }
  // Shown as a percentage: a coefficient of 0.75 reads "75".
  text->text = std::to_string(SaturatingInt(CalculateCoef() * 100.0f));
}

// Uses the same name constants as GameOver and Complete, so the check and the lookups cannot drift
// apart.
void GameManager::LevelNeeds(engine::SceneNeeds& needs) {
  needs.Object(kPlayer);
  if (const GameObject* camera = needs.Object(kMainCamera)) needs.Child(*camera, kCurtain);
}

// A great skillcheck counts whole, a good one half and the rest nothing: 2 great and 2 good out of
// 4 give (1 + 2) / 4 = 0.75. Without skillchecks it is 1, which also avoids dividing by zero.
float GameManager::CalculateCoef() const {
  if (data.totalSkill == 0) return 1.0f;
  return (0.5f * static_cast<float>(data.goodSkill) + static_cast<float>(data.greatSkill)) /
         static_cast<float>(data.totalSkill);
}

// The correction adds 5 s for a great skillcheck, nothing for a good one and takes 10 s off for
// any other: 3 great and 1 good out of 5 give 45 + 10 - 50 = 5.
std::int32_t GameManager::SaveResults() {
  // In 64 bits, so counters at their limit cannot wrap.
  const std::int64_t correction =
      15LL * data.greatSkill + 10LL * data.goodSkill - 10LL * data.totalSkill;
  // A skillcheck still on screen at the end counts in totalSkill without having cost the
  // countdown anything: its 10 s must not take the time below 0.
  data.curTime = std::max(data.curTime + static_cast<float>(correction), 0.0f);
  const std::optional<LevelRecord> level = LevelOf(data, world().activeSceneName());
  int n = 0;
  if (level) {
    // A stored time of 0 means the level has none yet, so the first result is taken whatever it
    // is.
    if (data.curTime < *level->time || *level->time == 0.0f) *level->time = data.curTime;
    // Goals once reached stay reached in the level's record, but n counts only those of this run,
    // as the average below needs.
    for (std::size_t i = 0; i < data.curGoals.size(); ++i) {
      (*level->goals)[i] = (*level->goals)[i] || data.curGoals[i];
      n += data.curGoals[i] ? 1 : 0;
    }
  }
  // Without a goal (or outside the three levels) there is no average: the sum stays as it is.
  if (n > 0) data.preToiletSummaryTime = data.preToiletSummaryTime / static_cast<float>(n);
  const float c = CalculateCoef();
  // With a time of 100, an average of 3.5 and a coefficient of 0.75 this gives 50 * 4 * 1.75 * 50
  // = 17500. Adding 1 to the coefficient keeps a run with every skillcheck missed from scoring 0
  // for that alone.
  float score = 150.0f - data.curTime;
  score = score * (7.5f - data.preToiletSummaryTime);
  score = score * (c + 1.0f);
  score = score * 50.0f;
  const std::int32_t result = SaturatingInt(score);
  // The best score only rises, while the returned value is this run's own, even when lower.
  if (level && *level->score < result) *level->score = result;
  return result;
}

// ---- achievements ------------------------------------------------------------------------

void GameManager::UnlockAchievement(const std::string&) {}
void GameManager::UnlockAchievementInstance(const std::string&) {}

// Stops counting at 10, as AddSkill does; AddStep stops at 1000. All three throw through Get when
// the world has no manager.
void GameManager::AddBird(engine::World& world) {
  if (Data& d = Get(world).data; d.birdAch <= 9) ++d.birdAch;
}

void GameManager::AddStep(engine::World& world) {
  if (Data& d = Get(world).data; d.stepAch <= 999) ++d.stepAch;
}

void GameManager::AddSkill(engine::World& world) {
  if (Data& d = Get(world).data; d.skillAch <= 9) ++d.skillAch;
}

}  // namespace game
