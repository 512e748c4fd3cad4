/*
 * Writes leaderboard entries into two parallel columns of text rows, where row 0 of the left
 * column holds the heading. A refresh sets the background, blanks the rows, writes the heading and
 * then lets FillRows place each block of entries from a given row on. Blanking has to come first,
 * because a fill touches only the rows it has entries for. Entries appear in list order with the
 * rank they carry; nothing here sorts or renumbers them. The traits at the end convert an entry to
 * and from a keyed map.
 */
#include "game/ui/LeaderboardUI.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <stdexcept>

#include "engine/core/Quote.h"
#include "engine/core/Registry.h"
#include "engine/core/Value.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"

namespace game {

namespace {

// The around layout: the top three, an empty row, then the players around the current one.
constexpr std::size_t kTopRows = 3;
// The heading takes row 0 and the top three rows 1 to 3, so row 4 stays blank and this block
// starts at 5.
constexpr std::size_t kFirstAroundRow = 5;

// Stops at the first empty reference and reports its row counted from 0, so row 0 is the heading.
void CheckColumn(std::span<const engine::Ref<engine::Text>> column, const char* name) {
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (!column[i]) throw engine::FieldError(fmt::format("\"{}\" row {} has no text", name, i));
  }
}

}  // namespace

LeaderboardUI::Train::Train(int i, std::string n, int s) : rank(i), name(std::move(n)), score(s) {}

void LeaderboardUI::Register() {
  engine::Registry::Get()
      .Register<LeaderboardUI>("LeaderboardUI")
      .Field("aroundUsers", &LeaderboardUI::aroundUsers)
      .Field("globalUsers", &LeaderboardUI::globalUsers)
      .Field("globalSprite", &LeaderboardUI::globalSprite)
      .Field("aroundSprite", &LeaderboardUI::aroundSprite)
      .Field("userRaws", &LeaderboardUI::userRaws)
      .Field("scoreRaws", &LeaderboardUI::scoreRaws)
      .Op("Refresh", &LeaderboardUI::Refresh)
      .PrivateOp("RefreshLikeGlobal", &LeaderboardUI::RefreshLikeGlobal)
      .PrivateOp("RefreshLikeAround", &LeaderboardUI::RefreshLikeAround)
      .PrivateOp("ClearRaws", &LeaderboardUI::ClearRaws)
      .Check(&LeaderboardUI::CheckSettings);
}

// Every layout writes the heading into row 0 and each row's two texts side by side.
void LeaderboardUI::CheckSettings() const {
  if (!GetComponent<engine::Image>()) throw engine::FieldError("the panel has no Image");
  if (userRaws.empty()) throw engine::FieldError("\"userRaws\" has no heading row");
  // FillRows uses one row index for both columns, so a shorter score column would leave names
  // without their scores.
  if (scoreRaws.size() != userRaws.size()) {
    throw engine::FieldError(fmt::format("\"scoreRaws\" has {} rows beside {} of \"userRaws\"",
                                         scoreRaws.size(), userRaws.size()));
  }
  CheckColumn(userRaws, "userRaws");
  CheckColumn(scoreRaws, "scoreRaws");
}

void LeaderboardUI::Start() {
  ClearRaws();
}

void LeaderboardUI::Refresh() {
  RefreshLikeGlobal();
}

void LeaderboardUI::RefreshLikeGlobal() {
  SetBackground(globalSprite);
  ClearRaws();
  Heading().text = "Top 9";
  // The whole list is offered and the panel sets the limit: with ten rows, the nine below the
  // heading are filled.
  FillRows(globalUsers, globalUsers.size(), 1, true);
}

void LeaderboardUI::RefreshLikeAround() {
  SetBackground(aroundSprite);
  ClearRaws();
  Heading().text = "Top 3";
  // FillRows does not check `count` against the list, so a short list must lower it: with two
  // global entries the count is 2 and row 3 stays blank.
  FillRows(globalUsers, std::min(kTopRows, globalUsers.size()), 1, true);
  FillRows(aroundUsers, aroundUsers.size(), kFirstAroundRow, false);
}

// Blanks the heading too, so a layout has to write its heading after this call.
void LeaderboardUI::ClearRaws() {
  for (auto* column : {&userRaws, &scoreRaws}) {
    for (const engine::Ref<engine::Text>& row : *column) {
      if (row) row->text.clear();
    }
  }
}

// A lost heading raises an error, while FillRows and ClearRaws merely skip an ordinary row whose
// text is gone.
engine::Text& LeaderboardUI::Heading() {
  if (userRaws.empty() || !userRaws.front()) {
    throw std::runtime_error("the leaderboard has no heading row");
  }
  return *userRaws.front();
}

void LeaderboardUI::SetBackground(const engine::Asset<engine::Sprite>& sprite) {
  auto* image = GetComponent<engine::Image>();
  if (!image) throw std::runtime_error("the leaderboard panel has no Image");
  image->sprite = sprite;
}

// A list longer than the panel fills the rows there are and stops.
void LeaderboardUI::FillRows(std::span<const Train> entries, std::size_t count,
                             std::size_t firstRow, bool withScore) {
  // With 8 rows and a first row of 5, `i` runs from 0 to 2 and fills rows 5, 6 and 7; a fourth
  // entry is dropped.
  for (std::size_t i = 0; i < count && firstRow + i < userRaws.size(); ++i) {
    const std::size_t row = firstRow + i;
    const Train& entry = entries[i];
    if (userRaws[row]) userRaws[row]->text = fmt::format("{}. {}", entry.rank, entry.name);
    if (withScore && row < scoreRaws.size() && scoreRaws[row]) {
      scoreRaws[row]->text = std::to_string(entry.score);
    }
  }
}

}  // namespace game

namespace engine {

Value FieldTraits<game::LeaderboardUI::Train>::To(const game::LeaderboardUI::Train& entry) {
  return Value(ValueMap{
      {"rank", Value(entry.rank)}, {"name", Value(entry.name)}, {"score", Value(entry.score)}});
}

game::LeaderboardUI::Train FieldTraits<game::LeaderboardUI::Train>::From(const Value& v,
                                                                         const LoadContext&) {
  game::LeaderboardUI::Train entry;
  for (const ValueMember& m : v.AsMap()) {
    if (m.key == "rank") {
      entry.rank = WholeNumberFrom<std::int32_t>(m.value);
    } else if (m.key == "name") {
      entry.name = m.value.AsString();
    } else if (m.key == "score") {
      entry.score = WholeNumberFrom<std::int32_t>(m.value);
    } else {
      // An unknown key is an error, so a misspelt "score" cannot pass unnoticed as a score of 0.
      throw FieldError("unknown key " + Quote(m.key) + " in an entry");
    }
  }
  return entry;
}

}  // namespace engine
