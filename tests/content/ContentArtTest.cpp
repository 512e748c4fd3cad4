// The shipped art: every sprite of the manifest has its SVG, each SVG is well formed and as
// large as its entry says, and every sprite the scenes draw is one the manifest lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Set at build time, so the tests read the same content whatever folder they are started from.
const fs::path kContent = GUTRUN_CONTENT_DIR;

// A file that cannot be opened gives an empty string, not an error. ReadJson then throws on it,
// and in the SVG test the size checks fail, though TagsBalance accepts empty text.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Json ReadJson(const fs::path& file) {
  return Json::parse(ReadText(file));
}

// The manifest is parsed on the first call and kept until the program ends, so references into it
// stay valid across tests.
const Json& Sprites() {
  static const Json sprites = ReadJson(kContent / "assets.json").at("sprites");
  return sprites;
}

// Whether the document's tags open and close in order, ignoring the prolog and comments.
// Enough to catch a hand edit that lost a closing tag; not an XML parser.
bool TagsBalance(const std::string& text) {
  // The names of the elements still open, innermost last. For <svg><g></svg> it holds svg and g
  // when </svg> arrives; the last is g, so the answer is false.
  std::vector<std::string> open;
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    const std::size_t end = text.find('>', at);
    // A '<' without a later '>' means that the text breaks off inside a tag.
    if (end == std::string::npos) return false;
    const std::string tag = text.substr(at + 1, end - at - 1);
    at = end + 1;
    if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
    if (tag[0] == '/') {
      // A closing tag must name the innermost open element; with none open it is one too many.
      if (open.empty() || open.back() != tag.substr(1)) return false;
      open.pop_back();
    } else if (tag.back() != '/') {
      // Attributes are cut off, so that <g fill="red"> is remembered as "g" and matches </g>.
      // Self-closing tags never get here.
      open.push_back(tag.substr(0, tag.find_first_of(" \t\r\n")));
    }
  }
  // Elements left open at the end also count as unbalanced.
  return open.empty();
}

// The first <svg> tag's attribute, or "" without one.
std::string SvgAttribute(const std::string& text, const std::string& name) {
  const std::size_t begin = text.find("<svg");
  if (begin == std::string::npos) return "";
  const std::string tag = text.substr(begin, text.find('>', begin) - begin);
  std::smatch match;
  // The whitespace before the name keeps "width" from matching inside "stroke-width". The name
  // goes into the pattern as it is, so it must not contain regex characters.
  if (!std::regex_search(tag, match, std::regex("\\s" + name + "=\"([^\"]*)\""))) return "";
  return match[1];
}

TEST(ContentArt, EverySpriteNamesAnSvgThatExists) {
  // The loop would pass without checking anything if the list were empty.
  ASSERT_FALSE(Sprites().empty());
  for (const Json& sprite : Sprites()) {
    const std::string name = sprite.at("name");
    // Fatal, because at("file") on the next line would throw without naming the sprite.
    ASSERT_TRUE(sprite.contains("file")) << name;
    const std::string file = sprite.at("file");
    EXPECT_EQ(fs::path(file).extension(), ".svg") << name;
    EXPECT_TRUE(fs::is_regular_file(kContent / file)) << name << ": " << file;
  }
}

TEST(ContentArt, EverySvgIsWellFormedAndAsLargeAsItsEntry) {
  for (const Json& sprite : Sprites()) {
    const std::string name = sprite.at("name");
    const std::string text = ReadText(kContent / sprite.at("file").get<std::string>());
    const int w = sprite.at("size").at(0);
    const int h = sprite.at("size").at(1);
    EXPECT_TRUE(TagsBalance(text)) << name;
    // Compared as text, so "64px" or "64.0" fails for a width of 64. For a 64 by 32 sprite the
    // viewBox must be exactly "0 0 64 32".
    EXPECT_EQ(SvgAttribute(text, "width"), std::to_string(w)) << name;
    EXPECT_EQ(SvgAttribute(text, "height"), std::to_string(h)) << name;
    EXPECT_EQ(SvgAttribute(text, "viewBox"), "0 0 " + std::to_string(w) + " " + std::to_string(h))
        << name;
  }
}

