#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WorldService.h"

namespace engine {

// What the game asks of the app it runs in: to quit, and to show a web page.
class Application : public WorldService {
 public:
  explicit Application(World& world);

  // Hands an address to the system; true when that worked. Starts as the desktop's opener;
  // tests and headless runs put their own in.
  std::function<bool(const std::string&)> opener;

  // Ends the frame loop through the normal quit step.
  void Quit();
  // Only absolute http:// and https:// addresses with a host are opened; anything else is
  // refused with a line in the log. True when the opener took the address.
  bool OpenURL(const std::string& url);
  // The addresses handed to the opener, in order.
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // Why the address is not one to open, or nothing when it is.
  static std::optional<std::string> UrlProblem(std::string_view url);

  // Starts xdg-open from the PATH, without a shell, with the address as its only argument.
  // Gives the child's process id for the caller to reap, or nothing when it did not start.
  // The desktop's opener is this with the child reaped in the background.
  static std::optional<pid_t> StartDesktopOpener(const std::string& url);

 private:
  std::vector<std::string> openedUrls_;
};

}  // namespace engine
