/*
 * Plays the bar from Start, which freezes the player's controller, to End, which gives control
 * back. Each Update moves the cursor, holds it at the top border or ends the game below the bottom
 * one, then turns its height into an animation speed and an emptying rate for the player's
 * curPoopValue. A sound routine runs alongside and shares cur with End, so that End can find the
 * sound still playing. Whoever creates the bar must set backup and zone before End runs.
 */
#include "game/player/ToiletBar.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "game/audio/AudioSystem.h"
#include "game/camera/Follow.h"
#include "game/core/GameplayInput.h"
#include "game/core/Timer.h"
#include "game/level/SimpleTrigger.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {

constexpr const char* kScaleChild = "Шкала_1";
constexpr const char* kCursorChild = "Шкала_2";
constexpr const char* kPlayer = "Player";
constexpr const char* kMainCamera = "Main Camera";
// A clamped cursor sits just in front of its scale.
constexpr float kCursorDepth = -0.01f;

// Turns a null lookup into an error that names what was sought, so callers can chain lookups and
// work with references.
template <class T>
T& Require(T* thing, std::string_view what) {
  if (!thing) throw std::runtime_error(fmt::format("the toilet bar finds no {}", what));
  return *thing;
}

// Asked every frame: the text of the error is made only when there is one.
template <class T>
T& OnPlayer(const engine::Ref<engine::GameObject>& player, std::string_view what) {
  T* found = Require(player.get(), "object \"Player\"").GetComponent<T>();
  if (!found) {
    throw std::runtime_error(fmt::format("the toilet bar finds no {} on \"Player\"", what));
  }
  return *found;
}

engine::GameObject& Child(const engine::GameObject& parent, const char* name) {
  engine::GameObject* child = parent.FindChild(name);
  if (!child) throw std::runtime_error(fmt::format("the toilet bar finds no child \"{}\"", name));
  return *child;
}

// The emptying rate per second for a cursor at local height y: the higher, the faster.
float EmptyingRate(float y, float border, float efficiency) {
  // With border 2.35 and efficiency 1, a cursor above 1.175 gives -2, one above 0 up to 1.175
  // gives -1.5, and one at 0 or below gives -1.
  if (y > border / 2.0f) return -2.0f * efficiency;
  if (y > 0.0f) return -1.5f * efficiency;
  return -efficiency;
}

}  // namespace

void ToiletBar::Register() {
  engine::Registry::Get()
      .Register<ToiletBar>("ToiletBar")
      .Field("player", &ToiletBar::player)
      .Field("bar", &ToiletBar::bar)
      .Field("cursor", &ToiletBar::cursor)
      .Field("backup", &ToiletBar::backup)
      .Field("zone", &ToiletBar::zone)
      .Field("offset", &ToiletBar::offset)
      .Field("speed", &ToiletBar::speed)
      .Field("sense", &ToiletBar::sense)
      .Field("border", &ToiletBar::border)
      .Field("poopEfficiency", &ToiletBar::poopEfficiency)
      .Field("poopSounds", &ToiletBar::poopSounds)
      .Field("cur", &ToiletBar::cur)
      .Field("timeFromEnable", &ToiletBar::timeFromEnable)
      .Needs(&ToiletBar::Needs);
}

void ToiletBar::Needs(engine::SceneNeeds& needs) const {
  needs.Child(gameObject(), kScaleChild);
  needs.Child(gameObject(), kCursorChild);
  needs.Object(kPlayer);
  needs.Object(kMainCamera);
}

void ToiletBar::Start() {
  bar = Child(gameObject(), kScaleChild).ref();
  cursor = Child(gameObject(), kCursorChild).ref();
  player = Require(world().Find(kPlayer), "object \"Player\"").ref();

  const engine::Transform& character = player->transform();
  // The scale must be set before the position, because the next line multiplies offset by the
  // bar's resulting world scale. An offset of 1.5 up at scale 2 puts the bar 3 units above the
  // character.
  transform().SetLocalScale(character.lossyScale());
  transform().SetPosition(character.position() + offset * transform().lossyScale().y);
  OnPlayer<PlayerController>(player, "PlayerController").freeze = true;
  StartRoutine(PlayPoopSounds());
  timeFromEnable = world().clock().time();
}

