/*
 * Turns prefab instances in a scene's JSON into plain objects, in place, and remembers which file
 * the field values came from. Expand walks the object lists; MakeInstance loads a prefab, copies
 * it, expands the instances the copy holds, marks its field values and then applies the instance's
 * settings, additions and overrides. That order decides who wins and which scope a value gets, so
 * it must stay. Afterwards ScopeOf, ScenePath and Where answer from the records gathered on the
 * way. Those are keyed by the addresses of values, so they hold while the expanded tree lives
 * unchanged.
 */
#include "engine/core/PrefabExpander.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/FileName.h"
#include "engine/core/Quote.h"
#include "engine/core/Registry.h"
#include "engine/core/Value.h"
#include "engine/io/JsonError.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// What an instance or an override may set on an object besides its components and children.
constexpr const char* kObjectSettings[] = {"tag", "active", "position", "rotation", "scale"};

// Thrown out of the parser's callback to stop at the first part nested too deeply. It is no
// Json::exception, so Parse can tell it from a syntax error.
struct TooDeep {};

// A missing name and one that is not a string both give "".
std::string NameOf(const Json& object) {
  auto it = object.find("name");
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// An empty parent adds no slash: "" and "Hall" give "Hall", while "Hall" and "Lamp" give
// "Hall/Lamp".
std::string Below(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// `j` must be a JSON object, since key() throws on an array's iterator. `what` goes before the
// message, such as "override 0: ", or is empty for the instance itself.
void CheckKeys(const Json& j, std::initializer_list<const char*> allowed, const std::string& path,
               const std::string& what) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::none_of(allowed.begin(), allowed.end(),
                     [&](const char* key) { return it.key() == key; })) {
      throw PrefabError(path, fmt::format("{}unknown key {}", what, Quote(it.key())));
    }
  }
}

// A key missing from `from` leaves the prefab's value alone; one that is there replaces it whole,
// so a position is not merged by axis.
void CopySettings(const Json& from, Json& to) {
  for (const char* key : kObjectSettings) {
    if (auto it = from.find(key); it != from.end()) to[key] = *it;
  }
}

// The object at a path of child names below root ("" is root itself).
Json& FindInside(Json& root, const std::string& path, const std::string& instancePath,
                 const std::string& what) {
  Json* at = &root;
  std::size_t begin = 0;
  // For "A/B" the steps are begin 0 with name "A", begin 2 with "B", then begin 4, past the size
  // of 3, which ends the loop. A trailing slash is not dropped: "A/" also looks for a child of A
  // with an empty name.
  while (!path.empty() && begin <= path.size()) {
    const std::size_t end = std::min(path.find('/', begin), path.size());
    const std::string name = path.substr(begin, end - begin);
    Json* found = nullptr;
    if (auto children = at->find("children"); children != at->end() && children->is_array()) {
      for (Json& child : *children) {
        if (!child.is_object() || NameOf(child) != name) continue;
        if (found) {
          throw PrefabError(instancePath, fmt::format("{}: path {} is ambiguous: two objects are "
                                                      "called {}",
                                                      what, Quote(path), Quote(name)));
        }
        // The search goes on after a match, because a second child of the same name must be
        // refused rather than the first one silently taken.
        found = &child;
      }
    }
    if (!found) {
      throw PrefabError(instancePath,
                        fmt::format("{}: no object {} in the instance", what, Quote(path)));
    }
    at = found;
    begin = end + 1;
  }
  return *at;
}

// The slash test keeps siblings apart: "Hall/Lamp" is inside "Hall", "Hallway" is not.
bool Inside(std::string_view path, std::string_view root) {
  return path == root ||
         (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/');
}

}  // namespace

PrefabExpander::PrefabExpander(std::filesystem::path folder, int maxDepth)
    : folder_(std::move(folder)), maxDepth_(maxDepth) {}

// The scene's own lists start with an empty parent path, depth 0 and a null scope, which stands
// for the scene itself.
void PrefabExpander::Expand(Json& scene) {
  if (!scene.is_object()) return;  // the builder says what is wrong
  for (const char* list : {"objects", "templates"}) {
    if (auto it = scene.find(list); it != scene.end()) ExpandList(*it, "", nullptr, 0);
  }
}

// Looks the value up by address, so it must be the node in the expanded tree; a copy of it is not
// found and would pass for the scene's own.
const PrefabScope* PrefabExpander::ScopeOf(const Json& value) const {
  auto it = scopeOf_.find(&value);
  return it == scopeOf_.end() ? nullptr : it->second;
}

