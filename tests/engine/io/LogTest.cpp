/*
 * Checks what the log writes to its file and keeps in its list of recent entries, and who else
 * gets to see that file. Most tests open a log in a temporary folder, write to it and compare the
 * bytes on disk. The last one starts a real child process through the application service and has
 * it list its own open files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/services/Application.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

TEST(LogTest, TheFileStartsEmptyAndHoldsOneEntryALine) {
  testing_support::TempDir dir;
  // Text from an earlier run must be gone after OpenFile, so the file is not appended to.
  testing_support::WriteBytes(dir / "game.log", "an old run\n");
  engine::Log log;
  ASSERT_TRUE(log.OpenFile(dir / "game.log"));
  log.Write("first");
  // The line break inside the entry is written as a backslash and an n, so two writes make exactly
  // two lines.
  log.Write("second\nstill second");
  EXPECT_EQ(testing_support::ReadBytes(dir / "game.log"), "first\nsecond\\nstill second\n");
}

// Entries carry bytes from outside (service answers, file names, scene texts): the file stays
// valid UTF-8 and one entry a line, and every letter of every language reads as it came.
struct EntryCase : testing_support::NamedCase {
  std::string line;
  // What the file should hold, without the line break that ends the entry.
  std::string written;
};

class LogEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(LogEntryTest, TheFileAndTheLatestEntriesShowTheEntryEscaped) {
  testing_support::TempDir dir;
  engine::Log log;
  ASSERT_TRUE(log.OpenFile(dir / "game.log"));
  log.Write(GetParam().line);
  EXPECT_EQ(testing_support::ReadBytes(dir / "game.log"), GetParam().written + "\n");
  // The recent list keeps the escaped text, not the raw line that was passed in.
  EXPECT_EQ(*log.recent().begin(), GetParam().written);
}

// Valid letters pass through, while control characters and bytes that are not valid UTF-8 become
// \x and two hex digits, or \r and \t. A backslash already in the text is not doubled. The last
// case passes a length of 5 because its second byte is a NUL, and its c2 85 is valid UTF-8 but a
// control character, so both bytes are escaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogEntryTest,
    ::testing::Values(
        EntryCase{"Russian", "Найдено 3 диалогов", "Найдено 3 диалогов"},
        EntryCase{"ChineseAndJapanese", "翻译 ほんやく 번역", "翻译 ほんやく 번역"},
        EntryCase{"AlreadyQuotedTextKeepsItsEscapes", "path 'a\\x1bb'", "path 'a\\x1bb'"},
        EntryCase{"BrokenUtf8FromAService",
                  "answer: \xff\xfe"
                  "ok",
                  "answer: \\xff\\xfeok"},
        EntryCase{"CutInTheMiddleOfALetter", "Найд\xd0", "Найд\\xd0"},
        EntryCase{"OverlongSlash", "..\xc0\xaf..", "..\\xc0\\xaf.."},
        EntryCase{"TerminalEscape", "file \x1b[2Jname", "file \\x1b[2Jname"},
        EntryCase{"CarriageReturnAndTab", "a\rb\tc", "a\\rb\\tc"},
        EntryCase{"NulAndEightBitControl", std::string("a\0b\xc2\x85", 5), "a\\x00b\\xc2\\x85"}),
    testing_support::CaseName{});

TEST(LogTest, AFileThatCannotBeOpenedIsReported) {
  testing_support::TempDir dir;
  engine::Log log;
  // OpenFile does not create the missing folder.
  EXPECT_FALSE(log.OpenFile(dir / "no-such-folder" / "game.log"));
}

// The URL opener starts xdg-open; a stand-in lists the files it was handed.
TEST(LogTest, TheFileIsNotHandedToProcessesTheGameStarts) {
  testing_support::TempDir dir;
  const auto script = dir / "xdg-open";
  // The script lists the open files of its own shell. It writes to a temporary name and renames it
  // at the end, so the loop that waits for the output cannot pick up a half-written list.
  testing_support::WriteBytes(script,
                              "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done "
                              "> \"$0.out.tmp\"\nmv \"$0.out.tmp\" \"$0.out\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (dir.path().string() + ":" + savedPath).c_str(), 1);

  engine::World world;
  // The log has to be open before the process starts, or there would be nothing to hand over.
  ASSERT_TRUE(world.log().OpenFile(dir / "game.log"));
  const bool opened = world.Service<engine::Application>().OpenURL("https://example.com/");
  // PATH is put back before the assertion, which would leave the test early if it failed.
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(opened);

  const auto out = dir / "xdg-open.out";
  // The script runs as a separate process, so its output may come later than OpenURL returns; this
  // waits up to 500 times 10 ms, or 5 s.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string handed = testing_support::ReadBytes(out);
  // The script's own output file must be in the list. This shows that the listing worked, without
  // which a missing game.log would prove nothing.
  EXPECT_NE(handed.find("xdg-open.out.tmp"), std::string::npos) << handed;
  EXPECT_EQ(handed.find("game.log"), std::string::npos) << handed;
}

}  // namespace
