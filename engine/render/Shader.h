#pragma once

#include <string>
#include <string_view>

namespace engine {

// A way of drawing that the renderer knows by name: "Standard" (lit meshes) and
// "Sprites/Default" (unlit, tinted pictures).
class Shader {
 public:
  // The known shader of that name, or nullptr.
  static const Shader* Find(std::string_view name);

  const std::string& name() const { return name_; }

 private:
  explicit Shader(std::string name) : name_(std::move(name)) {}

  std::string name_;
};

}  // namespace engine
