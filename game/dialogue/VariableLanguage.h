#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "game/core/Language.h"

namespace engine {
class AudioClip;
}

namespace game {

// Makes one interface element follow the game's language each time it is enabled: its sprite,
// its text or its sound, or a number from the save record.
class VariableLanguage : public engine::Component {
 public:
  enum class DataType : std::int32_t { Image = 0, Text = 1, Int = 2, Sound = 3 };
  friend constexpr int EnumValueCount(DataType) { return 4; }

  DataType dataType = DataType::Image;
  std::string category;
  engine::Asset<engine::Sprite> rus;
  engine::Asset<engine::Sprite> eng;
  std::string strRus;
  std::string strEng;
  std::string strIt;
  std::string strEs;
  std::string strFr;
  std::string strDe;
  std::string strZh_TW;
  std::string strZh_CN;
  std::string strPt;
  std::string strJa;
  std::string strKo;
  std::string strPl;
  std::string strNl;
  std::string strSv;
  std::string strTr;
  std::string strCs;
  engine::Asset<engine::AudioClip> rusSound;
  engine::Asset<engine::AudioClip> engSound;

  static void Register();

  void OnEnable() override;

 private:
  void CheckSettings() const;
  Language CurrentLanguage() const;
  void LocalizeSprite();
  void LocalizeText();
  void LocalizeSound();
  void ShowInt();
  const std::string& TextOf(Language language) const;
};

}  // namespace game
