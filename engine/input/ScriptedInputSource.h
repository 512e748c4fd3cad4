#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"

namespace engine {

// Plays an input script as events. Each frame gives what is due by then, in script order, plus
// what earlier entries left for it: the release of a press or click comes one frame after the
// press, and typed text arrives one character a frame.
class ScriptedInputSource {
 public:
  explicit ScriptedInputSource(InputScript script);

  // Adds the events of the frame at `now`, unscaled seconds since the start of the run, to the
  // end of `out`.
  void TakeDue(double now, std::vector<InputEvent>& out);
  bool finished() const;

 private:
  void Start(const InputScript::Entry& entry, std::vector<InputEvent>& now);

  InputScript script_;
  std::size_t next_ = 0;
  std::vector<InputEvent> nextFrame_;
  std::deque<std::string> pendingCharacters_;
};

}  // namespace engine
