/*
 * Turns the three per-level records in the game manager's data into ranked entries and hands them
 * to the LeaderboardUI on the same object. BestRuns filters, sorts and numbers the records, and
 * Show replaces the panel's global list and refreshes it. Start does the first fill and OnEnable
 * the later ones, with started_ telling them apart.
 */
#include "game/ui/LocalLeaderboard.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/ui/LeaderboardUI.h"

namespace game {

namespace {

struct LevelBest {
  int level;
  float time;
  std::int32_t score;
};

std::vector<LeaderboardUI::Train> BestRuns(const GameManager::Data& d) {
  const std::array<LevelBest, 3> levels = {LevelBest{1, d.firstTime, d.firstScore},
                                           LevelBest{2, d.secondTime, d.secondScore},
                                           LevelBest{3, d.thirdTime, d.thirdScore}};
  std::vector<LevelBest> played;
  // A score of 0 or less counts as not played and gets no row.
  std::copy_if(levels.begin(), levels.end(), std::back_inserter(played),
               [](const LevelBest& l) { return l.score > 0; });
  // The stable sort keeps equal scores in level order.
  std::stable_sort(played.begin(), played.end(),
                   [](const LevelBest& a, const LevelBest& b) { return a.score > b.score; });
  std::vector<LeaderboardUI::Train> entries;
  for (const LevelBest& l : played) {
    // The rank is the size before the entry is added, plus one. Scores of 500, 0 and 800 give
    // level 3 rank 1 and level 1 rank 2.
    entries.emplace_back(static_cast<int>(entries.size()) + 1,
                         fmt::format("Level {}, {:.1f} s", l.level, l.time), l.score);
  }
  return entries;
}

}  // namespace

void LocalLeaderboard::Register() {
  engine::Registry::Get()
      .Register<LocalLeaderboard>("LocalLeaderboard")
      .Check(&LocalLeaderboard::CheckSettings);
}

// The panel clears its rows when it starts, so the entries go in after it.
void LocalLeaderboard::CheckSettings() const {
  for (const auto& c : gameObject().components()) {
    // Stopping at this component means a panel placed after it does not count.
    if (c.get() == this) break;
    if (c->type().IsA(*engine::TypeOf<LeaderboardUI>::info)) return;
  }
  throw engine::FieldError("no LeaderboardUI before it on the object");
}

void LocalLeaderboard::OnEnable() {
  // On the first activation Start has not run yet, and a fill now would be wiped when the panel
  // starts.
  if (started_) Show();
}

void LocalLeaderboard::Start() {
  started_ = true;
  Show();
}

void LocalLeaderboard::Show() {
  auto* board = GetComponent<LeaderboardUI>();
  if (!board) throw std::runtime_error("no LeaderboardUI to fill");
  const std::vector<LeaderboardUI::Train> best = BestRuns(GameManager::Get(world()).data);
  // Assigning replaces the old entries, so repeated showings do not pile up duplicates.
  board->globalUsers.assign(best.begin(), best.end());
  board->Refresh();
}

}  // namespace game
