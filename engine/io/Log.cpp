#include "engine/io/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "engine/core/Quote.h"

namespace engine {

Log::~Log() {
  CloseFile();
}

void Log::Write(std::string_view line) {
  std::string& entry = recent_.Push();
  // An entry is one line of valid UTF-8 whatever it quotes: newlines inside it would split it
  // for readers of the file, and stray bytes or terminal controls would garble it.
  entry.clear();
  AppendPrintable(entry, line);
  WriteToFile(entry);
  WriteToFile("\n");
  if (echo_) std::cerr << entry << '\n';
}

bool Log::OpenFile(const std::filesystem::path& file) {
  CloseFile();
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

bool Log::Contains(std::string_view text) const {
  return std::any_of(recent_.begin(), recent_.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

void Log::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Unbuffered, so that every entry is on disk even if the game dies right after it.
void Log::WriteToFile(std::string_view line) const {
  while (fd_ >= 0 && !line.empty()) {
    const ssize_t written = ::write(fd_, line.data(), line.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    line.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace engine
