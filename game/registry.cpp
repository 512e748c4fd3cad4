/*
 * Gathers the registration of the game's components in one function. Each included component
 * header has one matching call below, and the work is done by the class's own static Register. In
 * Toilet, ToiletBar and Button, for example, that function gives the engine's registry a type
 * name, the fields and, where there are some, the operations. A new component type needs both its
 * include and its call here.
 */
#include "game/registry.h"

#include "game/audio/AudioSystem.h"
#include "game/audio/ControlSpatial.h"
#include "game/camera/Background.h"
#include "game/camera/CloudController.h"
#include "game/camera/DebugCamera.h"
#include "game/camera/Follow.h"
#include "game/camera/Juggle.h"
#include "game/camera/PostProcessingAnimation.h"
#include "game/camera/Wind.h"
#include "game/characters/Bird.h"
#include "game/characters/NPCController.h"
#include "game/characters/RatSpawnSystem.h"
#include "game/characters/SpawnRockSystem.h"
#include "game/core/GameManager.h"
#include "game/core/TimeGame.h"
#include "game/core/Timer.h"
#include "game/dialogue/Translator.h"
#include "game/dialogue/VariableLanguage.h"
#include "game/dialogue/dialog.h"
#include "game/level/BonusCloud.h"
#include "game/level/Border.h"
#include "game/level/CleanerSystem.h"
#include "game/level/Counter.h"
#include "game/level/DuplicateSelf.h"
#include "game/level/InteractObject.h"
#include "game/level/Key.h"
#include "game/level/MovingObject.h"
#include "game/level/RoomManager.h"
#include "game/level/Safe.h"
#include "game/level/SequenceHint.h"
#include "game/level/SimpleSpawner.h"
#include "game/level/SimpleTrigger.h"
#include "game/level/Soup.h"
#include "game/level/TheaterScript.h"
#include "game/player/CharacterView.h"
#include "game/player/PlayerController.h"
#include "game/player/Skillcheck.h"
#include "game/player/Stairs.h"
#include "game/player/Stepper.h"
#include "game/player/Toilet.h"
#include "game/player/ToiletBar.h"
#include "game/ui/Button.h"
#include "game/ui/Curtain.h"
#include "game/ui/Fading.h"
#include "game/ui/FakeAnchor.h"
#include "game/ui/FirstTimeHints.h"
#include "game/ui/LeaderboardUI.h"
#include "game/ui/LevelCard.h"
#include "game/ui/LocalLeaderboard.h"
#include "game/ui/MoveTo.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/Pooling.h"

namespace game {

// Takes nothing and reports nothing back. The calls run one after another, so an exception from
// one would keep the later types from being registered.
void RegisterGameTypes() {
  GameManager::Register();
  AudioSystem::Register();
  ControlSpatial::Register();
  Timer::Register();
  TimeGame::Register();
  // ToiletBar looks up this type, Timer and AudioSystem on the player object.
  PlayerController::Register();
  Skillcheck::Register();
  InteractObject::Register();
  Follow::Register();
  Background::Register();
  CloudController::Register();
  Juggle::Register();
  Wind::Register();
  DebugCamera::Register();
  PauseMenu::Register();
  NPCController::Register();
  SimpleTrigger::Register();
  BonusCloud::Register();
  Border::Register();
  Counter::Register();
  // Toilet and ToiletBar work as a pair: the first copies a template object and expects the second
  // on the copy.
  Toilet::Register();
  ToiletBar::Register();
  // This also registers the "Action" operation, the name a button schedules when it is pressed.
  Button::Register();
  MoveTo::Register();
  Fading::Register();
  Curtain::Register();
  FirstTimeHints::Register();
  PostProcessingAnimation::Register();
  RoomManager::Register();
  MovingObject::Register();
  TheaterScript::Register();
  CleanerSystem::Register();
  DuplicateSelf::Register();
  SimpleSpawner::Register();
  Stepper::Register();
  Stairs::Register();
  CharacterView::Register();
  Bird::Register();
  SpawnRockSystem::Register();
  RatSpawnSystem::Register();
  dialog::Register();
  Safe::Register();
  Soup::Register();
  SequenceHint::Register();
  Key::Register();
  LeaderboardUI::Register();
  LocalLeaderboard::Register();
  // FakeAnchor asks for its late turn through LateLast in its own Register, so that it pins its
  // object after the camera has moved.
  FakeAnchor::Register();
  Translator::Register();
  VariableLanguage::Register();
  Pooling::Register();
  LevelCard::Register();
}

}  // namespace game
