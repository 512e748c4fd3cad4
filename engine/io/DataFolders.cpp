#include "engine/io/DataFolders.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// The XDG base folder named by variable, or home/fallback when it is unset. The XDG rules say a
// relative value is to be ignored. Without a home either, the folder sits in the working
// directory rather than nowhere.
std::filesystem::path BaseFolder(const char* variable, const char* fallback) {
  if (const char* value = std::getenv(variable); value && *value) {
    std::filesystem::path base(value);
    if (base.is_absolute()) return base;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / fallback;
  }
  return {};
}

std::filesystem::path DefaultPersistent() {
  return BaseFolder("XDG_DATA_HOME", ".local/share") / "GutRun" / "GutRun";
}

std::filesystem::path DefaultAppData() {
  return BaseFolder("XDG_CONFIG_HOME", ".config") / "GutRun";
}

bool Create(const std::filesystem::path& folder, std::string* error) {
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (!code) return true;
  if (error)
    *error = fmt::format("cannot create the folder {}: {}", folder.string(), code.message());
  return false;
}

}  // namespace

DataFolders::DataFolders() : DataFolders({}, {}) {}

DataFolders::DataFolders(const std::filesystem::path& persistent,
                         const std::filesystem::path& appData)
    : persistent_(persistent.empty() ? DefaultPersistent() : persistent),
      appData_(appData.empty() ? DefaultAppData() : appData) {}

bool DataFolders::EnsurePersistent(std::string* error) const {
  return Create(persistent_, error);
}

bool DataFolders::EnsureAppData(std::string* error) const {
  return Create(appData_, error);
}

}  // namespace engine
