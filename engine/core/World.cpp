/*
 * Steps the objects of the current scene frame by frame, calls their components' lifecycle hooks,
 * and creates, destroys and swaps those objects. A frame runs from clock, scheduler and services
 * through starts, fixed steps, updates and late updates to destruction, and only then loads a
 * requested scene. Destroy merely marks and queues; the flush runs the last hooks and moves the
 * owners to graveyards, and BuryDead takes the raw pointers out of the component lists before it
 * lets the owners go. Hooks run through Call, which logs a failure and carries on. The inFrame_
 * flag, set during every such walk, keeps a scene from being swapped under it.
 */
#include "engine/core/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/Cloner.h"
#include "engine/core/FileName.h"
#include "engine/core/Quote.h"
#include "engine/core/SceneLoader.h"

namespace engine {

namespace {

// Visits an object before its children. The child list is copied after fn has run on the object,
// so children that fn adds are visited too, and the copy keeps the children alive during the walk.
void ForEachInTree(GameObject& object, const std::function<void(GameObject&)>& fn) {
  fn(object);
  const auto children = object.children();  // a hook may re-parent
  for (const auto& child : children) ForEachInTree(*child, fn);
}

// Marks the world as walking its objects for as long as it lives; nests.
class WalkScope {
 public:
  // Saves the flag's earlier value instead of assuming false: when Quit is called from a hook
  // inside a frame, the inner scope restores true and the rest of the frame stays protected. The
  // destructor restores it when an exception leaves the scope as well.
  explicit WalkScope(bool& flag) : flag_(flag), was_(std::exchange(flag, true)) {}
  ~WalkScope() { flag_ = was_; }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

World::World()
    : scheduler_(clock_, [this](const Component& c, std::string_view what, std::string_view error) {
        // Failures in scheduled calls take the same route to the log as failures in hooks.
        ReportError(c, what, error);
      }) {
  for (MakePart make : PartsOfEveryWorld()) make(*this);
}

std::vector<World::MakePart>& World::PartsOfEveryWorld() {
  // A function-local static is built on first use, so static initialisers in other source files
  // can register parts in whatever order they run.
  static std::vector<MakePart> parts;
  return parts;
}

// Reaches only worlds constructed after the call. The constant result lets the call serve as the
// initialiser of a static variable.
bool World::MakeWithEveryWorld(MakePart make) {
  PartsOfEveryWorld().push_back(make);
  return true;
}

World::~World() {
  // Objects go first: their components may still talk to services while they are freed.
  pendingStarts_.clear();
  // These lists hold raw pointers, so they are emptied before the owners below free the
  // components.
  components_.clear();
  fixedUpdaters_.Clear();
  updaters_.Clear();
  lateUpdaters_.Clear();
  roots_.clear();
  templates_.clear();
  graveyard_.clear();
  componentGraveyard_.clear();
  serviceOrder_.clear();
  // One at a time, from the back: a service that asks for another while it is freed finds it
  // or nothing, never one half destroyed.
  while (!services_.empty()) services_.pop_back();
}

std::size_t World::NewServiceIndex() {
  // One counter serves all worlds and never hands out the same index twice, even to two threads.
  static std::atomic<std::size_t> next{0};
  return next++;
}

// Stores the service at its fixed index and inserts a raw pointer into the calling order. Indexes
// may leave gaps: index 5 in an empty list makes six slots, the first five null. upper_bound puts
// equal orders in the sequence they were added: a new 10 among 0, 10, 10, 20 lands just before the
// 20. The raw pointer stays good when services_ grows, since only the unique_ptr moves.
void World::AddService(std::size_t index, std::unique_ptr<WorldService> service) {
  WorldService* raw = service.get();
  if (index >= services_.size()) services_.resize(index + 1);
  services_[index] = std::move(service);
  auto at =
      std::upper_bound(serviceOrder_.begin(), serviceOrder_.end(), raw->order(),
                       [](int order, const ServiceEntry& e) { return order < e.service->order(); });
  serviceOrder_.insert(at, ServiceEntry{raw, serviceWalk_});
}

// Keeps a std::exception thrown by one component's hook from ending the walk over the others. The
// state flags are set by the callers before the hook runs, so a hook that throws still counts as
// called.
template <class Hook>
void World::Call(Component& c, const char* what, Hook&& hook) {
  try {
    hook(c);
  } catch (const std::exception& e) {
    ReportError(c, what, e.what());
  }
}

void World::ReportError(const Component& c, std::string_view what, std::string_view error) {
  // NoteFailure decides whether this failure is written; on false nothing reaches the log.
  if (!c.NoteFailure(what, error)) return;
  log_.Write(fmt::format("error in {}.{} on {}: {}", c.type().name, what,
                         Quote(c.gameObject().Path()), error));
}

// ---- frame -------------------------------------------------------------------------------

void World::Frame(float realDelta) {
  // A nested frame would destroy objects that the outer one is still walking. When a hook makes
  // the call, the exception ends in Call and is logged against that component.
  if (inFrame_) throw std::logic_error("World::Frame cannot run inside a frame");
  {
    // The scope closes before LoadPendingScene, because LoadSceneNow refuses to work while
    // inFrame_ is set.
    WalkScope frame(inFrame_);
    clock_.BeginFrame(realDelta);
    scheduler_.BeginFrame();
    ForEachService([](WorldService& s) { s.BeginFrame(); });
    // Starts run before the fixed steps, so that components added since the last frame get Start
    // before their first FixedUpdate, and again after them for components that the steps added.
    RunPendingStarts();
    FixedSteps();
    RunPendingStarts();
    ForEachRunning(updaters_, "Update", [](Component& c) { c.Update(); });
    scheduler_.RunDue();
    ForEachRunning(lateUpdaters_, "LateUpdate", [](Component& c) { c.LateUpdate(); });
    ForEachService([](WorldService& s) { s.LateFrame(); });
    DestroyDoomed();
  }
  LoadPendingScene();
}

// A hook may ask for a new service: it joins from the next walk, and may move this one along.
template <class Hook>
void World::ForEachService(Hook&& hook) {
  // Each walk has its own number, and AddService stamps a new entry with the current one. A
  // service added during walk 7 carries 7 and is skipped; walk 8 calls it.
  const std::uint64_t walk = ++serviceWalk_;
  for (std::size_t i = 0; i < serviceOrder_.size(); ++i) {
    if (serviceOrder_[i].addedInWalk == walk) continue;
    WorldService* s = serviceOrder_[i].service;
    // The hook may insert a service ahead of this one. If s was at index 2 and moves to 3, the
    // loop below advances i to 3; otherwise the next step would call s a second time.
    hook(*s);
    while (serviceOrder_[i].service != s) ++i;
  }
}

template <class Hook>
void World::ForEachRunning(const HookList& list, const char* what, Hook&& hook) {
  list.ForEach([&](Component& c) {
    // Tested just before each call, since an earlier hook in the same walk may have disabled or
    // destroyed this component. One whose Start is still queued gets no updates yet.
    if (c.running_ && c.started_ && !c.destroyPending_) Call(c, what, hook);
  });
}

// A Start may queue more starts: they run in the next round. The two lists trade places and
// keep their room.
void World::RunPendingStarts() {
  while (!pendingStarts_.empty()) {
    startBatch_.swap(pendingStarts_);
    for (Component* c : startBatch_) {
      // Cleared before the tests: a component that was disabled before its turn is skipped here,
      // and Activate can queue it again when it is next enabled.
      c->startQueued_ = false;
      if (c->started_ || !c->running_ || c->destroyPending_) continue;
      // Set before the call, so a Start that throws is not tried again and one that turns its
      // component off and on is not queued twice.
      c->started_ = true;
      Call(*c, "Start", [](Component& x) { x.Start(); });
    }
    startBatch_.clear();
  }
}

void World::FixedSteps() {
  const int steps = clock_.TakeFixedSteps();
  for (int i = 0; i < steps; ++i) {
    clock_.BeginFixedStep();
    ForEachRunning(fixedUpdaters_, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
    // Services follow all the FixedUpdate calls of the same step, before the clock leaves it.
    ForEachService([](WorldService& s) { s.AfterFixedStep(); });
    clock_.EndFixedStep();
  }
}

// Hooks run here may doom more: they go in the next round, in lists that keep their room.
void World::DestroyDoomed() {
  while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
    // Components go before objects in each round. The references are tested because a scene swap
    // between Destroy and this flush may already have buried what they name.
    dyingComponents_.swap(doomedComponents_);
    for (auto& c : dyingComponents_) {
      if (c) DestroyComponentNow(*c);
    }
    dyingComponents_.clear();
    dyingObjects_.swap(doomedObjects_);
    for (auto& o : dyingObjects_) {
      if (o) DestroyNow(*o);
    }
    dyingObjects_.clear();
  }
  // Waits until both queues are empty, so objects destroyed in an early round still exist while
  // the hooks of later rounds run.
  BuryDead();
}

void World::LoadPendingScene() {
  if (!pendingScene_) return;
  // The request is taken out before loading, so that a LoadScene call from an Awake of the new
  // scene is kept for the end of the next frame and not wiped here.
  const std::string name = std::move(*pendingScene_);
  pendingScene_.reset();
  // On an error the current scene keeps running and the message stays in sceneError_.
  if (auto error = LoadSceneNow(name)) {
    log_.Write(*error);
    sceneError_ = std::move(error);
  }
}

void World::Quit() {
  if (quitDone_) return;
  // Set before the hooks run, so a hook that calls Quit again returns at once.
  quitDone_ = true;
  WalkScope walk(inFrame_);
  // Walks a copy, because a hook that adds a component makes components_ grow. The copied pointers
  // stay valid: destruction is only queued, and the scope above holds off frames and scene swaps.
  const auto all = components_;
  for (Component* c : all) {
    if (c->awoken_ && !c->destroyPending_) {
      Call(*c, "OnApplicationQuit", [](Component& x) { x.OnApplicationQuit(); });
    }
  }
}

// Reaches disabled components too, as long as they have had Awake. Components added by one of
// these hooks are not in the copy and miss this notice.
template <class Hook>
void World::NotifyAwoken(const char* what, Hook&& hook) {
  WalkScope walk(inFrame_);
  const auto all = components_;
  for (Component* c : all) {
    if (c->awoken_ && !c->destroyPending_) Call(*c, what, hook);
  }
}

void World::NotifyBackground(bool background) {
  NotifyAwoken("OnApplicationPause", [&](Component& x) { x.OnApplicationPause(background); });
}

void World::NotifyFocus(bool focused) {
  NotifyAwoken("OnApplicationFocus", [&](Component& x) { x.OnApplicationFocus(focused); });
}

// ---- lifecycle ---------------------------------------------------------------------------

void World::Track(Component& c) {
  // Inactive and disabled components are listed as well; the flags tested in ForEachRunning keep
  // them quiet. The pointers stay until BuryDead removes them.
  components_.push_back(&c);
  const FrameHooks& hooks = c.type().hooks;
  if (hooks.fixedUpdate) fixedUpdaters_.Add(c, c.type());
  if (hooks.update) updaters_.Add(c, c.type());
  if (hooks.lateUpdate) lateUpdaters_.Add(c, c.type(), hooks.lateLast);
}

void World::OnComponentAdded(Component& c) {
  Track(c);
  GameObject& object = c.gameObject();
  // On an inactive object Awake is put off until Awaken reaches the component.
  if (!object.activeInHierarchy()) return;
  // Marked before the call, so that switching the object off and on inside Awake does not call
  // Awake again.
  c.awoken_ = true;
  Call(c, "Awake", [](Component& x) { x.Awake(); });
  // Both conditions are read after Awake, which may have disabled the component or switched its
  // object off.
  if (c.enabled_ && object.activeInHierarchy()) Activate(c);
}

void World::Activate(Component& c) {
  if (c.running_ || c.destroyPending_) return;
  // Set before OnEnable, so an OnEnable that disables its own component gets the matching
  // OnDisable. Start is queued only while it has never run; later activations call OnEnable alone.
  c.running_ = true;
  Call(c, "OnEnable", [](Component& x) { x.OnEnable(); });
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
  }
}

void World::Deactivate(Component& c) {
  if (!c.running_) return;
  // Cleared first, so an OnDisable that leads back here does not run twice.
  c.running_ = false;
  Call(c, "OnDisable", [](Component& x) { x.OnDisable(); });
}

void World::Awaken(GameObject& object) {
  if (!object.activeInHierarchy() || object.destroyPending_) return;
  // The copy fixes which components this call visits; any that an Awake adds are woken by
  // OnComponentAdded. Components that are already awake, as on a second activation, go straight to
  // Activate.
  const auto components = object.components_;
  for (const auto& c : components) {
    // A hook may have switched the object off. The remaining components then wait for its next
    // activation.
    if (!object.activeInHierarchy()) return;
    if (!c->awoken_) {
      c->awoken_ = true;
      Call(*c, "Awake", [](Component& x) { x.Awake(); });
    }
    if (c->enabled_ && object.activeInHierarchy()) Activate(*c);
  }
  const auto children = object.children_;
  for (const auto& child : children) Awaken(*child);
}

// An OnDisable may add components, taken here by index, or move a part of the tree to an active
// place, where it stays on.
void World::DeactivateTree(GameObject& object) {
  ForEachInTree(object, [this](GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size() && !o.activeInHierarchy(); ++i) {
      Component& c = *o.components_[i];
      Deactivate(c);
      scheduler_.StopAll(c);  // deactivation ends routines; timed calls stay
    }
  });
}

// Compares the state in the whole hierarchy, not the object's own switch: turning on a child under
// an inactive parent goes from false to false and calls no hook.
void World::OnActiveChanged(GameObject& object, bool wasActive) {
  const bool now = object.activeInHierarchy();
  if (now == wasActive) return;
  if (now) {
    Awaken(object);
  } else {
    DeactivateTree(object);
  }
}

void World::OnEnabledChanged(Component& c) {
  if (c.enabled_) {
    // A component enabled before its Awake is left alone here; Awaken activates it once Awake has
    // run.
    if (c.awoken_ && c.gameObject().activeInHierarchy()) Activate(c);
  } else {
    Deactivate(c);
  }
}

// ---- objects -----------------------------------------------------------------------------

void World::Register(GameObject& object) {
  // Brings a staged tree into the world's lists. No hook runs yet, so the callers can finish
  // registering before they call Awaken.
  ForEachInTree(object, [this](GameObject& o) {
    o.staged_ = false;
    for (const auto& c : o.components_) Track(*c);
  });
}

const std::string& World::KeepName(std::string_view name) {
  auto it = names_.find(name);
  // A string is built only for a name not seen before; equal names share the stored one.
  if (it == names_.end()) it = names_.emplace(name).first;
  return *it;
}

// Makes an object that belongs to no parent and is not among the roots, so searches and frames do
// not meet it until Adopt or AdoptAll takes in its tree.
std::shared_ptr<GameObject> World::NewStaged(std::string_view name) {
  auto object = std::allocate_shared<GameObject>(PoolAllocator<GameObject>(objectMemory_), *this,
                                                 std::move(name));
  object->staged_ = true;
  return object;
}

void World::AddStagedChild(GameObject& parent, std::shared_ptr<GameObject> child) {
  // Only links the two; registering and waking are left to the adoption of the root.
  child->parent_ = &parent;
  parent.children_.push_back(std::move(child));
}

void World::Adopt(std::shared_ptr<GameObject> root, GameObject* parent) {
  GameObject& object = *root;
  // The order matters: Awaken reads activeInHierarchy, which depends on the parent, and an Awake
  // that searches by type finds only components already registered.
  Attach(std::move(root), parent);
  Register(object);
  Awaken(object);
}

// The whole scene is in place before its first Awake, so an Awake can find any of it.
void World::AdoptAll(std::vector<std::shared_ptr<GameObject>> roots) {
  std::vector<GameObject*> adopted;
  for (auto& root : roots) {
    adopted.push_back(root.get());
    Attach(std::move(root), nullptr);
    Register(*adopted.back());
  }
  // The raw pointers outlast the hooks, because a Destroy called from an Awake is only queued. A
  // root doomed that way by an earlier Awake is passed over by Awaken.
  for (GameObject* root : adopted) Awaken(*root);
}

void World::Attach(std::shared_ptr<GameObject> object, GameObject* parent) {
  // An object's owner sits in one list, its parent's children or the roots, and parent_ must agree
  // with it, since Detach uses parent_ to choose the list to search.
  object->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(object));
}