TEST(ContentArt, EveryPivotAndBorderFitsItsPicture) {
  for (const Json& sprite : Sprites()) {
    const std::string name = sprite.at("name");
    EXPECT_EQ(sprite.at("pixelsPerUnit"), 100) << name;
    // The pivot is given in fractions of the picture, not pixels, so each coordinate lies between
    // 0 and 1.
    for (const Json& p : sprite.at("pivot")) {
      EXPECT_GE(p.get<double>(), 0.0) << name;
      EXPECT_LE(p.get<double>(), 1.0) << name;
    }
    if (!sprite.contains("border")) continue;
    const Json& b = sprite.at("border");
    const int w = sprite.at("size").at(0);
    const int h = sprite.at("size").at(1);
    // Opposite borders together must leave at least one pixel between them: on a width of 100, 49
    // + 50 passes and 50 + 50 does not.
    EXPECT_LT(b.at(0).get<int>() + b.at(2).get<int>(), w) << name;
    EXPECT_LT(b.at(1).get<int>() + b.at(3).get<int>(), h) << name;
  }
}

// Each drawing component of the object and its children, as "path: sprite or nothing".
void DrawnSprites(const Json& object, const std::string& parent, std::vector<std::string>& out,
                  std::vector<std::string>& paths) {
  // A top-level object is passed with an empty parent and gives "Panel"; its child then gives
  // "Panel/Icon".
  const std::string path = parent.empty() ? object.at("name").get<std::string>()
                                          : parent + "/" + object.at("name").get<std::string>();
  for (const Json& component : object.value("components", Json::array())) {
    const std::string type = component.at("type");
    if (type != "SpriteRenderer" && type != "Image") continue;
    const Json fields = component.value("fields", Json::object());
    // A component without a sprite is recorded as "" instead of being skipped, so that the caller
    // reports it as a name not in the manifest. Both vectors grow together, so one index fits
    // both.
    out.push_back(fields.contains("sprite") ? fields.at("sprite").get<std::string>() : "");
    paths.push_back(path + " (" + type + ")");
  }
  for (const Json& child : object.value("children", Json::array())) {
    DrawnSprites(child, path, out, paths);
  }
}

struct SceneCase : testing_support::NamedCase {};

// The case name is both the test's name and the scene's file name without .json.
class ShippedScene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(ShippedScene, EverySpriteRendererAndImageNamesASpriteOfTheManifest) {
  std::set<std::string> known;
  for (const Json& sprite : Sprites()) known.insert(sprite.at("name").get<std::string>());
  const Json scene = ReadJson(kContent / "scenes" / (GetParam().name + ".json"));
  std::vector<std::string> sprites;
  std::vector<std::string> paths;
  // Templates are checked like placed objects, so a missing sprite shows up even if nothing in the
  // scene has been made from them yet.
  for (const char* list : {"objects", "templates"}) {
    for (const Json& object : scene.value(list, Json::array())) {
      DrawnSprites(object, "", sprites, paths);
    }
  }
  ASSERT_FALSE(sprites.empty());
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    EXPECT_TRUE(known.count(sprites[i]) == 1) << paths[i] << " draws \"" << sprites[i] << "\"";
  }
}

// Scenes are not searched for in the folder; a new one is checked once it is added here.
INSTANTIATE_TEST_SUITE_P(Content, ShippedScene,
                         ::testing::Values(SceneCase{"Sandbox"}, SceneCase{"MainMenu"}),
                         testing_support::CaseName());

struct TagCase : testing_support::NamedCase {
  std::string text;
  bool balanced;
};

class TagCheck : public ::testing::TestWithParam<TagCase> {};

// Tests the helper itself, since a TagsBalance that accepted everything would make the SVG test
// pass for broken files.
TEST_P(TagCheck, TellsBalancedTagsFromBrokenOnes) {
  EXPECT_EQ(TagsBalance(GetParam().text), GetParam().balanced);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, TagCheck,
    ::testing::Values(TagCase{"Nested", R"(<?xml version="1.0"?><svg><g><rect/></g></svg>)", true},
                      TagCase{"Comment", R"(<svg><!-- a note --><circle r="2"/></svg>)", true},
                      TagCase{"UnclosedGroup", R"(<svg><g><rect/></svg>)", false},
                      TagCase{"CrossedTags", R"(<svg><g></svg></g>)", false},
                      TagCase{"CutShort", R"(<svg><rect)", false}),
    testing_support::CaseName());

}  // namespace
