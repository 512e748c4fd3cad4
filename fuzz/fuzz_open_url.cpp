/*
 * Asks the application service to open any bytes as a URL, with the opener replaced by one that
 * only records what it is handed. The return value, the recorded calls and the log must all agree
 * with what UrlProblem says of the same URL.
 */
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/Application.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  engine::World world;
  auto& app = world.Service<engine::Application>();
  std::vector<std::string> handed;
  app.opener = [&](const std::string& u) {
    handed.push_back(u);
    return true;
  };
  const bool opened = app.OpenURL(url);
  Check(opened == !engine::Application::UrlProblem(url).has_value());
  // A refused URL must never reach the opener, and an accepted one reaches it exactly once.
  Check(handed.size() == (opened ? 1u : 0u));
  for (const std::string& line : world.log().recent()) {
    Check(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
  }
  if (opened) {
    // Nothing a shell or the log could misread gets through.
    for (char c : url) Check(c > ' ' && c < 0x7f);
    std::string scheme = url.substr(0, url.find(':'));
    // The cast matters because tolower is undefined for a negative char.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Check(scheme == "http" || scheme == "https");
  }
  return 0;
}
