#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/services/Application.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::Application;

namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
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

struct UrlCase {
  const char* url;
  bool opened;
};

class ApplicationUrlTest : public ApplicationTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(ApplicationUrlTest, OnlyAbsoluteWebAddressesReachTheOpener) {
  const std::string url = GetParam().url;
  EXPECT_EQ(app.OpenURL(url), GetParam().opened);
  const std::vector<std::string> expected =
      GetParam().opened ? std::vector<std::string>{url} : std::vector<std::string>{};
  EXPECT_EQ(handed, expected);
  EXPECT_EQ(app.openedUrls(), expected);
  EXPECT_EQ(world.log().Contains("app: not opening"), !GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationUrlTest,
    ::testing::Values(
        UrlCase{"https://example.com", true}, UrlCase{"http://example.com/a/b?q=1&r=2#top", true},
        UrlCase{"HTTPS://Example.COM/", true},
        UrlCase{"https://store.example.com:8443/app?id=1", true},
        UrlCase{"http://[::1]:8080/", true}, UrlCase{"https://x/?q=$(id);rm%20-rf", true},
        UrlCase{"javascript:alert(1)", false}, UrlCase{"file:///etc/passwd", false},
        UrlCase{"https://", false}, UrlCase{"http://a b", false}, UrlCase{"ftp://x", false},
        UrlCase{"https://x\n", false}, UrlCase{"", false}, UrlCase{"example.com", false},
        UrlCase{"http:example.com", false}, UrlCase{"https://:443/", false},
        UrlCase{"https://user@evil.example/", false}, UrlCase{"https://x:80a/", false},
        UrlCase{"https://[::1/", false}, UrlCase{"https://ex\xc3\xa4mple.com", false},
        UrlCase{"https://x\ty", false}, UrlCase{"mailto:a@b.c", false}));

TEST_F(ApplicationTest, RefusedAddressIsLoggedOnOneLine) {
  app.OpenURL("https://x\r\nforged entry\x1b[2J");
  EXPECT_TRUE(world.log().Contains("'https://x\\r\\nforged entry\\x1b[2J'"));
}

TEST_F(ApplicationTest, OpenerThatFailsIsLogged) {
  opens = false;
  EXPECT_FALSE(app.OpenURL("https://example.com"));
  EXPECT_TRUE(world.log().Contains("could not open 'https://example.com'"));
}

// The desktop opener runs xdg-open from the PATH, without a shell in between: a stand-in
// writes down exactly the argument it was given.
TEST(ApplicationDesktopTest, DesktopOpenerPassesTheAddressAsOneArgument) {
  testing_support::TempDir dir;
  const auto script = dir / "xdg-open";
  testing_support::WriteBytes(script,
                              "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.out.tmp\"\n"
                              "mv \"$0.out.tmp\" \"$0.out\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (dir.path().string() + ":" + savedPath).c_str(), 1);

  engine::World world;
  const std::string url = "https://x/?q=$(touch%20pwned);a&b='c'";
  const bool opened = world.Service<Application>().OpenURL(url);
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(opened);

  const auto out = dir / "xdg-open.out";
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(testing_support::ReadBytes(out), "1|" + url);
}

}  // namespace