void ToiletBar::Update() {
  engine::Transform& mark = Require(cursor.get(), "cursor").transform();
  const PlayerController& controller = OnPlayer<PlayerController>(player, "PlayerController");
  const float h = transform().lossyScale().y;
  const glm::vec3 up{0.0f, 1.0f, 0.0f};

  // Once curPoopValue is down to 0, presses no longer lift the cursor, so a sinking cursor can't
  // be held up any longer. The lift is one fixed step per press and is not multiplied by frame
  // time. Scaling by h keeps the step in proportion to the bar's size.
  if (GameplayInput(world()).ActionDown() && controller.curPoopValue > 0.0f) {
    mark.SetPosition(mark.position() + up * (sense * h));
  }
  // The movement is added upwards, so speed has to be negative for the cursor to sink.
  mark.SetPosition(mark.position() + up * (world().clock().deltaTime() * speed * h));

  // The borders are in the bar's local units, while the moves above are in world units.
  if (mark.localPosition().y > border) {
    mark.SetLocalPosition(glm::vec3(0.0f, border, kCursorDepth));
  } else if (mark.localPosition().y < -border) {
    // Control comes back here after End, and the lines below write the animation speed and the
    // emptying once more for this frame.
    End();
  }

  const float y = mark.localPosition().y;
  // Maps the range from -border to border onto 0 to 1, so a cursor in the middle gives 0.5. The
  // border must not be 0, since it divides.
  OnPlayer<engine::Animator>(player, "Animator").SetFloat("speed", (y + border) / (2.0f * border));
  AddValue(EmptyingRate(y, border, poopEfficiency));
}

// Takes a rate per second: -2 over a frame of 0.02 seconds changes the value by -0.04.
void ToiletBar::AddValue(float value) {
  OnPlayer<PlayerController>(player, "PlayerController").curPoopValue +=
      value * world().clock().deltaTime();
}

// Reverses the seating: pose, timer, position and camera target first, then the controller's
// freeze set in Start. The bar destroys its own object last, because the earlier steps read
// player, backup, zone and cur from it.
void ToiletBar::End() {
  OnPlayer<engine::Animator>(player, "Animator").SetBool("poop", false);
  OnPlayer<Timer>(player, "Timer").freeze = false;
  player->transform().SetPosition(backup);

  engine::GameObject& camera = Require(world().Find(kMainCamera), "object \"Main Camera\"");
  Require(camera.GetComponent<Follow>(), "Follow on \"Main Camera\"").SetTarget(player.get());

  // From now on the zone gives the bonus instead of ending the level.
  Require(Require(zone.get(), "zone").GetComponent<SimpleTrigger>(), "SimpleTrigger on the zone")
      .timeFromToilet = world().clock().time();
  OnPlayer<PlayerController>(player, "PlayerController").freeze = false;

  // The sound system names each one-off sound object after its clip. Between two sounds there
  // is none to stop, and an empty name must not take unnamed sound objects with it.
  if (!cur.empty()) {
    for (engine::AudioSource* source : world().FindObjectsOfType<engine::AudioSource>()) {
      if (source->gameObject().name() == cur) world().Destroy(&source->gameObject());
    }
  }
  world().Destroy(&gameObject());
}

engine::Routine ToiletBar::PlayPoopSounds() {
  // Nothing to play; the bar itself works without sounds.
  if (poopSounds.empty()) co_return;
  // The routine lives across many frames, so it keeps a Ref and checks it again before each sound
  // instead of holding a plain reference.
  const engine::Ref<AudioSystem> sound =
      OnPlayer<AudioSystem>(player, "AudioSystem").ref<AudioSystem>();
  while (true) {
    const int pick = world().random().Range(0, static_cast<int>(poopSounds.size()));
    const engine::Asset<engine::AudioClip>& clip = poopSounds[static_cast<std::size_t>(pick)];
    Require(sound.get(), "sound system").PlayClip(clip);
    // Keeps the name for as long as the clip lasts, which is what End compares with the names of
    // the sound objects.
    cur = clip->name();
    co_await engine::Seconds{clip->length()};
    cur.clear();
  }
}

}  // namespace game
