#include "engine/io/TextFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#define GUTRUN_POSIX_FILES 1
#include <fcntl.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Has to be called before anything else that can change errno.
std::error_code LastError() {
  return {errno, std::generic_category()};
}

bool Fail(std::string* error, std::string_view what, const std::filesystem::path& file,
          std::error_code code) {
  if (error) *error = fmt::format("{} {}: {}", what, file.string(), code.message());
  return false;
}

void Discard(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

// A bare name such as "a.json" has no parent path, and an empty path cannot be opened as a folder.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::optional<std::string> TooLarge(const std::filesystem::path& file, std::size_t maxBytes,
                                    std::string* error) {
  if (error)
    *error = fmt::format("{} is larger than the {} bytes allowed", file.string(), maxBytes);
  return std::nullopt;
}

// Files that give no size (those of /proc, pipes) are held to the limit as they are read.
std::optional<std::string> ReadBytes(const std::filesystem::path& file, std::string* error,
                                     std::size_t maxBytes = TextFile::kNoLimit) {
  std::error_code unknown;
  if (const std::uintmax_t size = std::filesystem::file_size(file, unknown);
      !unknown && size > maxBytes) {
    return TooLarge(file, maxBytes, error);
  }
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.string().c_str(), "rb"),
                                                     &std::fclose);
  if (!in) {
    Fail(error, "cannot open", file, LastError());
    return std::nullopt;
  }
  std::string bytes;
  char buffer[1 << 16];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, in.get())) {
    if (got > maxBytes - bytes.size()) return TooLarge(file, maxBytes, error);
    bytes.append(buffer, got);
  }
  if (std::ferror(in.get())) {
    Fail(error, "cannot read", file, LastError());
    return std::nullopt;
  }
  return bytes;
}

#ifdef GUTRUN_POSIX_FILES

// write may take only part of the bytes: if 4 of 10 are taken, the loop goes on with the other 6.
// A call interrupted by a signal is repeated with the same bytes.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) return false;
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Creates the file (replacing it, or refusing when it exists if exclusive), writes the bytes and
// flushes them to disk. A file it created but could not fill is removed again.
bool WriteDurably(const std::filesystem::path& file, std::string_view bytes, bool exclusive,
                  std::string* error) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
  const int fd = ::open(file.c_str(), flags, 0644);
  // Returns before Discard can run, so a file that exclusive mode refused to replace is not
  // deleted.
  if (fd < 0) return Fail(error, "cannot create", file, LastError());
  const char* failed = !WriteAll(fd, bytes) ? "cannot write" : nullptr;
  if (!failed && ::fsync(fd) != 0) failed = "cannot flush";
  // Kept now because close may overwrite errno; it is used only if a step failed.
  std::error_code code = LastError();
  // close can report a write error that came late. It counts only when nothing failed earlier, so
  // the first cause is the one reported.
  if (::close(fd) != 0 && !failed) {
    failed = "cannot close";
    code = LastError();
  }
  if (!failed) return true;
  Discard(file);
  return Fail(error, failed, file, code);
}

// A rename only survives a power cut once the folder holding it is flushed too.
bool SyncFolder(const std::filesystem::path& folder, std::string* error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot open the folder", folder, LastError());
  const bool synced = ::fsync(fd) == 0;
  const std::error_code code = LastError();
  ::close(fd);
  return synced || Fail(error, "cannot flush the folder", folder, code);
}

#else

// Without POSIX calls the bytes are flushed to the system but not forced to disk.
bool WriteDurably(const std::filesystem::path& file, std::string_view bytes, bool exclusive,
                  std::string* error) {
  errno = 0;
  std::FILE* out = std::fopen(file.string().c_str(), exclusive ? "wbx" : "wb");
  if (!out) return Fail(error, "cannot create", file, LastError());
  const char* failed =
      std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ? "cannot write" : nullptr;
  if (!failed && std::fflush(out) != 0) failed = "cannot flush";
  const std::error_code code = LastError();
  // Closes the file whatever happened before, so that it is no longer open when Discard removes
  // it.
  if (std::fclose(out) != 0 && !failed) failed = "cannot close";
  if (!failed) return true;
  Discard(file);
  return Fail(error, failed, file, code);
}

bool SyncFolder(const std::filesystem::path&, std::string*) {
  return true;
}

#endif

// Tells apart the temporary files of writers in different processes.
unsigned long ProcessId() {
#ifdef GUTRUN_POSIX_FILES
  return static_cast<unsigned long>(::getpid());
#else
  return 0;  // the exclusive creation alone keeps the names apart
#endif
}

bool Taken(const std::filesystem::path& file) {
  std::error_code ignored;
  // Looks at a link itself, not its target, so a dangling link also counts as taken.
  return std::filesystem::exists(std::filesystem::symlink_status(file, ignored));
}

// <name>.<suffix>, or <name>.<suffix>.1, .2 and so on when that is taken.
std::filesystem::path FreeNameBeside(const std::filesystem::path& file, std::string_view suffix) {
  const std::string name = fmt::format("{}.{}", file.filename().string(), suffix);
  std::filesystem::path side = file.parent_path() / name;
  for (int n = 1; Taken(side); ++n) side = file.parent_path() / fmt::format("{}.{}", name, n);
  return side;
}

