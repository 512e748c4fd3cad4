#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Where the game keeps its files: saves go in the persistent folder, caches in the app-data
// folder. Nothing is created until a file is about to be written there.
class DataFolders {
 public:
  DataFolders();
  // An empty path picks the default for that folder.
  DataFolders(const std::filesystem::path& persistent, const std::filesystem::path& appData);

  const std::filesystem::path& persistent() const { return persistent_; }
  const std::filesystem::path& appData() const { return appData_; }

  std::filesystem::path PersistentPath(std::string_view name) const { return persistent_ / name; }
  std::filesystem::path AppDataPath(std::string_view name) const { return appData_ / name; }

  // Each creates its own folder if it is missing; false with the reason when it cannot be
  // made. They stand apart so that a folder that cannot be made loses only its own files.
  bool EnsurePersistent(std::string* error) const;
  bool EnsureAppData(std::string* error) const;

 private:
  std::filesystem::path persistent_;
  std::filesystem::path appData_;
};

}  // namespace engine
