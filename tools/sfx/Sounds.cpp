#include "Sounds.h"

#include <cmath>
#include <functional>
#include <map>

#include "Dsp.h"

namespace sfx {
namespace {

size_t Frames(double seconds) { return static_cast<size_t>(seconds * kRate); }
double At(size_t i) { return static_cast<double>(i) / kRate; }

// A knock: a struck tone whose pitch sags a little, a faster inharmonic overtone and a
// short burst of filtered noise for the contact.
struct Knock {
  double hz, sag, tau;          // the tone: start frequency, fraction it sags, decay
  double overtone, overAmp, overTau;
  double noiseHz, noiseAmp, noiseTau;
  double attack, length, peak;
  uint64_t seed;
};

std::vector<float> MakeKnock(const Knock& k) {
  Noise noise(k.seed);
  Filter contact(Filter::Kind::BandPass);
  contact.Set(k.noiseHz, 1.2);
  std::vector<double> x(Frames(k.length));
  double phase = 0, overPhase = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = At(i);
    const double hz = k.hz * (1 - k.sag * (1 - std::exp(-t / 0.02)));
    phase += kTwoPi * hz / kRate;
    overPhase += kTwoPi * hz * k.overtone / kRate;
    x[i] = Strike(t, k.attack, k.tau) * std::sin(phase) +
           k.overAmp * Strike(t, k.attack, k.overTau) * std::sin(overPhase) +
           k.noiseAmp * Strike(t, 0.0003, k.noiseTau) * contact.Step(noise.Next());
  }
  return Finish(x, k.peak);
}

// A sheet of paper passing by: noise through a resonance that sweeps from one colour to
// another while it swells and fades, with a slight flutter of the sheet.
struct Swish {
  double start, rise, end;  // seconds: when it begins, how long it swells, when it is gone
  double fromHz, toHz, q;
  double flutterHz, flutterDepth;
  double amp;
};

void AddSwish(std::vector<double>& x, const Swish& s, uint64_t seed) {
  Noise noise(seed);
  Filter band(Filter::Kind::BandPass);
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = At(i) - s.start;
    if (t < 0 || t > s.end) continue;
    band.Set(Glide(s.fromHz, s.toHz, t / s.end), s.q);
    const double flutter = 1 - s.flutterDepth * (0.5 + 0.5 * std::sin(kTwoPi * s.flutterHz * t));
    x[i] += s.amp * Swell(t, s.rise, s.end) * flutter * band.Step(noise.Next());
  }
}

// Softens the hiss of the swishes.
void Soften(std::vector<double>& x, double hz) {
  Filter low(Filter::Kind::LowPass);
  low.Set(hz, 0.707);
  for (double& v : x) v = low.Step(v);
}

std::vector<float> ButtonTok() {
  // Soft and woody: low, quickly damped, little contact noise.
  return MakeKnock({.hz = 520, .sag = 0.18, .tau = 0.014, .overtone = 1.58, .overAmp = 0.35, .overTau = 0.007,
                    .noiseHz = 900, .noiseAmp = 0.3, .noiseTau = 0.003, .attack = 0.0015, .length = 0.09,
                    .peak = 0.3, .seed = 11});
}

std::vector<float> ButtonTik() {
  // Brighter and shorter than the tok, and a little quieter, since bright sounds carry.
  return MakeKnock({.hz = 1750, .sag = 0.05, .tau = 0.009, .overtone = 2.9, .overAmp = 0.3, .overTau = 0.004,
                    .noiseHz = 4500, .noiseAmp = 0.25, .noiseTau = 0.0015, .attack = 0.0007, .length = 0.06,
                    .peak = 0.25, .seed = 12});
}

