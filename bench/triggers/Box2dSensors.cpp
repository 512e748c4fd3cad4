#include "bench/triggers/Box2dSensors.h"

#include <algorithm>

namespace bench {

namespace {

// Zones never meet zones: they are not even tested, as in our engine and the grid.
constexpr std::uint16_t kZoneBit = 1, kMoverBit = 2;
constexpr float kSkin = 1e-4f;

b2Body* AddBox(b2World& world, b2BodyType type, const Box& box, std::uint32_t number) {
  b2BodyDef def;
  def.type = type;
  def.position.Set(box.x, box.y);
  def.gravityScale = 0;
  // A sleeping body's contacts are not updated, and these are moved by hand.
  def.allowSleep = false;
  def.userData.pointer = number;
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape shape;
  shape.SetAsBox(box.hx - 1e-4f, box.hy - 1e-4f);
  // Box2D gives a polygon a skin that rounds its corners and counts boxes a little apart as
  // touching; sensors need no skin, and without it the box is the layout's box.
  shape.m_radius = 1e-4f;
  b2FixtureDef fixture;
  fixture.shape = &shape;
  fixture.isSensor = true;
  fixture.density = 1;
  fixture.filter.categoryBits = type == b2_staticBody ? kZoneBit : kMoverBit;
  fixture.filter.maskBits = type == b2_staticBody ? kMoverBit : kZoneBit | kMoverBit;
  body->CreateFixture(&fixture);
  return body;
}

Pair PairOf(b2Contact& contact) {
  const auto a =
      static_cast<std::uint32_t>(contact.GetFixtureA()->GetBody()->GetUserData().pointer);
  const auto b =
      static_cast<std::uint32_t>(contact.GetFixtureB()->GetBody()->GetUserData().pointer);
  return {std::min(a, b), std::max(a, b)};
}

}  // namespace

Box2dSensors::Box2dSensors(const TriggerLayout& layout)
    : layout_(layout), world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
  world_->SetContactListener(&listener_);
  std::uint32_t number = 0;
  for (const Box& zone : layout.zones()) AddBox(*world_, b2_staticBody, zone, number++);
  for (const Box& mover : layout.movers()) {
    movers_.push_back(AddBox(*world_, b2_dynamicBody, mover, number++));
  }
}

Box2dSensors::~Box2dSensors() = default;

void Box2dSensors::ListPairs(std::vector<Pair>* enters, std::vector<Pair>* exits) {
  listener_.enters = enters;
  listener_.exits = exits;
}

StepCounts Box2dSensors::Step() {
  const auto& boxes = layout_.movers();
  for (std::size_t i = 0; i < movers_.size(); ++i) {
    movers_[i]->SetTransform(b2Vec2(boxes[i].x, boxes[i].y), 0);
  }
  listener_.counts = {};
  if (listener_.enters) listener_.enters->clear();
  if (listener_.exits) listener_.exits->clear();
  world_->Step(0.02f, 1, 1);
  // Box2D tells only the changes: the pairs kept are those touching before less those that left.
  StepCounts counts = listener_.counts;
  counts.stays = touching_ - counts.exits;
  touching_ += counts.enters;
  touching_ -= counts.exits;
  return counts;
}

std::vector<Pair> Box2dSensors::Touching() const {
  std::vector<Pair> pairs;
  for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
    if (c->IsTouching()) pairs.push_back(PairOf(*c));
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

void Box2dSensors::Listener::BeginContact(b2Contact* contact) {
  ++counts.enters;
  if (enters) enters->push_back(PairOf(*contact));
}

void Box2dSensors::Listener::EndContact(b2Contact* contact) {
  ++counts.exits;
  if (exits) exits->push_back(PairOf(*contact));
}

}  // namespace bench
