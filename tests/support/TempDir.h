/*
 * Ties a scratch folder's life to an object, and moves whole files to and from strings as raw
 * bytes.
 */
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder for one test, removed with it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  // With a copy, the first destructor would delete the folder the other still uses.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace testing_support