void World::Detach(GameObject& object, std::shared_ptr<GameObject>& owned) {
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const auto& p) { return p.get() == &object; });
  if (it == siblings.end()) return;
  // The owner is handed out before the entry is erased, so the object outlives its removal. If it
  // is not in the list, owned stays empty.
  owned = std::move(*it);
  siblings.erase(it);
  object.parent_ = nullptr;
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  if (parent) parent->RefuseIfDestroyed("no object can be put under");
  auto object = std::allocate_shared<GameObject>(PoolAllocator<GameObject>(objectMemory_), *this,
                                                 std::move(name));
  GameObject* raw = object.get();
  // Nothing needs waking, as the object has no components yet; each one added later goes through
  // OnComponentAdded.
  Attach(std::move(object), parent);
  return raw;
}

GameObject* World::Instantiate(GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, GameObject* parent) {
  if (parent) parent->RefuseIfDestroyed("no object can be put under");
  std::shared_ptr<GameObject> root = cloner_.Copy(original);
  GameObject* raw = root.get();
  // The parent is set only for the conversion to local values: under an unrotated, unscaled parent
  // at (10, 0, 0), a world position of (12, 0, 0) becomes local (2, 0, 0). It is cleared again
  // below and Attach makes the real link, so the pose is final before the first Awake.
  root->parent_ = parent;  // the pose is given in world space, under the new parent
  raw->transform_.SetPosition(position);
  raw->transform_.SetRotation(rotation);
  raw->parent_ = nullptr;
  Adopt(std::move(root), parent);
  return raw;
}

