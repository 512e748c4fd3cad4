/*
 * Turns the JSON text of a scene into object trees staged in a world, or into one error message
 * that names the file and, where there is one, the object. The text is parsed, its prefabs are
 * expanded in place, and then the objects are built depth first with their components, while field
 * values wait. Once the objects and components exist, the waiting fields are set, so a reference
 * may point forward in the file. Checks of templates and of settings come last, since they read
 * finished fields. Failures below the entry point travel as one exception type, which is caught
 * there and becomes the result's error text.
 */
#include "engine/core/SceneLoader.h"

#include <fmt/format.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/PrefabExpander.h"
#include "engine/core/Quote.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNesting.h"
#include "engine/core/World.h"
#include "engine/io/JsonError.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The limit holds for the raw text and is also handed to the prefab expander, because expansion
// can nest deeper than the text that was parsed.
constexpr int kMaxDepth = 200;

// Carries a finished message, file label included. It is a type apart from FieldError, so one
// thrown while a field value is converted passes the FieldError handler in SetFields and is not
// wrapped a second time.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where an object stands: its names from the root, as references name it, and the same path as
// messages show it, with a nameless object shown by its place among its siblings.
struct ObjectPath {
  std::string names;
  std::string shown;

  // The slash depends on both texts because a nameless root has empty names but a shown part. Its
  // child "B" gets the names "/B", which keeps it distinct from a root called "B", whose names are
  // just "B".
  ObjectPath Below(const std::string& name, std::size_t place) const {
    ObjectPath path{names, shown};
    if (!names.empty() || !shown.empty()) {
      path.names += '/';
      path.shown += '/';
    }
    path.names += name;
    if (name.empty()) {
      AppendUnnamed(path.shown, place);
    } else {
      path.shown += name;
    }
    return path;
  }
};

// A component whose "fields" object is still to be applied. The pointer leads into the JSON tree
// that Build holds, so that tree must stay alive and unchanged until SetFields has run.
struct PendingComponent {
  Component* component;
  const Json* fields;
  std::string path;
};

// Recorded for a component even when it has no "fields", because the checks at the end apply to it
// all the same.
struct BuiltComponent {
  Component* component;
  std::string path;
};

}  // namespace

// Friend of the world: builds the staged tree of one scene.
class SceneBuilder {
 public:
  SceneBuilder(World& world, const std::string& file)
      : world_(world), file_(file), prefabs_(world.prefabFolder(), kMaxDepth) {}

  // Good for one call per builder, since the path tables and the component lists are not reset.
  // The steps depend on their order: expansion comes before building because the components keep
  // pointers into the expanded tree, and the fields come after both lists because an object may
  // refer to a template or the other way round.
  SceneBuild Build(std::string_view text) {
    SceneBuild out;
    try {
      Json root = Parse(text);
      ExpandPrefabs(root);
      const Json& objects = Member(root, "objects", "");
      if (!objects.is_array()) Fail("", "\"objects\" must be an array");
      CheckKeys(root, {"objects", "templates"}, "");
      out.roots = BuildList(objects, nullptr, {});
      if (auto it = root.find("templates"); it != root.end()) {
        if (!it->is_array()) Fail("", "\"templates\" must be an array");
        // Templates share the path table with the scene's objects, so a root object "Lamp" and a
        // template "Lamp" make the path "Lamp" ambiguous for references.
        out.templates = BuildList(*it, nullptr, {});
      }
      for (const PendingComponent& p : pending_) SetFields(p);
      for (const BuiltComponent& b : built_) CheckTemplates(b);
      for (const BuiltComponent& b : built_) CheckSettings(b);
    } catch (const SceneError& e) {
      // Half-built trees are dropped, so a result with an error has no objects in it.
      out.roots.clear();
      out.templates.clear();
      out.error = e.what();
    }
    // Filled in after a failure too, so the caller learns which prefab files were involved even
    // when the scene did not load.
    out.prefabs = prefabs_.files();
    return out;
  }

