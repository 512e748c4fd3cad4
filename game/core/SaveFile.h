#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/RecordJson.h"

namespace engine {
class Log;
}

namespace game {

// One file that holds the record as JSON text, each UTF-16 unit XOR-ed with a key (0 leaves it
// plain, as in the legacy file). Bytes that cannot be read are copied aside before anything
// writes over them; a file whose bytes could not be kept is not written over in this run.
class SaveFile {
 public:
  // No file yet: nothing is read or written.
  // Far past any record's size: a larger file is not read (it is kept aside as damaged).
  static constexpr std::size_t kMaxBytes = 1u << 20;

  SaveFile() = default;
  SaveFile(std::filesystem::path file, std::uint16_t key, std::string_view asideSuffix);

  const std::filesystem::path& file() const { return file_; }
  bool Exists() const;
  // Whether the bytes of a file that could not be read now lie beside it.
  bool keptAside() const { return keptAside_; }

  // Fills the fields that the file names; false, with the reason in the log, when it cannot be
  // read. The fields are left alone then.
  bool Read(std::vector<engine::RecordField>& fields, engine::Log& log);
  // Replaces the whole file; false, with the reason in the log, when it could not.
  bool Write(const std::vector<engine::RecordField>& fields, engine::Log& log) const;
  bool Remove(engine::Log& log) const;

  // Each UTF-16 unit XOR-ed with the key; the same call undoes it.
  static std::u16string EncodeDecrypt(std::u16string_view text, std::uint16_t key);

 private:
  void KeepAside(engine::Log& log);

  std::filesystem::path file_;
  std::uint16_t key_ = 0;
  std::string asideSuffix_;
  bool keptAside_ = false;
  bool mayWrite_ = true;
};

}  // namespace game
