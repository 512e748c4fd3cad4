/*
 * Draws one layout of sprites in two ways, through the engine's renderer and straight through SDL,
 * so the gap between the two times shows what the renderer costs. Both draw into a software target
 * of the same size, count their quads and sample the finished frame, because a run that drew
 * nothing would otherwise look fast. The renderer must also leave its log empty and, once its
 * first frame is done, allocate nothing.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/Allocations.h"
#include "engine/io/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/sdl/SdlDirectQuads.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSoftwareTarget.h"

namespace {

constexpr glm::ivec2 kTarget{1280, 720};

// A spread of 64-pixel sprites over a 1280x720 frame: every other one flipped, a third turned,
// tinted in four ways, some half transparent. The same layout for both benchmarks.
std::vector<engine::DrawList::Quad> Layout(const engine::Sprite* sprite, int count) {
  const glm::vec4 tints[4] = {{1.0f, 1.0f, 1.0f, 1.0f},
                              {1.0f, 0.6f, 0.6f, 1.0f},
                              {0.7f, 0.9f, 1.0f, 0.5f},
                              {0.8f, 1.0f, 0.7f, 1.0f}};
  std::vector<engine::DrawList::Quad> quads(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::DrawList::Quad& q = quads[static_cast<std::size_t>(i)];
    // The quad holds only a pointer, so the caller's sprite must outlive the list.
    q.sprite = sprite;
    // Taking 64 off the range keeps an unturned sprite inside the frame: the largest x is 1215,
    // and 1215 + 64 = 1279. Sprite 20 lands at x = 1940 % 1216 = 724 and y = 1220 % 656 = 564.
    q.dest = {static_cast<float>((i * 97) % (kTarget.x - 64)),
              static_cast<float>((i * 61) % (kTarget.y - 64)), 64.0f, 64.0f};
    q.pivot = {32.0f, 32.0f};
    q.flipX = i % 2 == 1;
    q.flipY = i % 5 == 0;
    q.angle = i % 3 == 0 ? static_cast<float>((i * 37) % 360) : 0.0f;
    // Only the third tint has an alpha below 1, so one sprite in four is blended at half strength.
    q.color = tints[i % 4];
  }
  return quads;
}

// The benchmark's picture stands in for a character sprite: a round PNG with transparency.
engine::Sprite BallSprite() {
  engine::Sprite sprite;
  sprite.name = "ball";
  // Relative to the fixtures directory that the renderer is given; the direct benchmark spells out
  // the same file in full.
  sprite.file = "sprites/ball.png";
  sprite.size = {64, 64};
  return sprite;
}

// Something of the sprites must be on the frame, not only the black it was cleared to.
bool SomethingDrawn(const engine::SdlSoftwareTarget& target) {
  // Sampling every 7 pixels is enough, since a 64-pixel sprite spans about nine samples each way.
  for (int y = 0; y < kTarget.y; y += 7) {
    for (int x = 0; x < kTarget.x; x += 7) {
      const glm::u8vec4 p = target.Pixel(x, y);
      if (p.r > 100 && p.g > 60) return true;
    }
  }
  return false;
}

void BM_DrawSprites(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  engine::SdlSoftwareTarget target(kTarget);
  engine::Log log;
  engine::SdlRenderer renderer(target.renderer(), log, GUTRUN_FIXTURES_DIR);
  const engine::Sprite sprite = BallSprite();
  engine::DrawList list;
  list.targetSize = kTarget;
  list.quads = Layout(&sprite, count);
  for (int i = 0; i < count; ++i) {
    // An item refers to its quad by index, and the items follow the order of the layout.
    list.items.push_back({engine::DrawList::Item::Kind::Quad, static_cast<std::uint32_t>(i)});
  }
  // The renderer first meets the sprite here, so the work of a first frame stays out of the
  // timing. The quad count is read after it for the same reason.
  renderer.Draw(list);
  const std::size_t before = renderer.quadsDrawn();
  const bench::AllocationCounter allocs;
  for (auto _ : state) renderer.Draw(list);
  allocs.Report(state);
  const auto expected = static_cast<std::size_t>(state.iterations()) * count;
  if (renderer.quadsDrawn() - before != expected) {
    state.SkipWithError("not every sprite was drawn");
  } else if (!log.recent().empty()) {
    state.SkipWithError(log.recent().front().c_str());
  } else if (!SomethingDrawn(target)) {
    state.SkipWithError("the frame is empty");
  } else if (state.counters["allocs"] > 0.0) {
    state.SkipWithError("a steady frame allocated");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawSprites)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RawSdlSprites(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  engine::SdlSoftwareTarget target(kTarget);
  engine::SdlDirectQuads direct(target.renderer(), GUTRUN_FIXTURES_DIR "/sprites/ball.png");
  // Checked before the loop, so a missing picture ends the run without timing anything.
  if (!direct.loaded()) {
    state.SkipWithError("the sprite's picture did not load");
    return;
  }
  const engine::Sprite sprite = BallSprite();
  const std::vector<engine::DrawList::Quad> quads = Layout(&sprite, count);
  std::size_t drawn = 0;
  const bench::AllocationCounter allocs;
  for (auto _ : state) drawn += direct.Draw(quads);
  allocs.Report(state);
  if (drawn != static_cast<std::size_t>(state.iterations()) * count) {
    state.SkipWithError("not every sprite was drawn");
  } else if (!SomethingDrawn(target)) {
    state.SkipWithError("the frame is empty");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RawSdlSprites)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