GameObject* World::Instantiate(GameObject& original) {
  return Instantiate(original, original.transform_.position(), original.transform_.rotation());
}

void World::Destroy(GameObject* object) {
  // Null and repeated calls do nothing, so an object is queued once.
  if (!object || object->destroyPending_) return;
  // Only the object is marked, not its components: after a Destroy in Update they still get this
  // frame's LateUpdate, and the flush then marks the whole tree.
  object->destroyPending_ = true;
  object->NoteChanged();
  doomedObjects_.push_back(object->ref());
}

void World::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  // Unlike a doomed object's components, this one gets no further Update or LateUpdate; OnDisable
  // and OnDestroy follow in the flush.
  component->destroyPending_ = true;
  component->gameObject().NoteChanged();
  doomedComponents_.push_back(component->ref());
}

// The whole tree is marked before any of its hooks runs: from then on nothing moves into or out
// of it and nothing is added to it (GameObject::RefuseIfDestroyed), so each hook is called once
// and the tree goes whole.
void World::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;  // went with an ancestor destroyed earlier in this flush
  ForEachInTree(object, [](GameObject& o) {
    o.destroyed_ = true;
    o.destroyPending_ = true;
    for (const auto& c : o.components_) c->destroyPending_ = true;
  });
  // A walk of its own, so that OnDisable has run across the tree before the first OnDestroy.
  ForEachInTree(object, [this](GameObject& o) {
    for (const auto& c : o.components_) Deactivate(*c);
  });
  ForEachInTree(object, [this](GameObject& o) {
    for (const auto& c : o.components_) {
      // A component that never had Awake gets no OnDestroy. The scheduler forgets it either way,
      // before its memory goes.
      if (c->awoken_) Call(*c, "OnDestroy", [](Component& x) { x.OnDestroy(); });
      scheduler_.Forget(*c);
    }
  });
  std::shared_ptr<GameObject> owned;
  Detach(object, owned);
  if (owned) graveyard_.push_back(std::move(owned));
}

