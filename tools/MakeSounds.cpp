// Makes the synthesised sound files of content/sounds: footsteps, pigeons and voice babble.
//
//   gutrun-make-sounds DIR          writes the files into DIR
//   gutrun-make-sounds --check DIR  exits 1, naming the file, when one in DIR differs
//
// Every file comes from fixed numbers and a seeded noise source, so every run makes the same
// bytes; the check keeps the shipped files and this program together.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

// A small xorshift generator: the same noise on every machine.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

Samples Silence(double seconds) {
  return Samples(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0);
}

double Time(std::size_t i) {
  return static_cast<double>(i) / kRate;
}

// A quick rise and an exponential fall, so a sound starts without a click and dies away.
double Envelope(double t, double attack, double decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// A footstep: a dull thump (a falling low tone) under a short scuff of filtered noise.
struct Step {
  double seconds;
  double thumpHz;
  double scuffCutoff;  // one-pole low-pass, Hz
  std::uint32_t seed;
};

Samples MakeStep(const Step& step) {
  Samples out = Silence(step.seconds);
  Noise noise(step.seed);
  const double a = 1.0 - std::exp(-kTwoPi * step.scuffCutoff / kRate);
  double low = 0.0;
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    phase += kTwoPi * step.thumpHz * (1.0 - 0.4 * t / step.seconds) / kRate;
    low += a * (noise.Next() - low);
    // The last 10 ms fade to silence, so the end does not click either.
    const double tail = std::min(1.0, (step.seconds - t) / 0.01);
    out[i] = tail * (0.7 * std::sin(phase) * Envelope(t, 0.003, 0.022) +
                     1.6 * low * Envelope(t, 0.002, 0.012));
  }
  return out;
}

// A pigeon taking off: wing claps of noise, then a short rising and falling coo.
struct Pigeon {
  double cooHz;
  int flaps;
  std::uint32_t seed;
};

Samples MakePigeon(const Pigeon& bird) {
  constexpr double kFlapGap = 0.075;
  constexpr double kCooStart = 0.05;
  constexpr double kCooLength = 0.32;
  Samples out = Silence(kCooStart + kCooLength + 0.03);
  Noise noise(bird.seed);
  const double a = 1.0 - std::exp(-kTwoPi * 2500.0 / kRate);
  double band = 0.0;
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    band += a * (noise.Next() - band);
    const int flap = static_cast<int>(t / kFlapGap);
    const double flapT = t - flap * kFlapGap;
    if (flap < bird.flaps) out[i] += 0.8 * band * Envelope(flapT, 0.004, 0.014);
    const double c = t - kCooStart;
    if (c < 0.0 || c > kCooLength) continue;
    const double u = c / kCooLength;
    // Up by a third and back down, with a quick warble.
    const double hz = bird.cooHz * (1.0 + 0.33 * std::sin(std::numbers::pi * u)) *
                      (1.0 + 0.04 * std::sin(kTwoPi * 28.0 * c));
    phase += kTwoPi * hz / kRate;
    const double shape = std::sin(std::numbers::pi * u);
    out[i] += 0.5 * (std::sin(phase) + 0.3 * std::sin(2.0 * phase)) * shape * shape;
  }
  return out;
}

// Babble that stands in for a spoken line: syllables of a buzzy voiced tone whose pitch wobbles
// around the speaker's own, with a breath of noise at each start. Each character has its own
// pitch and pace, so two speakers are never confused.
struct Voice {
  double seconds;
  double pitchHz;
  double syllable;  // seconds per syllable
  std::uint32_t seed;
};

Samples MakeVoice(const Voice& voice) {
  Samples out = Silence(voice.seconds);
  Noise noise(voice.seed);
  double phase = 0.0;
  double start = 0.0;
  while (start < voice.seconds - 0.1) {
    const double length = voice.syllable * (0.7 + 0.3 * (noise.Next() + 1.0));
    const double pitch = voice.pitchHz * (1.0 + 0.12 * noise.Next());
    const double glide = 0.15 * noise.Next();
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto last = std::min(out.size(), static_cast<std::size_t>((start + length) * kRate));
    for (std::size_t i = first; i < last; ++i) {
      const double u = (Time(i) - start) / length;
      phase += kTwoPi * pitch * (1.0 + glide * u) / kRate;
      // A few harmonics with a rounded shape read as a vowel; the noise as a consonant.
      const double tone = std::sin(phase) + 0.5 * std::sin(2.0 * phase) +
                          0.3 * std::sin(3.0 * phase) + 0.15 * std::sin(5.0 * phase);
      const double shape = std::sin(std::numbers::pi * u);
      const double breath = u < 0.12 ? 0.4 * noise.Next() * (1.0 - u / 0.12) : 0.0;
      out[i] = tone * shape * shape + breath;
    }
    // A short pause between words now and then.
    start += length + (noise.Next() > 0.5 ? 0.06 : 0.015);
  }
  return out;
}

