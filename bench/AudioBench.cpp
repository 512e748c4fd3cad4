#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "bench/Allocations.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/World.h"

namespace {

// A world with many positional voices looping around a listener.
void AddVoices(engine::World& world, long count) {
  world.CreateObject("ear")->AddComponent<engine::AudioListener>();
  auto clip = engine::AudioClip::Tone("tone", 2.0f, 440.0f, 22050);
  for (long i = 0; i < count; ++i) {
    engine::GameObject* object = world.CreateObject("source");
    object->transform().localPosition = {static_cast<float>(i), 0.0f, 0.0f};
    auto* source = object->AddComponent<engine::AudioSource>();
    source->clip = {"tone", clip};
    source->loop = true;
    source->spatialBlend = 1.0f;
    source->outputAudioMixerGroup = "SFX";
    source->Play();
  }
}

bool Silent(std::span<const float> samples) {
  return std::none_of(samples.begin(), samples.end(), [](float s) { return std::abs(s) > 1e-6f; });
}

// One frame's worth of sound at 60 frames a second, with many positional voices playing.
void BM_MixFrame(benchmark::State& state) {
  engine::RegisterAudioTypes();
  engine::World world;
  AddVoices(world, state.range(0));
  std::vector<float> out(735);
  auto& audio = world.Service<engine::Audio>();
  audio.Mix(out.data(), out.size(), 44100);  // the tone is made on first use
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    audio.Mix(out.data(), out.size(), 44100);
    benchmark::DoNotOptimize(out.data());
  }
  allocs.Report(state);
  // The voices were heard: a silent mix would have done no work worth timing.
  if (Silent(out)) state.SkipWithError("the mix is silent");
  state.SetItemsProcessed(state.iterations() * state.range(0) * static_cast<long>(out.size()));
}
BENCHMARK(BM_MixFrame)->Arg(1)->Arg(16)->Arg(64);

// What the sound device gets each frame: the frame's stereo block at 48 kHz, panned, mixed by
// the frame itself and taken by the device.
void BM_StreamFrame(benchmark::State& state) {
  engine::RegisterAudioTypes();
  engine::World world;
  AddVoices(world, state.range(0));
  auto& audio = world.Service<engine::Audio>();
  audio.OpenStream(48000);
  world.Frame(1.0f / 60);  // the block's storage is made once
  audio.stream().ClearBlock();
  long frames = 0;
  bool heard = false;
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    world.Frame(1.0f / 60);
    const auto block = audio.stream().block();
    frames += static_cast<long>(block.size() / 2);
    heard = heard || !Silent(block);
    audio.stream().ClearBlock();
  }
  allocs.Report(state);
  if (!heard) state.SkipWithError("the stream is silent");
  state.SetItemsProcessed(frames * state.range(0));
}
BENCHMARK(BM_StreamFrame)->Arg(1)->Arg(16)->Arg(64);

}  // namespace
