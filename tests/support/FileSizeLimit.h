#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace testing_support {

// For one scope, files cannot grow past the limit: a write beyond it fails the way it would on a
// full disk (the signal that would end the process is ignored), and it works for root too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldSignal_{};
};

}  // namespace testing_support
