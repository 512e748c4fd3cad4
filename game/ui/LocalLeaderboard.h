#pragma once

#include "engine/core/Component.h"

namespace game {

// Fills the leaderboard panel on its object with the best runs kept on this device: one entry
// per level that has a best score in the save record, best first. It does so each time the
// panel is shown, after the panel has cleared its rows on its first start.
class LocalLeaderboard : public engine::Component {
 public:
  static void Register();

  void OnEnable() override;
  void Start() override;

 private:
  void CheckSettings() const;
  void Show();

  bool started_ = false;
};

}  // namespace game
