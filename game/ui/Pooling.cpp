/*
 * Fills one interface element with one value from the save record, picked by poolType and, for
 * most types, dataName. CheckSettings tests that type, name and component fit together, and Start
 * then runs the one operation that belongs to the type. The operations read the record and write
 * to the Text or Image on the same object. They repeat the checks with runtime_error, as they are
 * also registered to be called on their own. Nothing follows the record: a later change shows only
 * when an operation runs again.
 */
#include "game/ui/Pooling.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"

namespace game {

namespace {

// Equal to the limits in PauseMenu.cpp, so that a score earns the same medal on the results panel
// and here.
constexpr std::int32_t kSilverScore = 40000;
constexpr std::int32_t kGoldScore = 80000;
constexpr const char* kNoTime = "--/--/--";

// Minutes, seconds and hundredths, each cut toward zero in single precision as the record holds
// them, so a stored 83.45 (83.4499969...) reads 01:23:44.
std::string TimeText(float x) {
  const std::int32_t s = SaturatingInt(x);
  const std::int64_t minutes = s / 60;
  const std::int64_t seconds = s % 60;
  const std::int64_t hundredths = SaturatingInt((x - static_cast<float>(s)) * 100.0f);
  // Less than a hundredth of a second counts as no time: 0.004 gives 0 for all three parts.
  if (minutes + seconds + hundredths == 0) return kNoTime;
  // The zero before the minutes is decided on the total seconds: 599 gives 09:59 and 600 gives
  // 10:00, each followed by the hundredths.
  return fmt::format("{}{}:{}{}:{}{}", s < 600 ? "0" : "", minutes, seconds < 10 ? "0" : "",
                     seconds, hundredths < 10 ? "0" : "", hundredths);
}

// A goal number written in decimal, within the five goals of a level.
std::optional<std::size_t> GoalNumber(const std::string& text) {
  std::size_t index = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, index);
  // The whole text has to be digits: "3a" stops before the end, "-1" and " 3" fail at once, while
  // "03" passes as 3.
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  // The bound comes from the record's own array type, so "4" passes and "5" does not. The range in
  // the NotAGoal message is written by hand and has to be kept in step.
  if (index >= ReflectableClass::Goals{}.size()) return std::nullopt;
  return index;
}

std::string NotAGoal(const std::string& text) {
  return fmt::format("dataName '{}' is no goal number from 0 to 4", text);
}

// The settings check meets the same kinds as the operations, before any record exists.
template <class T>
void RequireField(const std::string& name) {
  // A temporary default-built record is enough to tell whether a field of this name and type
  // exists; the value read from it is dropped.
  std::string error;
  if (!GameManager::Data{}.ReadAs<T>(name, error))
    throw engine::FieldError(fmt::format("dataName: {}", error));
}

engine::Image& ImageOf(const engine::GameObject& object) {
  auto* image = object.GetComponent<engine::Image>();
  if (!image) throw std::runtime_error(fmt::format("'{}' has no Image", object.Path()));
  return *image;
}

engine::GameObject& ChildOf(const engine::GameObject& parent, const std::string& name) {
  engine::GameObject* child = parent.FindChild(name);
  if (!child) throw std::runtime_error(fmt::format("'{}' has no child '{}'", parent.Path(), name));
  return *child;
}

}  // namespace

void Pooling::Register() {
  engine::Registry::Get()
      .Register<Pooling>("Pooling")
      .Field("poolType", &Pooling::poolType)
      .Field("dataName", &Pooling::dataName)
      .Field("bronze", &Pooling::bronze)
      .Field("silver", &Pooling::silver)
      .Field("gold", &Pooling::gold)
      .Op("PoolTime", &Pooling::PoolTime)
      .Op("PoolGoals", &Pooling::PoolGoals)
      .Op("PoolKey", &Pooling::PoolKey)
      .Op("PoolBool", &Pooling::PoolBool)
      .Op("PoolCoefficient", &Pooling::PoolCoefficient)
      .Op("PoolScore", &Pooling::PoolScore)
      .Op("PoolMedal", &Pooling::PoolMedal)
      .Check(&Pooling::CheckSettings);
}

