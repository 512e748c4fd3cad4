#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

// The keys the game reads. Back is the Android back button.
enum class Key {
  Left,
  Right,
  Up,
  Down,
  Space,
  Escape,
  Enter,
  Backspace,
  Back,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Tab,
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Tab) + 1;

// Names as scripts write them: "left", "space", "escape", "enter", "backspace", "back", "7",
// "a", "tab". Case does not matter.
std::optional<Key> KeyFromName(std::string_view name);
// The lower-case name KeyFromName reads.
std::string_view KeyName(Key key);

}  // namespace engine