// Scales the sound so that its loudest sample sits at the given level below full scale.
Samples Normalised(Samples samples, double peakDb) {
  double peak = 0.0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  const double gain = peak > 0.0 ? std::pow(10.0, peakDb / 20.0) / peak : 0.0;
  for (double& s : samples) s *= gain;
  return samples;
}

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& bytes, const char* text) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(text[i]));
}

// 16-bit mono PCM in a plain RIFF WAVE file.
std::vector<std::uint8_t> Wav(const Samples& samples) {
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> bytes;
  PutText(bytes, "RIFF");
  PutLittleEndian(bytes, 36 + dataSize, 4);
  PutText(bytes, "WAVE");
  PutText(bytes, "fmt ");
  PutLittleEndian(bytes, 16, 4);
  PutLittleEndian(bytes, 1, 2);  // PCM
  PutLittleEndian(bytes, 1, 2);  // mono
  PutLittleEndian(bytes, kRate, 4);
  PutLittleEndian(bytes, kRate * 2, 4);
  PutLittleEndian(bytes, 2, 2);
  PutLittleEndian(bytes, 16, 2);
  PutText(bytes, "data");
  PutLittleEndian(bytes, dataSize, 4);
  for (double s : samples) {
    const auto value = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
    PutLittleEndian(bytes, static_cast<std::uint16_t>(value), 2);
  }
  return bytes;
}

struct SoundFile {
  const char* name;
  std::function<Samples()> make;
};

// Footsteps sit below the other effects, so a walk does not tire the ear; voices sit between.
std::vector<SoundFile> Sounds() {
  constexpr double kStepPeakDb = -9.0;
  constexpr double kBirdPeakDb = -4.0;
  constexpr double kVoicePeakDb = -6.0;
  return {
      {"step_1.wav",
       [] {
         return Normalised(MakeStep({0.11, 95.0, 700.0, 11}), kStepPeakDb);
       }},
      {"step_2.wav",
       [] {
         return Normalised(MakeStep({0.10, 82.0, 900.0, 23}), kStepPeakDb);
       }},
      {"step_3.wav",
       [] {
         return Normalised(MakeStep({0.12, 105.0, 600.0, 37}), kStepPeakDb);
       }},
      {"pigeon_1.wav",
       [] {
         return Normalised(MakePigeon({430.0, 4, 5}), kBirdPeakDb);
       }},
      {"pigeon_2.wav",
       [] {
         return Normalised(MakePigeon({510.0, 3, 9}), kBirdPeakDb);
       }},
      {"voice_player_1.wav",
       [] {
         return Normalised(MakeVoice({1.3, 185.0, 0.11, 41}), kVoicePeakDb);
       }},
      {"voice_granny_1.wav",
       [] {
         return Normalised(MakeVoice({1.4, 290.0, 0.16, 53}), kVoicePeakDb);
       }},
      {"voice_player_2.wav",
       [] {
         return Normalised(MakeVoice({1.1, 195.0, 0.10, 67}), kVoicePeakDb);
       }},
  };
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Write(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  for (const SoundFile& sound : Sounds()) {
    const std::vector<std::uint8_t> bytes = Wav(sound.make());
    std::ofstream out(dir / sound.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (dir / sound.name).c_str());
      return 1;
    }
  }
  return 0;
}

int Check(const std::filesystem::path& dir) {
  int differing = 0;
  for (const SoundFile& sound : Sounds()) {
    const std::filesystem::path file = dir / sound.name;
    if (!std::filesystem::is_regular_file(file)) {
      std::fprintf(stderr, "%s is missing\n", file.c_str());
      ++differing;
    } else if (ReadBytes(file) != Wav(sound.make())) {
      std::fprintf(stderr, "%s differs from what gutrun-make-sounds makes\n", file.c_str());
      ++differing;
    }
  }
  return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] != "--check") return Write(args[0]);
  if (args.size() == 2 && args[0] == "--check") return Check(args[1]);
  std::fprintf(stderr, "usage: gutrun-make-sounds DIR | gutrun-make-sounds --check DIR\n");
  return 2;
}
