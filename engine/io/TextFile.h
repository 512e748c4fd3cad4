#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and writes of UTF-8 text. Every function that can fail returns false (or
// nothing) and, when error is not null, sets it to a message naming the file and the reason.
class TextFile {
 public:
  // True for a regular file, or a link to one.
  static bool Exists(const std::filesystem::path& file);

  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

  // The file's bytes, without the UTF-8 byte-order mark some editors put in front. A file of
  // more than maxBytes fails, before it is read when its size is known.
  static std::optional<std::string> ReadAll(const std::filesystem::path& file, std::string* error,
                                            std::size_t maxBytes = kNoLimit);

  // Replaces the file so that a crash at any point leaves either the old text or the new one:
  // the text goes to a temporary file of this writer's own beside it (<file>.<process>.tmp, so
  // that writers in other processes or threads never share one), is flushed to disk, then
  // renamed over the file. No byte-order mark is written. On failure the old file is untouched
  // and the temporary file is gone, except when only the final flush of the folder fails: the
  // new text is then in place but may not survive a power cut, and false is still returned.
  // Temporary files that killed writers left long ago are cleared away after a save.
  static bool WriteAtomic(const std::filesystem::path& file, std::string_view text,
                          std::string* error);

  // A file that is not there counts as removed.
  static bool Remove(const std::filesystem::path& file, std::string* error);

  // Copies the file's bytes beside it, to <name>.<suffix>, or <name>.<suffix>.1, .2 and so on
  // when that is taken: an earlier copy is never overwritten. written receives the new path.
  static bool CopyAside(const std::filesystem::path& file, std::string_view suffix,
                        std::filesystem::path* written, std::string* error);

  // Renames the file to a free name beside it, chosen as CopyAside chooses, for a file that is
  // to be replaced but whose bytes should stay for a look.
  static bool MoveAside(const std::filesystem::path& file, std::string_view suffix,
                        std::filesystem::path* written, std::string* error);
};

}  // namespace engine
