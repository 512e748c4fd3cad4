#pragma once

#include <cstdint>

namespace game {

// The languages of the game, stored in the save record as their integer value.
enum class Language : std::int32_t {
  EN = 0,
  RU = 1,
  IT = 2,
  ES = 3,
  FR = 4,
  DE = 5,
  ZH_TW = 6,
  ZH_CN = 7,
  PT = 8,
  JA = 9,
  KO = 10,
  PL = 11,
  NL = 12,
  SV = 13,
  TR = 14,
  CS = 15,
};

constexpr int kLanguageCount = 16;

}  // namespace game
