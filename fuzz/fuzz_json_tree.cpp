/*
 * Parses any bytes as JSON and walks the resulting tree, checking at each node that the accessors
 * agree with each other. Text that does not parse must give an error message.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/io/JsonTree.h"

namespace {

constexpr int kMaxDepth = 64;

void Check(bool condition) {
  if (!condition) std::abort();
}

void Walk(const engine::JsonNode& node, int depth) {
  const int kinds = node.IsNull() + node.IsArray() + node.IsObject() + node.IsString() +
                    node.IsNumber() + node.IsBool();
  Check(kinds == 1);
  Check(node.IsString() || node.Text().empty());
  Check(node.IsBool() || !node.Bool());
  static_cast<void>(node.Number());
  // One past the last element, and below a key the text is not expected to hold, lookup has to
  // give a null node. This is asked of scalars as well as arrays and objects.
  Check(node[node.Size()].IsNull());
  Check(node[std::string_view("\xFF not a key")].IsNull());
  // Nodes at depth 64 are still checked themselves, but their children are not visited, which
  // bounds the recursion.
  if (depth >= kMaxDepth) return;
  if (node.IsArray()) {
    for (std::size_t i = 0; i < node.Size(); ++i) Walk(node[i], depth + 1);
  } else if (node.IsObject()) {
    const auto keys = node.Keys();
    Check(keys.size() == node.Size());
    for (const std::string& key : keys) Walk(node[key], depth + 1);
  } else {
    Check(node.Size() == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (const auto root = engine::JsonNode::Parse(text, &error)) {
    Walk(*root, 0);
  } else {
    Check(!error.empty());
  }
  return 0;
}