// Swaps the prefab's root name for the instance's path: with root "Lamp" and instance "Hall/Lamp",
// "Lamp/Bulb" becomes "Hall/Lamp/Bulb". A null scope returns the path unchanged.
std::string PrefabExpander::ScenePath(const PrefabScope* scope, std::string_view path) {
  if (!scope) return std::string(path);
  if (!Inside(path, scope->rootName)) {
    throw FieldError(fmt::format(
        "path {} leaves the prefab (its paths start at its root {}); a reference to the scene "
        "belongs in an override of the instance",
        Quote(path), Quote(scope->rootName)));
  }
  return scope->instancePath + std::string(path.substr(scope->rootName.size()));
}

std::string PrefabExpander::Where(std::string_view objectPath) const {
  std::vector<const Instance*> around;
  for (const Instance& instance : instances_) {
    if (Inside(objectPath, instance.path)) around.push_back(&instance);
  }
  if (around.empty()) return "";
  // The instances left are all prefixes of one path, so the longest is the innermost and comes
  // first. Those with equal paths keep the order they were met in.
  std::stable_sort(around.begin(), around.end(), [](const Instance* a, const Instance* b) {
    return a->path.size() > b->path.size();
  });
  std::string out;
  for (const Instance* instance : around) {
    out += fmt::format("{} instance {} of {}", out.empty() ? " (in" : ", inside",
                       Quote(instance->path), instance->file);
  }
  return out + ")";
}

void PrefabExpander::ExpandList(Json& list, const std::string& parentPath, const PrefabScope* scope,
                                int depth, std::size_t first) {
  if (!list.is_array()) return;
  // A level of objects takes two levels of JSON, the children array and the object in it, hence
  // half of maxDepth_. With maxDepth_ 100, depth 50 passes and 51 throws. The parser's limit
  // covers one file; this one covers prefabs stacked through instances.
  if (depth > maxDepth_ / 2) {
    throw PrefabError(parentPath, fmt::format("objects nest more than {} deep through prefab "
                                              "instances",
                                              maxDepth_ / 2));
  }
  for (std::size_t i = first; i < list.size(); ++i) {
    Json& object = list[i];
    if (!object.is_object()) continue;
    if (!object.contains("prefab")) {
      ExpandChildren(object, Below(parentPath, NameOf(object)), scope, depth);
      continue;
    }
    if (!object.contains("name") || !object["name"].is_string()) {
      throw PrefabError(parentPath, "a prefab instance needs a \"name\" text");
    }
    // MakeInstance reads the old object by reference and returns a separate tree, so the instance
    // is overwritten after its last use. The copy has no "prefab" key, as Load refuses one at the
    // root.
    object = MakeInstance(object, Below(parentPath, NameOf(object)), scope, depth);
  }
}

void PrefabExpander::ExpandChildren(Json& object, const std::string& path, const PrefabScope* scope,
                                    int depth) {
  if (auto it = object.find("children"); it != object.end()) {
    ExpandList(*it, path, scope, depth + 1);
  }
}

// The copy is expanded before the instance's settings apply, so that the instance's overrides
// reach into the prefabs it holds and win over theirs.
PrefabExpander::Json PrefabExpander::MakeInstance(const Json& instance, const std::string& path,
                                                  const PrefabScope* outer, int depth) {
  const Json& prefab = instance["prefab"];
  if (!prefab.is_string()) throw PrefabError(path, "\"prefab\" must be the name of a prefab");
  const std::string name = prefab.get<std::string>();
  if (auto why = WhyNotAFileName(name)) {
    throw PrefabError(path, fmt::format("refused prefab name {}: {}", Quote(name), *why));
  }
  const std::string file = (folder_ / (name + ".json")).string();
  // Recorded before the checks below, so that Where can name the file even when this instance
  // fails.
  instances_.push_back({path, file});
  CheckKeys(instance,
            {"name", "prefab", "tag", "active", "position", "rotation", "scale", "overrides",
             "components", "children"},
            path, "");
  CheckCycle(name, path);
  const Json& source = Load(name, file, path);

  // The parsed prefab stays as loaded, for further instances to copy. Its root name is read from
  // it here, before ApplyInstance renames the copy.
  Json copy = source;
  // scopes_ is a deque, so this address stays good while nested instances append their own scopes;
  // scopeOf_ keeps pointers to them.
  const PrefabScope& scope = scopes_.emplace_back(PrefabScope{path, NameOf(source), file});
  stack_.push_back(name);
  ExpandChildren(copy, path, &scope, depth);
  // Popped before the instance's additions are expanded: they are written in the outer file, so a
  // Room added as a child of a Room instance is no cycle.
  stack_.pop_back();
  // Must come after the nested instances have marked their values, as marks already made are kept,
  // and before ApplyInstance, whose additions belong to the outer file.
  Remember(copy, &scope);
  ApplyInstance(instance, copy, path, outer, depth);
  return copy;
}

