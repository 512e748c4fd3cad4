#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/render/Sprite.h"

namespace engine {
class Text;
}

namespace game {

// Fills a panel of text rows with leaderboard entries: a heading, then rank and name on the
// left and the score on the right, in the global top list or the top three and the players
// around the current one.
class LeaderboardUI : public engine::Component {
 public:
  // One leaderboard entry.
  struct Train {
    std::int32_t rank = 0;
    std::string name;
    std::int32_t score = 0;

    Train() = default;
    Train(int i, std::string n, int s);
  };

  engine::List<Train> aroundUsers;
  engine::List<Train> globalUsers;
  engine::Asset<engine::Sprite> globalSprite;
  engine::Asset<engine::Sprite> aroundSprite;
  engine::List<engine::Ref<engine::Text>> userRaws;
  engine::List<engine::Ref<engine::Text>> scoreRaws;

  static void Register();

  void Start() override;

  void Refresh();

 private:
  void RefreshLikeGlobal();
  void RefreshLikeAround();
  void ClearRaws();
  void CheckSettings() const;

  engine::Text& Heading();
  void SetBackground(const engine::Asset<engine::Sprite>& sprite);
  // The first `count` entries, into the rows from `firstRow` on, as long as there are rows.
  void FillRows(std::span<const Train> entries, std::size_t count, std::size_t firstRow,
                bool withScore);
};

}  // namespace game

namespace engine {

// Scene form: {"rank": 1, "name": "Ann", "score": 1200}; a key left out keeps 0 or "".
template <>
struct FieldTraits<game::LeaderboardUI::Train> {
  static Value To(const game::LeaderboardUI::Train& entry);
  static game::LeaderboardUI::Train From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
