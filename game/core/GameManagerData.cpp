/*
 * Turns the save record into a list of named values and back. A single table pairs the keys with
 * pointers to the members; both directions walk it, and a visitor picks the conversion by the
 * member's type. A member left out of the table is neither saved nor loaded.
 */
#include <algorithm>

#include "game/core/GameManager.h"

namespace game {

// The pointers lead into this object and are valid only while it lives. Renaming a key makes
// existing saves miss that member on load.
std::vector<std::pair<const char*, ReflectableClass::Member>> GameManager::Data::Members() {
  return {
      {"language", &language},
      {"volSFX", &volSFX},
      {"volMusic", &volMusic},
      {"volVoice", &volVoice},
      {"firstTime", &firstTime},
      {"secondTime", &secondTime},
      {"thirdTime", &thirdTime},
      {"curTime", &curTime},
      {"preToiletSummaryTime", &preToiletSummaryTime},
      {"totalSkill", &totalSkill},
      {"greatSkill", &greatSkill},
      {"goodSkill", &goodSkill},
      {"firstGoals", &firstGoals},
      {"secondGoals", &secondGoals},
      {"thirdGoals", &thirdGoals},
      {"curGoals", &curGoals},
      {"firstKey", &firstKey},
      {"secondKey", &secondKey},
      {"thirdKey", &thirdKey},
      {"fontSize", &fontSize},
      {"birdAch", &birdAch},
      {"skillAch", &skillAch},
      {"stepAch", &stepAch},
      {"firstScore", &firstScore},
      {"secondScore", &secondScore},
      {"thirdScore", &thirdScore},
      {"curScore", &curScore},
  };
}

namespace {

struct ToRecordValue {
  engine::RecordValue operator()(const std::int32_t* p) const { return *p; }
  engine::RecordValue operator()(const float* p) const { return *p; }
  engine::RecordValue operator()(const bool* p) const { return *p; }
  // Stored as a number, so reordering the enum would change the language in existing saves.
  engine::RecordValue operator()(const Language* p) const { return static_cast<std::int32_t>(*p); }
  engine::RecordValue operator()(const ReflectableClass::Goals* p) const {
    return std::vector<bool>(p->begin(), p->end());
  }
};

// The reader has checked each value against the default's type, so the alternatives match.
struct FromRecordValue {
  const engine::RecordValue& value;
  void operator()(std::int32_t* p) const { *p = std::get<std::int32_t>(value); }
  void operator()(float* p) const { *p = std::get<float>(value); }
  void operator()(bool* p) const { *p = std::get<bool>(value); }
  void operator()(Language* p) const {
    // A number outside the enum, such as 99 or -1, falls back to EN.
    const std::int32_t v = std::get<std::int32_t>(value);
    *p = v >= 0 && v < kLanguageCount ? static_cast<Language>(v) : Language::EN;
  }
  void operator()(ReflectableClass::Goals* p) const {
    const auto& list = std::get<std::vector<bool>>(value);
    // Cleared first, because a shorter list does not reach the end: the goals it lacks become
    // false. Surplus entries are dropped.
    p->fill(false);
    std::copy_n(list.begin(), std::min(list.size(), p->size()), p->begin());
  }
};

}  // namespace

std::vector<engine::RecordField> GameManager::Data::ToRecord() const {
  std::vector<engine::RecordField> out;
  // Members hands out writable pointers and so is not const; here they are only read.
  for (const auto& [name, member] : const_cast<Data*>(this)->Members()) {
    out.push_back({name, std::visit(ToRecordValue{}, member)});
  }
  return out;
}

void GameManager::Data::FromRecord(const std::vector<engine::RecordField>& fields) {
  for (const auto& entry : Members()) {
    // Looked up by name, so the order in the file does not matter. Unknown names are ignored, the
    // first of two equal names counts, and a member without an entry keeps its value.
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const engine::RecordField& f) { return f.name == entry.first; });
    if (it != fields.end()) std::visit(FromRecordValue{it->value}, entry.second);
  }
}

}  // namespace game
