#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A read-only view of one value in a parsed JSON document. Every node shares ownership of the
// document, so nodes stay valid however they are copied and whatever happens to the root.
// Asking for something that is not there (an index past the end, a missing key, a member of a
// non-object) gives a null node, never an error.
class JsonNode {
 public:
  // A null node.
  JsonNode() = default;

  // Nothing on invalid JSON, with the reason and the byte offset (from 0) in error.
  static std::optional<JsonNode> Parse(std::string_view text, std::string* error);

  bool IsNull() const;
  bool IsArray() const;
  bool IsObject() const;
  bool IsString() const;
  bool IsNumber() const;
  bool IsBool() const;

  // The length of an array or the member count of an object; 0 for anything else.
  std::size_t Size() const;
  JsonNode operator[](std::size_t index) const;
  JsonNode operator[](std::string_view key) const;
  // An object's member names, in byte order; empty for anything else.
  std::vector<std::string> Keys() const;

  // The value, or "", 0 and false when the node is not of that type. Integers beyond 2^53 come
  // out rounded.
  std::string Text() const;
  double Number() const;
  bool Bool() const;

 private:
  // The value inside the shared document; empty for a null node made here rather than parsed.
  explicit JsonNode(std::shared_ptr<const void> value) : value_(std::move(value)) {}

  std::shared_ptr<const void> value_;
};

}  // namespace engine
