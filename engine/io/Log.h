#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace engine {

// The diagnostic log: one entry a line, to a file when one is set. The latest entries stay in
// memory so tests and the debug overlay can read them.
class Log {
 public:
  void Write(std::string_view line);
  bool OpenFile(const std::filesystem::path& file);
  void EchoToStderr(bool echo) { echo_ = echo; }

  const std::deque<std::string>& recent() const { return recent_; }
  bool Contains(std::string_view text) const;

 private:
  static constexpr std::size_t kKept = 4096;
  std::deque<std::string> recent_;
  std::ofstream file_;
  bool echo_ = false;
};

}  // namespace engine
