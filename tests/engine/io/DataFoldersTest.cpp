/*
 * Checks where the game's two data folders are placed and how they are created. The path tests set
 * environment variables through a guard that puts the old values back, and build DataFolders while
 * the guard is alive. The folder tests work in a temporary root of their own and check that
 * trouble with one folder leaves the other usable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "engine/io/DataFolders.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets (or, given nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The value is copied at once, because the pointer from getenv may stop being valid when the
    // variable is set again.
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  // A variable that was not set before is unset again, not left behind with an empty value.
  ~ScopedEnv() { Set(old_); }
  // A copy would restore the variable a second time, at the end of some other scope.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      // The 1 tells setenv to replace a value that is already there.
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFoldersTest, OverridesAreUsedAsGiven) {
  const DataFolders folders("/data/here", "/cache/there");
  EXPECT_EQ(folders.persistent(), fs::path("/data/here"));
  EXPECT_EQ(folders.appData(), fs::path("/cache/there"));
  EXPECT_EQ(folders.PersistentPath("savedata.poop"), fs::path("/data/here/savedata.poop"));
  EXPECT_EQ(folders.AppDataPath("cache.json"), fs::path("/cache/there/cache.json"));
}

// Each XDG variable wins when it holds an absolute path. A relative one is passed over, so
// "relative/config" leads to /home/u/.config, and without HOME the folders become relative paths.
// The persistent folder has the name twice, the app data folder once.
TEST(DataFoldersTest, DefaultsFollowXdgFoldersThenHome) {
  const struct {
    std::optional<std::string> dataHome, configHome, home;
    fs::path persistent, appData;
  } cases[] = {
      {"/xdg/data", "/xdg/config", "/home/u", "/xdg/data/GutRun/GutRun", "/xdg/config/GutRun"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/GutRun/GutRun",
       "/home/u/.config/GutRun"},
      {"", "relative/config", "/home/u", "/home/u/.local/share/GutRun/GutRun",
       "/home/u/.config/GutRun"},
      {std::nullopt, std::nullopt, std::nullopt, "GutRun/GutRun", "GutRun"},
  };
  for (const auto& c : cases) {
    // The guards end with each pass of the loop, so no case sees the variables of the one before.
    const ScopedEnv data("XDG_DATA_HOME", c.dataHome);
    const ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
    const ScopedEnv home("HOME", c.home);
    const DataFolders folders;
    EXPECT_EQ(folders.persistent(), c.persistent);
    EXPECT_EQ(folders.appData(), c.appData);
  }
}

TEST(DataFoldersTest, OnlyTheEmptyOverrideTakesTheDefault) {
  const ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
  // The two folders are decided separately: one takes its default while the other keeps its
  // override.
  const DataFolders folders("", "/cache/there");
  EXPECT_EQ(folders.persistent(), fs::path("/xdg/data/GutRun/GutRun"));
  EXPECT_EQ(folders.appData(), fs::path("/cache/there"));
}

class DataFoldersEnsureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is only named here, not created, so the Ensure calls have to make it themselves.
    // The random number keeps test runs at the same time apart.
    root_ =
        fs::temp_directory_path() / ("gutrun-folders-" + std::to_string(std::random_device{}()));
  }
  // remove_all does not fail when the root was never created.
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(DataFoldersEnsureTest, CreatesEachFolderAndIsHappyWhenItExists) {
  // "a" does not exist either, so missing parents have to be created too.
  const DataFolders folders(root_ / "a" / "b", root_ / "c");
  std::string error;
  ASSERT_TRUE(folders.EnsurePersistent(&error)) << error;
  EXPECT_TRUE(fs::is_directory(root_ / "a" / "b"));
  // Ensuring one folder must not create the other as a side effect.
  EXPECT_FALSE(fs::exists(root_ / "c"));
  ASSERT_TRUE(folders.EnsureAppData(&error)) << error;
  EXPECT_TRUE(fs::is_directory(root_ / "c"));
  EXPECT_TRUE(folders.EnsurePersistent(&error)) << error;
  EXPECT_TRUE(folders.EnsureAppData(&error)) << error;
}

// A file where one folder should be fails that folder only, and names it.
TEST_F(DataFoldersEnsureTest, AFileInTheWayFailsOnlyItsOwnFolder) {
  // An ofstream does not create folders, so the root must exist before the file is written into
  // it.
  fs::create_directories(root_);
  std::ofstream(root_ / "file") << "x";
  std::string error;
  const DataFolders blockedAppData(root_ / "ok", root_ / "file");
  EXPECT_TRUE(blockedAppData.EnsurePersistent(&error)) << error;
  EXPECT_FALSE(blockedAppData.EnsureAppData(&error));
  EXPECT_NE(error.find((root_ / "file").string()), std::string::npos) << error;

  // Both halves look for the same path in the message, so a leftover from the first would let the
  // second pass wrongly.
  error.clear();
  const DataFolders blockedPersistent(root_ / "file", root_ / "ok too");
  EXPECT_TRUE(blockedPersistent.EnsureAppData(&error)) << error;
  EXPECT_FALSE(blockedPersistent.EnsurePersistent(&error));
  EXPECT_NE(error.find((root_ / "file").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
