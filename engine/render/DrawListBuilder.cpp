#include "engine/render/DrawListBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The component as a T when it is one (or derives from one), else nullptr.
template <class T>
const T* As(const Component& c) {
  const TypeInfo* type = TypeOf<T>::info;
  return type && c.type().IsA(*type) ? static_cast<const T*>(&c) : nullptr;
}

bool Shown(const GameObject& object) {
  return object.activeSelf() && !object.destroyPending();
}

bool Shown(const Component& c) {
  return c.enabled() && !c.destroyPending();
}

// Box corners as x, y, w, h.
glm::vec4 Box(glm::vec2 topLeft, glm::vec2 size) {
  return {topLeft.x, topLeft.y, size.x, size.y};
}

// A number in 0..1 from a whole number, the same on every run.
float Hash01(std::uint32_t n) {
  n ^= n >> 16;
  n *= 0x7feb352dU;
  n ^= n >> 15;
  n *= 0x846ca68bU;
  n ^= n >> 16;
  return static_cast<float>(n & 0xffffffU) / static_cast<float>(0x1000000U);
}

constexpr int kParticles = 16;
constexpr float kParticleSize = 0.25f;   // world units
constexpr float kParticleSpread = 1.5f;  // world units at the end of the burst
constexpr glm::vec4 kParticleColor{0.9f, 0.9f, 0.85f, 1.0f};
constexpr float kGoldenAngle = 2.39996323f;

}  // namespace

void DrawListBuilder::Build(const World& world, glm::ivec2 target, DrawList& list) {
  everything_ = false;
  BuildWith(world, target, list);
}

void DrawListBuilder::BuildEverything(const World& world, glm::ivec2 target, DrawList& list) {
  everything_ = true;
  BuildWith(world, target, list);
}

void DrawListBuilder::BuildWith(const World& world, glm::ivec2 target, DrawList& list) {
  list.clear();
  list.targetSize = target;
  list_ = &list;
  target_ = target;
  screen_ = ScreenMapping::For(target);
  list.viewport = screen_.picture;
  camera_ = nullptr;
  world_.clear();
  order_.clear();
  canvases_.clear();
  for (const auto& root : world.roots()) Collect(*root, Pose{}, true);
  if (everything_) {
    for (const auto& original : world.templates()) Collect(*original, Pose{}, false);
  }
  list.background = camera_ ? camera_->backgroundColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  if (camera_) {
    SortWorld();
    EmitWorld();
    EmitEffects(world);
  }
  EmitCanvases();
  list_ = nullptr;
}

bool DrawListBuilder::Walks(const GameObject& object) const {
  return everything_ ? !object.destroyPending() : Shown(object);
}

bool DrawListBuilder::Walks(const Component& component) const {
  return everything_ ? !component.destroyPending() : Shown(component);
}

void DrawListBuilder::Collect(const GameObject& object, const Pose& parent, bool live) {
  if (!Walks(object)) return;
  live = live && Shown(object);
  const Transform& t = object.transform();
  Pose pose;
  pose.position = parent.position + parent.rotation * (parent.scale * t.localPosition());
  pose.rotation = parent.rotation * t.localRotation();
  pose.scale = parent.scale * t.localScale();
  CollectComponents(object, pose, live);
  for (const auto& child : object.children()) Collect(*child, pose, live);
}

void DrawListBuilder::CollectComponents(const GameObject& object, const Pose& pose, bool live) {
  for (const auto& c : object.components()) {
    if (!Walks(*c)) continue;
    WorldEntry entry{WorldEntry::Kind::Sprite, c.get(), pose};
    // Entries come in scene order, so their count so far is their place in it.
    SortKey key{0, pose.position.z, static_cast<std::uint32_t>(world_.size())};
    if (const auto* sprite = As<SpriteRenderer>(*c)) {
      if (!sprite->sprite) continue;
      key.sortingOrder = sprite->sortingOrder;
    } else if (const auto* particles = As<ParticleSystem>(*c)) {
      if (!particles->isPlaying()) continue;
      entry.kind = WorldEntry::Kind::Particles;
    } else if (const auto* mesh = As<MeshRenderer>(*c)) {
      if (!mesh->mesh) continue;
      entry.kind = WorldEntry::Kind::Mesh;
    } else if (const auto* canvas = As<Canvas>(*c)) {
      canvases_.push_back({canvas, static_cast<std::uint32_t>(canvases_.size()), pose});
      continue;
    } else if (const auto* camera = As<Camera>(*c)) {
      if (!camera_ && live && Shown(*camera)) {
        camera_ = camera;
        cameraPose_ = pose;
      }
      continue;
    } else {
      continue;
    }
    // A depth that is not a number has no place in the order.
    if (!std::isfinite(key.depth)) continue;
    world_.push_back(entry);
    order_.push_back(key);
  }
}

