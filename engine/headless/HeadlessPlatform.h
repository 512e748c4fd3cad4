// The headless backend: no window, no sound device, no events of its own. Time is a fixed step:
// each poll moves the clock on by the frame time it was made with, so a run is the same on any
// machine. The screen is the size it was opened with. Presenting, screenshots and the sound
// device are not available here; each says so in the log once.
#pragma once

#include <string>

#include "engine/platform/Platform.h"

namespace engine {

class Log;

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform(Log& log, double frameSeconds);

  bool Open(const Config& config) override;
  void Close() override {}
  const std::string& error() const override { return error_; }

  void PollEvents(Input& input) override;
  double Now() const override;
  glm::ivec2 ScreenSize() const override { return size_; }
  bool HasFocus() const override { return true; }
  bool TakeWentToBackground() override { return false; }

  void Present(const DrawList& list) override;
  bool SaveScreenshot(const std::filesystem::path& file) override;
  bool OpenAudio(Audio& audio) override;
  void PumpAudio(Audio& audio) override;

 private:
  enum Capability { kPresent, kScreenshot, kAudio, kCapabilityCount };
  void NotAvailable(Capability capability, const char* what);

  Log& log_;
  double frameSeconds_;
  long polls_ = 0;
  glm::ivec2 size_{960, 540};
  std::string error_;
  bool noted_[kCapabilityCount] = {};
};

}  // namespace engine