std::vector<float> BookOpen() {
  // The cover lifts with a long swish and settles with a soft low thump.
  std::vector<double> x(Frames(0.75));
  AddSwish(x, {.start = 0, .rise = 0.25, .end = 0.55, .fromHz = 1200, .toHz = 3000, .q = 0.8, .flutterHz = 18,
               .flutterDepth = 0.25, .amp = 1},
           21);
  Soften(x, 6000);
  Noise noise(22);
  Filter low(Filter::Kind::LowPass);
  low.Set(300, 0.707);
  double phase = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = At(i) - 0.52;
    if (t < 0) continue;
    phase += kTwoPi * 110 / kRate;
    x[i] += 0.35 * Strike(t, 0.004, 0.04) * std::sin(phase) + 0.6 * Strike(t, 0.002, 0.02) * low.Step(noise.Next());
  }
  return Finish(x, 0.25);
}

std::vector<float> ChapterChange() {
  // A thicker bunch of pages: two quick swishes, the second fainter and falling.
  std::vector<double> x(Frames(0.5));
  AddSwish(x, {.start = 0, .rise = 0.07, .end = 0.22, .fromHz = 2000, .toHz = 3200, .q = 0.9, .flutterHz = 24,
               .flutterDepth = 0.2, .amp = 1},
           31);
  AddSwish(x, {.start = 0.18, .rise = 0.06, .end = 0.3, .fromHz = 2600, .toHz = 1800, .q = 0.9, .flutterHz = 20,
               .flutterDepth = 0.3, .amp = 0.6},
           32);
  Soften(x, 6000);
  return Finish(x, 0.22);
}

std::vector<float> PageTurn(const Swish& s, uint64_t seed) {
  std::vector<double> x(Frames(s.start + s.end + 0.01));
  AddSwish(x, s, seed);
  Soften(x, 6500);
  return Finish(x, 0.2);
}

std::vector<float> UnlockChime() {
  // Three soft bell partials struck one after another, rising (C, E, G), each with a faint
  // inharmonic shimmer that dies away first.
  struct Bell {
    double start, hz;
  };
  const Bell bells[] = {{0.0, 1046.5}, {0.11, 1318.5}, {0.22, 1568.0}};
  std::vector<double> x(Frames(1.6));
  for (const Bell& b : bells) {
    for (size_t i = 0; i < x.size(); ++i) {
      const double t = At(i) - b.start;
      if (t < 0) continue;
      x[i] += Strike(t, 0.004, 0.45) * std::sin(kTwoPi * b.hz * t) +
              0.08 * Strike(t, 0.004, 0.12) * std::sin(kTwoPi * b.hz * 2.76 * t);
    }
  }
  return Finish(x, 0.22, 0.05);
}

const std::map<std::string, std::function<std::vector<float>()>, std::less<>>& Recipes() {
  static const std::map<std::string, std::function<std::vector<float>()>, std::less<>> recipes = {
      {"button_tok", ButtonTok},
      {"button_tik", ButtonTik},
      {"book_open", BookOpen},
      {"chapter_change", ChapterChange},
      // Three turns of different speed and colour, so the reader's pages never repeat.
      {"page_turn_1", [] {
         return PageTurn({.start = 0, .rise = 0.09, .end = 0.3, .fromHz = 1800, .toHz = 3400, .q = 0.8,
                          .flutterHz = 16, .flutterDepth = 0.2, .amp = 1},
                         41);
       }},
      {"page_turn_2", [] {
         return PageTurn({.start = 0, .rise = 0.05, .end = 0.25, .fromHz = 2400, .toHz = 2000, .q = 0.9,
                          .flutterHz = 22, .flutterDepth = 0.3, .amp = 1},
                         42);
       }},
      {"page_turn_3", [] {
         return PageTurn({.start = 0, .rise = 0.16, .end = 0.36, .fromHz = 1500, .toHz = 2800, .q = 0.7,
                          .flutterHz = 12, .flutterDepth = 0.15, .amp = 1},
                         43);
       }},
      {"unlock_chime", UnlockChime},
  };
  return recipes;
}

}  // namespace

const std::vector<std::string>& SoundNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, recipe] : Recipes()) out.push_back(name);
    return out;
  }();
  return names;
}

std::vector<float> Synthesise(std::string_view name) {
  auto it = Recipes().find(name);
  return it == Recipes().end() ? std::vector<float>{} : it->second();
}

}  // namespace sfx
