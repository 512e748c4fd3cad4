/*
 * Turns script text into time-ordered entries, or into one error message. Load reads a file and
 * passes its text to Parse, which takes one line at a time, checks its encoding, strips it and has
 * ParseEntry read it from left to right. The helpers share one string_view, and each word taken
 * shortens it, so the order of the calls is the grammar. A helper rejects a line by throwing
 * LineError; Parse catches it and returns it as a ParseResult.
 */
#include "engine/input/InputScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/Quote.h"
#include "engine/io/TextFile.h"
#include "engine/io/Utf16.h"

namespace engine {

namespace {

using Verb = InputScript::Verb;

constexpr float kScreenWidth = 960.0f;
constexpr float kScreenHeight = 540.0f;

struct Verbs {
  std::string_view name;
  Verb verb;
};
constexpr Verbs kVerbs[] = {{"hold", Verb::Hold},   {"release", Verb::Release},
                            {"press", Verb::Press}, {"type", Verb::Type},
                            {"click", Verb::Click}, {"move", Verb::Move},
                            {"quit", Verb::Quit}};

// What is wrong with one line; Parse adds the script and line number.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Counting '\r' as a blank makes lines that end in "\r\n" read like those that end in '\n'.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// The line without its comment and the blanks around what is left.
std::string_view Content(std::string_view line) {
  // Without a '#', find gives npos and substr keeps the whole line.
  line = line.substr(0, line.find('#'));
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

// Takes the next word off rest, leaving rest just after it.
std::string_view NextWord(std::string_view& rest) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Takes rest by value, so the look ahead does not move the caller's view.
void ExpectEnd(std::string_view rest) {
  if (const std::string_view extra = NextWord(rest); !extra.empty()) {
    throw LineError(fmt::format("unexpected extra argument {}", Quote(extra)));
  }
}

template <class Number>
std::optional<Number> ToNumber(std::string_view word) {
  Number value{};
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The number must fill the word: "1.5x" stops at the x and is refused. An empty word and a value
  // too large for the type come back as errors in ec.
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

double ParseTime(std::string_view word) {
  const auto time = ToNumber<double>(word);
  if (!time) throw LineError(fmt::format("bad time {}", Quote(word)));
  // from_chars accepts "inf" and "nan". A NaN must not get through, because it has no place in the
  // order that the sort in Parse relies on.
  if (!std::isfinite(*time))
    throw LineError(fmt::format("time {} is not a finite number", Quote(word)));
  if (*time < 0.0) throw LineError(fmt::format("time {} is negative", Quote(word)));
  return *time;
}

Verb ParseVerb(std::string_view word) {
  if (word.empty()) throw LineError("missing a verb after the time");
  // The match is exact, so "Hold" is an unknown verb, although key names may be in either case.
  for (const Verbs& v : kVerbs) {
    if (v.name == word) return v.verb;
  }
  throw LineError(fmt::format("unknown verb {} (hold, release, press, type, click, move or quit)",
                              Quote(word)));
}

Key ParseKey(std::string_view verb, std::string_view& rest) {
  const std::string_view word = NextWord(rest);
  if (word.empty()) throw LineError(fmt::format("'{}' needs a key", verb));
  const auto key = KeyFromName(word);
  if (!key) throw LineError(fmt::format("unknown key {}", Quote(word)));
  ExpectEnd(rest);
  return *key;
}

float ParseCoordinate(std::string_view axis, std::string_view word, float limit) {
  const auto value = ToNumber<float>(word);
  if (!value) throw LineError(fmt::format("bad {} {}", axis, Quote(word)));
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. Both
  // ends are allowed: x may be 960.
  if (!(*value >= 0.0f && *value <= limit)) {
    throw LineError(fmt::format("{} {} is outside 0..{}", axis, Quote(word), limit));
  }
  return *value;
}

glm::vec2 ParsePosition(std::string_view verb, std::string_view& rest) {
  const std::string_view x = NextWord(rest);
  const std::string_view y = NextWord(rest);
  // Checking y covers x as well: if there was no word for x, there is none left for y.
  if (y.empty()) throw LineError(fmt::format("'{}' needs X and Y", verb));
  ExpectEnd(rest);
  return {ParseCoordinate("x", x, kScreenWidth), ParseCoordinate("y", y, kScreenHeight)};
}

// The text is the rest of the line after the one blank that ends the verb.
std::string ParseText(std::string_view rest) {
  // For "3.00 type 405" rest is " 405", which gives "405". Further blanks before the text are kept
  // as part of it, but those at the end of the line were already trimmed by Content.
  if (rest.size() < 2) throw LineError("'type' needs text");
  return std::string(rest.substr(1));
}

InputScript::Entry ParseEntry(std::string_view content) {
  std::string_view rest = content;
  // Fields the verb does not use keep their defaults.
  InputScript::Entry entry;
  entry.time = ParseTime(NextWord(rest));
  const std::string_view verbWord = NextWord(rest);
  entry.verb = ParseVerb(verbWord);
  switch (entry.verb) {
    case Verb::Hold:
    case Verb::Release:
    case Verb::Press:
      entry.key = ParseKey(verbWord, rest);
      break;
    case Verb::Type:
      entry.text = ParseText(rest);
      break;
    case Verb::Click:
    case Verb::Move:
      entry.position = ParsePosition(verbWord, rest);
      break;
    case Verb::Quit:
      ExpectEnd(rest);
      break;
  }
  return entry;
}

// Only the success of the conversion matters here; the UTF-16 result is dropped.
// ScriptedInputSource later splits typed text by lead bytes alone and counts on this check.
void CheckUtf8(std::string_view line) {
  std::string error;
  if (!ToUtf16(line, &error)) throw LineError(error);
}

}  // namespace

InputScript::ParseResult InputScript::Parse(std::string_view text, std::string_view label) {
  InputScript script;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    // The last line may lack a '\n'; find then gives npos and the line runs to the end of the
    // text.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    // Skips the '\n' too. The clamp matters on a last line without one, where end + 1 would be
    // past the end of the view.
    text.remove_prefix(std::min(end + 1, text.size()));
    try {
      // Runs before the comment is cut off, so bad UTF-8 inside a comment also refuses the script.
      CheckUtf8(line);
      const std::string_view content = Content(line);
      if (content.empty()) continue;
      script.entries_.push_back(ParseEntry(content));
      script.entries_.back().line = lineNumber;
    } catch (const LineError& e) {
      return {std::nullopt,
              fmt::format("input script {} line {}: {}", label, lineNumber, e.what())};
    }
  }
  // ScriptedInputSource walks the entries with one index and stops at the first that is not due,
  // so an entry out of order would hold up those behind it.
  std::stable_sort(script.entries_.begin(), script.entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.time < b.time; });
  return {std::move(script), {}};
}

InputScript::ParseResult InputScript::Load(const std::filesystem::path& file) {
  std::string error;
  const auto text = TextFile::ReadAll(file, &error);
  if (!text) return {std::nullopt, "input script: " + error};
  return Parse(*text, file.string());
}

}  // namespace engine
