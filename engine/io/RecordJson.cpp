/*
 * Turns a list of named, typed fields into a JSON object and back. Writing visits each field's
 * variant and appends to one string. Reading lets the type each field already holds pick the Read
 * overload, so callers pass in fields preset with the wanted types and defaults. Errors travel up
 * as text, gaining the element index and then the field name on the way.
 */
#include "engine/io/RecordJson.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/JsonError.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// ---- writing -------------------------------------------------------------------------------

void AppendString(std::string& out, const std::string& text) {
  out += Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
}

// The shortest text for a float can, for a very few floats, land on a neighbour when read as a
// double first, as JSON readers do; those are written with the double's digits instead. A
// decimal point is added to whole values so that -0 keeps its sign.
void AppendNumber(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  std::string text = fmt::format("{}", value);
  double back = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  if (static_cast<float>(back) != value) text = fmt::format("{}", static_cast<double>(value));
  // 1.0f is formatted as "1" and becomes "1.0"; "1e+20" already has an e and stays as it is.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  out += text;
}

void AppendNumber(std::string& out, std::int32_t value) {
  out += std::to_string(value);
}

struct ValueWriter {
  std::string& out;

  void operator()(std::int32_t v) const { AppendNumber(out, v); }
  void operator()(float v) const { AppendNumber(out, v); }
  void operator()(bool v) const { out += v ? "true" : "false"; }
  void operator()(const std::string& v) const { AppendString(out, v); }
  template <class T>
  void operator()(const std::vector<T>& list) const {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) out += ',';
      (*this)(list[i]);
    }
    out += ']';
  }
};

// ---- reading -------------------------------------------------------------------------------

// Each Read sets out from the JSON value and returns "", or returns what was wrong.

std::string Expected(std::string_view what, const Json& json) {
  // Numbers are shown by value, since range may be the problem; other values only by type, as in
  // "expected a string, got array".
  const std::string got = json.is_number() ? json.dump() : json.type_name();
  return fmt::format("expected {}, got {}", what, got);
}

// The library stores non-negative integers as unsigned and negative ones as signed, hence two
// branches: 2147483647 passes the first, 2147483648 neither. Without the unsigned test in the
// second, 18446744073709551615 would turn into -1 and be accepted. 3.0 is stored as a float and
// refused.
std::string Read(const Json& json, std::int32_t& out) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  if (json.is_number_unsigned() && json.get<std::uint64_t>() <= std::uint64_t{kMax}) {
    out = static_cast<std::int32_t>(json.get<std::uint64_t>());
  } else if (json.is_number_integer() && !json.is_number_unsigned() &&
             json.get<std::int64_t>() >= kMin && json.get<std::int64_t>() <= kMax) {
    out = static_cast<std::int32_t>(json.get<std::int64_t>());
  } else {
    return Expected("an integer in the int32 range", json);
  }
  return {};
}

// Values just past the largest float still round to it; only those beyond that are refused.
std::string Read(const Json& json, float& out) {
  constexpr double kLimit = 0x1.ffffffp127;  // halfway between the largest float and 2^128
  // The comparison is strict because a value exactly at the limit would round up to infinity.
  if (!json.is_number() || !(std::fabs(json.get<double>()) < kLimit)) {
    return Expected("a number in the float range", json);
  }
  out = static_cast<float>(json.get<double>());
  return {};
}

std::string Read(const Json& json, bool& out) {
  if (!json.is_boolean()) return Expected("true or false", json);
  out = json.get<bool>();
  return {};
}

std::string Read(const Json& json, std::string& out) {
  if (!json.is_string()) return Expected("a string", json);
  out = json.get<std::string>();
  return {};
}

template <class T>
std::string Read(const Json& json, std::vector<T>& out) {
  if (!json.is_array()) return Expected("an array", json);
  std::vector<T> list;
  list.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    // Read needs a reference to a real T, which an element of vector<bool> cannot give. For
    // integers, [1,"a"] fails with "element 1: expected an integer in the int32 range, got
    // string".
    T item{};
    if (std::string error = Read(json[i], item); !error.empty()) {
      return fmt::format("element {}: {}", i, error);
    }
    list.push_back(item);
  }
  out = std::move(list);
  return {};
}

RecordReadResult Failure(std::string error) {
  return {false, std::move(error)};
}

}  // namespace

std::string WriteRecordJson(const std::vector<RecordField>& fields) {
  std::string out = "{";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendString(out, fields[i].name);
    out += ':';
    std::visit(ValueWriter{out}, fields[i].value);
  }
  out += '}';
  return out;
}

RecordReadResult ReadRecordJson(std::string_view text, std::vector<RecordField>& fields) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    return Failure(JsonErrorText(e));
  }
  if (!root.is_object())
    return Failure(fmt::format("expected a JSON object, got {}", root.type_name()));

  // Works on a copy that replaces the caller's list only after the last field has been read, so a
  // failure halfway leaves no mix of old and new values.
  std::vector<RecordField> read = fields;
  for (RecordField& field : read) {
    const auto it = root.find(field.name);
    if (it == root.end()) continue;
    std::string error = std::visit([&](auto& value) { return Read(*it, value); }, field.value);
    if (!error.empty()) return Failure(fmt::format("field '{}': {}", field.name, error));
  }
  fields = std::move(read);
  return {};
}

}  // namespace engine
