#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Where the game keeps its files: saves go in the persistent folder, caches in the app-data
// folder. Nothing is created until Ensure is called.
class DataFolders {
 public:
  DataFolders();
  // An empty path picks the default for that folder.
  DataFolders(const std::filesystem::path& persistent, const std::filesystem::path& appData);

  const std::filesystem::path& persistent() const { return persistent_; }
  const std::filesystem::path& appData() const { return appData_; }

  std::filesystem::path PersistentPath(std::string_view name) const { return persistent_ / name; }
  std::filesystem::path AppDataPath(std::string_view name) const { return appData_ / name; }

  // Creates both folders if they are missing; false with the reason when one cannot be made.
  bool Ensure(std::string* error) const;

 private:
  std::filesystem::path persistent_;
  std::filesystem::path appData_;
};

}  // namespace engine