 private:
  // An empty path means that the fault belongs to the file as a whole, and the message then names
  // no object.
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    if (path.empty()) throw SceneError(fmt::format("{}: {}", file_, what));
    throw SceneError(
        fmt::format("{}: object {}: {}{}", file_, Quote(path), what, prefabs_.Where(path)));
  }

  // The builder walks the tree recursively, so deeply nested input is refused before it is
  // built.
  Json Parse(std::string_view text) const {
    if (auto deep = FindTooDeep(text, kMaxDepth)) {
      Fail(deep->objectPath,
           fmt::format("nested more than {} levels deep (at byte {})", kMaxDepth, deep->byte));
    }
    try {
      return Json::parse(text);
    } catch (const Json::exception& e) {
      Fail("", JsonErrorText(e));
    }
  }

  const Json& Member(const Json& j, const char* key, const std::string& path) const {
    if (!j.is_object()) Fail(path, "expected a JSON object");
    auto it = j.find(key);
    if (it == j.end()) Fail(path, fmt::format("missing \"{}\"", key));
    return *it;
  }

  // Makes a misspelt key an error instead of a setting silently left out. The caller must already
  // know that j is an object, because key() throws on the iterator of an array or a plain value.
  void CheckKeys(const Json& j, std::initializer_list<const char*> allowed,
                 const std::string& path) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* a : allowed) known = known || it.key() == a;
      if (!known) Fail(path, fmt::format("unknown key {}", Quote(it.key())));
    }
  }

  // The number passes through Value so that header numbers meet the same conversion rules as
  // component fields; a refusal there comes back as an error naming the header key.
  float Float(const Json& j, const std::string& path, const char* what) const {
    try {
      return Value(j.get<double>()).AsFloat();
    } catch (const FieldError& e) {
      Fail(path, fmt::format("\"{}\": {}", what, e.what()));
    }
  }

  glm::vec3 Vec3(const Json& j, const std::string& path, const char* what, float uniform) const {
    // A single number fills all three axes: "scale": 2 gives (2, 2, 2).
    if (j.is_number()) return glm::vec3(Float(j, path, what));
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number()) {
      Fail(path, fmt::format("\"{}\" must be 3 numbers", what));
    }
    (void)uniform;
    return {Float(j[0], path, what), Float(j[1], path, what), Float(j[2], path, what)};
  }

  std::vector<std::shared_ptr<GameObject>> BuildList(const Json& list, GameObject* parent,
                                                     const ObjectPath& parentPath) {
    std::vector<std::shared_ptr<GameObject>> built;
    for (std::size_t place = 0; place < list.size(); ++place) {
      built.push_back(BuildObject(list[place], parent, parentPath, place));
    }
    return built;
  }

  std::shared_ptr<GameObject> BuildObject(const Json& j, GameObject* parent,
                                          const ObjectPath& parentPath, std::size_t place) {
    // Worked out before the entry is checked, so that the errors below can say where it stands. An
    // entry that is no object or has no text for a name is shown by its place in the list.
    const ObjectPath path = parentPath.Below(NameOf(j), place);
    if (!j.is_object()) Fail(path.shown, "an object entry must be a JSON object");
    const Json& nameJson = Member(j, "name", path.shown);
    if (!nameJson.is_string()) Fail(path.shown, "\"name\" must be a text");
    // There is no "prefab" key here because expansion has already replaced the instances; one left
    // over would be refused as unknown.
    CheckKeys(j,
              {"name", "tag", "active", "position", "rotation", "scale", "components", "children"},
              path.shown);

    auto object = world_.NewStaged(nameJson.get<std::string>());
    if (parent) world_.AddStagedChild(*parent, object);
    // The first object at a path keeps the entry and a later one only marks the path as shared.
    // With two "Lamp" under "Room", paths_ holds the first and twins_ gets "Room/Lamp". This alone
    // is no error; only a reference through that path fails.
    if (!paths_.emplace(path.names, object).second) twins_.insert(path.names);
    ApplyHeader(j, *object, path.shown);

    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) Fail(path.shown, "\"components\" must be an array");
      for (const Json& c : *it) AddComponent(c, *object, path.shown);
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) Fail(path.shown, "\"children\" must be an array");
      // The returned list can be dropped, since BuildObject has attached the children to this
      // object by then.
      BuildList(*it, object.get(), path);
    }
    return object;
  }

  // The name of an object entry; empty when it has none that is a text.
  static std::string NameOf(const Json& j) {
    if (!j.is_object()) return "";
    auto it = j.find("name");
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
  }

  // Keys that are absent leave the new object's own starting values. Position, rotation and scale
  // are local, so they count from the parent.
  void ApplyHeader(const Json& j, GameObject& object, const std::string& path) const {
    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) Fail(path, "\"tag\" must be a text");
      object.SetTag(it->get<std::string>());
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) Fail(path, "\"active\" must be true or false");
      object.SetActive(it->get<bool>());
    }
    Transform& t = object.transform();
    if (auto it = j.find("position"); it != j.end())
      t.SetLocalPosition(Vec3(*it, path, "position", 0));
    if (auto it = j.find("rotation"); it != j.end()) {
      // A single number is a turn about the screen's z axis.
      t.SetLocalRotation(it->is_number() ? Transform::ZRotation(Float(*it, path, "rotation"))
                                         : Transform::Euler(Vec3(*it, path, "rotation", 0)));
    }
    if (auto it = j.find("scale"); it != j.end()) t.SetLocalScale(Vec3(*it, path, "scale", 1));
  }

  void AddComponent(const Json& j, GameObject& object, const std::string& path) {
    const Json& typeJson = Member(j, "type", path);
    if (!typeJson.is_string()) Fail(path, "a component's \"type\" must be a text");
    const std::string typeName = typeJson.get<std::string>();
    CheckKeys(j, {"type", "enabled", "fields"}, path);
    const TypeInfo* type = Registry::Get().Find(typeName);
    // A type without a create function, such as an abstract base, is known to the registry but
    // cannot be made from a scene, so it gets the same refusal.
    if (!type || !type->create)
      Fail(path, fmt::format("unknown component type {}", Quote(typeName)));
    Component* c = object.AddComponent(*type);
    built_.push_back({c, path});
    if (auto it = j.find("enabled"); it != j.end()) {
      if (!it->is_boolean()) Fail(path, "\"enabled\" must be true or false");
      c->SetEnabled(it->get<bool>());
    }
    if (auto it = j.find("fields"); it != j.end()) {
      if (!it->is_object())
        Fail(path, fmt::format("{}: \"fields\" must be a JSON object", typeName));
      // Only the address of the JSON is kept. The component itself is already on its object, so
      // another object's reference can find it by type before its fields are set.
      pending_.push_back({c, &*it, path});
    }
  }

  void SetFields(const PendingComponent& p) {
    const TypeInfo& type = p.component->type();
    LoadContext ctx{world_.assets(), [this](std::string_view path) { return Resolve(path); }};
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
      // Must be set before the value is converted: Resolve reads it, both for references inside
      // ToValue and for paths that the field's own conversion looks up through ctx. It is fetched
      // per field, by the JSON value itself.
      scope_ = prefabs_.ScopeOf(*it);
      const std::string where = fmt::format("component '{}', field {}", type.name, Quote(it.key()));
      const FieldInfo* field = type.FindField(it.key());
      if (!field) Fail(p.path, where + ": no such field");
      try {
        field->set(*p.component, ToValue(*it, p.path, where), ctx);
      } catch (const FieldError& e) {
        Fail(p.path, where + ": " + e.what());
      }
    }
  }

  // A template that holds the component copying it would be copied again by every copy.
  void CheckTemplates(const BuiltComponent& b) const {
    const TypeInfo& type = b.component->type();
    const GameObject& holder = b.component->gameObject();
    for (const FieldInfo* field : type.AllFields()) {
      if (!field->isTemplate) continue;
      // An empty template field copies nothing, so there is nothing to check.
      const GameObject* copied = field->get(*b.component).AsObject().get();
      if (!copied) continue;
      const std::string where = fmt::format("component '{}', field {}: the template {}", type.name,
                                            Quote(field->name), Quote(copied->Path()));
      if (copied == &holder) {
        Fail(b.path, where +
                         " is the object that holds the component, so every copy would copy "
                         "itself again");
      }
      // Climbs from the holder to its root. For a component on "Gun/Barrel", a template field
      // naming "Gun" is refused, while one naming a sibling such as "Gun/Shell" passes.
      for (const GameObject* above = holder.parent(); above; above = above->parent()) {
        if (above == copied) {
          Fail(b.path, fmt::format("{} holds the component's object {}, so every copy would copy "
                                   "itself again",
                                   where, Quote(b.path)));
        }
      }
    }
  }

  // Every field of every object is set by now, so a check may look at other objects too.
  void CheckSettings(const BuiltComponent& b) const {
    const TypeInfo& type = b.component->type();
    if (!type.check) return;
    try {
      type.check(*b.component);
    } catch (const FieldError& e) {
      Fail(b.path, fmt::format("component '{}': {}", type.name, e.what()));
    }
  }

  // A path through two siblings of one name could mean either, so it is refused.
  void CheckUnambiguous(std::string_view path) const {
    // Tries the path's prefixes from the shortest on: "A/B/C" tests "A", "A/B" and "A/B/C". When
    // no further slash is found, end becomes npos, substr then yields the whole path, and the loop
    // stops after that pass.
    for (std::size_t end = 0; end != std::string_view::npos;) {
      end = path.find('/', end + 1);
      const std::string prefix(path.substr(0, end));
      if (!twins_.contains(prefix)) continue;
      const std::size_t slash = prefix.rfind('/');
      const std::string twins =
          slash == std::string::npos
              ? fmt::format("there are two objects called {}", Quote(prefix))
              : fmt::format("{} has two children called {}", Quote(prefix.substr(0, slash)),
                            Quote(prefix.substr(slash + 1)));
      // A FieldError rather than Fail, because this runs inside a field's conversion, where
      // SetFields adds the component, the field and the object to the message.
      throw FieldError(fmt::format("path {} is ambiguous: {}", Quote(path), twins));
    }
  }

  // A path written in a prefab starts at the prefab's root, which is the instance here.
  Ref<GameObject> Resolve(std::string_view written) const {
    const std::string path = PrefabExpander::ScenePath(scope_, written);
    CheckUnambiguous(path);
    auto it = paths_.find(path);
    // An unknown path gives an empty reference here. Reference turns that into an error; a field
    // that resolves through LoadContext receives the empty reference and decides for itself.
    return it == paths_.end() ? Ref<GameObject>() : it->second->ref();
  }

  // {"object": "path"} and {"object": "path", "component": "Type"} are references.
  bool IsReference(const Json& j) const {
    if (!j.is_object() || !j.contains("object")) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != "object" && it.key() != "component") return false;
    }
    return true;
  }

  Value Reference(const Json& j, const std::string& path, const std::string& where) const {
    // The const operator[] of the JSON library requires the key to exist, so this may only be
    // called once IsReference has said yes.
    const Json& target = j["object"];
    if (!target.is_string()) Fail(path, where + ": \"object\" must be a path");
    Ref<GameObject> object = Resolve(target.get<std::string>());
    if (!object) Fail(path, where + ": no object at path " + Quote(target.get<std::string>()));
    auto c = j.find("component");
    if (c == j.end()) return Value(object);
    if (!c->is_string()) Fail(path, where + ": \"component\" must be a type name");
    const TypeInfo* type = Registry::Get().Find(c->get<std::string>());
    if (!type) Fail(path, where + ": unknown component type " + Quote(c->get<std::string>()));
    // Relies on the components of the whole scene having been added before any field is set.
    Component* component = object->GetComponent(*type);
    if (!component) {
      Fail(path, where + ": object " + Quote(object->Path()) + " has no " + type->name);
    }
    return Value(component->ref());
  }

  Value ToValue(const Json& j, const std::string& path, const std::string& where) const {
    switch (j.type()) {
      case Json::value_t::null:
        return Value();
      case Json::value_t::boolean:
        return Value(j.get<bool>());
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
      case Json::value_t::number_float:
        // Whole numbers become doubles as well, which hold them exactly up to 2^53.
        return Value(j.get<double>());
      case Json::value_t::string:
        return Value(j.get<std::string>());
      case Json::value_t::array: {
        ValueArray a;
        // Elements are converted by the same rules, so references work inside arrays and maps at
        // any depth.
        for (const Json& item : j) a.push_back(ToValue(item, path, where));
        return Value(std::move(a));
      }
      case Json::value_t::object: {
        if (IsReference(j)) return Reference(j, path, where);
        ValueMap m;
        for (auto it = j.begin(); it != j.end(); ++it) {
          m.push_back({it.key(), ToValue(*it, path, where)});
        }
        return Value(std::move(m));
      }
      default:
        // Reached only by kinds that parsing JSON text does not produce, such as binary values.
        // Fail does not return, so no value is needed after it.
        Fail(path, where + ": unsupported JSON value");
    }
  }

  void ExpandPrefabs(Json& root) {
    try {
      prefabs_.Expand(root);
    } catch (const PrefabError& e) {
      // Rewraps the expander's error with its object path, so that Build needs a single handler.
      Fail(e.path, e.what());
    }
  }

  World& world_;
  // A reference to the caller's label, which must outlive the builder.
  const std::string& file_;
  std::map<std::string, std::shared_ptr<GameObject>> paths_;
  std::set<std::string> twins_;  // paths that name more than one object
  std::vector<PendingComponent> pending_;
  std::vector<BuiltComponent> built_;
  PrefabExpander prefabs_;
  const PrefabScope* scope_ = nullptr;  // of the field value being set
};

SceneBuild BuildScene(World& world, std::string_view json, const std::string& fileLabel) {
  return SceneBuilder(world, fileLabel).Build(json);
}

// Builds a scene with the prefab as its one object: for "Lamp" that is {"objects": [{"name":
// "Lamp", "prefab": "Lamp"}]}. Writing it out as text and parsing it again sends the prefab
// through the same expansion and checks as a real scene.
SceneBuild BuildPrefabAlone(World& world, const std::string& prefab, const std::string& fileLabel) {
  Json instance = Json::object();
  instance["name"] = prefab;
  instance["prefab"] = prefab;
  Json scene = Json::object();
  scene["objects"] = Json::array({instance});
  return BuildScene(world, scene.dump(), fileLabel);
}

}  // namespace engine