void World::DestroyComponentNow(Component& c) {
  c.destroyPending_ = true;
  Deactivate(c);
  if (c.awoken_) Call(c, "OnDestroy", [](Component& x) { x.OnDestroy(); });
  scheduler_.Forget(c);
  auto& list = c.object_->components_;
  // Looked up after the hooks, which may have added components and so moved the list.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it == list.end()) return;
  componentGraveyard_.push_back(std::move(*it));
  list.erase(it);
  c.object_->NoteChanged();
}

void World::BuryDead() {
  if (graveyard_.empty() && componentGraveyard_.empty()) return;
  dead_.clear();
  for (const auto& c : componentGraveyard_) dead_.push_back(c.get());
  for (const auto& root : graveyard_) {
    // The graveyard holds only the tops of destroyed trees, so each tree is walked for its
    // components. Those destroyed singly have already left their object's list and are not
    // collected twice.
    ForEachInTree(*root, [&](GameObject& o) {
      for (const auto& c : o.components_) dead_.push_back(c.get());
    });
  }
  // Sorted for binary search: with 100 dead, each tracked component takes about 7 comparisons
  // instead of up to 100.
  std::sort(dead_.begin(), dead_.end());
  const auto isDead = [&](Component* c) {
    return std::binary_search(dead_.begin(), dead_.end(), c);
  };
  // The lists must lose these pointers before the graveyards below let go of the owners, or the
  // next walk would follow pointers to freed components.
  for (auto* list : {&components_, &pendingStarts_}) std::erase_if(*list, isDead);
  for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) list->EraseIf(isDead);
  graveyard_.clear();
  componentGraveyard_.clear();
}