// The record's field names and types are fixed, so a wrong dataName is known at scene load.
void Pooling::CheckSettings() const {
  // The types not listed here, Key, Bool and Medal, need an Image. A new type that shows text has
  // to be added to this list, or the check will ask for an Image.
  const bool onText = poolType == PoolType::Time || poolType == PoolType::Goals ||
                      poolType == PoolType::Coefficient || poolType == PoolType::Score;
  if (onText && !GetComponent<engine::Text>()) {
    throw engine::FieldError("the element has no Text to show its value on");
  }
  if (!onText && !GetComponent<engine::Image>()) {
    throw engine::FieldError("the element has no Image to show its value on");
  }
  switch (poolType) {
    case PoolType::Time:
      return RequireField<float>(dataName);
    case PoolType::Goals:
      return RequireField<ReflectableClass::Goals>(dataName);
    case PoolType::Key:
      return RequireField<bool>(dataName);
    case PoolType::Bool:
      // For this type dataName is the number of a goal, not the name of a field.
      if (!GoalNumber(dataName)) throw engine::FieldError(NotAGoal(dataName));
      return;
    case PoolType::Coefficient:
      // The rating reads fixed counters, so dataName is not used and any text in it is accepted.
      return;
    case PoolType::Score:
    case PoolType::Medal:
      return RequireField<std::int32_t>(dataName);
  }
}

void Pooling::Start() {
  switch (poolType) {
    case PoolType::Time:
      return PoolTime();
    case PoolType::Goals:
      return PoolGoals();
    case PoolType::Key:
      return PoolKey();
    case PoolType::Bool:
      return PoolBool();
    case PoolType::Coefficient:
      return PoolCoefficient();
    case PoolType::Score:
      return PoolScore();
    case PoolType::Medal:
      return PoolMedal();
  }
}

void Pooling::PoolTime() {
  TextElement().text = TimeText(Field<float>());
}

void Pooling::PoolGoals() {
  const auto goals = Field<ReflectableClass::Goals>();
  // Reached goals 0, 2 and 3 give "3/5". The 5 is fixed text and does not follow the size of the
  // array.
  TextElement().text = fmt::format("{}/5", std::count(goals.begin(), goals.end(), true));
}

// A key not found leaves the image as the designer set it.
void Pooling::PoolKey() {
  if (Field<bool>()) ImageElement().SetEnabled(true);
}

void Pooling::PoolBool() {
  engine::GameObject* canvas = world().Find("Canvas");
  if (!canvas) throw std::runtime_error("there is no active \"Canvas\" with the goal marks");
  // The two sprites are borrowed from objects in the scene, not from this component's fields, so
  // the child names have to match the scene letter for letter.
  const engine::Asset<engine::Sprite> check = ImageOf(ChildOf(*canvas, "Галочка")).sprite;
  const engine::Asset<engine::Sprite> cross = ImageOf(ChildOf(*canvas, "Крестик")).sprite;
  // GoalIndex throws on a bad number before the array is touched.
  ImageElement().sprite = GameManager::Get(world()).data.curGoals[GoalIndex()] ? check : cross;
}

// In 64 bits: counters read from a save file may sit anywhere in their range.
void Pooling::PoolCoefficient() {
  const GameManager::Data& data = GameManager::Get(world()).data;
  // The first operand is widened before the addition; two counters of 2000000000 add up to
  // 4000000000, which 32 signed bits cannot hold.
  const std::int64_t passed = std::int64_t{data.greatSkill} + data.goodSkill;
  // A whole percentage, cut and not rounded: 5 great and 3 good out of 12 give 800 / 12 = 66. A
  // total of 0 gives 0 instead of a division by zero.
  const std::int64_t share = data.totalSkill == 0 ? 0 : passed * 100 / data.totalSkill;
  TextElement().text = std::to_string(share);
}

void Pooling::PoolScore() {
  TextElement().text = std::to_string(Field<std::int32_t>());
}

void Pooling::PoolMedal() {
  engine::Image& image = ImageElement();
  // Hidden before the score is read, so neither a failed read nor a score of 0 or less leaves a
  // medal on show. The results panel differs: there such a score still gets bronze.
  image.SetEnabled(false);
  const std::int32_t score = Field<std::int32_t>();
  if (score <= 0) return;
  image.SetEnabled(true);
  image.sprite = score >= kGoldScore ? gold : score >= kSilverScore ? silver : bronze;
}

// Defined in this source file, so only code in this file can instantiate it. The value is returned
// as a copy.
template <class T>
T Pooling::Field() const {
  std::string error;
  const auto value = GameManager::Get(world()).data.ReadAs<T>(dataName, error);
  if (!value) throw std::runtime_error(fmt::format("dataName: {}", error));
  return *value;
}

// Parsed again at each use, because dataName is a public field that can change after the settings
// check.
std::size_t Pooling::GoalIndex() const {
  const auto index = GoalNumber(dataName);
  if (!index) throw std::runtime_error(NotAGoal(dataName));
  return *index;
}

engine::Text& Pooling::TextElement() const {
  auto* text = GetComponent<engine::Text>();
  if (!text) throw std::runtime_error("the element has no Text to show its value on");
  return *text;
}

engine::Image& Pooling::ImageElement() const {
  auto* image = GetComponent<engine::Image>();
  if (!image) throw std::runtime_error("the element has no Image to show its value on");
  return *image;
}

}  // namespace game
