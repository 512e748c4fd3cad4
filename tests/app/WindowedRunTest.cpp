// The game in a real X window under Xvfb: what the window showed, read back from its screenshot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/Picture.h"
#include "tests/support/TempDir.h"

using testing_support::Picture;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

class WindowedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
  }

  // Runs gutrun in a window of its own X server; gives the exit code.
  int InWindow(const std::string& args) {
    // Each run looks for a free server number from its own starting point, so runs in parallel
    // do not race for the same one.
    const int firstServer = 100 + static_cast<int>(getpid() % 500);
    // The X and bus libraries behind a real window keep buffers for the life of the process,
    // some in modules already unloaded, so no suppression can name them: the leak check of the
    // game itself is the headless tests' job.
    const std::string command = "xvfb-run -a -n " + std::to_string(firstServer) +
                                " -s '-screen 0 1280x720x24' env SDL_AUDIODRIVER=dummy "
                                "ASAN_OPTIONS=detect_leaks=0 '" GUTRUN_BINARY
                                "' --windowed --data-dir '" +
                                data.path().string() + "' --app-data-dir '" + data.path().string() +
                                "' " + args + " >'" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() const { return ReadBytes(dir / "out.txt"); }

  testing_support::TempDir dir, data;
};

TEST_F(WindowedRunTest, TheLevelsArtIsOnScreen) {
  const auto shot = dir / "level.png";
  ASSERT_EQ(InWindow("--scene Sandbox --frames 120 --screenshot '" + shot.string() + "'"), 0)
      << Output();
  const Picture picture = Picture::Load(shot);
  ASSERT_TRUE(picture.loaded()) << Output();
  EXPECT_EQ(picture.size(), glm::ivec2(1280, 720));
  // Walls, props, the characters and the interface, not an empty background.
  EXPECT_GT(picture.DistinctColours(), 200u);
  EXPECT_LT(picture.CommonestColourShare(), 0.6);
  EXPECT_GT(picture.MeanSaturation(), 0.18);
  // The art's edges alone; the grain of the game over is far above this.
  EXPECT_LT(picture.NeighbourContrast(), 0.015);
}

// The lost run of the demos, ended a few seconds after the game-over effect has run its course.
TEST_F(WindowedRunTest, GameOverDrainsTheColourDarkensTheEdgesAndShowsGrain) {
  std::istringstream demo(ReadBytes(GUTRUN_CONTENT_DIR "/demos/Sandbox-lose.input"));
  std::string script;
  for (std::string line; std::getline(demo, line);) {
    if (line.find("quit") == std::string::npos) script += line + "\n";
  }
  WriteBytes(dir / "lose.input", script + "27.0 quit\n");
  const auto shot = dir / "lost.png";
  ASSERT_EQ(InWindow("--scene Sandbox --input '" + (dir / "lose.input").string() +
                     "' --screenshot '" + shot.string() + "'"),
            0)
      << Output();
  const Picture picture = Picture::Load(shot);
  ASSERT_TRUE(picture.loaded()) << Output();
  EXPECT_GT(picture.DistinctColours(), 20u);
  // The live level measures about 0.24 here.
  EXPECT_LT(picture.MeanSaturation(), 0.12);
  // Darker than the live level (about 0.66) as a whole: the glow does not wash it out.
  EXPECT_LT(picture.MeanBrightness({0.0f, 0.0f, 1.0f, 1.0f}), 0.6);
  const double centre = picture.MeanBrightness({0.4f, 0.4f, 0.2f, 0.2f});
  const double corner = picture.MeanBrightness({0.0f, 0.0f, 0.08f, 0.08f});
  EXPECT_LT(corner, centre * 0.8) << "corner " << corner << ", centre " << centre;
  EXPECT_GT(picture.NeighbourContrast(), 0.03) << "no grain";
}

// A window opened without a scene shows the main menu: past its start-up card, the title
// page's teal Play button stands in the middle, under the name plate.
TEST_F(WindowedRunTest, AWindowWithoutASceneOpensOnTheMainMenu) {
  WriteBytes(dir / "menu.input", "0.3 press space\n3.0 quit\n");
  const auto shot = dir / "menu.png";
  ASSERT_EQ(InWindow("--input '" + (dir / "menu.input").string() + "' --screenshot '" +
                     shot.string() + "'"),
            0)
      << Output();
  const Picture picture = Picture::Load(shot);
  ASSERT_TRUE(picture.loaded()) << Output();
  // The middle of Play: 610 of the menu's 1080 units up, so 313 of 720 pixels down.
  const glm::u8vec4 play = picture.Pixel(640, 313);
  EXPECT_GT(play.g, play.r + 40) << int(play.r) << "," << int(play.g) << "," << int(play.b);
  EXPECT_GT(play.b, play.r + 30) << int(play.r) << "," << int(play.g) << "," << int(play.b);
}

}  // namespace