void DrawListBuilder::SortWorld() {
  // A perspective sort puts the farthest from the camera's position first; the others go by
  // depth along the view alone.
  if (camera_->sortMode == Camera::SortMode::Perspective) {
    for (SortKey& key : order_) {
      key.depth = glm::distance(world_[key.entry].pose.position, cameraPose_.position);
    }
  }
  // Every entry has its own place in the scene, so the order is total and std::sort is stable
  // enough; std::stable_sort would allocate.
  std::sort(order_.begin(), order_.end(), [](const SortKey& a, const SortKey& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.entry < b.entry;
  });
}

void DrawListBuilder::EmitWorld() {
  const float height = 2.0f * camera_->orthographicSize;
  const glm::vec4 picture = screen_.picture;
  if (!(height > 0.0f) || !(picture.w > 0.0f)) return;
  view_.center = glm::vec2(cameraPose_.position);
  view_.half = glm::vec2(picture.x, picture.y) + glm::vec2(picture.z, picture.w) * 0.5f;
  view_.pixelsPerUnit = picture.w / height;
  // Nothing nearer than the near plane is seen.
  const float nearest = cameraPose_.position.z + camera_->nearClipPlane;
  for (const SortKey& key : order_) {
    const WorldEntry& entry = world_[key.entry];
    if (entry.pose.position.z < nearest) continue;
    switch (entry.kind) {
      case WorldEntry::Kind::Sprite:
        EmitSprite(static_cast<const SpriteRenderer&>(*entry.component), entry.pose);
        break;
      case WorldEntry::Kind::Particles:
        EmitParticles(static_cast<const ParticleSystem&>(*entry.component), entry.pose);
        break;
      case WorldEntry::Kind::Mesh:
        EmitMesh(static_cast<const MeshRenderer&>(*entry.component), entry.pose);
        break;
    }
  }
}

DrawListBuilder::Frame2D DrawListBuilder::FrameOf(const Pose& pose, bool flipX, bool flipY) const {
  const glm::vec3 x = pose.rotation * glm::vec3(pose.scale.x * (flipX ? -1.0f : 1.0f), 0, 0);
  const glm::vec3 y = pose.rotation * glm::vec3(0, pose.scale.y * (flipY ? -1.0f : 1.0f), 0);
  const float k = view_.pixelsPerUnit;
  return Frame2D{view_.ToTarget(glm::vec2(pose.position)), glm::vec2(x.x, -x.y) * k,
                 glm::vec2(y.x, -y.y) * k};
}

void DrawListBuilder::EmitSprite(const SpriteRenderer& renderer, const Pose& pose) {
  const Frame2D frame = FrameOf(pose, renderer.flipX, renderer.flipY);
  if (renderer.drawMode == SpriteDrawMode::Sliced) {
    EmitSliced(renderer, frame);
    return;
  }
  const Sprite& sprite = *renderer.sprite.get();
  const glm::vec2 size = renderer.DrawnSize();
  const glm::vec2 from = -sprite.pivot * size;
  EmitPiece(&sprite, frame, {from, from + size}, {0, 0, 1, 1}, renderer.color, glm::vec2(0.0f));
}

