/*
 * Records advertising requests and pays out a rewarded video by calling a named operation on a
 * named object. Requests pass through Record, which either counts a repeat on the last record or
 * appends a new one; a rewarded video is also kept as the pending one. GrantReward uses up that
 * pending request, called from outside or, in Desktop mode, by BeginFrame once enough real time
 * has passed.
 */
#include "engine/services/AdBridge.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

#include "engine/core/World.h"

namespace engine {

namespace {

// The first component of the object with a no-argument operation of that name.
std::pair<Component*, const OperationInfo*> Receiver(GameObject& object,
                                                     const std::string& operation) {
  for (const auto& c : object.components()) {
    const OperationInfo* op = c->type().FindOperation(operation);
    if (op && op->call && op->arg == ArgKind::None && !op->isPrivate) return {c.get(), op};
  }
  return {nullptr, nullptr};
}

AdRequest Plain(AdKind kind) {
  AdRequest request;
  request.kind = kind;
  return request;
}

}  // namespace

void AdBridge::RequestNativeAd() {
  Record(Plain(AdKind::Native), "native ad");
}

void AdBridge::RequestStartGameAd() {
  Record(Plain(AdKind::StartGame), "start-game ad");
}

void AdBridge::RequestPauseAd() {
  Record(Plain(AdKind::Pause), "pause ad");
}

void AdBridge::RequestDeathAd() {
  Record(Plain(AdKind::Death), "death ad");
}

void AdBridge::RequestRewardedVideo(std::string rewardName, std::string callbackObject,
                                    std::string callbackOperation) {
  // Record returns a reference into requests_, whose elements move when the vector grows, so
  // pending_ takes its own copy.
  pending_ = Record({AdKind::RewardedVideo, std::move(rewardName), std::move(callbackObject),
                     std::move(callbackOperation)},
                    "rewarded video");
  watched_ = 0.0;
}

bool AdBridge::GrantReward() {
  if (!pending_) {
    world().log().Write("ad: no rewarded video is playing, no reward to grant");
    return false;
  }
  // Moving the value out does not empty the optional, hence the reset. Both come before the lookup
  // and the call: an operation that requests another video leaves that one pending, and a failed
  // lookup still uses up the reward.
  const AdRequest request = std::move(*pending_);
  pending_.reset();
  GameObject* object = world().Find(request.object);
  if (!object) {
    world().log().Write(fmt::format("ad: reward '{}' not granted: no active object '{}'",
                                    request.reward, request.object));
    return false;
  }
  const auto [component, op] = Receiver(*object, request.operation);
  if (!component) {
    world().log().Write(fmt::format(
        "ad: reward '{}' not granted: '{}' has no component with the operation '{}' (no argument)",
        request.reward, object->Path(), request.operation));
    return false;
  }
  world().log().Write(fmt::format("ad: reward '{}' granted to {}.{} on '{}'", request.reward,
                                  component->type().name, op->name, object->Path()));
  try {
    op->call(*component, Value{});
  } catch (const std::exception& e) {
    // The reward counts as granted even when the operation throws, so the result is still true.
    world().ReportError(*component, op->name, e.what());
  }
  return true;
}

void AdBridge::BeginFrame() {
  if (mode != Mode::Desktop || !pending_) return;
  // Real time: the game clock usually stands while an offer is on screen.
  watched_ += world().clock().unscaledDeltaTime();
  // With 2 seconds and frames of 0.5, the fourth frame grants.
  if (watched_ >= placeholderSeconds) GrantReward();
}

// A plain request made again straight after itself adds to the count of the last record, so
// a request made every frame neither grows the records nor fills the log.
const AdRequest& AdBridge::Record(AdRequest request, const char* what) {
  if (request.kind != AdKind::RewardedVideo && !requests_.empty() &&
      requests_.back().kind == request.kind) {
    ++requests_.back().times;
    ++repeats_;
    return requests_.back();
  }
  // The old run's count must be logged before Note replaces repeatedWhat_. Three pause requests
  // and then a death one log the pause, "2 more times", then the death, and leave two records with
  // times 3 and 1.
  NoteRepeats();
  Note(request, what);
  request.unscaledTime = world().clock().unscaledTime();
  return requests_.emplace_back(std::move(request));
}

void AdBridge::Note(const AdRequest& request, const char* what) {
  if (request.kind == AdKind::RewardedVideo) {
    world().log().Write(fmt::format("ad: {} '{}' requested, reward to {}.{}", what, request.reward,
                                    request.object, request.operation));
  } else {
    world().log().Write(fmt::format("ad: {} requested", what));
  }
  // Only the pointer is kept; callers pass string literals, which outlive it.
  repeatedWhat_ = what;
}

std::size_t AdBridge::CountOf(AdKind kind) const {
  std::size_t count = 0;
  for (const AdRequest& request : requests_) {
    if (request.kind == kind) count += request.times;
  }
  return count;
}

void AdBridge::NoteRepeats() {
  if (repeats_ == 0) return;
  world().log().Write(fmt::format("ad: {} requested {} more times", repeatedWhat_, repeats_));
  repeats_ = 0;
}

}  // namespace engine
