/*
 * Checks the file side of engine::Log: opening clears the file, each Write adds one line, and a
 * failed open is reported. The last test looks from outside at what a started process inherits, by
 * putting its own xdg-open script first on PATH.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/services/Application.h"
#include "tests/support/TempDir.h"

namespace {

TEST(LogTest, TheFileStartsEmptyAndHoldsOneEntryALine) {
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir / "game.log", "an old run\n");
  engine::Log log;
  ASSERT_TRUE(log.OpenFile(dir / "game.log"));
  log.Write("first");
  log.Write("second\nstill second");
  // The file is read while the log is still open, so entries must reach it without waiting for a
  // close. The line break inside the second message has become a space.
  EXPECT_EQ(testing_support::ReadBytes(dir / "game.log"), "first\nsecond still second\n");
}

TEST(LogTest, AFileThatCannotBeOpenedIsReported) {
  testing_support::TempDir dir;
  engine::Log log;
  EXPECT_FALSE(log.OpenFile(dir / "no-such-folder" / "game.log"));
}

// The URL opener starts xdg-open; a stand-in lists the files it was handed.
TEST(LogTest, TheFileIsNotHandedToProcessesTheGameStarts) {
  testing_support::TempDir dir;
  const auto script = dir / "xdg-open";
  // The script lists its open descriptors through /proc. It writes to a temporary name and renames
  // it when finished, so the loop below never sees half a list.
  testing_support::WriteBytes(script,
                              "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done "
                              "> \"$0.out.tmp\"\nmv \"$0.out.tmp\" \"$0.out\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (dir.path().string() + ":" + savedPath).c_str(), 1);

  engine::World world;
  // The log must be open before the URL is, or there would be no descriptor to inherit.
  ASSERT_TRUE(world.log().OpenFile(dir / "game.log"));
  const bool opened = world.Service<engine::Application>().OpenURL("https://example.com/");
  // PATH is restored before the assertion, which would leave the test early on failure.
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(opened);

  const auto out = dir / "xdg-open.out";
  // The script runs on its own, so its output is awaited for up to 500 * 10 ms = 5 s.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string handed = testing_support::ReadBytes(out);
  // The script's own output file must be in the list. Without this, an empty list would pass the
  // check for game.log too.
  EXPECT_NE(handed.find("xdg-open.out.tmp"), std::string::npos) << handed;
  EXPECT_EQ(handed.find("game.log"), std::string::npos) << handed;
}

}  // namespace
