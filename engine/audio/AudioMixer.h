#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

// The game's mixer graph: a tree of groups under "Master", exposed volume parameters and
// snapshots that blend group volumes over time.
//
// Snapshots drive every group's volume except those whose exposed parameter a script has set;
// those keep the set value until ClearFloat hands them back.
class AudioMixer {
 public:
  AudioMixer();

  // Groups "SFX", "Music" and "Voice" under Master, each exposed under its own name, the
  // snapshots "Normal" (all 0 dB) and "Paused" (Music at -10 dB), and the music ducking by 8 dB
  // under the voices (in 0.05 s, back over 0.3 s).
  static AudioMixer MakeGameMixer();

  // Null if the name is empty, has a '/', is taken, or the parent is unknown.
  AudioMixerGroup* AddGroup(std::string name, std::string_view parent = "Master");
  AudioMixerGroup* FindGroup(std::string_view name);
  // Groups whose path contains the text, in the order they were created.
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view text);
  // The first of them, or null; needs no list, so a sound played in a frame allocates nothing.
  AudioMixerGroup* FindFirstMatchingGroup(std::string_view text);

  // False if the name is empty or taken, or the group is unknown.
  bool ExposeParameter(std::string name, std::string_view group);
  // False for an unknown name or a NaN volume.
  bool SetFloat(std::string_view name, float db);
  std::optional<float> GetFloat(std::string_view name) const;
  // The group goes back to the volume the snapshots give it now.
  bool ClearFloat(std::string_view name);

  // Groups left out of a snapshot are at 0 dB in it. False if the name is empty or taken, or a
  // group is unknown. The first snapshot added replaces the default one and applies at once.
  bool AddSnapshot(std::string name, const std::map<std::string, float>& volumesDb);
  // Blends from the volumes groups have now to the snapshot's over the seconds; with 0 seconds
  // (or fewer) the snapshot applies at once, without waiting for Update. False, and nothing
  // changes, for an unknown snapshot.
  bool TransitionTo(std::string_view snapshot, float seconds);
  void Update(float dt);
  // While a source of `trigger` (or of a group below it) is heard, `group` is lowered by `db`
  // (below 0), reached over `attackSeconds` and let go over `releaseSeconds`, on top of its
  // volume. False for an unknown group or a `db` that is not a number.
  bool AddDucking(std::string_view group, std::string_view trigger, float db, float attackSeconds,
                  float releaseSeconds);
  // The group, and those above it, are heard in this frame: UpdateDucking takes the marks.
  void MarkHeard(const AudioMixerGroup& group);
  // Moves every ducking towards what this frame's marks ask, over dt seconds of real time.
  void UpdateDucking(float dt);

  // The snapshot last transitioned to, even while the blend is still running.
  const std::string& CurrentSnapshot() const { return snapshots_[current_].name; }

 private:
  struct GroupSlot {
    std::unique_ptr<AudioMixerGroup> group;
    float fromDb = 0.0f;
    float toDb = 0.0f;
    bool overridden = false;
    bool heard = false;
  };
  struct Ducking {
    std::size_t group = 0;
    std::size_t trigger = 0;
    float db = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;
    float level = 0.0f;  // 0 not ducked, 1 fully
  };
  struct Snapshot {
    std::string name;
    std::map<std::string, float> volumesDb;
  };

  std::optional<std::size_t> GroupIndex(std::string_view name) const;
  std::optional<std::size_t> SnapshotIndex(std::string_view name) const;
  float Progress() const;
  float SnapshotDb(const GroupSlot& slot) const;
  void ApplySnapshot();

  std::vector<GroupSlot> groups_;
  std::map<std::string, std::size_t, std::less<>> parameters_;
  std::vector<Snapshot> snapshots_;
  std::vector<Ducking> duckings_;
  bool onlyDefaultSnapshot_ = true;
  std::size_t current_ = 0;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
};

}  // namespace engine
