/*
 * Checks quitting and the opening of web addresses. OpenURL first tests the address, then hands an
 * accepted one to the opener and reports whether that worked; a refusal or a failure goes to the
 * log. One fixture replaces the opener with a function that notes what it is handed, the other
 * leaves the opener alone and puts a script named xdg-open first on the PATH.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Application.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::Application;

namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing is launched here: addresses land in handed, and opens decides the result that
    // OpenURL sees.
    app.opener = [this](const std::string& url) {
      handed.push_back(url);
      return opens;
    };
  }
  engine::World world;
  Application& app = world.Service<Application>();
  std::vector<std::string> handed;
  bool opens = true;
};

TEST_F(ApplicationTest, QuitAsksForTheNormalQuitStep) {
  EXPECT_FALSE(world.quitRequested());
  app.Quit();
  EXPECT_TRUE(world.quitRequested());
}

struct UrlCase : testing_support::NamedCase {
  const char* url;
  bool opened;
};

class ApplicationUrlTest : public ApplicationTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(ApplicationUrlTest, OnlyAbsoluteWebAddressesReachTheOpener) {
  const std::string url = GetParam().url;
  EXPECT_EQ(app.OpenURL(url), GetParam().opened);
  const std::vector<std::string> expected =
      GetParam().opened ? std::vector<std::string>{url} : std::vector<std::string>{};
  // An accepted address arrives unchanged, upper case included, and a refused one reaches neither
  // list.
  EXPECT_EQ(handed, expected);
  EXPECT_EQ(app.openedUrls(), expected);
  EXPECT_EQ(world.log().Contains("app: not opening"), !GetParam().opened);
}

// A host is required, so a bare port is refused, and so is user info before the host.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationUrlTest,
    ::testing::Values(
        UrlCase{"Https", "https://example.com", true},
        UrlCase{"HttpWithPathQueryAndFragment", "http://example.com/a/b?q=1&r=2#top", true},
        UrlCase{"UpperCaseScheme", "HTTPS://Example.COM/", true},
        UrlCase{"PortAndQuery", "https://store.example.com:8443/app?id=1", true},
        UrlCase{"BracketedIpv6Host", "http://[::1]:8080/", true},
        UrlCase{"ShellCharactersInQuery", "https://x/?q=$(id);rm%20-rf", true},
        UrlCase{"JavascriptScheme", "javascript:alert(1)", false},
        UrlCase{"FileScheme", "file:///etc/passwd", false}, UrlCase{"NoHost", "https://", false},
        UrlCase{"SpaceInHost", "http://a b", false}, UrlCase{"FtpScheme", "ftp://x", false},
        UrlCase{"TrailingNewline", "https://x\n", false}, UrlCase{"Empty", "", false},
        UrlCase{"NoScheme", "example.com", false},
        UrlCase{"NoSlashesAfterScheme", "http:example.com", false},
        UrlCase{"PortWithoutHost", "https://:443/", false},
        UrlCase{"UserInfo", "https://user@evil.example/", false},
        UrlCase{"LetterInPort", "https://x:80a/", false},
        UrlCase{"UnclosedIpv6Bracket", "https://[::1/", false},
        UrlCase{"NonAsciiHost", "https://ex\xc3\xa4mple.com", false},
        UrlCase{"TabInHost", "https://x\ty", false},
        UrlCase{"MailtoScheme", "mailto:a@b.c", false}),
    testing_support::CaseName{});

TEST_F(ApplicationTest, RefusedAddressIsLoggedOnOneLine) {
  app.OpenURL("https://x\r\nforged entry\x1b[2J");
  // Control characters are written as escapes: the line break can't start a log entry of its own,
  // and the escape byte can't reach a terminal.
  EXPECT_TRUE(world.log().Contains("'https://x\\r\\nforged entry\\x1b[2J'"));
}

TEST_F(ApplicationTest, OpenerThatFailsIsLogged) {
  // The address passes the check, so this failure is the opener's and has its own message.
  opens = false;
  EXPECT_FALSE(app.OpenURL("https://example.com"));
  EXPECT_TRUE(world.log().Contains("could not open 'https://example.com'"));
}

// A stand-in xdg-open on the PATH writes down the name it was found by and every argument,
// each ending in a NUL byte, into the file named by GUTRUN_ARGV_FILE.
class ApplicationDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto script = dir / "xdg-open";
    testing_support::WriteBytes(
        script, "#!/bin/sh\nprintf '%s\\0' \"${0##*/}\" \"$@\" > \"$GUTRUN_ARGV_FILE\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Copied at once, since setenv below may invalidate the pointer; an unset PATH gives null,
    // which a string can't be built from.
    savedPath = path ? path : "";
    ::setenv("PATH", (dir.path().string() + ":" + savedPath).c_str(), 1);
    ::setenv("GUTRUN_ARGV_FILE", (dir / "argv").c_str(), 1);
  }
  // The environment belongs to the whole process, so later tests would otherwise find the script.
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    ::unsetenv("GUTRUN_ARGV_FILE");
  }

  std::vector<std::string> RecordedArgv() const {
    const std::string bytes = testing_support::ReadBytes(dir / "argv");
    std::vector<std::string> argv;
    // For xdg-open, NUL, address, NUL the first end is 8 and the next search starts at 9. An empty
    // argument is kept as an empty string.
    for (std::size_t at = 0, end; (end = bytes.find('\0', at)) != std::string::npos; at = end + 1) {
      argv.push_back(bytes.substr(at, end - at));
    }
    return argv;
  }

  testing_support::TempDir dir;
  std::string savedPath;
};

// No shell stands between the game and the opener: the address, quotes and all, is one argument.
TEST_F(ApplicationDesktopTest, DesktopOpenerPassesTheAddressAsOneArgument) {
  const std::string url = "https://x/?q=$(id);a&b='c' \"d\" *";
  const std::optional<pid_t> child = Application::StartDesktopOpener(url);
  ASSERT_TRUE(child);
  int status = 0;
  // The script writes its file in the child process, which must have ended before the file is
  // read.
  ASSERT_EQ(::waitpid(*child, &status, 0), *child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(RecordedArgv(), (std::vector<std::string>{"xdg-open", url}));
}

TEST_F(ApplicationDesktopTest, WithoutAnOpenerOnThePathTheAddressIsNotOpened) {
  ::setenv("PATH", (dir / "empty").c_str(), 1);
  // This world keeps the opener it came with, which finds no xdg-open in the one folder left on
  // the PATH.
  engine::World world;
  EXPECT_FALSE(world.Service<Application>().OpenURL("https://example.com"));
  EXPECT_TRUE(world.log().Contains("could not open 'https://example.com'"));
  EXPECT_FALSE(Application::StartDesktopOpener("https://example.com"));
}

}  // namespace
