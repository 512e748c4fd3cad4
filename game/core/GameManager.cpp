#include "game/core/GameManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/anim/CurveField.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/io/TextFile.h"
#include "engine/io/Utf16.h"
#include "engine/render/Text.h"
#include "game/audio/AudioSystem.h"
#include "game/camera/PostProcessingAnimation.h"
#include "game/player/PlayerController.h"
#include "game/player/Toilet.h"
#include "game/ui/PauseMenu.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::Seconds;

namespace {

constexpr std::array<const char*, kLanguageCount> kLocales = {
    "en", "ru", "it", "es", "fr", "de", "zh-TW", "zh-CN",
    "pt", "ja", "ko", "pl", "nl", "sv", "tr",    "cs"};

Language Cycle(Language lang, int step, int modulo) {
  return static_cast<Language>((static_cast<int>(lang) + step) % modulo);
}

}  // namespace

void GameManager::Register() {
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
      .Op("SaveData", &GameManager::SaveData)
      .Op("CheckData", &GameManager::CheckData)
      .Op("UnlockAchievement", engine::ArgKind::Text,
          [](GameManager&, const engine::Value& v) { UnlockAchievement(v.AsString()); })
      .Op("UnlockAchievementInstance", &GameManager::UnlockAchievementInstance)
      .Op("AddBird", engine::ArgKind::None, [](GameManager&, const engine::Value&) { AddBird(); })
      .Op("AddStep", engine::ArgKind::None, [](GameManager&, const engine::Value&) { AddStep(); })
      .Op("AddSkill", engine::ArgKind::None, [](GameManager&, const engine::Value&) { AddSkill(); })
      .Op("GameOver", &GameManager::GameOver)
      .Op("Complete", &GameManager::Complete);
}

// ---- start-up and quit -------------------------------------------------------------------

