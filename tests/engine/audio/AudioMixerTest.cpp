/*
 * Checks a mixer whose groups form a tree, each with a volume in decibels that becomes a gain
 * multiplied along its parents. Snapshots hold target volumes: TransitionTo picks one and Update
 * moves the groups towards it over the given time. An exposed parameter sets a group's volume by
 * name and holds it against the snapshots until it is cleared. Requests that cannot be met are
 * answered with false, null or an empty optional and leave the mixer as it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/Decibels.h"

namespace engine {
namespace {

// Keeps the order of the groups, so the tests can compare order as well as content.
std::vector<std::string> Names(const std::vector<AudioMixerGroup*>& groups) {
  std::vector<std::string> names;
  for (const AudioMixerGroup* group : groups) names.push_back(group->name());
  return names;
}

TEST(AudioMixerTest, DbToGain) {
  struct Case {
    float db;
    float gain;
  };
  // Gain is 10 to the power of dB / 20: -20 dB gives 0.1 and 20 dB gives 10. From -80 dB down the
  // result is silence, while -79 dB still gives a small gain. NaN also becomes silence.
  for (const Case& c :
       {Case{0.0f, 1.0f}, Case{-20.0f, 0.1f}, Case{20.0f, 10.0f}, Case{-6.0f, 0.501187f},
        Case{-79.0f, 1.122018e-4f}, Case{-80.0f, 0.0f}, Case{-200.0f, 0.0f}, Case{NAN, 0.0f}}) {
    // The tolerance is relative to the expected gain, so for an expected 0 it is 0 and the result
    // must be exact.
    EXPECT_NEAR(DbToGain(c.db), c.gain, c.gain * 1e-5f) << c.db;
  }
}

TEST(AudioMixerTest, GameMixerHasItsGroupsUnderMaster) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  AudioMixerGroup* master = mixer.FindGroup("Master");
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->parent(), nullptr);
  for (const char* name : {"SFX", "Music", "Voice"}) {
    AudioMixerGroup* group = mixer.FindGroup(name);
    ASSERT_NE(group, nullptr) << name;
    EXPECT_EQ(group->parent(), master);
    EXPECT_EQ(group->volumeDb, 0.0f);
  }
  EXPECT_EQ(mixer.FindGroup("Ambience"), nullptr);
  EXPECT_EQ(mixer.CurrentSnapshot(), "Normal");
}

TEST(AudioMixerTest, FindMatchingGroupsSearchesPathsInCreationOrder) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  ASSERT_NE(mixer.AddGroup("Footsteps", "SFX"), nullptr);
  ASSERT_NE(mixer.AddGroup("UISFX"), nullptr);
  EXPECT_EQ(mixer.FindGroup("Footsteps")->path(), "Master/SFX/Footsteps");
  // The search looks at the path, not only the name: Footsteps matches because its parent is SFX,
  // and UISFX because it contains the text.
  EXPECT_EQ(Names(mixer.FindMatchingGroups("SFX")),
            (std::vector<std::string>{"SFX", "Footsteps", "UISFX"}));
  EXPECT_EQ(Names(mixer.FindMatchingGroups("Music")), std::vector<std::string>{"Music"});
  EXPECT_TRUE(mixer.FindMatchingGroups("Drums").empty());
  // The first match is the earliest created group, not the closest name.
  EXPECT_EQ(mixer.FindFirstMatchingGroup("SFX")->name(), "SFX");
  EXPECT_EQ(mixer.FindFirstMatchingGroup("Drums"), nullptr);
}

TEST(AudioMixerTest, AddGroupRefusesBadNamesAndParents) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  // The four refusals are a name already in use, an empty name, a name containing the path
  // separator, and an unknown parent.
  EXPECT_EQ(mixer.AddGroup("SFX"), nullptr);
  EXPECT_EQ(mixer.AddGroup(""), nullptr);
  EXPECT_EQ(mixer.AddGroup("A/B"), nullptr);
  EXPECT_EQ(mixer.AddGroup("Hits", "Nowhere"), nullptr);
  // Still Master, SFX, Music and Voice, so no refused call left a group behind.
  EXPECT_EQ(mixer.FindMatchingGroups("").size(), 4u);
}

TEST(AudioMixerTest, ExposedParametersSetAndGet) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  EXPECT_EQ(mixer.GetFloat("Music"), 0.0f);
  EXPECT_TRUE(mixer.SetFloat("Music", -12.0f));
  EXPECT_EQ(mixer.GetFloat("Music"), -12.0f);
  // The parameter and the group's volume are one value, so code that reads the group sees the
  // change at once.
  EXPECT_EQ(mixer.FindGroup("Music")->volumeDb, -12.0f);
  EXPECT_EQ(mixer.GetFloat("SFX"), 0.0f);

  EXPECT_FALSE(mixer.SetFloat("Nope", -3.0f));
  // NaN is refused and the earlier -12 stays, as the read below confirms.
  EXPECT_FALSE(mixer.SetFloat("Music", NAN));
  EXPECT_EQ(mixer.GetFloat("Nope"), std::nullopt);
  EXPECT_FALSE(mixer.ClearFloat("Nope"));
  EXPECT_EQ(mixer.GetFloat("Music"), -12.0f);

  // The first is refused because the parameter name is taken, the second because there is no such
  // group.
  EXPECT_FALSE(mixer.ExposeParameter("Music", "SFX"));
  EXPECT_FALSE(mixer.ExposeParameter("Hits", "Nowhere"));
}

TEST(AudioMixerTest, EffectiveGainMultipliesDownTheParentChain) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  AudioMixerGroup* footsteps = mixer.AddGroup("Footsteps", "SFX");
  ASSERT_NE(footsteps, nullptr);
  mixer.FindGroup("Master")->volumeDb = -20.0f;
  mixer.FindGroup("SFX")->volumeDb = -6.0f;
  footsteps->volumeDb = 20.0f;
  // Master gives 0.1, SFX about 0.501 and Footsteps 10, together about 0.501. Music has only
  // Master above it and gets 0.1.
  EXPECT_NEAR(footsteps->EffectiveGain(), 0.1f * 0.501187f * 10.0f, 1e-5f);
  EXPECT_NEAR(mixer.FindGroup("Music")->EffectiveGain(), 0.1f, 1e-6f);

  // A silent parent has gain 0, so even a child at +20 dB is silent, while its sibling groups
  // still sound.
  mixer.FindGroup("SFX")->volumeDb = -80.0f;
  EXPECT_EQ(footsteps->EffectiveGain(), 0.0f);
  EXPECT_GT(mixer.FindGroup("Voice")->EffectiveGain(), 0.0f);
}

TEST(AudioMixerTest, SnapshotTransitionBlendsLinearly) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  ASSERT_TRUE(mixer.AddSnapshot("Combat", {{"Music", -20.0f}, {"SFX", 6.0f}}));
  // Voice is not part of Combat. It starts at -4 and must move to 0 dB, the target of a group the
  // snapshot does not list.
  mixer.FindGroup("Voice")->volumeDb = -4.0f;
  ASSERT_TRUE(mixer.TransitionTo("Combat", 2.0f));
  EXPECT_EQ(mixer.CurrentSnapshot(), "Combat");
  // The name changes at once, but the volumes wait for Update.
  EXPECT_EQ(mixer.GetFloat("Music"), 0.0f);

  mixer.Update(1.0f);
  // Halfway through 2 s, linear in decibels and not in gain: Music from 0 to -20 is at -10, SFX
  // from 0 to 6 at 3, Voice from -4 to 0 at -2.
  EXPECT_FLOAT_EQ(*mixer.GetFloat("Music"), -10.0f);
  EXPECT_FLOAT_EQ(*mixer.GetFloat("SFX"), 3.0f);
  EXPECT_FLOAT_EQ(*mixer.GetFloat("Voice"), -2.0f);

  mixer.Update(1.0f);
  EXPECT_EQ(mixer.GetFloat("Music"), -20.0f);
  EXPECT_EQ(mixer.GetFloat("SFX"), 6.0f);
  EXPECT_EQ(mixer.GetFloat("Voice"), 0.0f);

  // Time beyond the end must not carry the volume past its target.
  mixer.Update(5.0f);
  EXPECT_EQ(mixer.GetFloat("Music"), -20.0f);
}

TEST(AudioMixerTest, ZeroSecondTransitionAppliesAtOnce) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  // With a time of zero or less the volumes are set inside the call, without any Update.
  ASSERT_TRUE(mixer.TransitionTo("Paused", 0.0f));
  EXPECT_EQ(mixer.GetFloat("Music"), -10.0f);
  ASSERT_TRUE(mixer.TransitionTo("Normal", -1.0f));
  EXPECT_EQ(mixer.GetFloat("Music"), 0.0f);
}

TEST(AudioMixerTest, TransitionStartsFromWhereTheVolumesAre) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  ASSERT_TRUE(mixer.TransitionTo("Paused", 1.0f));
  mixer.Update(0.5f);
  ASSERT_FLOAT_EQ(*mixer.GetFloat("Music"), -5.0f);
  // The new blend starts at the current -5 and not at the -10 of Paused, so half a second later it
  // is at -2.5.
  ASSERT_TRUE(mixer.TransitionTo("Normal", 1.0f));
  mixer.Update(0.5f);
  EXPECT_FLOAT_EQ(*mixer.GetFloat("Music"), -2.5f);
}

TEST(AudioMixerTest, UnknownSnapshotLeavesMixerUnchanged) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  ASSERT_TRUE(mixer.TransitionTo("Paused", 1.0f));
  mixer.Update(0.5f);
  // A zero time would take effect at once if the name were accepted, so an unchanged volume shows
  // that the call did nothing.
  EXPECT_FALSE(mixer.TransitionTo("Boss", 0.0f));
  EXPECT_EQ(mixer.CurrentSnapshot(), "Paused");
  EXPECT_FLOAT_EQ(*mixer.GetFloat("Music"), -5.0f);
  // The running blend carries on as if nothing was asked.
  mixer.Update(0.5f);
  EXPECT_EQ(mixer.GetFloat("Music"), -10.0f);
}

TEST(AudioMixerTest, SnapshotsAreValidated) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  // Refused in turn: a name already in use, an empty name, and a volume for a group that does not
  // exist.
  EXPECT_FALSE(mixer.AddSnapshot("Paused", {}));
  EXPECT_FALSE(mixer.AddSnapshot("", {}));
  EXPECT_FALSE(mixer.AddSnapshot("Underwater", {{"Bubbles", -3.0f}}));
  EXPECT_FALSE(mixer.TransitionTo("Underwater", 0.0f));
}

TEST(AudioMixerTest, StartsInTheDefaultThenTheFirstSnapshot) {
  AudioMixer mixer;
  // A mixer without snapshots of its own still has a current one, under this name.
  EXPECT_EQ(mixer.CurrentSnapshot(), "Snapshot");
  EXPECT_TRUE(mixer.TransitionTo("Snapshot", 0.0f));
  ASSERT_NE(mixer.AddGroup("Music"), nullptr);
  // The first snapshot added replaces the default and is applied immediately, so Music is at -30
  // without a transition. The default's name is then unknown.
  ASSERT_TRUE(mixer.AddSnapshot("Quiet", {{"Music", -30.0f}}));
  EXPECT_EQ(mixer.CurrentSnapshot(), "Quiet");
  EXPECT_EQ(mixer.FindGroup("Music")->volumeDb, -30.0f);
  EXPECT_FALSE(mixer.TransitionTo("Snapshot", 0.0f));
}

TEST(AudioMixerTest, ExposedParameterWinsOverSnapshotsUntilCleared) {
  AudioMixer mixer = AudioMixer::MakeGameMixer();
  ASSERT_TRUE(mixer.SetFloat("Music", -3.0f));
  ASSERT_TRUE(mixer.TransitionTo("Paused", 2.0f));
  // The blend keeps running beneath the held parameter, unseen, so a later clear joins it at its
  // current point.
  mixer.Update(1.0f);
  EXPECT_EQ(mixer.GetFloat("Music"), -3.0f);
  // Cleared halfway: the snapshots' blend from 0 to -10 dB is at -5 dB.
  ASSERT_TRUE(mixer.ClearFloat("Music"));
  EXPECT_FLOAT_EQ(*mixer.GetFloat("Music"), -5.0f);
  mixer.Update(1.0f);
  EXPECT_EQ(mixer.GetFloat("Music"), -10.0f);

  ASSERT_TRUE(mixer.SetFloat("Music", 2.0f));
  // Even an immediate transition leaves the held Music at 2, while SFX, which is not held, takes
  // the snapshot's 0.
  ASSERT_TRUE(mixer.TransitionTo("Normal", 0.0f));
  EXPECT_EQ(mixer.GetFloat("Music"), 2.0f);
  EXPECT_EQ(mixer.GetFloat("SFX"), 0.0f);
}

}  // namespace
}  // namespace engine