// The chain starts at the repeated prefab, not at the outermost: with Hall, Room and Lamp on the
// stack, another Room gives "Room holds Lamp holds Room".
void PrefabExpander::CheckCycle(const std::string& name, const std::string& path) const {
  auto it = std::find(stack_.begin(), stack_.end(), name);
  if (it == stack_.end()) return;
  std::string chain;
  for (; it != stack_.end(); ++it) chain += *it + " holds ";
  throw PrefabError(path, fmt::format("instance cycle: {}{}", chain, name));
}

const PrefabExpander::Json& PrefabExpander::Load(const std::string& name, const std::string& file,
                                                 const std::string& path) {
  // A prefab is read and parsed once however often it is instanced, so files_ lists it once.
  // References into the map survive later insertions.
  if (auto it = parsed_.find(name); it != parsed_.end()) return it->second;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PrefabError(path, "no such prefab file");
  std::ostringstream text;
  text << in.rdbuf();
  Json root = Parse(text.str(), path);
  if (!root.is_object() || !root.contains("name") || !root["name"].is_string()) {
    throw PrefabError(path, "a prefab is one object with a name");
  }
  // MakeInstance expands the children of the copy but not its root, so an instance there would be
  // left unexpanded.
  if (root.contains("prefab")) {
    throw PrefabError(path, "a prefab's own object cannot be an instance of another");
  }
  files_.push_back(file);
  return parsed_.emplace(name, std::move(root)).first->second;
}

// The parser keeps its own stack, but copies of the tree recurse: a prefab nests no deeper than
// a scene may.
PrefabExpander::Json PrefabExpander::Parse(const std::string& text, const std::string& path) const {
  try {
    return Json::parse(text, [this](int depth, Json::parse_event_t, Json&) {
      // The outermost value has depth 0, so depth maxDepth_ is already one level too many.
      // Returning true keeps the value in the tree.
      if (depth >= maxDepth_) throw TooDeep{};
      return true;
    });
  } catch (const TooDeep&) {
    throw PrefabError(path,
                      fmt::format("the prefab is nested more than {} levels deep", maxDepth_));
  } catch (const Json::exception& e) {
    throw PrefabError(path, "the prefab is " + JsonErrorText(e));
  }
}

// Additions go in before the overrides, so an override can reach a child or component this same
// instance adds. Overrides run in order, and the later of two on the same setting wins.
void PrefabExpander::ApplyInstance(const Json& instance, Json& copy, const std::string& path,
                                   const PrefabScope* outer, int depth) {
  copy["name"] = instance["name"];
  CopySettings(instance, copy);
  Add(instance, "components", copy, path, outer, depth);
  Add(instance, "children", copy, path, outer, depth);
  auto overrides = instance.find("overrides");
  if (overrides == instance.end()) return;
  if (!overrides->is_array()) throw PrefabError(path, "\"overrides\" must be an array");
  for (std::size_t i = 0; i < overrides->size(); ++i) {
    ApplyOverride((*overrides)[i], fmt::format("override {}", i), copy, path, outer, depth);
  }
}

void PrefabExpander::ApplyOverride(const Json& entry, const std::string& what, Json& copy,
                                   const std::string& path, const PrefabScope* outer, int depth) {
  if (!entry.is_object()) throw PrefabError(path, what + ": an override must be a JSON object");
  auto at = entry.find("path");
  if (at == entry.end() || !at->is_string()) {
    throw PrefabError(path, what + ": \"path\" must be a path inside the instance (\"\" for it)");
  }
  const std::string inside = at->get<std::string>();
  Json& target = FindInside(copy, inside, path, what);
  const std::string targetPath = inside.empty() ? path : path + "/" + inside;
  // An entry with "component" changes that one component and may not carry object settings;
  // without it, the entry sets and extends the object.
  if (entry.contains("component")) {
    CheckKeys(entry, {"path", "component", "enabled", "fields"}, path, what + ": ");
    OverrideComponent(entry, what, target, path, outer);
    return;
  }
  CheckKeys(entry,
            {"path", "tag", "active", "position", "rotation", "scale", "components", "children"},
            path, what + ": ");
  // Counts how many objects the target lies below the instance, to keep the nesting limit right:
  // "" gives 0, "Lamp" 1 and "Lamp/Bulb" 2.
  const auto below = inside.empty() ? 0 : 1 + std::count(inside.begin(), inside.end(), '/');
  CopySettings(entry, target);
  Add(entry, "components", target, targetPath, outer, depth + static_cast<int>(below));
  Add(entry, "children", target, targetPath, outer, depth + static_cast<int>(below));
}