void DrawListBuilder::EmitSliced(const SpriteRenderer& renderer, const Frame2D& frame) {
  const Sprite& sprite = *renderer.sprite.get();
  const glm::vec2 size = renderer.size;
  const glm::vec2 pixels(sprite.size);
  if (!(sprite.pixelsPerUnit > 0.0f) || pixels.x <= 0.0f || pixels.y <= 0.0f) return;
  // Borders in world units; when the drawn size is smaller than both borders they shrink alike.
  glm::vec4 border = sprite.border / sprite.pixelsPerUnit;
  const glm::vec2 across{border.x + border.z, border.y + border.w};
  for (int axis = 0; axis < 2; ++axis) {
    const float fit = std::abs(size[axis]);
    if (across[axis] > fit && across[axis] > 0.0f) {
      border[axis] *= fit / across[axis];
      border[axis + 2] *= fit / across[axis];
    }
  }
  const glm::vec2 from = -sprite.pivot * size;
  // Columns left to right and rows bottom to top, in world units and in the picture's 0..1.
  const std::array<float, 4> xs{from.x, from.x + border.x, from.x + size.x - border.z,
                                from.x + size.x};
  const std::array<float, 4> ys{from.y, from.y + border.y, from.y + size.y - border.w,
                                from.y + size.y};
  const glm::vec4 edge = sprite.border / glm::vec4(pixels, pixels);
  // Along an axis without borders the whole picture stretches, as a plain sprite's does.
  const glm::vec2 cornerDensity =
      glm::vec2(glm::length(frame.axisX), glm::length(frame.axisY)) / sprite.pixelsPerUnit;
  const glm::vec2 density{sprite.border.x + sprite.border.z > 0.0f ? cornerDensity.x : 0.0f,
                          sprite.border.y + sprite.border.w > 0.0f ? cornerDensity.y : 0.0f};
  const std::array<float, 4> us{0.0f, edge.x, 1.0f - edge.z, 1.0f};
  const std::array<float, 4> vs{1.0f, 1.0f - edge.y, edge.w, 0.0f};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const glm::vec4 local{xs[col], ys[row], xs[col + 1], ys[row + 1]};
      const glm::vec4 source{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
      EmitPiece(&sprite, frame, local, source, renderer.color, density);
    }
  }
}

// One quad showing `source` of the picture over the object-local rectangle `local` (x0, y0, x1,
// y1 in world units, y up). It turns about the object's origin, which is the quad's pivot.
void DrawListBuilder::EmitPiece(const Sprite* sprite, const Frame2D& frame, glm::vec4 local,
                                glm::vec4 source, glm::vec4 color, glm::vec2 density) {
  const glm::vec2 across = frame.axisX * (local.z - local.x);  // the picture's left to right
  const glm::vec2 down = frame.axisY * (local.y - local.w);    // the picture's top to bottom
  const float w = glm::length(across);
  const float h = glm::length(down);
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  // A left-handed pair on the screen is a mirror image: drawn flipped, turned the other way.
  const bool mirrored = across.x * down.y - across.y * down.x < 0.0f;
  const glm::vec2 right = (mirrored ? -across : across) / w;
  // The origin within the piece, 0..1 from its top left.
  const glm::vec2 origin{-local.x / (local.z - local.x), local.w / (local.w - local.y)};
  DrawList::Quad quad;
  quad.sprite = sprite;
  quad.source = source;
  quad.pivot = {(mirrored ? 1.0f - origin.x : origin.x) * w, origin.y * h};
  quad.dest = Box(frame.origin - quad.pivot, {w, h});
  quad.angle = glm::degrees(std::atan2(right.y, right.x));
  quad.flipX = mirrored;
  quad.color = color;
  quad.density = density;
  list_->items.push_back(
      {DrawList::Item::Kind::Quad, static_cast<std::uint32_t>(list_->quads.size())});
  list_->quads.push_back(quad);
}

