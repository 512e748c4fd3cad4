/*
 * Keeps a tree of volume groups and sets their volumes from snapshots blended over time, values
 * set by scripts, and ducking. Names are resolved to indices into groups_, which only grows, so
 * parameters and duckings can store an index. TransitionTo sets both ends of a blend, Update moves
 * it on, and ApplySnapshot writes it into the groups that are not overridden. Ducking runs apart
 * from this: MarkHeard flags groups, then UpdateDucking reads and clears the flags, writing duckDb
 * and leaving volumeDb alone.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::AudioMixer() {
  // Master comes first because AddGroup needs an existing parent for each group it makes.
  groups_.push_back({std::make_unique<AudioMixerGroup>("Master", nullptr)});
  snapshots_.push_back({"Snapshot", {}});
}

AudioMixer AudioMixer::MakeGameMixer() {
  AudioMixer mixer;
  for (const char* name : {"SFX", "Music", "Voice"}) {
    mixer.AddGroup(name);
    mixer.ExposeParameter(name, name);
  }
  mixer.AddSnapshot("Normal", {});
  mixer.AddSnapshot("Paused", {{"Music", -10.0f}});
  mixer.AddDucking("Music", "Voice", -8.0f, 0.05f, 0.3f);
  return mixer;
}

AudioMixerGroup* AudioMixer::AddGroup(std::string name, std::string_view parent) {
  // Names are unique across the whole tree, since lookups use the bare name and not the path.
  if (name.empty() || name.find('/') != std::string::npos || GroupIndex(name)) return nullptr;
  AudioMixerGroup* parentGroup = FindGroup(parent);
  if (!parentGroup) return nullptr;
  // No snapshot can name a group yet to be made, so it sits at 0 dB in all of them.
  groups_.push_back({std::make_unique<AudioMixerGroup>(std::move(name), parentGroup)});
  // The group sits behind a unique_ptr, so this pointer and the parent pointers of its children
  // survive a reallocation of groups_.
  return groups_.back().group.get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
  const auto index = GroupIndex(name);
  return index ? groups_[*index].group.get() : nullptr;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view text) {
  std::vector<AudioMixerGroup*> found;
  for (const GroupSlot& slot : groups_) {
    // The text may match anywhere in the path, so "SFX" also finds "Master/SFX/Footsteps", and an
    // empty text finds every group.
    if (slot.group->path().find(text) != std::string::npos) found.push_back(slot.group.get());
  }
  return found;
}

AudioMixerGroup* AudioMixer::FindFirstMatchingGroup(std::string_view text) {
  for (const GroupSlot& slot : groups_) {
    if (slot.group->path().find(text) != std::string::npos) return slot.group.get();
  }
  return nullptr;
}

bool AudioMixer::ExposeParameter(std::string name, std::string_view group) {
  const auto index = GroupIndex(group);
  if (name.empty() || !index) return false;
  return parameters_.emplace(std::move(name), *index).second;
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  const auto it = parameters_.find(name);
  if (it == parameters_.end() || std::isnan(db)) return false;
  GroupSlot& slot = groups_[it->second];
  slot.group->volumeDb = db;
  slot.overridden = true;
  return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view name) const {
  const auto it = parameters_.find(name);
  if (it == parameters_.end()) return std::nullopt;
  return groups_[it->second].group->volumeDb;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  const auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  GroupSlot& slot = groups_[it->second];
  slot.overridden = false;
  // TransitionTo keeps the blend's ends current for overridden groups too, so this joins a running
  // blend at its present point.
  slot.group->volumeDb = SnapshotDb(slot);
  return true;
}

bool AudioMixer::AddSnapshot(std::string name, const std::map<std::string, float>& volumesDb) {
  const bool groupsKnown =
      std::all_of(volumesDb.begin(), volumesDb.end(),
                  [this](const auto& entry) { return GroupIndex(entry.first); });
  if (name.empty() || !groupsKnown) return false;
  if (onlyDefaultSnapshot_) {
    onlyDefaultSnapshot_ = false;
    // The name is copied, not moved, because TransitionTo still has to look it up.
    snapshots_ = {{name, volumesDb}};
    return TransitionTo(name, 0.0f);
  }
  if (SnapshotIndex(name)) return false;
  snapshots_.push_back({std::move(name), volumesDb});
  return true;
}

bool AudioMixer::TransitionTo(std::string_view snapshot, float seconds) {
  const auto index = SnapshotIndex(snapshot);
  if (!index) return false;
  const auto& target = snapshots_[*index].volumesDb;
  for (GroupSlot& slot : groups_) {
    // An overridden group's volume is not the snapshots' to blend from.
    slot.fromDb = slot.overridden ? SnapshotDb(slot) : slot.group->volumeDb;
    const auto it = target.find(slot.group->name());
    slot.toDb = it != target.end() ? it->second : 0.0f;
  }
  // These change only after the loop, since SnapshotDb needs the old blend's progress there.
  current_ = *index;
  elapsed_ = 0.0f;
  duration_ = seconds > 0.0f ? seconds : 0.0f;
  // Update returns early when the duration is 0, so the volumes must be written here.
  if (duration_ == 0.0f) ApplySnapshot();
  return true;
}

void AudioMixer::Update(float dt) {
  // Once a blend has finished, volumes set directly on groups are left alone.
  if (!(dt > 0.0f) || elapsed_ >= duration_) return;
  // Stopping exactly at the duration makes the last step write the target volumes themselves.
  elapsed_ = std::min(elapsed_ + dt, duration_);
  ApplySnapshot();
}

bool AudioMixer::AddDucking(std::string_view group, std::string_view trigger, float db,
                            float attackSeconds, float releaseSeconds) {
  const auto lowered = GroupIndex(group);
  const auto heard = GroupIndex(trigger);
  if (!lowered || !heard || std::isnan(db)) return false;
  duckings_.push_back({*lowered, *heard, db, attackSeconds, releaseSeconds});
  return true;
}

void AudioMixer::MarkHeard(const AudioMixerGroup& group) {
  for (const AudioMixerGroup* g = &group; g; g = g->parent()) {
    for (GroupSlot& slot : groups_) {
      if (slot.group.get() == g) slot.heard = true;
    }
  }
}

// The level moves linearly in decibels; a time of 0 (or less) jumps.
void AudioMixer::UpdateDucking(float dt) {
  for (Ducking& d : duckings_) {
    const bool heard = groups_[d.trigger].heard;
    const float time = heard ? d.attack : d.release;
    // With an attack of 0.05 s, a 0.01 s frame adds 0.2 to the level, so a ducking of -8 dB
    // deepens by 1.6 dB.
    const float step = time > 0.0f ? std::max(dt, 0.0f) / time : 1.0f;
    d.level = std::clamp(d.level + (heard ? step : -step), 0.0f, 1.0f);
    groups_[d.group].group->duckDb = d.db * d.level;
  }
  // Marks are cleared only after the loop, as several duckings may share a trigger.
  for (GroupSlot& slot : groups_) slot.heard = false;
}

std::optional<std::size_t> AudioMixer::GroupIndex(std::string_view name) const {
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].group->name() == name) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> AudioMixer::SnapshotIndex(std::string_view name) const {
  for (std::size_t i = 0; i < snapshots_.size(); ++i) {
    if (snapshots_[i].name == name) return i;
  }
  return std::nullopt;
}

float AudioMixer::Progress() const {
  // A blend of no length counts as finished, which also avoids dividing by zero.
  return duration_ > 0.0f ? elapsed_ / duration_ : 1.0f;
}

float AudioMixer::SnapshotDb(const GroupSlot& slot) const {
  // Half a second into a 2 s blend from 0 to -10 dB, progress is 0.25 and the result -2.5 dB.
  return std::lerp(slot.fromDb, slot.toDb, Progress());
}

void AudioMixer::ApplySnapshot() {
  for (GroupSlot& slot : groups_) {
    if (!slot.overridden) slot.group->volumeDb = SnapshotDb(slot);
  }
}

}  // namespace engine
