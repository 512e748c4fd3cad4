// The shipped sounds: every clip of the manifest is a file that decodes, as long and as loud as
// its kind of sound should be; voices stand clear of the music and the footsteps; the music
// loops without a jump. Read with the game's own decoders, so no sound tool is needed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundFile.h"
#include "tests/support/CaseName.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const fs::path kContent = GUTRUN_CONTENT_DIR;

Json Clips() {
  std::ifstream in(kContent / "assets.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str()).at("clips");
}

struct Loudness {
  double peakDb;
  double rmsDb;
};

double Db(double amplitude) {
  return 20.0 * std::log10(std::max(amplitude, 1e-9));
}

Loudness Measure(const std::vector<float>& samples) {
  double peak = 0.0;
  double sum = 0.0;
  for (float s : samples) {
    peak = std::max(peak, static_cast<double>(std::abs(s)));
    sum += static_cast<double>(s) * s;
  }
  return {Db(peak), Db(std::sqrt(sum / static_cast<double>(samples.size())))};
}

struct Decoding {
  std::shared_ptr<engine::AudioClip> clip;
  std::string error;
};

// Every clip of the manifest that names a file, decoded once.
const std::map<std::string, Decoding>& Decoded() {
  static const auto decoded = [] {
    std::map<std::string, Decoding> out;
    for (const Json& clip : Clips()) {
      if (!clip.contains("file")) continue;
      const std::string name = clip.at("name");
      Decoding& d = out[name];
      d.clip = engine::LoadSoundFile(name, kContent / clip.at("file").get<std::string>(), d.error);
    }
    return out;
  }();
  return decoded;
}

const engine::AudioClip& Clip(const std::string& name) {
  const auto found = Decoded().find(name);
  if (found == Decoded().end() || !found->second.clip) {
    throw std::runtime_error(name + " did not decode");
  }
  return *found->second.clip;
}

// A kind of sound, told by the start of its clip's name, with the lengths and levels that keep
// the game's sounds in one loudness range: game sounds peak about -3 dBFS, interface sounds
// quieter, footsteps well below the voices, the music by its average level.
struct Kind : testing_support::NamedCase {
  std::vector<std::string> prefixes;
  double shortestSeconds;
  double longestSeconds;
  double lowestPeakDb;
  double highestPeakDb;
  double lowestRmsDb = -60.0;
  double highestRmsDb = 0.0;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"Interface", {"sfx_11", "sfx_12", "sfx_13"}, 0.02, 0.6, -16.0, -6.0},
      {"Skillcheck",
       {"sfx_00", "sfx_06", "sfx_07", "sfx_08", "sfx_09", "sfx_10"},
       0.1,
       0.6,
       -6.0,
       -1.0},
      {"Footstep", {"step_"}, 0.05, 0.3, -20.0, -10.0},
      {"Voice", {"voice_"}, 0.5, 8.0, -4.5, -1.0, -18.0, -8.0},
      {"Music", {"music_"}, 20.0, 40.0, -12.0, -1.0, -19.5, -16.5},
      // Everything else: effects of the game and the level's things.
      {"Effect", {""}, 0.02, 2.5, -8.0, -1.0},
  };
  return kinds;
}

const Kind& KindOf(const std::string& clip) {
  for (const Kind& kind : Kinds()) {
    for (const std::string& prefix : kind.prefixes) {
      if (clip.starts_with(prefix)) return kind;
    }
  }
  throw std::logic_error("the last kind takes every clip");
}