void DrawListBuilder::EmitParticles(const ParticleSystem& system, const Pose& pose) {
  const double duration = std::max(1e-3, static_cast<double>(system.duration));
  double t = system.playTime();
  if (system.loop) t = std::fmod(t, duration);
  const float progress = std::clamp(static_cast<float>(t / duration), 0.0f, 1.0f);
  // Fast at first, slowing as it spreads, fading out by the end.
  const float spread = kParticleSpread * (1.0f - (1.0f - progress) * (1.0f - progress));
  glm::vec4 color = kParticleColor;
  color.a *= 1.0f - progress;
  const float half = 0.5f * kParticleSize * std::abs(pose.scale.y) * view_.pixelsPerUnit;
  BeginTriangles(nullptr);
  for (int i = 0; i < kParticles; ++i) {
    const float angle = static_cast<float>(i) * kGoldenAngle;
    const float reach = spread * (0.4f + 0.6f * Hash01(static_cast<std::uint32_t>(i)));
    const glm::vec3 offset{std::cos(angle) * reach, std::sin(angle) * reach, 0.0f};
    const glm::vec3 at = pose.position + pose.rotation * (pose.scale * offset);
    const glm::vec2 c = view_.ToTarget(glm::vec2(at));
    const auto first = static_cast<std::uint32_t>(list_->vertices.size());
    AddVertex(c + glm::vec2(-half, -half), color, {0, 0});
    AddVertex(c + glm::vec2(half, -half), color, {1, 0});
    AddVertex(c + glm::vec2(half, half), color, {1, 1});
    AddVertex(c + glm::vec2(-half, half), color, {0, 1});
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first, first + 2, first + 3);
  }
}

void DrawListBuilder::EmitMesh(const MeshRenderer& renderer, const Pose& pose) {
  const Mesh& mesh = *renderer.mesh;
  const glm::vec4 color = renderer.material ? renderer.material->color : glm::vec4(1.0f);
  const auto& points = mesh.vertices();
  const auto& uv = mesh.uv();
  const bool hasUv = uv.size() == points.size();
  BeginTriangles(nullptr);
  const auto first = static_cast<std::uint32_t>(list_->vertices.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::vec3 at = pose.position + pose.rotation * (pose.scale * points[i]);
    // Mesh coordinates run bottom to top; the picture's run top to bottom.
    const glm::vec2 texel = hasUv ? glm::vec2(uv[i].x, 1.0f - uv[i].y) : glm::vec2(0.0f);
    AddVertex(view_.ToTarget(glm::vec2(at)), color, texel);
  }
  const auto& triangles = mesh.triangles();
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    AddTriangle(first + static_cast<std::uint32_t>(triangles[i]),
                first + static_cast<std::uint32_t>(triangles[i + 1]),
                first + static_cast<std::uint32_t>(triangles[i + 2]));
  }
}

void DrawListBuilder::BeginTriangles(const Sprite* sprite) {
  list_->items.push_back(
      {DrawList::Item::Kind::Triangles, static_cast<std::uint32_t>(list_->triangles.size())});
  list_->triangles.push_back(
      DrawList::Triangles{sprite, static_cast<std::uint32_t>(list_->indices.size()), 0});
}

void DrawListBuilder::AddVertex(glm::vec2 position, glm::vec4 color, glm::vec2 uv) {
  list_->vertices.push_back({position, color, uv});
}

void DrawListBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  list_->indices.push_back(a);
  list_->indices.push_back(b);
  list_->indices.push_back(c);
  list_->triangles.back().count += 3;
}

void DrawListBuilder::EmitEffects(const World& world) {
  const PostProcessing* post = camera_->GetComponent<PostProcessing>();
  DrawList::Effects& fx = list_->effects;
  fx.time = world.clock().unscaledTime();
  if (!post || !Shown(*post)) return;
  if (post->colorGradingEnabled) {
    fx.saturation = post->saturation;
    fx.temperature = post->temperature;
    fx.tint = post->tint;
  }
  if (post->vignetteEnabled) fx.vignette = post->vignetteIntensity;
  if (post->grainEnabled) fx.grain = post->grainIntensity;
  if (post->bloomEnabled) fx.bloom = post->bloomIntensity;
}

