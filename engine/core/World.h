#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Cloner.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/HookList.h"
#include "engine/core/ObjectChanges.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/WorldService.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Log.h"

namespace engine {

// One running game: its objects, clock, routines, services and the active scene.
// World::Frame is the single entry point that drives everything, in a fixed order.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // One frame of realDelta seconds of real time.
  void Frame(float realDelta);
  // The normal quit step: every component hears about it once.
  void Quit();
  // The platform reports the app going to (or coming back from) the background.
  void NotifyBackground(bool background);
  // The platform reports the app's window losing or regaining the focus.
  void NotifyFocus(bool focused);
  bool quitRequested() const { return quitRequested_; }
  // True while a frame (or a scene swap, or the quit and background calls) walks the objects:
  // structural changes that would free them are refused then.
  bool inFrame() const { return inFrame_; }
  void RequestQuit() { quitRequested_ = true; }

  // Objects.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  GameObject* Instantiate(GameObject& original, const glm::vec3& position,
                          const glm::quat& rotation, GameObject* parent = nullptr);
  GameObject* Instantiate(GameObject& original);
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Marks a root object to survive scene loads; a child is first moved to the roots.
  void DontDestroyOnLoad(GameObject& object);

  // Finding. Only active objects are found by name, tag or type.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  std::vector<Component*> FindObjectsOfType(const TypeInfo& type) const;
  template <class T>
  T* FindObjectOfType() const {
    auto all = FindObjectsOfType(*TypeOf<T>::info);
    return all.empty() ? nullptr : static_cast<T*>(all.front());
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : FindObjectsOfType(*TypeOf<T>::info)) out.push_back(static_cast<T*>(c));
    return out;
  }
  const ObjectList& roots() const { return roots_; }
  // The world's one copy of an object name: objects share their names' text, so a copy made
  // while a level plays writes no new one.
  const std::string& KeepName(std::string_view name);
  // Where the world's objects and components are made.
  const std::shared_ptr<ObjectMemory>& objectMemory() const { return objectMemory_; }

  // Scenes: loaded from <sceneFolder>/<name>.json at the end of the frame.
  void SetSceneFolder(std::filesystem::path folder) { sceneFolder_ = std::move(folder); }
  const std::filesystem::path& sceneFolder() const { return sceneFolder_; }
  // Prefabs are <prefabFolder>/<name>.json, in "prefabs" beside the scene folder.
  std::filesystem::path prefabFolder() const;
  void LoadScene(std::string name);
  // Whether the scene folder holds a scene of that name, so a menu can tell the levels that
  // exist from those still to come.
  bool HasScene(const std::string& name) const;
  // Loads at once; gives the error, if any, and keeps the current scene then. Refused inside a
  // frame, which would lose the objects it walks.
  std::optional<std::string> LoadSceneNow(const std::string& name);
  // Builds a scene from JSON text at once (tests and tools).
  std::optional<std::string> LoadSceneText(const std::string& name, std::string_view json,
                                           const std::string& fileLabel);
  const std::string& activeSceneName() const { return sceneName_; }
  // The active scene's templates: only ever copied, never woken.
  const std::vector<std::shared_ptr<GameObject>>& templates() const { return templates_; }
  // The error of the last scene load that failed at the end of a frame, once.
  std::optional<std::string> TakeSceneError() { return std::exchange(sceneError_, std::nullopt); }

  // Services.
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Assets& assets() { return assets_; }
  DataFolders& folders() { return folders_; }
  ObjectChanges& changes() { return changes_; }

  // Something every world is made with, such as a service whose assets scenes name before
  // anything asks for it. Called once per kind at program start.
  using MakePart = void (*)(World&);
  static bool MakeWithEveryWorld(MakePart make);

  // The world's instance of an engine service, made on first use. Game code asks every frame,
  // so each service type has a small number of its own: the lookup is a vector access.
  template <class T>
  T& Service() {
    const std::size_t index = ServiceIndex<T>();
    if (index < services_.size() && services_[index]) return static_cast<T&>(*services_[index]);
    auto service = std::make_unique<T>(*this);
    T& ref = *service;
    AddService(index, std::move(service));
    return ref;
  }
  template <class T>
  T* FindService() const {
    const std::size_t index = ServiceIndex<T>();
    return index < services_.size() ? static_cast<T*>(services_[index].get()) : nullptr;
  }

  // What a game would keep in a static (a singleton's reference, state shared by every object
  // of a kind) is kept here instead, one value per type, made on first use: two worlds in one
  // process never see each other's.
  template <class T>
  T& Slot() {
    std::shared_ptr<void>& slot = slots_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // Writes a failed hook or operation of a component to the log; the frame goes on. A failure
  // the component has had before (a part it looks for every frame is missing) is written once.
  void ReportError(const Component& component, std::string_view what, std::string_view error);

 private:
  // The objects, their components and the builders of staged trees reach the hooks below.
  friend class Cloner;
  friend class Component;
  friend class GameObject;
  friend class SceneBuilder;

  void OnComponentAdded(Component& component);
  void OnActiveChanged(GameObject& object, bool wasActive);
  void OnEnabledChanged(Component& component);
  // Staged trees are built off-world (scene loads, copies) and woken when adopted.
  std::shared_ptr<GameObject> NewStaged(std::string_view name);
  void AddStagedChild(GameObject& parent, std::shared_ptr<GameObject> child);
  void Adopt(std::shared_ptr<GameObject> root, GameObject* parent = nullptr);
  void Detach(GameObject& object, std::shared_ptr<GameObject>& owned);
  void Attach(std::shared_ptr<GameObject> object, GameObject* parent);

  template <class Hook>
  void Call(Component& c, const char* what, Hook&& hook);
  // Calls the hook on every component that has woken and is not being destroyed.
  template <class Hook>
  void NotifyAwoken(const char* what, Hook&& hook);
  void Awaken(GameObject& object);
  void Activate(Component& c);
  void Deactivate(Component& c);
  void DeactivateTree(GameObject& object);
  void RunPendingStarts();
  template <class Hook>
  void ForEachRunning(const HookList& list, const char* what, Hook&& hook);
  template <class Hook>
  void ForEachService(Hook&& hook);
  void FixedSteps();
  void DestroyDoomed();
  void LoadPendingScene();
  std::optional<std::string> RefuseInFrame(const std::string& sceneName);
  void AdoptAll(std::vector<std::shared_ptr<GameObject>> roots);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void BuryDead();
  template <class T>
  static std::size_t ServiceIndex() {
    static const std::size_t index = NewServiceIndex();
    return index;
  }
  static std::size_t NewServiceIndex();
  void AddService(std::size_t index, std::unique_ptr<WorldService> service);
  void SwapScene(std::vector<std::shared_ptr<GameObject>> staged,
                 std::vector<std::shared_ptr<GameObject>> templates, std::string name);
  void Register(GameObject& object);
  void Track(Component& component);
  static std::vector<MakePart>& PartsOfEveryWorld();

  // First: every object and component is made from it, so it goes last.
  std::shared_ptr<ObjectMemory> objectMemory_ = std::make_shared<ObjectMemory>();
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
  Clock clock_;
  Log log_;
  Scheduler scheduler_;
  Random random_;
  Assets assets_;
  DataFolders folders_;
  ObjectChanges changes_;  // before the objects: they leave it as they are freed
  std::vector<std::unique_ptr<WorldService>> services_;  // by ServiceIndex
  struct ServiceEntry {
    WorldService* service;
    std::uint64_t addedInWalk;  // a service made during a walk joins from the next one
  };
  std::vector<ServiceEntry> serviceOrder_;
  std::uint64_t serviceWalk_ = 0;
  std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;

  ObjectList roots_{PoolAllocator<std::shared_ptr<GameObject>>(objectMemory_)};
  std::vector<std::shared_ptr<GameObject>> templates_;  // the active scene's, never woken
  std::vector<Component*> components_;  // every live component, in the order it was added
  // The components whose type overrides each frame hook.
  HookList fixedUpdaters_;
  HookList updaters_;
  HookList lateUpdaters_;
  std::vector<Component*> pendingStarts_;
  std::vector<Component*> startBatch_;  // the starts running now
  std::vector<Ref<GameObject>> doomedObjects_;
  std::vector<Ref<Component>> doomedComponents_;
  std::vector<Ref<GameObject>> dyingObjects_;  // the destructions running now
  std::vector<Ref<Component>> dyingComponents_;
  std::vector<const Component*> dead_;  // sorted, while the lists forget the buried
  // Destroyed this frame: hooks have run, memory is freed once the lists forget them.
  Cloner cloner_{*this};
  std::vector<std::shared_ptr<GameObject>> graveyard_;
  std::vector<std::shared_ptr<Component>> componentGraveyard_;

  std::filesystem::path sceneFolder_;
  std::string sceneName_;
  std::optional<std::string> pendingScene_;
  std::optional<std::string> sceneError_;
  bool quitRequested_ = false;
  bool quitDone_ = false;
  bool inFrame_ = false;
};

}  // namespace engine
