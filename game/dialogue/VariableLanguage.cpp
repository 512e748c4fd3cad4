/*
 * Sets one element's sprite, text, number or sound at the moment the element is enabled. OnEnable
 * picks a branch by dataType, and the branch reads the GameManager's record and writes into a
 * component beside this one through ElementOf. Register ties CheckSettings to loading, so a
 * missing component or an unreadable category is reported early, and the branches still throw if
 * one turns up later. Nothing here listens for changes: after a language switch the element keeps
 * its old content until it is enabled again.
 */
#include "game/dialogue/VariableLanguage.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "game/core/GameManager.h"
#include "game/dialogue/Translator.h"

namespace game {

namespace {

using Texts = std::string VariableLanguage::*;

// The text field of each language, by the language's value: English comes before Russian here,
// though the fields list Russian first.
constexpr std::array<Texts, kLanguageCount> kTextOf = {
    &VariableLanguage::strEng,   &VariableLanguage::strRus,   &VariableLanguage::strIt,
    &VariableLanguage::strEs,    &VariableLanguage::strFr,    &VariableLanguage::strDe,
    &VariableLanguage::strZh_TW, &VariableLanguage::strZh_CN, &VariableLanguage::strPt,
    &VariableLanguage::strJa,    &VariableLanguage::strKo,    &VariableLanguage::strPl,
    &VariableLanguage::strNl,    &VariableLanguage::strSv,    &VariableLanguage::strTr,
    &VariableLanguage::strCs};

// Designers write a line break as a backslash followed by n.
std::string WithLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The pair becomes one character: a, backslash, n, b comes out as a, line feed, b. A backslash
    // at the very end, or before another letter, is copied unchanged.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Turns a missing component into an error that names it, so the callers can write through the
// reference without a null test of their own.
template <class T>
T& ElementOf(const engine::Component& self, const char* what) {
  T* element = self.GetComponent<T>();
  if (!element) throw std::runtime_error(fmt::format("the element has no {}", what));
  return *element;
}

}  // namespace

void VariableLanguage::Register() {
  engine::Registry::Get()
      .Register<VariableLanguage>("VariableLanguage")
      .Field("dataType", &VariableLanguage::dataType)
      .Field("category", &VariableLanguage::category)
      .Field("rus", &VariableLanguage::rus)
      .Field("eng", &VariableLanguage::eng)
      .Field("strRus", &VariableLanguage::strRus)
      .Field("strEng", &VariableLanguage::strEng)
      .Field("strIt", &VariableLanguage::strIt)
      .Field("strEs", &VariableLanguage::strEs)
      .Field("strFr", &VariableLanguage::strFr)
      .Field("strDe", &VariableLanguage::strDe)
      .Field("strZh_TW", &VariableLanguage::strZh_TW)
      .Field("strZh_CN", &VariableLanguage::strZh_CN)
      .Field("strPt", &VariableLanguage::strPt)
      .Field("strJa", &VariableLanguage::strJa)
      .Field("strKo", &VariableLanguage::strKo)
      .Field("strPl", &VariableLanguage::strPl)
      .Field("strNl", &VariableLanguage::strNl)
      .Field("strSv", &VariableLanguage::strSv)
      .Field("strTr", &VariableLanguage::strTr)
      .Field("strCs", &VariableLanguage::strCs)
      .Field("rusSound", &VariableLanguage::rusSound)
      .Field("engSound", &VariableLanguage::engSound)
      .Check(&VariableLanguage::CheckSettings);
}

// The record's field names are fixed, so a wrong category is known as soon as the scene loads.
void VariableLanguage::CheckSettings() const {
  const char* missing = nullptr;
  switch (dataType) {
    case DataType::Image:
      if (!GetComponent<engine::Image>()) missing = "Image";
      break;
    case DataType::Text:
      if (!GetComponent<engine::Text>()) missing = "Text";
      break;
    case DataType::Int: {
      if (!GetComponent<engine::Text>()) missing = "Text";
      // A default record is enough here, since what matters is that the category can be read as a
      // 32-bit integer. This runs before the missing Text is reported, so when both are wrong the
      // category error is the one thrown.
      std::string error;
      if (!GameManager::Data{}.ReadAs<std::int32_t>(category, error)) {
        throw engine::FieldError("category: " + error);
      }
      break;
    }
    case DataType::Sound:
      if (!GetComponent<engine::AudioSource>()) missing = "AudioSource";
      break;
  }
  if (missing) throw engine::FieldError(fmt::format("the element has no {} to localise", missing));
}

void VariableLanguage::OnEnable() {
  switch (dataType) {
    case DataType::Image:
      LocalizeSprite();
      break;
    case DataType::Text:
      LocalizeText();
      break;
    case DataType::Int:
      ShowInt();
      break;
    case DataType::Sound:
      LocalizeSound();
      break;
  }
}

Language VariableLanguage::CurrentLanguage() const {
  return GameManager::Get(world()).data.language;
}

void VariableLanguage::LocalizeSprite() {
  // There are just two sprites, so a language other than Russian gets the English one.
  // LocalizeSound chooses its clip the same way.
  ElementOf<engine::Image>(*this, "Image").sprite = CurrentLanguage() == Language::RU ? rus : eng;
}

// Only Russian and English are written by hand unless every language is: the others then come
// from the translator.
void VariableLanguage::LocalizeText() {
  const Language language = CurrentLanguage();
  engine::Text& element = ElementOf<engine::Text>(*this, "Text");
  // An empty strIt stands for all the other languages being blank. English then goes through
  // Translate as well, with English as the target language. Line breaks become real line feeds
  // before the text is handed over.
  if (strIt.empty() && language != Language::RU) {
    element.text = Translator::Translate(world(), WithLineBreaks(strEng), language);
    return;
  }
  element.text = WithLineBreaks(TextOf(language));
}

void VariableLanguage::ShowInt() {
  std::string error;
  // Reads the live record, where CheckSettings used a default one. The text is a snapshot: a later
  // change of the number shows at the next enabling.
  const auto value = GameManager::Get(world()).data.ReadAs<std::int32_t>(category, error);
  if (!value) throw std::runtime_error("category: " + error);
  ElementOf<engine::Text>(*this, "Text").text = std::to_string(*value);
}

// The clip is only set; whoever plays the source decides when it sounds.
void VariableLanguage::LocalizeSound() {
  ElementOf<engine::AudioSource>(*this, "AudioSource").clip =
      CurrentLanguage() == Language::RU ? rusSound : engSound;
}

const std::string& VariableLanguage::TextOf(Language language) const {
  const auto index = static_cast<std::size_t>(language);
  // Guards the table lookup against a language value outside it. The table's size follows
  // kLanguageCount, so a new language needs its own entry there: a slot left out would hold a null
  // member pointer, which this test does not catch.
  if (index >= kTextOf.size()) {
    throw std::runtime_error(fmt::format("language {} has no text field", index));
  }
  return this->*kTextOf[static_cast<std::size_t>(language)];
}

}  // namespace game