void GameManager::Start() {
  // A scene that holds a manager of its own (the menu, when the player comes back to it) makes
  // a newcomer that reads the save file: the one it takes over from saves first, so the newcomer
  // reads the current record and no result is lost.
  if (instance && instance.get() != this) instance->SaveData();
  instance = ref<GameManager>();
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

void GameManager::StartUpLoad() {
  const std::string legacyPath = world().folders().PersistentPath("Save.poop").string();
  path = world().folders().PersistentPath("savedata.poop").string();

  if (engine::TextFile::Exists(legacyPath)) MigrateLegacy(legacyPath);

  if (engine::TextFile::Exists(path)) {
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

bool GameManager::MigrateLegacy(const std::string& legacyPath) {
  std::string error;
  auto text = engine::TextFile::ReadAll(legacyPath, &error);
  std::vector<engine::RecordField> fields = Data{}.ToRecord();
  if (text) {
    if (auto read = engine::ReadRecordJson(*text, fields); !read.ok) error = read.error;
  }
  if (!error.empty()) {
    world().log().Write(
        fmt::format("legacy save {} cannot be read ({}); migration skipped", legacyPath, error));
    // Once its bytes are safe beside it, the legacy file goes, so it is not copied every start.
    if (KeepAside(legacyPath, "unreadable")) engine::TextFile::Remove(legacyPath, nullptr);
    return false;
  }
  data = Data{};
  data.FromRecord(fields);
  SaveData();
  // The old file goes only once the new one is safely in place.
  if (!engine::TextFile::Exists(path)) return false;
  if (!engine::TextFile::Remove(legacyPath, &error)) {
    world().log().Write(fmt::format("cannot delete the legacy save {}: {}", legacyPath, error));
  }
  return true;
}

bool GameManager::ReadSaveFile() {
  std::string error;
  std::vector<engine::RecordField> fields = Data{}.ToRecord();
  if (auto text = engine::TextFile::ReadAll(path, &error)) {
    if (auto units = engine::ToUtf16(*text, &error)) {
      if (auto json = engine::ToUtf8(EncodeDecrypt(*units, secretKey), &error)) {
        if (auto read = engine::ReadRecordJson(*json, fields); !read.ok) error = read.error;
      }
    }
  }
  if (!error.empty()) {
    world().log().Write(fmt::format("save file {} cannot be read: {}", path, error));
    KeepAside(path, "damaged");
    return false;
  }
  Data loaded;
  loaded.FromRecord(fields);
  data = loaded;
  return true;
}

// The bytes of a file that cannot be read are kept beside it before anything overwrites it.
bool GameManager::KeepAside(const std::string& file, std::string_view why) {
  std::filesystem::path written;
  std::string error;
  if (!engine::TextFile::CopyAside(file, why, &written, &error)) {
    world().log().Write(fmt::format("could not keep the bytes of {}: {}", file, error));
    return false;
  }
  world().log().Write(fmt::format("kept the bytes of {} in {}", file, written.string()));
  return true;
}

void GameManager::SaveData() {
  std::string error;
  if (!world().folders().Ensure(&error)) {
    world().log().Write(fmt::format("could not save {}: {}", path, error));
    return;
  }
  auto units = engine::ToUtf16(engine::WriteRecordJson(data.ToRecord()), &error);
  std::optional<std::string> text;
  if (units) text = engine::ToUtf8(EncodeDecrypt(*units, secretKey), &error);
  if (!text || !engine::TextFile::WriteAtomic(path, *text, &error)) {
    world().log().Write(fmt::format("could not save {}: {}", path, error));
  }
}

std::u16string GameManager::EncodeDecrypt(std::u16string_view text, std::uint16_t key) {
  std::u16string out(text);
  for (char16_t& unit : out) unit = static_cast<char16_t>(unit ^ key);
  return out;
}

// ---- settings ----------------------------------------------------------------------------

void GameManager::ApplyVolume(std::int32_t& step, const char* parameter) {
  step = std::clamp(step, 0, 10);
  if (!mixer) throw std::runtime_error("the game manager has no mixer");
  const float t = std::clamp(soundsCurve.Evaluate(static_cast<float>(step) / 10.0f), 0.0f, 1.0f);
  mixer->SetFloat(parameter, -50.0f + 50.0f * t);
}

void GameManager::CheckData() {
  ApplyVolume(data.volSFX, "SFX");
  ApplyVolume(data.volMusic, "Music");
  ApplyVolume(data.volVoice, "Voice");
  data.fontSize = std::clamp(data.fontSize, 50, 75);
}

std::string GameManager::GetLocale(Language lang) {
  const int i = static_cast<int>(lang);
  return i >= 0 && i < kLanguageCount ? kLocales[static_cast<std::size_t>(i)] : "";
}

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

Routine GameManager::StartFloat(FloatFunc f, float value, float time) {
  co_await Seconds{time};
  if (f.target && f.call) f.call(value);
}

Routine GameManager::StartBool(BoolFunc f, bool value, float time) {
  co_await Seconds{time};
  if (f.target && f.call) f.call(value);
}

void GameManager::DestroyHelper(GameObject* obj, float time) {
  StartRoutine(DestroyLater(obj ? obj->ref() : Ref<GameObject>(), time));
}

Routine GameManager::DestroyLater(Ref<GameObject> obj, float time) {
  co_await Seconds{time};
  if (obj) world().Destroy(obj.get());
}

// ---- level end and scoring ---------------------------------------------------------------

namespace {

GameObject& Require(GameObject* object, std::string_view name) {
  if (!object) throw std::runtime_error(fmt::format("the scene has no object \"{}\"", name));
  return *object;
}

PauseMenu& RequireMenu(engine::World& world) {
  PauseMenu* menu = world.FindObjectOfType<PauseMenu>();
  if (!menu) throw std::runtime_error("the scene has no PauseMenu");
  return *menu;
}

// Scores can run far outside the integer range in odd runs; they stop at its ends.
std::int32_t SaturatingInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

struct LevelRecord {
  float* time;
  ReflectableClass::Goals* goals;
  std::int32_t* score;
};

std::optional<LevelRecord> LevelOf(GameManager::Data& d, const std::string& scene) {
  if (scene == "Level1") return LevelRecord{&d.firstTime, &d.firstGoals, &d.firstScore};
  if (scene == "Level2") return LevelRecord{&d.secondTime, &d.secondGoals, &d.secondScore};
  if (scene == "Level3") return LevelRecord{&d.thirdTime, &d.thirdGoals, &d.thirdScore};
  return std::nullopt;
}

}  // namespace

void GameManager::GameOver() {
  world().Service<engine::Audio>().StopAll();
  for (Toilet* toilet : world().FindObjectsOfType<Toilet>()) toilet->StopAllRoutines();
  AudioSystem::Get().PlaySound(4);
  GameObject& player = Require(world().Find("Player"), "Player");
  PlayerController* controller = player.GetComponent<PlayerController>();
  if (!controller) throw std::runtime_error("\"Player\" has no PlayerController");
  controller->GameOver();
  GameObject& camera = Require(world().Find("Main Camera"), "Main Camera");
  auto* effects = camera.GetComponent<PostProcessingAnimation>();
  if (!effects) throw std::runtime_error("\"Main Camera\" has no PostProcessingAnimation");
  effects->GameOver();
  if (GameObject* bar = world().Find("Прогресс_туалета(Clone)")) world().Destroy(bar);
  PauseMenu& menu = RequireMenu(world());
  menu.SetClockColor(glm::vec4(0.0f));
  menu.state = PauseMenu::FlowState::GameOver;
}

void GameManager::Complete() {
  AudioSystem::Get().PlaySound(5);
  data.curScore = SaveResults();
  GameObject& camera = Require(world().Find("Main Camera"), "Main Camera");
  Require(camera.FindChild("Curtain"), "Main Camera/Curtain").SetActive(true);
  PauseMenu& menu = RequireMenu(world());
  menu.SetClockColor(glm::vec4(0.0f));
  menu.state = PauseMenu::FlowState::Complete;
  GameObject* coefficient = menu.gameObject().FindChild("Stats/Coefficient");
  engine::Text* text = coefficient ? coefficient->GetComponent<engine::Text>() : nullptr;
  if (!text) throw std::runtime_error("the PauseMenu has no text \"Stats/Coefficient\"");
  text->text = std::to_string(static_cast<int>(CalculateCoef() * 100.0f));
}

float GameManager::CalculateCoef() const {
  if (data.totalSkill == 0) return 1.0f;
  return (0.5f * static_cast<float>(data.goodSkill) + static_cast<float>(data.greatSkill)) /
         static_cast<float>(data.totalSkill);
}

std::int32_t GameManager::SaveResults() {
  data.curTime +=
      static_cast<float>(15 * data.greatSkill + 10 * data.goodSkill - 10 * data.totalSkill);
  const std::optional<LevelRecord> level = LevelOf(data, world().activeSceneName());
  int n = 0;
  if (level) {
    if (data.curTime < *level->time || *level->time == 0.0f) *level->time = data.curTime;
    for (std::size_t i = 0; i < data.curGoals.size(); ++i) {
      (*level->goals)[i] = (*level->goals)[i] || data.curGoals[i];
      n += data.curGoals[i] ? 1 : 0;
    }
  }
  // Without a goal (or outside the three levels) there is no average: the sum stays as it is.
  if (n > 0) data.preToiletSummaryTime = data.preToiletSummaryTime / static_cast<float>(n);
  const float c = CalculateCoef();
  float score = 150.0f - data.curTime;
  score = score * (7.5f - data.preToiletSummaryTime);
  score = score * (c + 1.0f);
  score = score * 50.0f;
  const std::int32_t result = SaturatingInt(score);
  if (level && *level->score < result) *level->score = result;
  return result;
}

// ---- achievements ------------------------------------------------------------------------

GameManager::Data& GameManager::InstanceData() {
  if (!instance) throw std::runtime_error("there is no game manager");
  return instance->data;
}

void GameManager::UnlockAchievement(const std::string&) {}
void GameManager::UnlockAchievementInstance(const std::string&) {}

void GameManager::AddBird() {
  if (Data& d = InstanceData(); d.birdAch <= 9) ++d.birdAch;
}

void GameManager::AddStep() {
  if (Data& d = InstanceData(); d.stepAch <= 999) ++d.stepAch;
}

void GameManager::AddSkill() {
  if (Data& d = InstanceData(); d.skillAch <= 9) ++d.skillAch;
}

}  // namespace game