void World::DontDestroyOnLoad(GameObject& object) {
  // SwapScene looks at persistent_ on roots only, so the object has to become one.
  if (object.parent_) object.SetParent(nullptr);
  object.persistent_ = true;
}

// ---- finding -----------------------------------------------------------------------------

namespace {

// Searches depth first: an object, then its descendants, then its next sibling. An inactive object
// hides everything under it, so testing activeSelf is enough, as the ancestors have already
// passed.
GameObject* FindActive(const ObjectList& list,
                       const std::function<bool(const GameObject&)>& match) {
  for (const auto& o : list) {
    if (!o->activeSelf()) continue;
    if (match(*o)) return o.get();
    if (GameObject* found = FindActive(o->children(), match)) return found;
  }
  return nullptr;
}

void CollectActive(const ObjectList& list, const std::function<bool(const GameObject&)>& match,
                   std::vector<GameObject*>& out) {
  for (const auto& o : list) {
    if (!o->activeSelf()) continue;
    if (match(*o)) out.push_back(o.get());
    CollectActive(o->children(), match, out);
  }
}

}  // namespace

GameObject* World::Find(std::string_view name) const {
  return FindActive(roots_, [&](const GameObject& o) { return o.name() == name; });
}

GameObject* World::FindWithTag(std::string_view tag) const {
  return FindActive(roots_, [&](const GameObject& o) { return o.tag() == tag; });
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  CollectActive(
      roots_, [&](const GameObject& o) { return o.tag() == tag; }, out);
  return out;
}

