#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace engine {

// Named shared resources (clips, sprites, mixers) that scene fields refer to by name.
class Assets {
 public:
  template <class T>
  void Add(std::string name, std::shared_ptr<T> asset) {
    items_[{std::type_index(typeid(T)), std::move(name)}] = std::move(asset);
  }
  template <class T>
  std::shared_ptr<T> Find(std::string_view name) const {
    auto it = items_.find({std::type_index(typeid(T)), std::string(name)});
    return it == items_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> items_;
};

// A field that names an asset. Keeps the name so copies and tools can show it.
template <class T>
struct Asset {
  std::string name;
  std::shared_ptr<T> ptr;

  T* get() const { return ptr.get(); }
  T* operator->() const { return ptr.get(); }
  explicit operator bool() const { return ptr != nullptr; }
  // The same asset, whatever name each field was given; two empty fields are equal.
  bool operator==(const Asset& other) const { return ptr == other.ptr; }
};

}  // namespace engine
