// The command line: the input is the arguments, one a line. Any arguments either parse into
// options that say the same again when written back as a command line, or give an error that
// names the option or argument at fault.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Quote.h"

namespace {

// The fuzzer counts an abort as a crash, so a condition that fails keeps the input that broke it.
void Check(bool condition) {
  if (!condition) std::abort();
}

// A newline ends an argument. A blank line gives an empty argument, but a newline at the very end
// adds none: "a\n\nb\n" becomes "a", "" and "b".
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> args;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    args.emplace_back(text.substr(0, end));
    // The last line may have no newline, and then end + 1 is one past the size; removing more than
    // the view holds is undefined, hence the min.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return args;
}

// An empty value drops the option along with it, so the round trip holds only while leaving that
// option out also parses to an empty string.
void Add(std::vector<std::string>& args, const char* option, const std::string& value) {
  if (value.empty()) return;
  args.push_back(option);
  args.push_back(value);
}

// Flags and optionals are written only when set, but dt is written each time. The "{}" format
// gives the shortest digits that read back as the same float, which is what lets Same compare dt
// exactly.
std::vector<std::string> Written(const app::Options& o) {
  std::vector<std::string> args;
  if (o.headless) args.push_back("--headless");
  if (o.windowed) args.push_back("--windowed");
  if (o.stats) args.push_back("--stats");
  if (o.help) args.push_back("--help");
  if (o.listOperations) args.push_back("--list-operations");
  if (o.frames) Add(args, "--frames", std::to_string(*o.frames));
  Add(args, "--dt", fmt::format("{}", o.dt));
  Add(args, "--data-dir", o.dataDir);
  Add(args, "--app-data-dir", o.appDataDir);
  Add(args, "--scene", o.scene);
  if (o.seed) Add(args, "--seed", std::to_string(*o.seed));
  Add(args, "--log", o.logFile);
  Add(args, "--input", o.inputFile);
  Add(args, "--screenshot", o.screenshotFile);
  return args;
}

// An option missing from this comparison or from Written would not be tested by the round trip, so
// a new one has to be added to both.
bool Same(const app::Options& a, const app::Options& b) {
  return a.headless == b.headless && a.windowed == b.windowed && a.stats == b.stats &&
         a.screenshotFile == b.screenshotFile && a.frames == b.frames && a.dt == b.dt &&
         a.dataDir == b.dataDir && a.appDataDir == b.appDataDir && a.scene == b.scene &&
         a.seed == b.seed && a.logFile == b.logFile && a.inputFile == b.inputFile &&
         a.help == b.help && a.listOperations == b.listOperations;
}

// The options the usage text lists: the first word of each line that starts with "  -".
const std::set<std::string, std::less<>>& UsageOptions() {
  // The set is built on the first call and kept, since the fuzzer runs many inputs in one process
  // and the usage text is parsed just once.
  static const std::set<std::string, std::less<>> options = [] {
    std::set<std::string, std::less<>> found;
    std::string_view text = app::Usage();
    while (!text.empty()) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      std::string_view line = text.substr(0, end);
      text.remove_prefix(std::min(end + 1, text.size()));
      if (!line.starts_with("  -")) continue;
      line.remove_prefix(2);
      // A line such as "  --dt X" gives "--dt". With no space after the option, find returns npos
      // and substr takes the whole line.
      found.emplace(line.substr(0, line.find(' ')));
    }
    return found;
  }();
  return options;
}

bool ListedInUsage(const std::string& option) {
  return UsageOptions().contains(option);
}

// The error quotes the arguments at fault, and an option it calls unknown is not in the usage.
bool NamesTheFault(const std::string& error, const std::vector<std::string>& args) {
  // This error quotes no argument, so it is matched as fixed text and holds only if both flags
  // were really given.
  if (error == "--headless and --windowed cannot go together") {
    return std::count(args.begin(), args.end(), "--headless") > 0 &&
           std::count(args.begin(), args.end(), "--windowed") > 0;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The first argument whose quoted form fits the error decides the answer: calling an option
    // unknown while the usage lists it is a failure.
    if (error == "unknown option " + engine::Quote(args[i])) return !ListedInUsage(args[i]);
    if (!ListedInUsage(args[i])) continue;
    // Only the last argument can lack a value. For an earlier one the argument after it is the
    // value, and the error has to quote that one.
    if (i + 1 == args.size() && error == args[i] + " needs a value") return true;
    if (i + 1 < args.size() &&
        error == "bad value for " + args[i] + ": " + engine::Quote(args[i + 1])) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args =
      Split(std::string_view(reinterpret_cast<const char*>(data), size));
  const app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    Check(NamesTheFault(parsed.error, args));
    return 0;
  }
  const app::Options& o = parsed.options;
  // A NaN, an infinity, zero or a negative step must have been refused by the parser, not passed
  // on as an option.
  Check(std::isfinite(o.dt) && o.dt > 0.0f);
  Check(!o.frames || *o.frames >= 0);
  const app::ParseResult again = app::ParseCommandLine(Written(o));
  Check(again.error.empty() && Same(again.options, o));
  return 0;
}