void DrawListBuilder::EmitCanvases() {
  std::sort(canvases_.begin(), canvases_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) {
      return a.canvas->sortingOrder < b.canvas->sortingOrder;
    }
    return a.sceneOrder < b.sceneOrder;
  });
  for (const CanvasEntry& entry : canvases_) {
    CanvasMap map;
    if (!CanvasMapOf(entry, map)) continue;
    const UiFrame root = entry.canvas->RootFrame(screen_.aspect());
    EmitElements(entry.canvas->gameObject(), map, root, true);
  }
}

bool DrawListBuilder::CanvasMapOf(const CanvasEntry& entry, CanvasMap& map) const {
  const Canvas& canvas = *entry.canvas;
  if (canvas.renderMode == Canvas::RenderMode::WorldSpace) {
    if (!camera_ || !(view_.pixelsPerUnit > 0.0f)) return false;
    // Canvas units are the object's own: its position is their origin, its scale their size.
    map.scale = glm::vec2(entry.pose.scale) * view_.pixelsPerUnit;
    map.origin = view_.ToTarget(glm::vec2(entry.pose.position));
    return true;
  }
  if (!(canvas.pixelSize.y > 0.0f) || !(screen_.picture.w > 0.0f)) return false;
  // The canvas is as high as the picture; its bottom left is the picture's.
  map.scale = glm::vec2(screen_.picture.w / canvas.pixelSize.y);
  map.origin = {screen_.picture.x, screen_.picture.y + screen_.picture.w};
  return true;
}

// Depth first, so later elements lie over earlier ones; a canvas further down draws its own.
void DrawListBuilder::EmitElements(const GameObject& object, const CanvasMap& map,
                                   const UiFrame& frame, bool isRoot) {
  if (!Walks(object)) return;
  if (!isRoot && object.GetComponent<Canvas>()) return;
  if (object.GetComponent<RectTransform>()) {
    const UiRect r = frame.OnCanvas();
    const glm::vec2 a{map.origin.x + r.min.x * map.scale.x, map.origin.y - r.max.y * map.scale.y};
    const glm::vec2 b{map.origin.x + r.max.x * map.scale.x, map.origin.y - r.min.y * map.scale.y};
    const glm::vec2 topLeft = glm::min(a, b);
    const glm::vec4 box = Box(topLeft, glm::max(a, b) - topLeft);
    const Image* image = object.GetComponent<Image>();
    if (image && Walks(*image)) EmitImage(*image, box);
    const Text* text = object.GetComponent<Text>();
    if (text && Walks(*text)) {
      const float scale = std::abs(frame.scale.y * map.scale.y);
      EmitText(*text, box, static_cast<float>(text->fontSize) * scale);
    }
  }
  for (const auto& child : object.children()) {
    EmitElements(*child, map, frame.Child(*child), false);
  }
}

void DrawListBuilder::EmitImage(const Image& image, glm::vec4 box) {
  // An image filled to nothing yet may fill up later.
  const float amount = everything_ ? 1.0f : std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (!(amount > 0.0f)) return;
  glm::vec4 source{0.0f, 0.0f, 1.0f, 1.0f};
  if (amount < 1.0f) {
    switch (image.fillMethod) {
      case Image::FillMethod::Horizontal: {
        const float cut = 1.0f - amount;
        if (image.fillOrigin == 1) {
          source.x += cut;
          box.x += box.z * cut;
        }
        source.z *= amount;
        box.z *= amount;
        break;
      }
      case Image::FillMethod::Vertical: {
        const float cut = 1.0f - amount;
        if (image.fillOrigin != 1) {
          source.y += cut;
          box.y += box.w * cut;
        }
        source.w *= amount;
        box.w *= amount;
        break;
      }
      case Image::FillMethod::Radial360:
        EmitRadial(image, box, amount);
        return;
    }
  }
  EmitRectangle(image.sprite.get(), box, source, image.color);
}

