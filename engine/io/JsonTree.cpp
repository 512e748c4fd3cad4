#include "engine/io/JsonTree.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

std::string_view After(std::string_view text, std::string_view mark) {
  const std::size_t at = text.find(mark);
  return at == std::string_view::npos ? text : text.substr(at + mark.size());
}

// nlohmann's messages start with a "[json.exception...]" tag, then for syntax errors a line and
// column: the byte offset from 0 is given instead.
std::string ParseProblem(const Json::exception& e) {
  const std::string_view message = After(e.what(), "] ");
  const auto* syntax = dynamic_cast<const Json::parse_error*>(&e);
  if (!syntax) return fmt::format("not valid JSON: {}", message);
  const std::size_t byte = syntax->byte > 0 ? syntax->byte - 1 : 0;
  return fmt::format("not valid JSON at byte {}: {}", byte, After(message, ": "));
}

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
    if (error) *error = ParseProblem(e);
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
  if (!json.is_array() || index >= json.size()) return {};
  return JsonNode(std::shared_ptr<const void>(value_, &json[index]));
}

JsonNode JsonNode::operator[](std::string_view key) const {
  const Json& json = ValueOf(value_);
  if (!json.is_object()) return {};
  const auto it = json.find(key);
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
  return json.is_boolean() && json.get<bool>();
}

}  // namespace engine
