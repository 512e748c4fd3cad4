/*
 * Checks reading, atomic writing, setting aside and removing of text files, with most of the
 * weight on what is left on disk after a failure. Each test has a folder of its own, prepares and
 * inspects files with raw reads and writes that bypass TextFile, and counts the entries to find
 * leftover temporary files. Failures are provoked for real: a file size limit, a killed child
 * process, two threads saving at once, and a folder standing where the file should go.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "engine/io/TextFile.h"
#include "tests/support/FileSizeLimit.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The UTF-8 byte order mark, three bytes long.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Gives the exact bytes, mark included, where TextFile::ReadAll would strip it. A missing file
// reads as empty text, so a test that expects empty text should also check that the file exists.
std::string RawRead(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what was there. The stream is a temporary, so the file is closed and its bytes are
// written out by the end of the statement.
void RawWrite(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name makes a leftover folder easy to trace, and the random number keeps runs at
    // the same time apart.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / ("gutrun-" + std::string(test->name()) + "-" +
                                           std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Counts files and folders directly in the test's folder, without going deeper; a save that
  // cleans up after itself leaves a count of 1.
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }

  fs::path folder_;
};

TEST_F(TextFileTest, WriteAtomicReplacesTheWholeFileAndLeavesNoTemp) {
  const fs::path file = folder_ / "save.txt";
  // The old text is longer on purpose: overwriting it in place without cutting the file would
  // leave its tail behind "new".
  RawWrite(file, "a much longer old text than the new one");
  std::string error;
  ASSERT_TRUE(TextFile::WriteAtomic(file, "new", &error)) << error;
  EXPECT_EQ(RawRead(file), "new");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(TextFileTest, WriteAtomicNeverWritesAByteOrderMark) {
  const fs::path file = folder_ / "save.txt";
  // The mark is dropped even when the caller's text starts with one. The null error pointer shows
  // that a caller may do without the message.
  ASSERT_TRUE(TextFile::WriteAtomic(file, std::string(kBom) + "{}", nullptr));
  EXPECT_EQ(RawRead(file), "{}");
}

// Only a whole mark at the very start goes: its first two bytes alone are kept, and so is a mark
// after the letter a. The NUL case needs its explicit length of 3, or the string would end after
// x.
TEST_F(TextFileTest, ReadAllStripsOnlyALeadingByteOrderMark) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {std::string(kBom) + "hello", "hello"},
      {"hello", "hello"},
      {std::string(kBom), ""},
      {"", ""},
      {"\xEF\xBB", "\xEF\xBB"},
      {std::string("a").append(kBom), std::string("a").append(kBom)},
      {std::string("x\0y", 3), std::string("x\0y", 3)},
  };
  const fs::path file = folder_ / "in.txt";
  for (const auto& c : cases) {
    RawWrite(file, c.bytes);
    std::string error;
    const auto text = TextFile::ReadAll(file, &error);
    // Stops the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(*text, c.text);
  }
}

TEST_F(TextFileTest, ReadAllOfAMissingFileNamesItAndTheReason) {
  const fs::path file = folder_ / "missing.txt";
  std::string error;
  // The message must hold both the path and the system's reason, so that a player's log shows
  // which file failed and why.
  EXPECT_FALSE(TextFile::ReadAll(file, &error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST_F(TextFileTest, ReadAllRefusesAFileLargerThanItsLimit) {
  const fs::path file = folder_ / "in.txt";
  RawWrite(file, "0123456789");
  std::string error;
  // The limit itself is allowed: ten bytes pass with a limit of 10 and are refused with 9.
  EXPECT_EQ(TextFile::ReadAll(file, &error, 10), "0123456789") << error;
  EXPECT_EQ(TextFile::ReadAll(file, &error, 9), std::nullopt);
  EXPECT_EQ(error, file.string() + " is larger than the 9 bytes allowed");
  // A file that gives no size before it is read is held to the limit while it is read.
  ASSERT_GT(TextFile::ReadAll("/proc/self/status", &error)->size(), 16u);
  // Linux reports a size of 0 for this file although it has content, so a check of the size
  // beforehand would let it through.
  EXPECT_EQ(fs::file_size("/proc/self/status"), 0u);
  // The file was just shown to hold more than 16 bytes, so the refusal has to come from counting
  // while reading.
  EXPECT_EQ(TextFile::ReadAll("/proc/self/status", &error, 16), std::nullopt);
  EXPECT_EQ(error, "/proc/self/status is larger than the 16 bytes allowed");
}

TEST_F(TextFileTest, WriteIntoAMissingFolderFailsAndNamesThePath) {
  const fs::path file = folder_ / "nowhere" / "save.txt";
  std::string error;
  EXPECT_FALSE(TextFile::WriteAtomic(file, "text", &error));
  EXPECT_NE(error.find((folder_ / "nowhere").string()), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  // WriteAtomic does not create the parent folder; that is left to the caller.
  EXPECT_FALSE(fs::exists(folder_ / "nowhere"));
}

// The disk fills up while the new text is written.
TEST_F(TextFileTest, FailedTempWriteLeavesTheOldFileAndNoTemp) {
  const fs::path file = folder_ / "save.txt";
  RawWrite(file, "old");
  std::string error;
  {
    // The new text has ten bytes, so the write cannot complete under a limit of four. The block
    // keeps the limit to this one call.
    const testing_support::FileSizeLimit limit(4);
    EXPECT_FALSE(TextFile::WriteAtomic(file, "a new text", &error));
  }
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(RawRead(file), "old");
  // Just save.txt is left: the temporary file is removed when writing it fails.
  EXPECT_EQ(EntryCount(), 1u);
}

// Another writer's temporary file, or one a killed writer left, under the name this process
// would take first: whether it is still being written or not, it is not ours to touch.
TEST_F(TextFileTest, ATemporaryFileThatIsThereAlreadyIsLeftAlone) {
  const fs::path file = folder_ / "save.txt";
  // Names a writer could easily pick: the plain one and the one with this process's number.
  const fs::path others[] = {folder_ / "save.txt.tmp",
                             folder_ / fmt::format("save.txt.{}.tmp", ::getpid())};
  for (const fs::path& other : others) RawWrite(other, "half of another writer's text");
  std::string error;
  ASSERT_TRUE(TextFile::WriteAtomic(file, "mine", &error)) << error;
  EXPECT_EQ(RawRead(file), "mine");
  for (const fs::path& other : others) {
    EXPECT_EQ(RawRead(other), "half of another writer's text") << other;
  }
  // The two foreign files and the save itself; the writer's own temporary file is gone.
  EXPECT_EQ(EntryCount(), 3u);
}

// Two writers on one file at once, as two copies of the game on one data folder: every save
// works and the file always holds one of them whole.
TEST_F(TextFileTest, WritersAtTheSameTimeAllSucceedAndNeverMix) {
  const fs::path file = folder_ / "save.txt";
  // Different letters and lengths, so a mixture would differ from both texts. At 20000 and 30000
  // bytes a write also takes long enough for the threads to overlap.
  const std::string texts[] = {std::string(20000, 'a'), std::string(30000, 'b')};
  std::atomic<int> failures{0};
  std::string lastError;
  std::mutex errorMutex;
  // Both threads belong to one process, so a temporary name built from the process number alone
  // would be the same for both. Each writer therefore needs a name of its own.
  auto writer = [&](const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      std::string error;
      if (TextFile::WriteAtomic(file, text, &error)) continue;
      ++failures;
      // The counter is atomic, but the string is shared by both threads and needs the lock.
      const std::lock_guard lock(errorMutex);
      lastError = error;
    }
  };
  std::thread first(writer, texts[0]);
  std::thread second(writer, texts[1]);
  // Both threads must have ended before the results are read; after the joins no lock is needed.
  first.join();
  second.join();
  EXPECT_EQ(failures, 0) << lastError;
  const std::string saved = RawRead(file);
  EXPECT_TRUE(saved == texts[0] || saved == texts[1]) << saved.size() << " bytes";
  // After 200 saves there must still be a single file.
  EXPECT_EQ(EntryCount(), 1u);
}

// A writer killed half-way leaves its temporary file; the next save does not trip on it.
TEST_F(TextFileTest, AWriterKilledHalfWayDoesNotStopTheNextSave) {
  const fs::path file = folder_ / "save.txt";
  RawWrite(file, "old");
  // The writer is a child process, so that its size limit and its death do not touch the test
  // itself.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Past this size the system ends the process in the middle of its write.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Lowers just the soft limit, for the child alone. The 5000 bytes written below go past 1000,
    // which raises SIGXFSZ.
    limit.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    // The default action ends the process. Were the signal ignored, the write would merely fail
    // and WriteAtomic could still clean up, which is not the case wanted here.
    signal(SIGXFSZ, SIG_DFL);
    TextFile::WriteAtomic(file, std::string(5000, 'k'), nullptr);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must have died from this very signal; had it reached _exit, the rest would test
  // nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  // The old save and the half-written temporary file.
  ASSERT_EQ(EntryCount(), 2u) << "the killed writer left no temporary file";
  // The target is untouched, because the new text goes to the temporary file until it is complete.
  EXPECT_EQ(RawRead(file), "old");

  std::string error;
  ASSERT_TRUE(TextFile::WriteAtomic(file, "new", &error)) << error;
  EXPECT_EQ(RawRead(file), "new");
}

// Killed writers' temporary files would pile up, one for each, so a save clears those that
// no writer has touched for a long time; anything else beside the file stays.
TEST_F(TextFileTest, ASaveClearsAwayTemporaryFilesLeftLongAgo) {
  const fs::path file = folder_ / "save.txt";
  // The three shapes of temporary name that a save clears: plain, with one number, and with two.
  const char* stale[] = {"save.txt.tmp", "save.txt.4242.tmp", "save.txt.4242.3.tmp"};
  // Each is kept for its own reason: the first fits the pattern but is fresh, the second is no
  // temporary file, the third has a letter where a number belongs, and the fourth belongs to
  // another file.
  const char* kept[] = {"save.txt.4243.tmp", "save.txt.damaged", "save.txt.x.tmp",
                        "other.txt.4242.tmp"};
  // Two hours back counts as long ago, while files written just now do not.
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const char* name : stale) {
    RawWrite(folder_ / name, "left");
    fs::last_write_time(folder_ / name, longAgo);
  }
  for (const char* name : kept) RawWrite(folder_ / name, "kept");
  // These two are made old as well, so that their names alone are what spares them.
  fs::last_write_time(folder_ / "save.txt.x.tmp", longAgo);
  fs::last_write_time(folder_ / "other.txt.4242.tmp", longAgo);

  std::string error;
  ASSERT_TRUE(TextFile::WriteAtomic(file, "new", &error)) << error;
  for (const char* name : stale) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  for (const char* name : kept) EXPECT_EQ(RawRead(folder_ / name), "kept") << name;
}

// The target is a folder, so the rename fails after the temp file was written.
TEST_F(TextFileTest, FailedRenameLeavesTheTargetAndRemovesTheTemp) {
  const fs::path target = folder_ / "save";
  // A file cannot be renamed over a folder, so writing the temporary file succeeds and the last
  // step fails.
  fs::create_directory(target);
  RawWrite(target / "inside.txt", "kept");
  std::string error;
  EXPECT_FALSE(TextFile::WriteAtomic(target, "new", &error));
  EXPECT_NE(error.find("rename"), std::string::npos) << error;
  // The folder in the way must not be cleared to make room for the file.
  EXPECT_EQ(RawRead(target / "inside.txt"), "kept");
  EXPECT_FALSE(fs::exists(folder_ / "save.tmp"));
}

TEST_F(TextFileTest, CopyAsideNumbersLaterCopiesAndKeepsEarlierOnes) {
  const fs::path file = folder_ / "savedata.poop";
  // The mark in the first text shows that a copy is made byte for byte, without the stripping that
  // ReadAll does.
  const std::string contents[] = {std::string(kBom) + "first", "second", "third"};
  const char* names[] = {"savedata.poop.damaged", "savedata.poop.damaged.1",
                         "savedata.poop.damaged.2"};
  // The first copy gets the bare suffix and later ones count from 1, so the pass with i = 2 ends
  // in ".damaged.2".
  for (int i = 0; i < 3; ++i) {
    RawWrite(file, contents[i]);
    fs::path written;
    std::string error;
    ASSERT_TRUE(TextFile::CopyAside(file, "damaged", &written, &error)) << error;
    EXPECT_EQ(written, folder_ / names[i]);
  }
  // Read back after all three copies were made, so a later copy that overwrote an earlier one
  // would be noticed.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RawRead(folder_ / names[i]), contents[i]) << names[i];
  // Unlike MoveAside, copying leaves the original where it was.
  EXPECT_EQ(RawRead(file), "third");
}

TEST_F(TextFileTest, CopyAsideOfAMissingFileFails) {
  std::string error;
  fs::path written;
  EXPECT_FALSE(TextFile::CopyAside(folder_ / "gone", "damaged", &written, &error));
  EXPECT_NE(error.find("gone"), std::string::npos) << error;
  // On failure the output path stays empty and no empty copy is left in the folder.
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(TextFileTest, MoveAsideRenamesToAFreeNameAndKeepsEarlierOnes) {
  const fs::path file = folder_ / "Locale.poop";
  // The bare suffix is already taken, so the move has to go on to ".1" rather than replace the
  // earlier file.
  RawWrite(folder_ / "Locale.poop.unreadable", "earlier");
  RawWrite(file, "broken");
  fs::path written;
  std::string error;
  ASSERT_TRUE(TextFile::MoveAside(file, "unreadable", &written, &error)) << error;
  EXPECT_EQ(written, folder_ / "Locale.poop.unreadable.1");
  EXPECT_EQ(RawRead(written), "broken");
  EXPECT_EQ(RawRead(folder_ / "Locale.poop.unreadable"), "earlier");
  // The content now exists under the new name alone, which frees the old name for a new file.
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(TextFileTest, MoveAsideOfAMissingFileFails) {
  std::string error;
  fs::path written;
  EXPECT_FALSE(TextFile::MoveAside(folder_ / "gone", "unreadable", &written, &error));
  EXPECT_NE(error.find("gone"), std::string::npos) << error;
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(TextFileTest, RemoveDeletesAndAMissingFileCountsAsRemoved) {
  const fs::path file = folder_ / "old.txt";
  RawWrite(file, "x");
  ASSERT_TRUE(TextFile::Exists(file));
  std::string error;
  EXPECT_TRUE(TextFile::Remove(file, &error)) << error;
  EXPECT_FALSE(TextFile::Exists(file));
  // Removing the same file again succeeds, so callers need not check for it first.
  EXPECT_TRUE(TextFile::Remove(file, &error)) << error;
}

// Remove does not empty a folder: one with content is refused and named in the message.
TEST_F(TextFileTest, RemoveOfAFullFolderFails) {
  fs::create_directory(folder_ / "full");
  RawWrite(folder_ / "full" / "x", "x");
  std::string error;
  EXPECT_FALSE(TextFile::Remove(folder_ / "full", &error));
  EXPECT_NE(error.find("full"), std::string::npos) << error;
}

// A folder that is there still counts as not existing, since only files are meant.
TEST_F(TextFileTest, ExistsOnlyForFiles) {
  EXPECT_FALSE(TextFile::Exists(folder_));
  EXPECT_FALSE(TextFile::Exists(folder_ / "missing"));
}

}  // namespace
}  // namespace engine
