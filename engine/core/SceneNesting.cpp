#include "engine/core/SceneNesting.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The byte of the first opening bracket past the limit, outside strings.
std::optional<std::size_t> FirstTooDeep(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      if (ch == '\\')
        ++i;
      else if (ch == '"')
        inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > limit) return i;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// Follows the scene's layout through the library's event parser, which keeps no tree and does
// not recurse: {"objects": [...], "templates": [...]}, each object with its "children". When
// the limit is first passed it notes the scene objects open around that place, then reads on
// to the end, so that a name written after the deep part is known too. Levels past the limit
// are only counted.
class ObjectsAround {
 public:
  explicit ObjectsAround(int limit) : limit_(static_cast<std::size_t>(limit)) {}

  std::string Path() const {
    std::string path;
    for (const Noted& object : noted_) {
      if (!path.empty()) path += '/';
      if (object.name.empty()) {
        AppendUnnamed(path, object.place);
      } else {
        path += object.name;
      }
    }
    return path;
  }

  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& key) {
    if (past_ == 0) levels_.back().key = key;
    return true;
  }
  bool string(Json::string_t& value) {
    if (past_ == 0 && !levels_.empty()) {
      Level& level = levels_.back();
      if (level.sceneObject && level.key == "name") level.name = value;
    }
    return Scalar();
  }
  bool null() { return Scalar(); }
  bool boolean(bool) { return Scalar(); }
  bool number_integer(Json::number_integer_t) { return Scalar(); }
  bool number_unsigned(Json::number_unsigned_t) { return Scalar(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Scalar(); }
  bool binary(Json::binary_t&) { return Scalar(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    // Broken further on: the objects still open keep the names read so far.
    for (Noted& object : noted_) {
      if (!object.closed) object.name = levels_[object.level].name;
    }
    return false;
  }

 private:
  struct Level {
    bool array = false;
    bool objectList = false;   // "objects", "templates" or an object's "children"
    bool sceneObject = false;  // an entry of such a list
    std::size_t entries = 0;   // of an array, so far
    std::size_t place = 0;     // of a scene object among its siblings
    std::string key;           // the last one read, in an object
    std::string name;
  };
  struct Noted {
    std::size_t level;
    std::size_t place;
    std::string name;
    bool closed = false;
  };

  bool Open(bool array) {
    if (past_ > 0 || levels_.size() == limit_) {
      ++past_;
      if (!passed_) NoteObjectsOpen();
      return true;
    }
    Level level;
    level.array = array;
    if (!levels_.empty()) {
      Level& parent = levels_.back();
      if (array) {
        level.objectList =
            (levels_.size() == 1 && (parent.key == "objects" || parent.key == "templates")) ||
            (parent.sceneObject && parent.key == "children");
      } else {
        level.sceneObject = parent.array && parent.objectList;
        level.place = parent.entries;
      }
      if (parent.array) ++parent.entries;
    }
    levels_.push_back(std::move(level));
    return true;
  }

  bool Close() {
    if (past_ > 0) {
      --past_;
      return true;
    }
    for (Noted& object : noted_) {
      if (!object.closed && object.level == levels_.size() - 1) {
        object.name = levels_.back().name;
        object.closed = true;
      }
    }
    levels_.pop_back();
    return true;
  }

  bool Scalar() {
    if (past_ == 0 && !levels_.empty() && levels_.back().array) ++levels_.back().entries;
    return true;
  }

  void NoteObjectsOpen() {
    passed_ = true;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      if (levels_[i].sceneObject) noted_.push_back({i, levels_[i].place, levels_[i].name});
    }
  }

  std::size_t limit_;
  std::vector<Level> levels_;
  std::size_t past_ = 0;  // levels open beyond the limit
  bool passed_ = false;
  std::vector<Noted> noted_;
};

}  // namespace

std::optional<TooDeepPlace> FindTooDeep(std::string_view text, int limit) {
  const std::optional<std::size_t> byte = FirstTooDeep(text, limit);
  if (!byte) return std::nullopt;
  ObjectsAround around(limit);
  Json::sax_parse(text.begin(), text.end(), &around);
  return TooDeepPlace{*byte, around.Path()};
}

}  // namespace engine
