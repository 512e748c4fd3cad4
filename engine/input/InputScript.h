#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Key.h"

namespace engine {

// A scripted run of input, one "<time> <verb> [args]" a line; '#' starts a comment anywhere on
// a line (so typed text cannot hold one), and blank lines are skipped. Times are unscaled
// seconds since the start of the run, in any order.
//
//   0.50 hold right       key down until released
//   2.00 release right
//   2.10 press space      down in one frame, up in the next
//   3.00 type 405         one character a frame, into the typed text only (no key presses)
//   5.00 click 480 270    pointer down in one frame, up in the next (pointer's screen)
//   5.50 move 100 200
//   90.0 quit             the normal quit step
class InputScript {
 public:
  enum class Verb { Hold, Release, Press, Type, Click, Move, Quit };

  struct Entry {
    double time = 0.0;
    int line = 0;
    Verb verb = Verb::Quit;
    Key key = Key::Space;      // hold, release, press
    std::string text;          // type: valid UTF-8, never empty
    glm::vec2 position{0.0f};  // click, move
  };

  struct ParseResult;

  // The label names the script in errors: "input script <label> line <n>: <what>".
  static ParseResult Parse(std::string_view text, std::string_view label);
  static ParseResult Load(const std::filesystem::path& file);

  // Sorted by time; entries at the same time keep their order in the script.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// Either a script or the error that stopped it: a script with any bad line is refused whole.
struct InputScript::ParseResult {
  std::optional<InputScript> script;
  std::string error;
};

}  // namespace engine
