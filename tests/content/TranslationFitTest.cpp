// Every text of every scene and prefab, in every language, is there and fits where it is shown:
// a label in its rectangle, a dialogue phrase in its speech cloud, at the default font size, in
// the fonts that draw it.
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <utf8/cpp17.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Utf16.h"
#include "engine/sdl/SdlFontChain.h"
#include "engine/sdl/SdlTextLayout.h"
#include "game/core/GameManager.h"
#include "game/dialogue/LocaleFile.h"
#include "game/dialogue/Translator.h"
#include "game/dialogue/dialog.h"
#include "tests/support/SoftwareFrame.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

namespace fs = std::filesystem;
using game::Language;
using nlohmann::json;

// Parses the scene and prefab JSON directly, without loading any scene, and flattens it into a
// list of Place records. AllPlaces gathers them file by file through ContentTexts, which walks
// each object tree and carries rectangle sizes down from parent to child. The fixture then starts
// a Translator on the shipped locale file and loads the same file's keys separately. For each
// place and language the test fetches the text with Shown and hands it to Fault, whose empty
// result means that the text passes.
const fs::path kContent = GUTRUN_CONTENT_DIR;
// The player's font-size setting before it is changed, which sizes the speech cloud.
constexpr int kDefaultDialogueFont = 72;

// Where a text is shown: a label's rectangle, or a speech cloud that is sized from the text.
struct Place {
  std::string file;
  std::string object;
  std::string rus;
  std::string eng;
  int fontSize = 14;
  glm::vec2 box{100.0f, 100.0f};  // a label's rectangle, canvas units
  bool wrap = true;
  bool cloud = false;
  // Read only when cloud is true: the phrase's length limit, which Fault compares in UTF-16 units.
  int maxStrLen = 0;
  // Divides the cloud's size to turn it into canvas units, the units that box uses.
  float cloudCanvasScale = 1.0f;
};

const json* Component(const json& object, std::string_view type) {
  if (!object.contains("components")) return nullptr;
  for (const json& c : object.at("components")) {
    if (c.value("type", "") == type) return &c;
  }
  return nullptr;
}

// A missing component gives an empty object, so callers can read fields with defaults and need no
// null check.
json Fields(const json* component) {
  return component ? component->value("fields", json::object()) : json::object();
}

// The contains test has to come first, because operator[] on a const json must not be given an
// absent key.
glm::vec2 Vec2(const json& fields, const char* name, glm::vec2 fallback) {
  if (!fields.contains(name)) return fallback;
  return {fields[name][0].get<float>(), fields[name][1].get<float>()};
}

// Turns the two characters backslash and n into one real line break. Each search resumes at the
// replaced spot, which now holds a newline, so the loop moves on and ends.
std::string WithLineBreaks(std::string text) {
  for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) {
    text.replace(at, 2, "\n");
  }
  return text;
}

class ContentTexts {
 public:
  // All roots are named before the first Walk, so a dialog can find its cloud wherever it stands
  // in the file. A file without "objects" is itself the single root. named_ points into the
  // caller's json, so the walking is finished here and only places may be used once that json is
  // gone.
  explicit ContentTexts(const json& file, std::string name) : name_(std::move(name)) {
    for (const char* list : {"objects", "templates"}) {
      if (!file.contains(list)) continue;
      for (const json& root : file.at(list)) named_[root.value("name", "")] = &root;
    }
    if (!file.contains("objects")) named_[file.value("name", "")] = &file;
    for (const auto& [n, root] : named_) Walk(*root, "", {1920.0f, 1080.0f});
  }
  std::vector<Place> places;

