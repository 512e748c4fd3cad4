#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Ring.h"

namespace engine {

// The diagnostic log: one entry a line, to a file when one is set. The latest entries stay in
// memory so tests and the debug overlay can read them.
class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Write(std::string_view line);
  bool OpenFile(const std::filesystem::path& file);
  void EchoToStderr(bool echo) { echo_ = echo; }

  const Ring<std::string>& recent() const { return recent_; }
  bool Contains(std::string_view text) const;

 private:
  void CloseFile();
  void WriteToFile(std::string_view line) const;

  static constexpr std::size_t kKept = 4096;
  Ring<std::string> recent_{kKept};
  int fd_ = -1;  // opened close-on-exec: programs the game starts never hold the log
  bool echo_ = false;
};

}  // namespace engine