// A fan about the box's centre from the origin's edge through `amount` of a full turn. Angles
// are taken on the box squashed to a square, so a quarter of a turn covers a quarter of it.
void DrawListBuilder::EmitRadial(const Image& image, glm::vec4 box, float amount) {
  constexpr float kQuarter = glm::half_pi<float>();
  constexpr std::array<float, 4> kStarts{-kQuarter, 0.0f, kQuarter, 2.0f * kQuarter};
  const int origin = image.fillOrigin >= 0 && image.fillOrigin < 4 ? image.fillOrigin : 0;
  const float start = kStarts[static_cast<std::size_t>(origin)];
  const float turn = (image.fillClockwise ? -1.0f : 1.0f) * amount * glm::two_pi<float>();
  // A point of the square [-1, 1]^2 (y up) on the box and in the picture.
  const auto add = [&](glm::vec2 p) {
    const glm::vec2 uv{(p.x + 1.0f) * 0.5f, (1.0f - p.y) * 0.5f};
    AddVertex({box.x + uv.x * box.z, box.y + uv.y * box.w}, image.color, uv);
  };
  const auto edge = [](float angle) {
    const glm::vec2 d{std::cos(angle), std::sin(angle)};
    return d / std::max(std::abs(d.x), std::abs(d.y));
  };
  BeginTriangles(image.sprite.get());
  const auto center = static_cast<std::uint32_t>(list_->vertices.size());
  add({0.0f, 0.0f});
  add(edge(start));
  // The corners passed on the way, at odd multiples of an eighth of a turn.
  const float step = turn < 0.0f ? -kQuarter : kQuarter;
  float corner = (std::floor((start - kQuarter * 0.5f) / kQuarter) + 0.5f) * kQuarter;
  if (turn > 0.0f) corner += kQuarter;
  for (; std::abs(corner - start) < std::abs(turn); corner += step) {
    add(edge(corner));
    const auto last = static_cast<std::uint32_t>(list_->vertices.size()) - 1;
    AddTriangle(center, last - 1, last);
  }
  add(edge(start + turn));
  const auto last = static_cast<std::uint32_t>(list_->vertices.size()) - 1;
  AddTriangle(center, last - 1, last);
}

// A box showing `source` of a sprite as a quad, or a plain colour as two triangles.
void DrawListBuilder::EmitRectangle(const Sprite* sprite, glm::vec4 box, glm::vec4 source,
                                    glm::vec4 color) {
  if (sprite) {
    DrawList::Quad quad;
    quad.sprite = sprite;
    quad.source = source;
    quad.dest = box;
    quad.color = color;
    list_->items.push_back(
        {DrawList::Item::Kind::Quad, static_cast<std::uint32_t>(list_->quads.size())});
    list_->quads.push_back(quad);
    return;
  }
  BeginTriangles(nullptr);
  const auto first = static_cast<std::uint32_t>(list_->vertices.size());
  AddVertex({box.x, box.y}, color, {source.x, source.y});
  AddVertex({box.x + box.z, box.y}, color, {source.x + source.z, source.y});
  AddVertex({box.x + box.z, box.y + box.w}, color, {source.x + source.z, source.y + source.w});
  AddVertex({box.x, box.y + box.w}, color, {source.x, source.y + source.w});
  AddTriangle(first, first + 1, first + 2);
  AddTriangle(first, first + 2, first + 3);
}

void DrawListBuilder::EmitText(const Text& text, glm::vec4 box, float pixelSize) {
  DrawList& list = *list_;
  const std::uint32_t index = list.textCount++;
  // Assigning into a kept string reuses its capacity.
  if (index < list.strings.size()) {
    list.strings[index] = text.text;
  } else {
    list.strings.push_back(text.text);
  }
  DrawList::Text item;
  item.text = index;
  item.box = box;
  item.pixelSize = pixelSize;
  item.color = text.color;
  item.align = text.alignment == Text::Alignment::Left    ? DrawList::Align::Left
               : text.alignment == Text::Alignment::Right ? DrawList::Align::Right
                                                          : DrawList::Align::Center;
  item.wrap = text.wrap;
  item.outlineColor = text.outlineColor;
  item.outlinePixels =
      text.fontSize > 0 ? text.outlineWidth * pixelSize / static_cast<float>(text.fontSize) : 0.0f;
  list.items.push_back({DrawList::Item::Kind::Text, static_cast<std::uint32_t>(list.texts.size())});
  list.texts.push_back(item);
}

}  // namespace engine
