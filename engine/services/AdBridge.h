#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/WorldService.h"

namespace engine {

enum class AdKind { Native, StartGame, Pause, Death, RewardedVideo };

// One request to the publisher's advertising, as it was made. Only a rewarded video names the
// reward and the object and operation that receive it.
struct AdRequest {
  AdKind kind = AdKind::Native;
  std::string reward;
  std::string object;
  std::string operation;
  double unscaledTime = 0.0;  // of the first of the run
  std::size_t times = 1;      // a plain request made again straight after itself
};

// The bridge to the publisher's advertising. Every request is kept in order; a run of the same
// plain request takes one record, counted, and one line of the log. A rewarded video's
// reward reaches the game by name: the operation (without an argument) of the active object
// named in the request.
//
// In Record mode nothing plays and GrantReward is called by hand. In Desktop mode a rewarded
// video stands in for placeholderSeconds of real time (the game clock is usually stopped while
// an offer is shown) and then grants its reward.
class AdBridge : public WorldService {
 public:
  enum class Mode { Record, Desktop };

  using WorldService::WorldService;

  Mode mode = Mode::Record;
  float placeholderSeconds = 2.0f;

  void RequestNativeAd();
  void RequestStartGameAd();
  void RequestPauseAd();
  void RequestDeathAd();
  // A later request replaces a video still playing.
  void RequestRewardedVideo(std::string rewardName, std::string callbackObject,
                            std::string callbackOperation);

  // Hands the reward of the video playing now to the game and ends the video. False, with a
  // line in the log, when no video plays or its receiver cannot be found.
  bool GrantReward();
  bool rewardPending() const { return pending_.has_value(); }
  // Real seconds the video playing now has been shown for.
  double watchedSeconds() const { return watched_; }
  const std::vector<AdRequest>& requests() const { return requests_; }
  // Requests of that kind, each of a run counted.
  std::size_t CountOf(AdKind kind) const;

  void BeginFrame() override;

 private:
  const AdRequest& Record(AdRequest request, const char* what);
  void Note(const AdRequest& request, const char* what);
  void NoteRepeats();

  std::vector<AdRequest> requests_;
  // The run of a plain request that is being counted, for the log.
  const char* repeatedWhat_ = nullptr;
  std::size_t repeats_ = 0;
  std::optional<AdRequest> pending_;
  double watched_ = 0.0;
};

}  // namespace engine
