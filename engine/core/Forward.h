#pragma once

// Names of the core's classes, for headers that only pass them by reference or pointer and
// should not pull in the world and everything it holds.
namespace engine {

class Assets;
class Clock;
class Component;
class GameObject;
class Log;
class Random;
class Scheduler;
class Transform;
class World;
class WorldService;

}  // namespace engine