// Includes disabled components on active objects and types derived from the one asked for, in the
// order they were tracked.
std::vector<Component*> World::FindObjectsOfType(const TypeInfo& type) const {
  std::vector<Component*> out;
  for (Component* c : components_) {
    if (!c->destroyPending_ && c->type().IsA(type) && c->gameObject().activeInHierarchy()) {
      out.push_back(c);
    }
  }
  return out;
}

// ---- scenes ------------------------------------------------------------------------------

namespace {

// A scene name is a file name inside the scene folder: nothing in it may lead out of that folder.
std::optional<std::string> SceneNameError(std::string_view name) {
  const std::optional<std::string> why = WhyNotAFileName(name);
  if (!why) return std::nullopt;
  return fmt::format("refused scene name {}: {}", Quote(name), *why);
}

}  // namespace

std::filesystem::path World::prefabFolder() const {
  // Worked out on the text alone, without touching the disk: data/scenes gives data/prefabs.
  return (sceneFolder_ / ".." / "prefabs").lexically_normal();
}

bool World::HasScene(const std::string& name) const {
  std::error_code error;
  // With the error_code overload a path that cannot be examined counts as no scene instead of
  // throwing.
  return !SceneNameError(name) &&
         std::filesystem::is_regular_file(sceneFolder_ / (name + ".json"), error);
}

