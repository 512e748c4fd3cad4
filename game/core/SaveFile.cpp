/*
 * Carries the record between memory and disk. Read decodes the text to UTF-16, undoes the XOR,
 * goes back to UTF-8 and parses the JSON, while Write runs the same chain the other way. The two
 * share mayWrite_: a failed Read that cannot keep a copy clears it, and every later Write on this
 * object then returns false before touching the file.
 */
#include "game/core/SaveFile.h"

#include <fmt/format.h>

#include <optional>

#include "engine/io/Log.h"
#include "engine/io/TextFile.h"
#include "engine/io/Utf16.h"

namespace game {

SaveFile::SaveFile(std::filesystem::path file, std::uint16_t key, std::string_view asideSuffix)
    : file_(std::move(file)), key_(key), asideSuffix_(asideSuffix) {}

bool SaveFile::Exists() const {
  return !file_.empty() && engine::TextFile::Exists(file_);
}

bool SaveFile::Read(std::vector<engine::RecordField>& fields, engine::Log& log) {
  std::string error;
  // Parsing works on a copy, so a failure halfway leaves the caller's fields alone. The copy
  // starts from the caller's values, not from blanks.
  std::vector<engine::RecordField> read = fields;
  if (auto text = engine::TextFile::ReadAll(file_, &error, kMaxBytes)) {
    if (auto units = engine::ToUtf16(*text, &error)) {
      if (auto json = engine::ToUtf8(EncodeDecrypt(*units, key_), &error)) {
        if (auto result = engine::ReadRecordJson(*json, read); !result.ok) error = result.error;
      }
    }
  }
  // Each step reports into the same string, so one check covers reading, both conversions and
  // parsing.
  if (!error.empty()) {
    log.Write(fmt::format("save file {} cannot be read: {}", file_.string(), error));
    KeepAside(log);
    return false;
  }
  fields = std::move(read);
  return true;
}

// The bytes of a file that cannot be read are kept beside it before anything overwrites it;
// when even that fails, the file is the only copy there is and stays as it is.
void SaveFile::KeepAside(engine::Log& log) {
  std::filesystem::path written;
  std::string error;
  keptAside_ = engine::TextFile::CopyAside(file_, asideSuffix_, &written, &error);
  if (keptAside_) {
    log.Write(fmt::format("kept the bytes of {} in {}", file_.string(), written.string()));
    return;
  }
  // Nothing in this class sets the flag back.
  mayWrite_ = false;
  log.Write(
      fmt::format("could not keep the bytes of {} ({}): it will not be saved over in this run",
                  file_.string(), error));
}

bool SaveFile::Write(const std::vector<engine::RecordField>& fields, engine::Log& log) const {
  if (file_.empty() || !mayWrite_) return false;
  std::string error;
  auto units = engine::ToUtf16(engine::WriteRecordJson(fields), &error);
  // Stays empty when the first conversion fails, so a text that cannot be converted never reaches
  // the file.
  std::optional<std::string> text;
  if (units) text = engine::ToUtf8(EncodeDecrypt(*units, key_), &error);
  if (!text || !engine::TextFile::WriteAtomic(file_, *text, &error)) {
    log.Write(fmt::format("could not save {}: {}", file_.string(), error));
    return false;
  }
  return true;
}

bool SaveFile::Remove(engine::Log& log) const {
  std::string error;
  if (engine::TextFile::Remove(file_, &error)) return true;
  log.Write(fmt::format("cannot delete {}: {}", file_.string(), error));
  return false;
}

std::u16string SaveFile::EncodeDecrypt(std::u16string_view text, std::uint16_t key) {
  std::u16string out(text);
  // With key 3, 0x41 becomes 0x42, and a second pass gives 0x41 again. The XOR is computed as int,
  // hence the cast.
  for (char16_t& unit : out) unit = static_cast<char16_t>(unit ^ key);
  return out;
}

}  // namespace game