std::vector<std::string> Names(const std::string& prefix) {
  std::vector<std::string> names;
  for (const Json& clip : Clips()) {
    const std::string name = clip.at("name");
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return names;
}

class ShippedClipTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedClipTest, IsAFileThatDecodesWithTheLengthAndLevelOfItsKind) {
  const std::string& name = GetParam();
  const Kind& kind = KindOf(name);
  ASSERT_TRUE(Decoded().contains(name)) << name << " is not a recorded file";
  ASSERT_TRUE(Decoded().at(name).clip) << Decoded().at(name).error;
  const engine::AudioClip& clip = Clip(name);
  EXPECT_GE(clip.length(), kind.shortestSeconds) << kind.name;
  EXPECT_LE(clip.length(), kind.longestSeconds) << kind.name;
  const Loudness level = Measure(clip.samples());
  EXPECT_GE(level.peakDb, kind.lowestPeakDb) << kind.name;
  EXPECT_LE(level.peakDb, kind.highestPeakDb) << kind.name;
  EXPECT_GE(level.rmsDb, kind.lowestRmsDb) << kind.name;
  EXPECT_LE(level.rmsDb, kind.highestRmsDb) << kind.name;
}

INSTANTIATE_TEST_SUITE_P(Manifest, ShippedClipTest, ::testing::ValuesIn(Names("")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

TEST(ContentSounds, EveryFileInTheSoundsFolderIsAClipOfTheManifest) {
  std::set<std::string> named;
  for (const Json& clip : Clips()) {
    if (clip.contains("file")) named.insert(clip.at("file").get<std::string>());
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(kContent / "sounds")) {
    const std::string file = "sounds/" + entry.path().filename().string();
    EXPECT_TRUE(named.contains(file)) << file << " is in no clip";
  }
}

// Each line is voiced in Russian as well as in English.
TEST(ContentSounds, EveryVoiceHasARussianTake) {
  std::vector<std::string> english;
  for (const std::string& name : Names("voice_")) {
    if (!name.ends_with("_ru")) english.push_back(name);
  }
  ASSERT_FALSE(english.empty());
  for (const std::string& name : english) {
    EXPECT_TRUE(Decoded().contains(name + "_ru")) << name;
  }
}

// Heard together, a quiet voice is still louder on average than the loudest music, and every
// footstep peaks well under every voice.
TEST(ContentSounds, VoicesStandClearOfTheMusicAndTheFootsteps) {
  ASSERT_FALSE(Names("voice_").empty());
  ASSERT_FALSE(Names("music_").empty());
  ASSERT_FALSE(Names("step_").empty());
  double quietestVoiceRms = 0.0;
  double lowestVoicePeak = 0.0;
  for (const std::string& name : Names("voice_")) {
    const Loudness level = Measure(Clip(name).samples());
    quietestVoiceRms = std::min(quietestVoiceRms, level.rmsDb);
    lowestVoicePeak = std::min(lowestVoicePeak, level.peakDb);
  }
  double loudestMusicRms = -120.0;
  for (const std::string& name : Names("music_")) {
    loudestMusicRms = std::max(loudestMusicRms, Measure(Clip(name).samples()).rmsDb);
  }
  double highestStepPeak = -120.0;
  for (const std::string& name : Names("step_")) {
    highestStepPeak = std::max(highestStepPeak, Measure(Clip(name).samples()).peakDb);
  }
  EXPECT_GT(quietestVoiceRms, loudestMusicRms + 2.0);
  EXPECT_LT(highestStepPeak, lowestVoicePeak - 6.0);
}

class MusicLoopTest : public ::testing::TestWithParam<std::string> {};

// Where the loop's end meets its start, the signal moves no more than it does between most
// neighbouring samples inside the loop: no click at the seam.
TEST_P(MusicLoopTest, JoinsItsEndToItsStartWithoutAJump) {
  const std::vector<float>& s = Clip(GetParam()).samples();
  ASSERT_GT(s.size(), 2u);
  std::vector<float> steps;
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  const std::size_t at = steps.size() * 99 / 100;
  std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at), steps.end());
  EXPECT_LE(std::abs(s.front() - s.back()), steps[at]);
}

INSTANTIATE_TEST_SUITE_P(Manifest, MusicLoopTest, ::testing::ValuesIn(Names("music_")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
