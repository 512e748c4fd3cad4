#include "engine/io/Log.h"

#include <algorithm>
#include <iostream>

namespace engine {

void Log::Write(std::string_view line) {
  // An entry is one line: newlines inside it would split it for readers of the file.
  std::string entry(line);
  std::replace(entry.begin(), entry.end(), '\n', ' ');
  if (file_.is_open()) {
    file_ << entry << '\n';
    file_.flush();
  }
  if (echo_) std::cerr << entry << '\n';
  recent_.push_back(std::move(entry));
  if (recent_.size() > kKept) recent_.pop_front();
}

bool Log::OpenFile(const std::filesystem::path& file) {
  file_.open(file, std::ios::out | std::ios::trunc);
  return file_.is_open();
}

bool Log::Contains(std::string_view text) const {
  return std::any_of(recent_.begin(), recent_.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace engine