void World::LoadScene(std::string name) {
  // Refused at once, so that an earlier request for a good scene still stands.
  if (auto error = SceneNameError(name)) {
    log_.Write(*error);
    sceneError_ = std::move(error);
    return;
  }
  // Only noted here; a later valid request in the same frame replaces it.
  pendingScene_ = std::move(name);
}

std::optional<std::string> World::RefuseInFrame(const std::string& name) {
  if (!inFrame_) return std::nullopt;
  std::string error = fmt::format(
      "scene {} cannot load at once inside a frame or a scene swap, which still walk the "
      "current scene; LoadScene loads it at the end of the frame",
      Quote(name));
  log_.Write(error);
  return error;
}

std::optional<std::string> World::LoadSceneNow(const std::string& name) {
  if (auto error = SceneNameError(name)) return error;
  if (auto refused = RefuseInFrame(name)) return refused;
  const std::filesystem::path file = sceneFolder_ / (name + ".json");
  // Binary mode hands the parser the file's bytes without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) return fmt::format("scene {} not found: no file {}", Quote(name), Quote(file.string()));
  std::ostringstream text;
  text << in.rdbuf();
  return LoadSceneText(name, text.str(), file.string());
}

std::optional<std::string> World::LoadSceneText(const std::string& name, std::string_view json,
                                                const std::string& fileLabel) {
  if (auto refused = RefuseInFrame(name)) return refused;
  // The new scene is built apart from the running one, so an error here returns before anything of
  // the current scene is destroyed.
  SceneBuild build = BuildScene(*this, json, fileLabel);
  if (build.error) return build.error;
  SwapScene(std::move(build.roots), std::move(build.templates), name);
  return std::nullopt;
}

void World::SwapScene(std::vector<std::shared_ptr<GameObject>> staged,
                      std::vector<std::shared_ptr<GameObject>> templates, std::string name) {
  assert(!inFrame_ && "a scene swap frees what a frame walks");
  // The hooks of the objects going and coming run here: they cannot swap the scene again.
  WalkScope swap(inFrame_);
  // DestroyNow takes roots out of roots_, so the loop needs a copy. The copy also shares
  // ownership: the old roots are freed when this function returns, after the new scene has awoken.
  const auto current = roots_;
  for (const auto& root : current) {
    if (!root->persistent_) DestroyNow(*root);
  }
  BuryDead();
  // Templates and name change between the two sets of hooks: the outgoing OnDestroy calls still
  // see the old ones, and the incoming Awake calls see the new.
  templates_ = std::move(templates);
  sceneName_ = std::move(name);
  AdoptAll(std::move(staged));
}

}  // namespace engine
