/*
 * Checks that a JsonNode tree can be walked without testing each step: a lookup that finds nothing
 * gives a null node, and an accessor of the wrong type gives an empty value. Parse returns an
 * empty optional and an error text for invalid input, which ParseOrFail turns into a test failure.
 * A node can still be used after the root it came from is gone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/io/JsonTree.h"

namespace engine {
namespace {

constexpr const char* kAnswer = R"({
  "text": ["Hola", "mundo"],
  "detected": {"language": "es", "confidence": 0.75},
  "ok": true,
  "count": 2,
  "none": null
})";

JsonNode ParseOrFail(const char* text) {
  std::string error;
  // On failure the caller gets a null node, so its own checks fail in turn and no empty optional
  // is dereferenced.
  std::optional<JsonNode> node = JsonNode::Parse(text, &error);
  EXPECT_TRUE(node) << error;
  return node.value_or(JsonNode());
}

TEST(JsonTreeTest, WalksAParsedDocument) {
  const JsonNode root = ParseOrFail(kAnswer);
  ASSERT_TRUE(root.IsObject());
  EXPECT_EQ(root.Size(), 5u);
  // Keys come back sorted, not in document order: "text" is first in kAnswer and last here.
  EXPECT_EQ(root.Keys(), (std::vector<std::string>{"count", "detected", "none", "ok", "text"}));

  const JsonNode text = root["text"];
  ASSERT_TRUE(text.IsArray());
  EXPECT_EQ(text.Size(), 2u);
  EXPECT_EQ(text[1].Text(), "mundo");
  EXPECT_EQ(root["detected"]["language"].Text(), "es");
  EXPECT_EQ(root["detected"]["confidence"].Number(), 0.75);
  EXPECT_TRUE(root["ok"].IsBool());
  EXPECT_TRUE(root["ok"].Bool());
  EXPECT_EQ(root["count"].Number(), 2.0);
  EXPECT_TRUE(root["none"].IsNull());
}

TEST(JsonTreeTest, WhatIsNotThereIsNull) {
  const JsonNode root = ParseOrFail(kAnswer);
  // Index 2 is one past the end of a two-element array, and -1 becomes the largest size_t, which
  // would wrap to 0 in a check that adds one. The rest use an index on an object, a key on an
  // array, lookups into plain values and a chain through a missing key.
  const JsonNode missing[] = {
      root["missing"],
      root["text"][2],
      root["text"][static_cast<std::size_t>(-1)],
      root[0],
      root["text"]["x"],
      root["count"][0],
      root["ok"]["x"],
      root["missing"][3]["deeper"],
      JsonNode(),
  };
  for (const JsonNode& node : missing) {
    EXPECT_TRUE(node.IsNull());
    EXPECT_FALSE(node.IsObject() || node.IsArray() || node.IsString() || node.IsNumber() ||
                 node.IsBool());
    EXPECT_EQ(node.Size(), 0u);
    EXPECT_TRUE(node.Keys().empty());
  }
}

TEST(JsonTreeTest, AccessorsOfTheWrongTypeGiveEmptyValues) {
  const JsonNode root = ParseOrFail(R"({"s": "1", "n": 1, "b": true, "a": [1]})");
  // Nothing is converted between types: the string "1" is not the number 1, and the number 1 is
  // not true.
  for (const char* key : {"n", "b", "a"}) EXPECT_EQ(root[key].Text(), "") << key;
  for (const char* key : {"s", "b", "a"}) EXPECT_EQ(root[key].Number(), 0.0) << key;
  for (const char* key : {"s", "n", "a"}) EXPECT_FALSE(root[key].Bool()) << key;
  // Size counts the elements of arrays and objects, so a string has size 0 whatever its length.
  EXPECT_EQ(root["s"].Size(), 0u);
  EXPECT_TRUE(root["a"].Keys().empty());
}

TEST(JsonTreeTest, NodesOutliveTheirRoot) {
  JsonNode word;
  {
    std::optional<JsonNode> root = JsonNode::Parse(kAnswer, nullptr);
    ASSERT_TRUE(root);
    word = (*root)["detected"]["language"];
  }
  EXPECT_EQ(word.Text(), "es");
}

TEST(JsonTreeTest, InvalidJsonGivesTheByte) {
  const struct {
    // Offsets count bytes from 0. "[1, 2" is five bytes long, so its missing bracket is reported
    // at byte 5, the end. The lone \xC3 is at byte 2, but the error is at byte 3, where its second
    // half should follow. The overflow message carries no offset.
    std::string text;
    const char* error;
  } cases[] = {
      {"", "not valid JSON at byte 0:"},
      {"[1, 2", "not valid JSON at byte 5:"},
      {"{\"a\" 1}", "not valid JSON at byte 5:"},
      {"[\"\xC3\"]", "not valid JSON at byte 3:"},
      {"[1e999]", "not valid JSON: number overflow"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(JsonNode::Parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