 private:
  void Walk(const json& object, const std::string& parent, glm::vec2 parentSize) {
    const std::string path = parent + "/" + object.value("name", "");
    const json rect = Fields(Component(object, "RectTransform"));
    const glm::vec2 span = Vec2(rect, "anchorMax", {0, 0}) - Vec2(rect, "anchorMin", {0, 0});
    // The size field is added to the part of the parent that the anchors span. With anchors 0 to 1
    // in a 1920-wide parent and a size of -100, the width is 1920 - 100 = 1820.
    const glm::vec2 size = Vec2(rect, "size", {100, 100}) + span * parentSize;
    const json lang = Fields(Component(object, "VariableLanguage"));
    if (lang.value("dataType", 0) == 1 && lang.value("strIt", "").empty()) {
      const json text = Fields(Component(object, "Text"));
      places.push_back({name_, path, WithLineBreaks(lang.value("strRus", "")),
                        WithLineBreaks(lang.value("strEng", "")), text.value("fontSize", 14), size,
                        text.value("wrap", true)});
    }
    const json talk = Fields(Component(object, "dialog"));
    if (talk.contains("engPhrases")) AddPhrases(talk, path);
    for (const json& child : object.value("children", json::array())) Walk(child, path, size);
  }
  void AddPhrases(const json& talk, const std::string& path) {
    const std::string cloudName = talk.at("dialogCloud").at("object").get<std::string>();
    // A failed ASSERT leaves only this function: the failure is recorded, this talk's phrases are
    // skipped and the walk goes on.
    ASSERT_TRUE(named_.contains(cloudName)) << name_ << " " << path << ": no cloud " << cloudName;
    const json* cloud = named_.at(cloudName);
    float scale = 1.0f;
    for (const json& child : cloud->value("children", json::array())) {
      if (child.value("name", "") == "Canvas") scale = child.at("scale")[0].get<float>();
    }
    const json& rus = talk.at("rusPhrases");
    const json& eng = talk.at("engPhrases");
    for (std::size_t i = 0; i < eng.size(); ++i) {
      // The English list sets the count, and at() throws if the Russian list is shorter. The box
      // keeps its default, since Fault works out a cloud's box from the laid text.
      Place p{name_, path, rus.at(i).get<std::string>(), eng[i].get<std::string>()};
      p.fontSize = kDefaultDialogueFont;
      p.wrap = false;
      p.cloud = true;
      p.maxStrLen = talk.value("maxStrLen", 0);
      p.cloudCanvasScale = scale;
      places.push_back(p);
    }
  }

  std::string name_;
  std::map<std::string, const json*> named_;
};

std::vector<Place> AllPlaces() {
  std::vector<Place> out;
  for (const char* folder : {"scenes", "prefabs"}) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kContent / folder)) {
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory iteration has no set order; sorting keeps the failure reports in the same order on
    // every machine.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::ifstream in(file);
      ContentTexts texts(json::parse(in), std::string(folder) + "/" + file.filename().string());
      out.insert(out.end(), texts.places.begin(), texts.places.end());
    }
  }
  return out;
}

bool IsCjk(Language l) {
  return l == Language::ZH_TW || l == Language::ZH_CN || l == Language::JA || l == Language::KO;
}

// The speech cloud's text rectangle for a wrapped phrase, as the dialog sizes it.
glm::vec2 CloudBox(const Place& p, const std::string& wrapped, std::int32_t longest, Language l) {
  const auto lines = static_cast<float>(std::count(wrapped.begin(), wrapped.end(), '\n') + 1);
  glm::vec2 size{0.4f * static_cast<float>(longest) + 1.0f,
                 (1.0f / (lines * lines) + 1.0f) * lines};
  size *= static_cast<float>(p.fontSize) / 72.0f;
  if (IsCjk(l)) size *= glm::vec2(1.7f, 1.2f);
  return {size.x / p.cloudCanvasScale, size.y / p.cloudCanvasScale - 34.0f};
}

class TranslationFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir / "data", dir / "app");
    // Set before the Translator is added and the first frame runs, so that it starts with this
    // path.
    game::Translator::settings(world).shippedCache = (kContent / "locale/Locale.poop").string();
    world.CreateObject("Translator")->AddComponent<game::Translator>();
    world.Frame(0.02f);
    std::string why;
    const auto file = game::LocaleFile::FromJson(
        testing_support::ReadBytes(kContent / "locale/Locale.poop"), &why);
    ASSERT_TRUE(file) << why;
    for (const auto& item : file->items) shipped.insert(item.key);
  }
  std::string Shown(const Place& p, Language l) {
    if (l == Language::RU) return p.rus;
    return game::Translator::Translate(world, p.eng, l);
  }
  // English is its own text; the others must be in the shipped file.
  bool Shipped(const std::string& english, Language l) const {
    const std::string code = game::GameManager::GetLocale(l);
    return code == "en" ||
           shipped.contains(game::Translator::TextHash(*engine::ToUtf16(english + code, nullptr)));
  }
  // What is wrong with the text in its place, or nothing.
  std::string Fault(const Place& p, Language l, const std::string& text) {
    if (l == Language::RU ? p.rus.empty() : !Shipped(p.eng, l)) return "no translation";
    std::string laid = text;
    glm::vec2 box = p.box;
    if (p.cloud) {
      // A laid phrase within maxStrLen narrows the cloud to its own length, so short phrases are
      // checked against a smaller box.
      std::int32_t longest = p.maxStrLen;
      laid = game::dialog::ModString(text, longest);
      if (engine::ToUtf16(laid, nullptr)->size() <= static_cast<std::size_t>(p.maxStrLen)) {
        longest = static_cast<std::int32_t>(engine::ToUtf16(laid, nullptr)->size());
      }
      box = CloudBox(p, laid, longest, l);
    }
    for (auto it = laid.begin(); it != laid.end();) {
      // Goes by code point, not byte, because each character may be drawn by a different face of
      // the chain.
      const char32_t c = utf8::next(it, laid.end());
      if (c == '\n' || c == ' ') continue;
      TTF_Font* font = fonts.Font(fonts.FaceFor(c), p.fontSize);
      if (!font || !TTF_GlyphIsProvided32(font, c)) return fmt::format("no glyph U+{:04X}", +c);
    }
    engine::SdlTextLayout layout(fonts, p.fontSize);
    // Clouds pass 0 for the width: ModString has already broken their lines, and the layout must
    // not wrap them again.
    const auto lines = layout.Lay(laid, p.wrap ? static_cast<int>(box.x) : 0);
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    const int height = static_cast<int>(lines.size()) * TTF_FontLineSkip(fonts.Font(0, p.fontSize));
    // Width has no slack, but height may exceed the box by 5%: a box 100 high takes up to 105.
    // Line height comes from face 0, whichever face draws the text.
    if (static_cast<float>(widest) > box.x || static_cast<float>(height) > box.y * 1.05f) {
      return fmt::format("{}x{} does not fit in {:.0f}x{:.0f}", widest, height, box.x, box.y);
    }
    return {};
  }

  std::set<std::int32_t> shipped;
  // Members are built in this order and destroyed in reverse, so sdl and fontLog must stay above
  // fonts, which needs both for its whole life.
  testing_support::HeadlessSdl sdl;
  testing_support::TempDir dir;
  engine::World world;
  engine::Log fontLog;
  engine::SdlFontChain fonts{fontLog, engine::SdlFontChain::Folders(kContent)};
};

TEST_F(TranslationFitTest, EveryTextOfTheContentIsThereAndFitsInEveryLanguage) {
  // These two checks stop the test from passing on missing fonts or on a nearly empty list of
  // places.
  ASSERT_EQ(fonts.faceCount(), 2u);
  const std::vector<Place> places = AllPlaces();
  ASSERT_GT(places.size(), 50u);
  for (const Place& p : places) {
    // CS has to be the last enumerator; a language added after it would not be tested.
    for (int l = 0; l <= static_cast<int>(Language::CS); ++l) {
      const auto language = static_cast<Language>(l);
      const std::string text = Shown(p, language);
      const std::string fault = Fault(p, language, text);
      // EXPECT rather than ASSERT, so that one run lists every fault.
      EXPECT_TRUE(fault.empty()) << fmt::format("{} {} [{}] \"{}\": {}", p.file, p.object,
                                                game::GameManager::GetLocale(language), text,
                                                fault);
    }
  }
}

}  // namespace
