/*
 * Lowers only the soft file size limit, so the destructor can raise it again without privileges,
 * and restores SIGXFSZ's old handler last.
 */
#include "tests/support/FileSizeLimit.h"

namespace testing_support {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &old_);
  oldSignal_ = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  signal(SIGXFSZ, oldSignal_);
}

}  // namespace testing_support
