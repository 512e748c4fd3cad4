#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// One saved statistic on an interface element: a time, reached goals, a key, one goal's mark,
// the skill rating, a score or a medal. Read once when the element starts.
class Pooling : public engine::Component {
 public:
  enum class PoolType : std::int32_t {
    Time = 0,
    Goals = 1,
    Key = 2,
    Bool = 3,
    Coefficient = 4,
    Score = 5,
    Medal = 6,
  };
  friend constexpr int EnumValueCount(PoolType) { return 7; }

  PoolType poolType = PoolType::Time;
  std::string dataName;
  engine::Asset<engine::Sprite> bronze;
  engine::Asset<engine::Sprite> silver;
  engine::Asset<engine::Sprite> gold;

  static void Register();

  void Start() override;

  void PoolTime();
  void PoolGoals();
  void PoolKey();
  void PoolBool();
  void PoolCoefficient();
  void PoolScore();
  void PoolMedal();

 private:
  void CheckSettings() const;
  template <class T>
  T Field() const;
  std::size_t GoalIndex() const;
  engine::Text& TextElement() const;
  engine::Image& ImageElement() const;
};

}  // namespace game
