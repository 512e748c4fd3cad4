/*
 * Parses JSON text into one shared document and hands out nodes that point at values inside it. A
 * lookup makes a new node that shares ownership of the document but points at the child, so going
 * deeper copies no JSON. Type tests, lookups and getters read through ValueOf, which lets an empty
 * node behave as JSON null.
 */
#include "engine/io/JsonTree.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/io/JsonError.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// A node's pointer is to a Json inside the document it shares ownership of (shared_ptr's
// aliasing form), which keeps nlohmann out of the header.
const Json& ValueOf(const std::shared_ptr<const void>& value) {
  static const Json kNull;
  return value ? *static_cast<const Json*>(value.get()) : kNull;
}

}  // namespace

std::optional<JsonNode> JsonNode::Parse(std::string_view text, std::string* error) {
  try {
    auto document = std::make_shared<const Json>(Json::parse(text));
    const void* root = document.get();
    return JsonNode(std::shared_ptr<const void>(std::move(document), root));
  } catch (const Json::exception& e) {
    if (error) *error = JsonErrorText(e);
    return std::nullopt;
  }
}

bool JsonNode::IsNull() const {
  return ValueOf(value_).is_null();
}
bool JsonNode::IsArray() const {
  return ValueOf(value_).is_array();
}
bool JsonNode::IsObject() const {
  return ValueOf(value_).is_object();
}
bool JsonNode::IsString() const {
  return ValueOf(value_).is_string();
}
bool JsonNode::IsNumber() const {
  return ValueOf(value_).is_number();
}
bool JsonNode::IsBool() const {
  return ValueOf(value_).is_boolean();
}

std::size_t JsonNode::Size() const {
  const Json& json = ValueOf(value_);
  return json.is_array() || json.is_object() ? json.size() : 0;
}

JsonNode JsonNode::operator[](std::size_t index) const {
  const Json& json = ValueOf(value_);
  // The library does not check the index on a const array, so this test must come first; in an
  // array of 3, index 3 gives a null node.
  if (!json.is_array() || index >= json.size()) return {};
  return JsonNode(std::shared_ptr<const void>(value_, &json[index]));
}

JsonNode JsonNode::operator[](std::string_view key) const {
  const Json& json = ValueOf(value_);
  if (!json.is_object()) return {};
  const auto it = json.find(key);
  // A missing key and a member that holds null both answer true to IsNull; only Keys tells them
  // apart.
  if (it == json.end()) return {};
  return JsonNode(std::shared_ptr<const void>(value_, &*it));
}

std::vector<std::string> JsonNode::Keys() const {
  const Json& json = ValueOf(value_);
  std::vector<std::string> keys;
  if (!json.is_object()) return keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  return keys;
}

std::string JsonNode::Text() const {
  const Json& json = ValueOf(value_);
  return json.is_string() ? json.get<std::string>() : std::string();
}

double JsonNode::Number() const {
  const Json& json = ValueOf(value_);
  return json.is_number() ? json.get<double>() : 0.0;
}

bool JsonNode::Bool() const {
  const Json& json = ValueOf(value_);
  // get<bool> throws on another type, so the type test guards it; the number 1 gives false.
  return json.is_boolean() && json.get<bool>();
}

}  // namespace engine
