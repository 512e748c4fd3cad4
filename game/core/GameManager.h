#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/io/RecordJson.h"
#include "game/core/Language.h"
#include "game/core/ReflectableClass.h"
#include "game/core/SaveFile.h"

namespace engine {
class AudioMixer;
}

namespace game {

// Lives for the whole run: owns the save record, loads scenes, cycles the language, runs
// delayed calls and keeps the achievement counters.
class GameManager : public engine::Component {
 public:
  using Language = game::Language;

  // The one persisted record: settings, results per level, the level being played and the
  // achievement counters. The declared order is the order of the keys in the save file.
  struct Data : ReflectableClass {
    Language language = Language::EN;
    std::int32_t volSFX = 5;
    std::int32_t volMusic = 5;
    std::int32_t volVoice = 5;
    float firstTime = 0;
    float secondTime = 0;
    float thirdTime = 0;
    float curTime = 0;
    float preToiletSummaryTime = 0;
    std::int32_t totalSkill = 0;
    std::int32_t greatSkill = 0;
    std::int32_t goodSkill = 0;
    Goals firstGoals{};
    Goals secondGoals{};
    Goals thirdGoals{};
    Goals curGoals{};
    bool firstKey = false;
    bool secondKey = false;
    bool thirdKey = false;
    std::int32_t fontSize = 72;
    std::int32_t birdAch = 0;
    std::int32_t skillAch = 0;
    std::int32_t stepAch = 0;
    std::int32_t firstScore = 0;
    std::int32_t secondScore = 0;
    std::int32_t thirdScore = 0;
    std::int32_t curScore = 0;

    std::vector<engine::RecordField> ToRecord() const;
    // Takes the fields of a record read from a file; values that would later index out of
    // range are brought into range here.
    void FromRecord(const std::vector<engine::RecordField>& fields);

   protected:
    std::vector<std::pair<const char*, Member>> Members() override;
  };

  // An operation bound to an object, taking one float or one bool. Skipped when the object is
  // gone by the time it is due.
  struct FloatFunc {
    engine::Ref<engine::Component> target;
    std::function<void(float)> call;
  };
  struct BoolFunc {
    engine::Ref<engine::Component> target;
    std::function<void(bool)> call;
  };

  // The world's game manager: the last one to start in it.
  static engine::Ref<GameManager>& instance(engine::World& world);
  // The same, or an error when the world has none.
  static GameManager& Get(engine::World& world);

  engine::Ref<engine::GameObject> firstLogo;
  engine::Ref<engine::GameObject> message;
  bool firstLaunch = false;
  Data data;
  std::string path;
  engine::Asset<engine::AudioMixer> mixer;
  engine::Curve soundsCurve;
  // No unit of the scrambled text can fall into the UTF-16 surrogate range with this key:
  // its high byte stays 0x5A for every ASCII character.
  std::uint16_t secretKey = 0x5A3C;

  static void Register();

  void Start() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;

  void LoadSceneLatency(std::string name);
  void LoadScene(std::string name);
  void ChangeLang();
  void NextLang();
  void PrevLang();
  void Invoke(FloatFunc f, float value, float time);
  void Invoke(BoolFunc f, bool value, float time);
  void DestroyHelper(engine::GameObject* obj, float time);
  void SetMixerSnapshot(std::string name);
  // False when nothing was written: no data folder yet, or the file could not be replaced.
  bool SaveData();
  void CheckData();
  static std::string GetLocale(Language lang);
  static void UnlockAchievement(const std::string& name);
  void UnlockAchievementInstance(const std::string& name);
  static void AddBird(engine::World& world);
  static void AddStep(engine::World& world);
  static void AddSkill(engine::World& world);

  // The end of a level: lost, or won and scored.
  void GameOver();
  void Complete();
  // What the end of a level looks up by name in the level, for the scene checker: asked by the
  // component that ends it.
  static void LevelNeeds(engine::SceneNeeds& needs);
  void ResetVariable();

 private:
  void StartUpLoad();
  void MigrateLegacy(SaveFile& legacy);
  bool ReadSaveFile();
  void ApplyVolume(std::int32_t& step, const char* parameter);
  std::int32_t SaveResults();
  float CalculateCoef() const;

  engine::Routine loool(std::string name);
  engine::Routine StartFloat(FloatFunc f, float value, float time);
  engine::Routine StartBool(BoolFunc f, bool value, float time);
  engine::Routine DestroyLater(engine::Ref<engine::GameObject> obj, float time);

  SaveFile saveFile_;
  // A legacy file whose record is in data but not yet in a written save.
  std::optional<SaveFile> unsavedLegacy_;
};

}  // namespace game
