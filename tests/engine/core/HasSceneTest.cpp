// Whether the scene folder holds a scene: what a menu asks before it offers a level.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

struct HasSceneCase : testing_support::NamedCase {
  // Given without the .json ending, which HasScene has to supply.
  const char* scene;
  bool held;
};

class HasSceneTest : public ::testing::TestWithParam<HasSceneCase> {
 protected:
  // The wrong answers are made tempting: Folder.json exists but is a directory, and Outside.json
  // is a real file that "../Outside" would reach. A bare check that the path exists would
  // therefore answer true for both.
  void SetUp() override {
    testing_support::WriteBytes(dir / "Level1.json", R"({"objects": []})");
    std::filesystem::create_directory(dir / "Folder.json");
    testing_support::WriteBytes(dir.path().parent_path() / "Outside.json", "{}");
    world.SetSceneFolder(dir.path());
  }
  // Outside.json lies beside the temporary folder, not in it, so it is removed by hand.
  void TearDown() override { std::filesystem::remove(dir.path().parent_path() / "Outside.json"); }

  // Declared before the world, so it is destroyed after it and the folder outlasts the world that
  // points to it.
  testing_support::TempDir dir;
  engine::World world;
};

TEST_P(HasSceneTest, AnswersFromTheSceneFolder) {
  EXPECT_EQ(world.HasScene(GetParam().scene), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Names, HasSceneTest,
                         ::testing::Values(HasSceneCase{"AFileThere", "Level1", true},
                                           HasSceneCase{"NoFile", "Level2", false},
                                           HasSceneCase{"AFolderOfThatName", "Folder", false},
                                           HasSceneCase{"AWayOutOfTheFolder", "../Outside", false},
                                           HasSceneCase{"NoName", "", false}),
                         testing_support::CaseName{});

}  // namespace
