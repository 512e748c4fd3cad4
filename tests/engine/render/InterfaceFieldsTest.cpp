// The fill and text layout fields of interface elements, as scenes write them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

namespace {

using engine::Image;
using engine::Text;

// Loads one-component scenes from text and checks either the component that results or the error
// message, then reads the same fields back through the type registry. Each FieldCase holds a
// component type and its fields as JSON, with either an error to expect or a check to run on the
// loaded object. The last test goes the other way, from values set in code to the names a scene
// would use, so both directions have to agree on the spelling.
struct FieldCase : testing_support::NamedCase {
  const char* type;
  const char* fields;
  // Only a part of the message, searched for within it, so the loader may add details such as
  // where the fault lies.
  const char* error;  // nullptr when it loads
  // What the loaded component has, checked when it loads.
  bool (*check)(const engine::GameObject&);
};

class InterfaceFieldsTest : public ::testing::TestWithParam<FieldCase> {
 protected:
  // Component types are looked up by name while a scene loads, so they are registered before each
  // test.
  void SetUp() override { testing_support::RegisterTestTypes(); }
  engine::World world;
};

TEST_P(InterfaceFieldsTest, ScenesSetTheFieldsByReadableNames) {
  const FieldCase& c = GetParam();
  // The case's type and fields are pasted into a fixed frame; for the first case the text reads
  // {"objects": [{"name": "A", "components": [{"type": "Image", "fields": {}}]}]}. The fields must
  // therefore be a complete JSON object, braces included.
  const auto error =
      world.LoadSceneText("Test",
                          std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") +
                              c.type + R"(", "fields": )" + c.fields + "}]}]}",
                          "Test.json");
  if (c.error) {
    // Stops the test if loading succeeded, because the next line dereferences the error.
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    return;
  }
  // Also an assertion that stops: after a failed load there may be no object "A" to dereference.
  ASSERT_EQ(error, std::nullopt);
  EXPECT_TRUE(c.check(*world.Find("A")));
}

// The two default cases pin values that other tests lean on without setting them: a horizontal
// fill from origin 0, and centred, wrapped text. A number for the fill method is refused, even 2,
// so scenes have to spell out the name, and an unknown name is quoted in the message.
INSTANTIATE_TEST_SUITE_P(
    Fields, InterfaceFieldsTest,
    ::testing::Values(
        FieldCase{"ImageDefaults", "Image", "{}", nullptr,
                  [](const engine::GameObject& a) {
                    const Image& i = *a.GetComponent<Image>();
                    return i.fillMethod == Image::FillMethod::Horizontal && i.fillOrigin == 0 &&
                           i.fillClockwise;
                  }},
        FieldCase{"RadialFill", "Image",
                  R"({"fillMethod": "radial360", "fillOrigin": 2, "fillClockwise": false})",
                  nullptr,
                  [](const engine::GameObject& a) {
                    const Image& i = *a.GetComponent<Image>();
                    return i.fillMethod == Image::FillMethod::Radial360 && i.fillOrigin == 2 &&
                           !i.fillClockwise;
                  }},
        FieldCase{"VerticalFill", "Image", R"({"fillMethod": "vertical"})", nullptr,
                  [](const engine::GameObject& a) {
                    return a.GetComponent<Image>()->fillMethod == Image::FillMethod::Vertical;
                  }},
        FieldCase{"UnknownFillMethod", "Image", R"({"fillMethod": "radial90"})",
                  "unknown fill method 'radial90'", nullptr},
        FieldCase{"FillMethodAsANumber", "Image", R"({"fillMethod": 2})", "fillMethod", nullptr},
        FieldCase{"TextDefaults", "Text", "{}", nullptr,
                  [](const engine::GameObject& a) {
                    const Text& t = *a.GetComponent<Text>();
                    return t.alignment == Text::Alignment::Center && t.wrap;
                  }},
        FieldCase{"LeftWithoutWrap", "Text", R"({"alignment": "left", "wrap": false})", nullptr,
                  [](const engine::GameObject& a) {
                    const Text& t = *a.GetComponent<Text>();
                    return t.alignment == Text::Alignment::Left && !t.wrap;
                  }},
        FieldCase{"Right", "Text", R"({"alignment": "right"})", nullptr,
                  [](const engine::GameObject& a) {
                    return a.GetComponent<Text>()->alignment == Text::Alignment::Right;
                  }},
        FieldCase{"UnknownAlignment", "Text", R"({"alignment": "justify"})",
                  "unknown alignment 'justify'", nullptr}),
    testing_support::CaseName());

// What a field reads back is what a scene would write.
TEST(InterfaceFieldsNamesTest, FieldsReadBackTheirSceneNames) {
  // This test has no fixture to do it, and the field lookup below needs the registered types.
  testing_support::RegisterTestTypes();
  engine::World world;
  engine::GameObject* a = world.CreateObject("A");
  Image* image = a->AddComponent<Image>();
  Text* text = a->AddComponent<Text>();
  // Goes through the type's field table instead of the C++ member, so it yields the value in the
  // form a scene holds. FindField's result is dereferenced unchecked: the name must be a
  // registered field whose value is a string.
  const auto read = [](const engine::Component& c, const char* field) {
    return c.type().FindField(field)->get(c).AsString();
  };
  const std::pair<Image::FillMethod, const char*> methods[] = {
      {Image::FillMethod::Horizontal, "horizontal"},
      {Image::FillMethod::Vertical, "vertical"},
      {Image::FillMethod::Radial360, "radial360"}};
  // One image is reused for all methods, so each pass also shows that the getter reads the present
  // value.
  for (const auto& [method, name] : methods) {
    image->fillMethod = method;
    EXPECT_EQ(read(*image, "fillMethod"), name);
  }
  const std::pair<Text::Alignment, const char*> alignments[] = {{Text::Alignment::Left, "left"},
                                                                {Text::Alignment::Center, "center"},
                                                                {Text::Alignment::Right, "right"}};
  // The same check for the text's alignment, with all three names that the loading cases accept or
  // rely on.
  for (const auto& [alignment, name] : alignments) {
    text->alignment = alignment;
    EXPECT_EQ(read(*text, "alignment"), name);
  }
}

}  // namespace
