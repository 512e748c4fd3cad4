/*
 * Checks TextFile's reading, atomic writing, copying or moving aside, and removing on real files.
 * Each test gets its own temporary folder, filled and inspected with RawWrite and RawRead so that
 * the results do not depend on the code being checked. The failure tests look at three things: the
 * return value, the path or reason in the error text, and what is left on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/io/TextFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The three bytes of the UTF-8 byte order mark.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string RawRead(const fs::path& file) {
  // Binary mode keeps the bytes as they are. A missing file reads as an empty string, so a test
  // that must tell the two apart needs fs::exists as well.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void RawWrite(const fs::path& file, std::string_view bytes) {
  // The unnamed stream is closed at the end of the statement, so the bytes are in the file when
  // this returns. Existing content is replaced.
  std::ofstream(file, std::ios::binary) << bytes;
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The random number keeps runs that happen at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("gutrun-" + std::string(test->name()) + "-" +
                                           std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::size_t EntryCount() const {
    // Counts direct entries only; the {} is the end iterator. This is how a leftover temp file or
    // an unwanted copy shows up.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }

  fs::path folder_;
};

TEST_F(TextFileTest, WriteAtomicReplacesTheWholeFileAndLeavesNoTemp) {
  const fs::path file = folder_ / "save.txt";
  // The old text is longer than the new one, so writing over it in place without shortening the
  // file would leave a visible tail.
  RawWrite(file, "a much longer old text than the new one");
  std::string error;
  ASSERT_TRUE(TextFile::WriteAtomic(file, "new", &error)) << error;
  EXPECT_EQ(RawRead(file), "new");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(TextFileTest, WriteAtomicNeverWritesAByteOrderMark) {
  const fs::path file = folder_ / "save.txt";
  // A mark that is already in the text is dropped on writing. The error pointer may be null.
  ASSERT_TRUE(TextFile::WriteAtomic(file, std::string(kBom) + "{}", nullptr));
  EXPECT_EQ(RawRead(file), "{}");
}

TEST_F(TextFileTest, ReadAllStripsOnlyALeadingByteOrderMark) {
  const struct {
    // A file holding just the mark reads as empty, two of its three bytes are ordinary text, and a
    // mark after the first byte is kept. "x\0y" is given its length of 3 because the string would
    // otherwise end at the zero byte.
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
    // This tests whether there is a result, not whether it has text: an empty file gives an empty
    // string, not a failure.
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(*text, c.text);
  }
}

TEST_F(TextFileTest, ReadAllOfAMissingFileNamesItAndTheReason) {
  const fs::path file = folder_ / "missing.txt";
  std::string error;
  EXPECT_FALSE(TextFile::ReadAll(file, &error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST_F(TextFileTest, WriteIntoAMissingFolderFailsAndNamesThePath) {
  const fs::path file = folder_ / "nowhere" / "save.txt";
  std::string error;
  EXPECT_FALSE(TextFile::WriteAtomic(file, "text", &error));
  EXPECT_NE(error.find((folder_ / "nowhere").string()), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  // WriteAtomic must not create missing folders on the way to failing.
  EXPECT_FALSE(fs::exists(folder_ / "nowhere"));
}

// The temp path is taken by a folder, so the new text cannot even be written.
TEST_F(TextFileTest, FailedTempWriteLeavesTheOldFile) {
  const fs::path file = folder_ / "save.txt";
  RawWrite(file, "old");
  // The temp file is the target's name plus ".tmp", so this folder blocks exactly that path.
  fs::create_directory(folder_ / "save.txt.tmp");
  std::string error;
  EXPECT_FALSE(TextFile::WriteAtomic(file, "new", &error));
  EXPECT_NE(error.find("save.txt.tmp"), std::string::npos) << error;
  EXPECT_EQ(RawRead(file), "old");
}

// The target is a folder, so the rename fails after the temp file was written.
TEST_F(TextFileTest, FailedRenameLeavesTheTargetAndRemovesTheTemp) {
  const fs::path target = folder_ / "save";
  fs::create_directory(target);
  // The file inside shows that the folder was neither replaced nor emptied by the failed rename.
  RawWrite(target / "inside.txt", "kept");
  std::string error;
  EXPECT_FALSE(TextFile::WriteAtomic(target, "new", &error));
  EXPECT_NE(error.find("rename"), std::string::npos) << error;
  EXPECT_EQ(RawRead(target / "inside.txt"), "kept");
  EXPECT_FALSE(fs::exists(folder_ / "save.tmp"));
}

TEST_F(TextFileTest, CopyAsideNumbersLaterCopiesAndKeepsEarlierOnes) {
  const fs::path file = folder_ / "savedata.poop";
  // The mark in the first text must still be in the copy: CopyAside keeps the raw bytes, unlike
  // ReadAll.
  const std::string contents[] = {std::string(kBom) + "first", "second", "third"};
  const char* names[] = {"savedata.poop.damaged", "savedata.poop.damaged.1",
                         "savedata.poop.damaged.2"};
  // The file is rewritten before each copy. The first copy takes the plain suffix, the next ones
  // add .1 and .2.
  for (int i = 0; i < 3; ++i) {
    RawWrite(file, contents[i]);
    fs::path written;
    std::string error;
    ASSERT_TRUE(TextFile::CopyAside(file, "damaged", &written, &error)) << error;
    EXPECT_EQ(written, folder_ / names[i]);
  }
  // Read after all three copies, so an earlier copy overwritten by a later one would show.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RawRead(folder_ / names[i]), contents[i]) << names[i];
  EXPECT_EQ(RawRead(file), "third");
}

TEST_F(TextFileTest, CopyAsideOfAMissingFileFails) {
  std::string error;
  fs::path written;
  EXPECT_FALSE(TextFile::CopyAside(folder_ / "gone", "damaged", &written, &error));
  EXPECT_NE(error.find("gone"), std::string::npos) << error;
  // On failure the output path is left empty, so no copy is reported that does not exist.
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(TextFileTest, MoveAsideRenamesToAFreeNameAndKeepsEarlierOnes) {
  const fs::path file = folder_ / "Locale.poop";
  // The plain name is already taken, so the move has to go on to ".1".
  RawWrite(folder_ / "Locale.poop.unreadable", "earlier");
  RawWrite(file, "broken");
  fs::path written;
  std::string error;
  ASSERT_TRUE(TextFile::MoveAside(file, "unreadable", &written, &error)) << error;
  EXPECT_EQ(written, folder_ / "Locale.poop.unreadable.1");
  EXPECT_EQ(RawRead(written), "broken");
  EXPECT_EQ(RawRead(folder_ / "Locale.poop.unreadable"), "earlier");
  // Unlike a copy, a move leaves nothing under the old name.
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
  // The second call finds no file and still succeeds, so callers need not check Exists first.
  EXPECT_TRUE(TextFile::Remove(file, &error)) << error;
}

TEST_F(TextFileTest, RemoveOfAFullFolderFails) {
  fs::create_directory(folder_ / "full");
  // An entry inside makes the folder impossible to delete without deleting its contents, which
  // Remove must not do.
  RawWrite(folder_ / "full" / "x", "x");
  std::string error;
  EXPECT_FALSE(TextFile::Remove(folder_ / "full", &error));
  EXPECT_NE(error.find("full"), std::string::npos) << error;
}

TEST_F(TextFileTest, ExistsOnlyForFiles) {
  // The folder is there, but Exists answers true only for a file.
  EXPECT_FALSE(TextFile::Exists(folder_));
  EXPECT_FALSE(TextFile::Exists(folder_ / "missing"));
}

}  // namespace
}  // namespace engine
