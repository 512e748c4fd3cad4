/*
 * Turns the argument list into an Options value or a one-line error. Flags are matched by a chain
 * of comparisons, while options that take a value are looked up in a table of small setters, each
 * of which stores the value and says whether it is acceptable. Parsing stops at the first bad
 * argument and leaves the options partly filled, so a caller has to look at the error before using
 * them.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/Quote.h"
#include "engine/io/UriEscape.h"

namespace app {

namespace {

// Accepts the text only when the number uses all of it: "12" passes, while "12x", " 12", "+12" and
// an empty string fail, as does a value too large for T. On "12x" the 12 has already been written
// to out, so out counts only when the result is true.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& text, float& out) {
  try {
    std::size_t used = 0;
    // std::stof throws on text that is no number or is out of range, and it skips leading blanks.
    // It also reads "inf" and "nan", which the finite test below turns away.
    out = std::stof(text, &used);
    return used == text.size() && std::isfinite(out) && out > 0.0f;
  } catch (const std::exception&) {
    return false;
  }
}

// "WxH", each side from 1 to 16384 pixels.
bool ParseSize(const std::string& text, glm::ivec2& out) {
  constexpr int kLargest = 16384;
  // Splits at the first x: "1280x720" gives 1280 and 720. In "1280x720x2" the second part is
  // "720x2", which fails as a number, and "x720" fails on its empty first part.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  glm::ivec2 size{0, 0};
  if (!ParseNumber(text.substr(0, x), size.x) || !ParseNumber(text.substr(x + 1), size.y)) {
    return false;
  }
  if (size.x < 1 || size.y < 1 || size.x > kLargest || size.y > kLargest) return false;
  // Written only once both sides have passed, so a refused size leaves the caller's value as it
  // was.
  out = size;
  return true;
}

}  // namespace

// The defaults quoted in the text repeat the initial values in Options (1/60, 1280x720), so change
// both together.
const char* Usage() {
  return "usage: gutrun [options]\n"
         "  --windowed           play in a window (the default where there is a display)\n"
         "  --headless           run without a window or sound device\n"
         "  --frames N           stop after N frames (through the normal quit step)\n"
         "  --dt SECONDS         fixed frame time of a headless run (default 1/60)\n"
         "  --data-dir DIR       persistent data folder (save file)\n"
         "  --app-data-dir DIR   application data folder (caches)\n"
         "  --scene NAME         scene to load after the main menu\n"
         "  --seed N             seed of the random numbers\n"
         "  --log FILE           write the diagnostic log to FILE, one entry a line\n"
         "  --input FILE         play scripted input from FILE (times in seconds since the start)\n"
         "  --screenshot FILE    write the last frame as a PNG to FILE\n"
         "  --window-size WxH    the window's size in pixels, or the picture's when headless\n"
         "                       (default 1280x720)\n"
         "  --translate-base URL the translation service's https:// address (none: no requests)\n"
         "  --ca-file FILE       trust the certificates in FILE too, for a self-hosted service\n"
         "  --stats              print the median and 95th percentile frame times at exit\n"
         "  --list-operations    print every operation reachable by name, then exit\n"
         "  --check [SCENE...]   load the scenes (all of content/scenes when none is named),\n"
         "                       their prefabs and templates, and the prefabs no scene uses,\n"
         "                       without playing; report every load error and every name the\n"
         "                       game will look up and not find, then exit (1 if any)\n"
         "  --help               print this text\n";
}

// Expects the arguments without the program's name, since a leading "gutrun" would be refused as
// an unknown option. An option given twice keeps its last value.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  // The setters hold references into result, so the table must not outlive this call.
  const std::map<std::string, std::function<bool(const std::string&)>> withValue = {
      {"--frames",
       [&](const std::string& v) {
         long n = 0;
         // Zero is a valid count and differs from leaving the option out, which keeps frames
         // unset.
         if (!ParseNumber(v, n) || n < 0) return false;
         o.frames = n;
         return true;
       }},
      {"--dt", [&](const std::string& v) { return ParseSeconds(v, o.dt); }},
      {"--data-dir",
       [&](const std::string& v) {
         o.dataDir = v;
         return !v.empty();
       }},
      {"--app-data-dir",
       [&](const std::string& v) {
         o.appDataDir = v;
         return !v.empty();
       }},
      {"--scene",
       [&](const std::string& v) {
         o.scene = v;
         return !v.empty();
       }},
      {"--seed",
       [&](const std::string& v) {
         // Parsed as unsigned, so a minus sign is refused. The seed is optional so that 0 can be
         // asked for.
         std::uint64_t n = 0;
         if (!ParseNumber(v, n)) return false;
         o.seed = n;
         return true;
       }},
      {"--log",
       [&](const std::string& v) {
         o.logFile = v;
         return !v.empty();
       }},
      {"--input",
       [&](const std::string& v) {
         o.inputFile = v;
         return !v.empty();
       }},
      {"--screenshot",
       [&](const std::string& v) {
         o.screenshotFile = v;
         return !v.empty();
       }},
      {"--window-size", [&](const std::string& v) { return ParseSize(v, o.windowSize); }},
      {"--translate-base",
       [&](const std::string& v) {
         o.translateBase = v;
         return engine::IsHttpsBase(v);
       }},
      {"--ca-file",
       [&](const std::string& v) {
         o.caFile = v;
         return !v.empty();
       }},
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--windowed") {
      o.windowed = true;
    } else if (arg == "--stats") {
      o.stats = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--list-operations") {
      o.listOperations = true;
    } else if (arg == "--check") {
      o.check = true;
    } else if (o.check && !arg.starts_with("-")) {
      // Bare words count as scenes anywhere after --check, even past another option: "--check A
      // --stats B" names A and B. Before --check they are unknown options.
      o.checkScenes.push_back(arg);
    } else if (auto it = withValue.find(arg); it != withValue.end()) {
      if (i + 1 >= args.size()) {
        result.error = arg + " needs a value";
        return result;
      }
      // The next argument is taken as the value whatever it looks like, so "--log --stats" logs to
      // a file called "--stats". Advancing i keeps it from being read again as an option.
      const std::string& value = args[++i];
      if (!it->second(value)) {
        result.error = "bad value for " + arg + ": " + engine::Quote(value);
        return result;
      }
    } else {
      result.error = "unknown option " + engine::Quote(arg);
      return result;
    }
  }
  // Tested after the loop so that the order of the two flags does not matter.
  if (o.headless && o.windowed) result.error = "--headless and --windowed cannot go together";
  return result;
}

}  // namespace app
