#include "engine/headless/HeadlessPlatform.h"

#include <fmt/format.h>

#include "engine/io/Log.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(Log& log, double frameSeconds)
    : log_(log), frameSeconds_(frameSeconds) {}

bool HeadlessPlatform::Open(const Config& config) {
  size_ = config.size;
  return true;
}

// The clock counts polls rather than adding up steps, so it never drifts.
void HeadlessPlatform::PollEvents(Input& /*input*/) {
  ++polls_;
}

double HeadlessPlatform::Now() const {
  return static_cast<double>(polls_) * frameSeconds_;
}

void HeadlessPlatform::Present(const DrawList& /*list*/) {
  NotAvailable(kPresent, "showing a frame");
}

bool HeadlessPlatform::SaveScreenshot(const std::filesystem::path& /*file*/) {
  NotAvailable(kScreenshot, "a screenshot of the window");
  return false;
}

bool HeadlessPlatform::OpenAudio(Audio& /*audio*/) {
  NotAvailable(kAudio, "a sound device");
  return false;
}

// The mixer already ran in the frame; there is no device to hand its samples to.
void HeadlessPlatform::PumpAudio(Audio& /*audio*/) {}

void HeadlessPlatform::NotAvailable(Capability capability, const char* what) {
  if (noted_[capability]) return;
  noted_[capability] = true;
  log_.Write(fmt::format("headless: {}: not available on this platform", what));
}

}  // namespace engine
