/*
 * Plays small text scripts through the engine's input service and checks in which frame each
 * scripted event shows up, then checks how such text is parsed, sorted and refused. Playing tests
 * go through one fixture: the text is parsed, the script is moved into the world's Input, and the
 * world is stepped in frames of 0.1 s with Input queried after each step. The results are mostly
 * strings with one character or cell per frame, so an expected value reads as a timeline. Parser
 * tests skip the world and look at the parsed entries or the error text.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using engine::Input;
using engine::InputScript;
using engine::Key;
using engine::World;

namespace {

class InputScriptTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE returns only from Play itself, so after a parse error the calling test carries on
  // with no new script playing. The message shows the parser's own error.
  void Play(std::string_view text) {
    auto parsed = InputScript::Parse(text, "test.input");
    ASSERT_TRUE(parsed.script) << parsed.error;
    input.Play(std::move(*parsed.script));
  }

  // One character a frame of 0.1 s: '#' where the check held after the frame, '.' where not.
  std::string Trace(int frames, const std::function<bool()>& check) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
      // The frame has to run before the check, because the queries describe the frame just
      // finished. The first character therefore stands for the time up to 0.1 s.
      world.Frame(0.1f);
      out += check() ? '#' : '.';
    }
    return out;
  }

  // Must be declared before input: members are initialized in declaration order, and input is a
  // reference obtained from this world.
  World world;
  Input& input = world.Service<Input>();
};

TEST_F(InputScriptTest, HoldAndReleaseFollowTheirTimesAndEntryAtZeroAppliesInTheFirstFrame) {
  // With frames ending at 0.1, 0.2, 0.3 and 0.4, the release at 0.35 lands in the fourth frame.
  // The key is thus held for three frames, and the axis drops to zero in the same frame that
  // reports the key up.
  Play("0.0 hold right\n0.35 release right\n");
  std::string down, held, up, axis;
  for (int i = 0; i < 5; ++i) {
    world.Frame(0.1f);
    down += input.GetKeyDown(Key::Right) ? '#' : '.';
    held += input.GetKey(Key::Right) ? '#' : '.';
    up += input.GetKeyUp(Key::Right) ? '#' : '.';
    axis += input.GetAxis("Horizontal") == 1.0f ? '#' : '.';
  }
  EXPECT_EQ(down, "#....");
  EXPECT_EQ(held, "###..");
  EXPECT_EQ(up, "...#.");
  EXPECT_EQ(axis, "###..");
}

TEST_F(InputScriptTest, PressIsDownForExactlyOneFrame) {
  // 0.25 lies between the second and third frame ends, so the press shows in the third. The script
  // supplies the release itself, one frame later.
  Play("0.25 press space");
  std::string down, up;
  // The check also records down and up, so all three strings describe the same five frames.
  const std::string held = Trace(5, [&] {
    down += input.GetKeyDown(Key::Space) ? '#' : '.';
    up += input.GetKeyUp(Key::Space) ? '#' : '.';
    return input.GetKey(Key::Space);
  });
  EXPECT_EQ(held, "..#..");
  EXPECT_EQ(down, "..#..");
  EXPECT_EQ(up, "...#.");
}

TEST_F(InputScriptTest, TypeFeedsOneCharacterAFrameAndPressesNoKey) {
  // The text is three characters in six bytes: one of one byte, one of two and one of three.
  // Feeding it byte by byte would split the last two and take six frames instead of three.
  Play("0.1 type 4\xC3\xA9\xE2\x82\xAC");
  std::vector<std::string> typed;
  const std::string anyDown = Trace(4, [&] {
    typed.push_back(input.inputString());
    return input.anyKeyDown();
  });
  EXPECT_EQ(typed, (std::vector<std::string>{"4", "\xC3\xA9", "\xE2\x82\xAC", ""}));
  EXPECT_EQ(anyDown, "....");
}

TEST_F(InputScriptTest, TextTypedLaterQueuesBehindTextStillBeingTyped) {
  // The second entry is due in frame 2, the frame that delivers "b", so "c" waits until frame 3
  // rather than joining "b" or overtaking it.
  Play("0.1 type ab\n0.15 type c");
  std::vector<std::string> typed;
  Trace(4, [&] {
    typed.push_back(input.inputString());
    return true;
  });
  EXPECT_EQ(typed, (std::vector<std::string>{"a", "b", "c", ""}));
}

TEST_F(InputScriptTest, ClickIsDownAtItsPositionThenUpInTheNextFrame) {
  // The move shows that the pointer can change position without being held, and the click then
  // carries its own position, replacing the moved one.
  Play("0.1 move 100 200\n0.2 click 480 270");
  world.Frame(0.1f);
  EXPECT_EQ(input.pointerPosition(), glm::vec2(100, 200));
  EXPECT_FALSE(input.pointerHeld());
  world.Frame(0.1f);
  EXPECT_TRUE(input.pointerDown());
  EXPECT_EQ(input.pointerPosition(), glm::vec2(480, 270));
  world.Frame(0.1f);
  EXPECT_TRUE(input.pointerUp());
  EXPECT_FALSE(input.pointerHeld());
}

// A press in every other frame, and of "a" twice in one frame: the second waits for the next
// frame. The queue and the script's buffers keep their room all the same.
TEST_F(InputScriptTest, FramesOfScriptedPressesAllocateNothingOnceTheBuffersHaveRoom) {
  if (!testing_support::AllocationCount::available()) {
    GTEST_SKIP() << "allocations are not counted in a sanitizer build";
  }
  std::string text;
  // Writes presses for the odd frames 1 to 39, as times 0.1 to 3.9. The measured frames end at 35,
  // so the script is still busy throughout the measurement.
  for (int frame = 1; frame <= 40; frame += 2) {
    text += fmt::format("{0}.{1} press space\n{0}.{1} press a\n{0}.{1} press a\n", frame / 10,
                        frame % 10);
  }
  Play(text);
  const auto pressed = [&] { return input.GetKeyDown(Key::Space) && input.GetKeyDown(Key::A); };
  // These five frames are the warm-up: three of them carry presses, which lets the buffers grow
  // before counting starts.
  EXPECT_EQ(Trace(5, pressed), "#.#.#");
  std::string later;
  // Room for all 30 characters is taken before the counter exists, so appending in the measured
  // loop cannot add an allocation of the test's own.
  later.reserve(30);
  const testing_support::AllocationCount allocations;
  for (int i = 0; i < 30; ++i) {
    world.Frame(0.1f);
    later += pressed() ? '#' : '.';
  }
  // Read the count before building the expected string, which may allocate too.
  EXPECT_EQ(allocations.allocations(), 0u);
  std::string expected;
  // Starts at 6 because the warm-up used frames 1 to 5. Odd frames carry the presses, so the
  // string begins with '.' for frame 6.
  for (int frame = 6; frame <= 35; ++frame) expected += frame % 2 == 1 ? '#' : '.';
  EXPECT_EQ(later, expected);
}

TEST_F(InputScriptTest, ScriptRunsOnUnscaledTimeWhileTimeScaleIsZero) {
  // With a scale of zero the game clock stands still, yet the entries at 0.3 and 0.5 still land in
  // frames 3 and 5. The final check on time() confirms that the scaled clock did not move.
  world.clock().timeScale = 0.0f;
  Play("0.3 press escape\n0.5 quit");
  EXPECT_EQ(Trace(4, [&] { return input.GetKeyDown(Key::Escape); }), "..#.");
  EXPECT_FALSE(world.quitRequested());
  world.Frame(0.1f);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_EQ(world.clock().time(), 0.0f);
}

TEST_F(InputScriptTest, FinishedOnceTheLastReleaseAndCharacterAreDelivered) {
  EXPECT_TRUE(input.scriptFinished());
  // Frame 1 delivers the press and "x", frame 2 the release and "y". Only then is nothing left
  // over, hence ".##".
  Play("0.1 press a\n0.1 type xy");
  EXPECT_EQ(Trace(3, [&] { return input.scriptFinished(); }), ".##");
  // Script times count on the world's running clock, not from the call to Play. Three frames have
  // passed, so 0.4 is the very next one: click in frame 4, release in frame 5.
  Play("0.4 click 1 1");
  EXPECT_EQ(Trace(2, [&] { return input.scriptFinished(); }), ".#");
  // The second release waits a frame behind the first: the script ends when it has landed.
  Play("0.6 press a\n0.6 press a");
  EXPECT_EQ(Trace(3, [&] { return input.scriptFinished(); }), "..#");
}

// Where each event of a script lands, frames of 0.1 s: per frame the watched key (or the pointer
// button) as D went down, # held, U went up, . up; then the text typed in that frame.
struct Landing : testing_support::NamedCase {
  std::string script;
  std::string frames;
  bool pointer = false;  // watch the pointer button instead of the space key
};

// The line "<time> <event>" once a frame, from 0.1 s on.
std::string EveryFrame(const std::string& event, int count) {
  // Each line ends in a newline so that a caller can append another entry. The time is put
  // together from whole numbers: i = 12 gives "1.2".
  std::string text;
  for (int i = 1; i <= count; ++i) text += fmt::format("{}.{} {}\n", i / 10, i % 10, event);
  return text;
}

class InputScriptLandingTest : public InputScriptTest,
                               public ::testing::WithParamInterface<Landing> {};

// A key changes at most once a frame; what cannot be shown in its own frame is shown in the
// next, so a script that presses faster than that never falls behind.
TEST_P(InputScriptLandingTest, EachEventLandsInItsFrameOrTheNext) {
  Play(GetParam().script);
  std::string seen;
  // The expected string also sets how long to run: cells are separated by single spaces, so "D U .
  // ." has three spaces and means four frames. Typed text containing a space would break this
  // count.
  const auto frames = std::count(GetParam().frames.begin(), GetParam().frames.end(), ' ') + 1;
  for (std::ptrdiff_t i = 0; i < frames; ++i) {
    world.Frame(0.1f);
    const bool down = GetParam().pointer ? input.pointerDown() : input.GetKeyDown(Key::Space);
    const bool up = GetParam().pointer ? input.pointerUp() : input.GetKeyUp(Key::Space);
    const bool held = GetParam().pointer ? input.pointerHeld() : input.GetKey(Key::Space);
    if (i > 0) seen += ' ';
    // The order of the tests matters: a key that has just gone down is also held, so asking for
    // held first would hide the 'D'.
    seen += down ? 'D' : up ? 'U' : held ? '#' : '.';
    seen += input.inputString();
  }
  EXPECT_EQ(seen, GetParam().frames);
}

// In HoldThenPress the press finds the key already down and adds no second 'D', but its release
// still ends the hold in frame 4. In TypeEveryFrame the press is written last yet lands in frame
// 2, because entries run by time and not by place in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptLandingTest,
    ::testing::Values(
        // Every other press shares the down frame of the one before it.
        Landing{"PressEveryFrame", EveryFrame("press space", 12),
                "D U D U D U D U D U D U D U . ."},
        Landing{"ClickEveryFrame", EveryFrame("click 480 270", 6), "D U D U D U D U . .", true},
        Landing{"TwoPressesInOneFrame", "0.1 press space\n0.1 press space", "D U . ."},
        Landing{"HoldAndReleaseInOneFrame", "0.1 hold space\n0.1 release space", "D U . ."},
        Landing{"PressAndReleaseInOneFrame", "0.1 press space\n0.1 release space", "D U . ."},
        Landing{"ReleaseAndPressInOneFrame", "0 hold space\n0.3 release space\n0.3 press space",
                "D # U D U ."},
        Landing{"HoldThenPress", "0.1 hold space\n0.3 press space", "D # # U ."},
        Landing{"HoldAndPressInOneFrame", "0.1 hold space\n0.1 press space", "D U . ."},
        Landing{"TypeWhilePressing", "0.1 type ab\n0.2 press space", ".a Db U ."},
        Landing{"TypeEveryFrame", EveryFrame("type x", 3) + "0.2 press space", ".x Dx Ux ."}),
    testing_support::CaseName());

TEST_F(InputScriptTest, EntriesAreSortedByTimeKeepingScriptOrderForEqualTimes) {
  const auto parsed =
      InputScript::Parse("0.3 hold left\n0.1 press a\n0.1 press b\n0 quit", "test.input");
  ASSERT_TRUE(parsed.script) << parsed.error;
  std::vector<int> lines;
  for (const auto& entry : parsed.script->entries()) lines.push_back(entry.line);
  EXPECT_EQ(lines, (std::vector<int>{4, 2, 3, 1}));
}

TEST_F(InputScriptTest, CommentsBlankLinesAndLineEndingsAreSkipped) {
  const auto parsed = InputScript::Parse(
      "# a whole-line comment\r\n\r\n   \n  0.5 hold Left   # trailing\n\t# indented\n"
      "1 type  hi there # comment\r\n2 quit",
      "test.input");
  ASSERT_TRUE(parsed.script) << parsed.error;
  const auto& entries = parsed.script->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].line, 4);
  EXPECT_EQ(entries[0].verb, InputScript::Verb::Hold);
  EXPECT_EQ(entries[0].key, Key::Left);
  EXPECT_EQ(entries[0].time, 0.5);
  EXPECT_EQ(entries[1].line, 6);
  // One space after the verb is the separator and any further one belongs to the text, so the
  // leading space survives. The space before the comment sign is dropped.
  EXPECT_EQ(entries[1].text, " hi there");
  EXPECT_EQ(entries[2].verb, InputScript::Verb::Quit);
}

TEST_F(InputScriptTest, MalformedLinesAreRefusedNamingTheLineAndTheProblem) {
  // Verbs are case-sensitive, unlike key names. Values such as inf and nan parse as numbers and
  // are refused by later checks. The UTF-8 offset counts from zero within its line: "2 type "
  // fills bytes 0 to 6, so the bad byte is 7.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"# start\n\n0.1 press spcae", "line 3: unknown key 'spcae'"},
      {"0.5 jump", "line 1: unknown verb 'jump' (hold, release, press, type, click, move or quit)"},
      {"0.5 Press a",
       "line 1: unknown verb 'Press' (hold, release, press, type, click, move or quit)"},
      {"0.5", "line 1: missing a verb after the time"},
      {"soon press a", "line 1: bad time 'soon'"},
      {"0.5s press a", "line 1: bad time '0.5s'"},
      {"-1 press a", "line 1: time '-1' is negative"},
      {"inf press a", "line 1: time 'inf' is not a finite number"},
      {"nan press a", "line 1: time 'nan' is not a finite number"},
      {"1 hold", "line 1: 'hold' needs a key"},
      {"1 release left right", "line 1: unexpected extra argument 'right'"},
      {"1 quit now", "line 1: unexpected extra argument 'now'"},
      {"1 type", "line 1: 'type' needs text"},
      {"1 type   # nothing", "line 1: 'type' needs text"},
      {"1 click 10", "line 1: 'click' needs X and Y"},
      {"1 move 10 20 30", "line 1: unexpected extra argument '30'"},
      {"1 click ten 20", "line 1: bad x 'ten'"},
      {"1 click 10 2O", "line 1: bad y '2O'"},
      {"1 click 961 20", "line 1: x '961' is outside 0..960"},
      {"1 move 10 -1", "line 1: y '-1' is outside 0..540"},
      {"1 move 10 nan", "line 1: y 'nan' is outside 0..540"},
      {"1 press a\n2 type \xFF", "line 2: invalid UTF-8 at byte 7 (0xff)"},
  };
  for (const auto& [text, error] : cases) {
    const auto parsed = InputScript::Parse(text, "demo.input");
    EXPECT_FALSE(parsed.script) << text;
    EXPECT_EQ(parsed.error, "input script demo.input " + error);
  }
}

struct QuotedWord : testing_support::NamedCase {
  std::string text;
  std::string error;  // a part of the error text
};

class InputScriptQuotingTest : public ::testing::TestWithParam<QuotedWord> {};

TEST_P(InputScriptQuotingTest, ErrorsQuoteTheOffendingWordAsOneShortLine) {
  const auto parsed = InputScript::Parse(GetParam().text, "demo.input");
  EXPECT_FALSE(parsed.script);
  EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
  // The long word alone has 200 bytes, so this bound fails if it is ever quoted whole.
  EXPECT_LT(parsed.error.size(), 200u) << parsed.error;
}

// Control bytes are expected as visible escapes, and a long word as its first 64 bytes plus its
// full length. The Delete text is split into two literals because "ace" are hex digits and would
// otherwise be read as part of the \x escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptQuotingTest,
    ::testing::Values(QuotedWord{"TerminalEscape", "0.5 j\x1b[2Jump",
                                 "line 1: unknown verb 'j\\x1b[2Jump' (hold"},
                      QuotedWord{"Delete",
                                 "1 press sp\x7f"
                                 "ace",
                                 "line 1: unknown key 'sp\\x7face'"},
                      QuotedWord{"LongWord", std::string("1 press ").append(200, 'k'),
                                 fmt::format("line 1: unknown key '{}...' (200 bytes)",
                                             std::string(64, 'k'))}),
    [](const ::testing::TestParamInfo<QuotedWord>& info) { return info.param.name; });

TEST_F(InputScriptTest, EdgesOfTheScreenAreAccepted) {
  // Both ends of 0..960 and 0..540 are inclusive, while 961 and -1 are refused.
  const auto parsed = InputScript::Parse("0 click 0 0\n0 click 960 540", "test.input");
  ASSERT_TRUE(parsed.script) << parsed.error;
  EXPECT_EQ(parsed.script->entries()[1].position, glm::vec2(960, 540));
}

TEST_F(InputScriptTest, LoadReadsAFileAndNamesOneItCannotRead) {
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir / "demo.input", "0.1 press enter\n0.2 press ente\n");
  const auto bad = InputScript::Load(dir / "demo.input");
  EXPECT_EQ(bad.error,
            "input script " + (dir / "demo.input").string() + " line 2: unknown key 'ente'");
  // Replaces the content under the same path, so the second load must read the file anew to
  // succeed.
  testing_support::WriteBytes(dir / "demo.input", "0.1 press enter\n");
  const auto good = InputScript::Load(dir / "demo.input");
  ASSERT_TRUE(good.script) << good.error;
  EXPECT_EQ(good.script->entries().front().key, Key::Enter);

  const auto missing = InputScript::Load(dir / "missing.input");
  EXPECT_FALSE(missing.script);
  EXPECT_NE(missing.error.find("missing.input"), std::string::npos) << missing.error;
}

}  // namespace
