/*
 * Plays the mixed sound by pushing it into SDL's queue, without a callback. Open starts the audio
 * subsystem and the device and tells the audio which rate to mix at. Pump then hands over one
 * block per call, trimmed or padded as the queue plan says, and Close undoes Open. A zero device_
 * marks the closed state.
 */
#include "engine/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <fmt/format.h>

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioQueuePlan.h"
#include "engine/io/Log.h"

namespace engine {

namespace {

constexpr int kWantedRate = 48000;
// The device's own buffer, heard after the queue: small, to keep the delay short.
constexpr Uint16 kDeviceFrames = 256;
constexpr std::size_t kFrameBytes = 2 * sizeof(float);

void QueueSilence(SDL_AudioDeviceID device, std::size_t frames) {
  const std::vector<float> silence(2 * frames, 0.0f);
  SDL_QueueAudio(device, silence.data(), static_cast<Uint32>(frames * kFrameBytes));
}

}  // namespace

SdlAudioDevice::~SdlAudioDevice() {
  Close();
}

bool SdlAudioDevice::Open(Audio& audio, Log& log) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.Write(fmt::format("Sound: no sound driver ({}); the game runs silent", SDL_GetError()));
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceFrames;
  SDL_AudioSpec got{};
  // Only the rate may differ from the request; SDL converts the rest, so Pump can count on stereo
  // floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    log.Write(fmt::format("Sound: the sound device does not open ({}); the game runs silent",
                          SDL_GetError()));
    // Close returns early without a device, so the subsystem has to be released here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sampleRate_ = got.freq;
  audio.OpenStream(sampleRate_);
  // SDL opens a device paused.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::Pump(Audio& audio) {
  AudioStream& stream = audio.stream();
  // A block mixed for another rate would play at the wrong pitch.
  if (device_ == 0 || stream.sampleRate() != sampleRate_) return;
  const auto block = stream.block();
  const std::size_t queued = SDL_GetQueuedAudioSize(device_) / kFrameBytes;
  const AudioQueuePlan plan = AudioQueuePlan::For(queued, block.size() / 2, sampleRate_);
  if (plan.clear) SDL_ClearQueuedAudio(device_);
  if (plan.silence > 0) QueueSilence(device_, plan.silence);
  // The plan counts frames of two floats each, so a skip of 10 drops 20 floats.
  const auto kept = block.subspan(2 * plan.skip);
  SDL_QueueAudio(device_, kept.data(), static_cast<Uint32>(kept.size() * sizeof(float)));
  // This comes last because `kept` is only a view into the block.
  stream.ClearBlock();
}

void SdlAudioDevice::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  sampleRate_ = 0;
}

}  // namespace engine
