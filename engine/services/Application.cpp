/*
 * Passes web addresses from the game to the desktop and forwards its wish to quit to the world.
 * OpenURL first runs the address through UrlProblem, which checks characters, scheme and slashes
 * and leaves the host and port to AuthorityProblem; only an address without a problem is recorded
 * and given to opener. The default opener spawns a child process and reaps it on a detached
 * thread, so a true result means the child started, not that a page was shown.
 */
#include "engine/services/Application.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "engine/core/World.h"

namespace engine {

namespace {

bool IsVisibleAscii(char c) {
  // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above the
  // upper bound.
  return c > ' ' && c < 0x7f;
}

// Plain ASCII tests: the C library's would follow the locale.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsHostChar(char c) {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
}

bool IsIpv6Char(char c) {
  return IsHexDigit(c) || c == ':' || c == '.';
}

bool AllOf(std::string_view text, bool (*test)(char)) {
  return std::all_of(text.begin(), text.end(), test);
}

std::string Lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The host and port part: "host", "host:port" or "[v6]:port".
std::optional<std::string> AuthorityProblem(std::string_view authority) {
  // Looked for before the split, because in "a:b@c" the first colon does not introduce a port.
  if (authority.find('@') != std::string_view::npos) return "an address with a user name";
  std::string_view host = authority;
  std::string_view port;
  bool hostOk = false;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return "an unclosed [ in the host";
    // For "[::1]:80" the bracket closes at index 4, so the host is "::1", the rest ":80" and the
    // port "80".
    host = authority.substr(1, close - 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return "text after the host";
    port = rest.empty() ? rest : rest.substr(1);
    hostOk = AllOf(host, IsIpv6Char);
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    // Splitting at the first colon leaves "1:2" as the port of "a:1:2", which the digit test then
    // refuses.
    port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
    hostOk = AllOf(host, IsHostChar);
  }
  // AllOf is true for empty text, so an empty host such as in ":80" needs its own test. An empty
  // port passes, so "host:" is accepted.
  if (host.empty()) return "no host";
  if (!hostOk) return "a host with characters a host cannot have";
  if (!AllOf(port, IsDigit)) return "a port that is not a number";
  return std::nullopt;
}

// Control characters in a refused address must not break or garble the log's lines.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || IsVisibleAscii(c)) {
      out += c;
    } else {
      // Without the cast a negative char would be formatted with a minus sign; a newline comes out
      // as \x0a.
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    }
  }
  return out;
}

// The game never waits on the browser, and leaves no zombie behind.
bool OpenWithDesktop(const std::string& url) {
  const std::optional<pid_t> pid = Application::StartDesktopOpener(url);
  if (!pid) return false;
  // The process id is captured by value, since the thread outlives this function.
  std::thread([child = *pid] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

}  // namespace

Application::Application(World& world) : WorldService(world), opener(OpenWithDesktop) {}

void Application::Quit() {
  world().log().Write("app: quit requested");
  world().RequestQuit();
}

bool Application::OpenURL(const std::string& url) {
  if (const auto problem = UrlProblem(url)) {
    world().log().Write(fmt::format("app: not opening '{}': {}", Printable(url), *problem));
    return false;
  }
  // Recorded before the attempt, so addresses the opener fails on are listed too.
  openedUrls_.push_back(url);
  if (!opener || !opener(url)) {
    world().log().Write(fmt::format("app: could not open '{}'", url));
    return false;
  }
  world().log().Write(fmt::format("app: opened '{}'", url));
  return true;
}

std::optional<pid_t> Application::StartDesktopOpener(const std::string& url) {
  // The argument array takes pointers to mutable characters, hence the local copies; they only
  // have to last until the spawn call returns.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    return std::nullopt;
  }
  return pid;
}

std::optional<std::string> Application::UrlProblem(std::string_view url) {
  if (url.empty()) return "an empty address";
  // Once this has passed, OpenURL can log the address as it stands, without Printable.
  if (!AllOf(url, IsVisibleAscii)) return "a space, control character or non-ASCII byte";
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return "not an absolute address";
  const std::string scheme = Lowercase(url.substr(0, colon));
  if (scheme != "http" && scheme != "https") return "only http and https addresses are opened";
  const std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return "not an absolute address";
  const std::string_view afterSlashes = rest.substr(2);
  // The authority ends at the first slash, question mark or hash: "host:8080/a?b" gives
  // "host:8080". With none of them, the whole rest is checked.
  return AuthorityProblem(afterSlashes.substr(0, afterSlashes.find_first_of("/?#")));
}

}  // namespace engine
