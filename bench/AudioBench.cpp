#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/Allocations.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/World.h"

namespace {

// One frame's worth of sound at 60 frames a second, with many positional voices playing.
void BM_MixFrame(benchmark::State& state) {
  engine::RegisterAudioTypes();
  engine::World world;
  world.CreateObject("ear")->AddComponent<engine::AudioListener>();
  auto clip = engine::AudioClip::Tone("tone", 2.0f, 440.0f, 22050);
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject* object = world.CreateObject("source");
    object->transform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
    auto* source = object->AddComponent<engine::AudioSource>();
    source->clip = {"tone", clip};
    source->loop = true;
    source->spatialBlend = 1.0f;
    source->outputAudioMixerGroup = "SFX";
    source->Play();
  }
  std::vector<float> out(735);
  auto& audio = world.Service<engine::Audio>();
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    audio.Mix(out.data(), out.size(), 44100);
    benchmark::DoNotOptimize(out.data());
  }
  allocs.Report(state);
  // The voices were heard: a silent mix would have done no work worth timing.
  if (std::none_of(out.begin(), out.end(), [](float s) { return std::abs(s) > 1e-6f; })) {
    state.SkipWithError("the mix is silent");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * static_cast<long>(out.size()));
}
BENCHMARK(BM_MixFrame)->Arg(1)->Arg(16)->Arg(64);

}  // namespace