void PrefabExpander::OverrideComponent(const Json& entry, const std::string& what, Json& target,
                                       const std::string& path, const PrefabScope* outer) {
  const Json& typeJson = entry["component"];
  if (!typeJson.is_string()) throw PrefabError(path, what + ": \"component\" must be a type name");
  const std::string typeName = typeJson.get<std::string>();
  const TypeInfo* type = Registry::Get().Find(typeName);
  if (!type) {
    throw PrefabError(path, fmt::format("{}: unknown component type {}", what, Quote(typeName)));
  }
  const std::string inside = entry["path"].get<std::string>();
  Json* component = nullptr;
  if (auto list = target.find("components"); list != target.end() && list->is_array()) {
    // The type must match by exact name. All components are looked at, so that a second one of the
    // type is refused instead of ignored.
    for (Json& c : *list) {
      auto t = c.is_object() ? c.find("type") : c.end();
      if (t == c.end() || *t != typeName) continue;
      if (component) {
        throw PrefabError(path, fmt::format("{}: {} has more than one {}, which an override "
                                            "cannot tell apart",
                                            what, Quote(inside), Quote(typeName)));
      }
      component = &c;
    }
  }
  if (!component) {
    throw PrefabError(
        path, fmt::format("{}: {} has no component {}", what, Quote(inside), Quote(typeName)));
  }
  if (auto enabled = entry.find("enabled"); enabled != entry.end())
    (*component)["enabled"] = *enabled;
  auto fields = entry.find("fields");
  if (fields == entry.end()) return;
  Json& into = (*component)["fields"];
  // A component written without "fields" gets an empty object to receive the overridden values.
  if (into.is_null()) into = Json::object();
  if (!fields->is_object() || !into.is_object()) {
    throw PrefabError(path, what + ": \"fields\" must be a JSON object");
  }
  for (auto it = fields->begin(); it != fields->end(); ++it) {
    if (!type->FindField(it.key())) {
      throw PrefabError(path, fmt::format("{}: component {} has no field {}", what, Quote(typeName),
                                          Quote(it.key())));
    }
    Json& value = into[it.key()];
    value = *it;
    // Assigned rather than emplaced: the prefab's mark may be there already, and the new value's
    // paths are those of the outer file. A null `outer` marks it as the scene's.
    scopeOf_[&value] = outer;
  }
}

// Components and children an instance or an override adds: they are written where the instance
// is, so they belong to the outer file; added children may be instances themselves.
void PrefabExpander::Add(const Json& from, const char* key, Json& target,
                         const std::string& targetPath, const PrefabScope* outer, int depth) {
  auto added = from.find(key);
  if (added == from.end()) return;
  if (!added->is_array())
    throw PrefabError(targetPath, fmt::format("\"{}\" must be an array", key));
  Json& list = target[key];
  if (list.is_null()) list = Json::array();
  if (!list.is_array()) return;  // the builder refuses the prefab's own
  // What the list held before was expanded with the prefab, so expansion starts at the first added
  // item.
  const std::size_t first = list.size();
  for (const Json& item : *added) list.push_back(item);
  if (std::string_view(key) == "children") ExpandList(list, targetPath, outer, depth + 1, first);
}

// Marks every field value of the copy that is not yet marked as written in the prefab: the
// values of the prefabs it holds, and what their overrides set, are marked already.
void PrefabExpander::Remember(Json& object, const PrefabScope* scope) {
  if (!object.is_object()) return;
  if (auto components = object.find("components");
      components != object.end() && components->is_array()) {
    for (Json& component : *components) {
      auto fields = component.is_object() ? component.find("fields") : component.end();
      if (fields == component.end() || !fields->is_object()) continue;
      // emplace leaves an existing mark alone, so values from nested prefabs keep their own scope.
      for (Json& value : *fields) scopeOf_.emplace(&value, scope);
    }
  }
  if (auto children = object.find("children"); children != object.end() && children->is_array()) {
    for (Json& child : *children) Remember(child, scope);
  }
}

}  // namespace engine