// A writer that takes longer than this to write a file has died: its temporary file is litter.
constexpr auto kAbandoned = std::chrono::hours(1);

// Enough names for every thread of a process and any leftovers of a dead one with its id.
constexpr int kTemporaryNames = 1000;

// This writer's own temporary file beside the file, made new so that it never writes into
// another's: <name>.<process>.tmp, or <name>.<process>.1.tmp and so on while a name is taken
// (by another thread, or left by a killed process that had the same id).
bool WriteTemporary(const std::filesystem::path& file, std::string_view bytes,
                    std::filesystem::path* temp, std::string* error) {
  const std::string stem = fmt::format("{}.{}", file.filename().string(), ProcessId());
  for (int n = 0; n < kTemporaryNames; ++n) {
    *temp = file.parent_path() / (n == 0 ? stem + ".tmp" : fmt::format("{}.{}.tmp", stem, n));
    if (Taken(*temp)) continue;
    if (WriteDurably(*temp, bytes, true, error)) return true;
    // Taken between the look and the creation; any other failure is final.
    if (!Taken(*temp)) return false;
  }
  if (error) *error = fmt::format("no free name for a temporary file beside {}", file.string());
  return false;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// <name>.tmp (the name every writer once shared), <name>.<digits>.tmp or
// <name>.<digits>.<digits>.tmp.
bool IsTemporaryOf(std::string_view candidate, std::string_view name) {
  if (!candidate.starts_with(name) || !candidate.ends_with(".tmp")) return false;
  candidate.remove_prefix(name.size());
  candidate.remove_suffix(4);
  if (candidate.empty()) return true;
  if (!candidate.starts_with('.')) return false;
  candidate.remove_prefix(1);
  const std::size_t dot = candidate.find('.');
  if (dot == std::string_view::npos) return AllDigits(candidate);
  return AllDigits(candidate.substr(0, dot)) && AllDigits(candidate.substr(dot + 1));
}

// Each killed writer leaves a temporary file; without this they would pile up. Best effort: a
// file that cannot be looked at or removed stays.
void ClearAbandonedTemporaries(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  const auto longAgo = std::filesystem::file_time_type::clock::now() - kAbandoned;
  std::error_code code;
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(file), code)) {
    std::error_code ignored;
    if (!IsTemporaryOf(entry.path().filename().string(), name) ||
        !std::filesystem::is_regular_file(entry.symlink_status(ignored))) {
      continue;
    }
    const auto written = std::filesystem::last_write_time(entry.path(), ignored);
    if (!ignored && written < longAgo) std::filesystem::remove(entry.path(), ignored);
  }
}

}  // namespace

bool TextFile::Exists(const std::filesystem::path& file) {
  std::error_code ignored;
  // Links are followed; a folder, or a path that cannot be examined, gives false.
  return std::filesystem::is_regular_file(file, ignored);
}

std::optional<std::string> TextFile::ReadAll(const std::filesystem::path& file, std::string* error,
                                             std::size_t maxBytes) {
  std::optional<std::string> bytes = ReadBytes(file, error, maxBytes);
  if (bytes && bytes->starts_with(kByteOrderMark)) bytes->erase(0, kByteOrderMark.size());
  return bytes;
}

bool TextFile::WriteAtomic(const std::filesystem::path& file, std::string_view text,
                           std::string* error) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::filesystem::path temp;
  if (!WriteTemporary(file, text, &temp, error)) return false;
  std::error_code code;
  std::filesystem::rename(temp, file, code);
  if (code) {
    Discard(temp);
    return Fail(error, fmt::format("cannot rename {} over", temp.string()), file, code);
  }
  if (!SyncFolder(FolderOf(file), error)) return false;
  ClearAbandonedTemporaries(file);
  return true;
}

bool TextFile::Remove(const std::filesystem::path& file, std::string* error) {
  std::error_code code;
  std::filesystem::remove(file, code);
  // A file that does not exist is no error here, so removing it twice succeeds.
  return !code || Fail(error, "cannot remove", file, code);
}

bool TextFile::CopyAside(const std::filesystem::path& file, std::string_view suffix,
                         std::filesystem::path* written, std::string* error) {
  const std::optional<std::string> bytes = ReadBytes(file, error);
  if (!bytes) return false;
  const std::filesystem::path side = FreeNameBeside(file, suffix);
  // Exclusive, so if the name is taken after FreeNameBeside looked, the copy fails instead of
  // overwriting that file.
  if (!WriteDurably(side, *bytes, true, error)) return false;
  // Set before the folder is flushed, so the caller learns the name even if that last step fails.
  if (written) *written = side;
  return SyncFolder(FolderOf(side), error);
}

bool TextFile::MoveAside(const std::filesystem::path& file, std::string_view suffix,
                         std::filesystem::path* written, std::string* error) {
  const std::filesystem::path side = FreeNameBeside(file, suffix);
  std::error_code code;
  std::filesystem::rename(file, side, code);
  if (code) return Fail(error, fmt::format("cannot rename to {}", side.string()), file, code);
  if (written) *written = side;
  return SyncFolder(FolderOf(side), error);
}

}  // namespace engine
