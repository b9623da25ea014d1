// The sound card through SDL: the mixer is pulled on SDL's own thread once the device is
// open and never after it closed; with no sound card the device refuses, and the audio
// module goes on silent with one error. SDL's dummy sound driver stands for a card: it
// pulls in real time without making a sound.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/backends/headless/HeadlessDevice.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "platform/engine/Engine.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Counts what it is asked for and gives silence.
class CountingRenderer final : public AudioRenderer {
 public:
  void Render(float* out, int frames) override {
    for (int i = 0; i < frames * kAudioOutputChannels; ++i) out[i] = 0;
    frames_ += frames;
    ++calls_;
  }
  long Frames() const { return frames_.load(); }
  long Calls() const { return calls_.load(); }

 private:
  std::atomic<long> frames_{0}, calls_{0};
};

void UseDriver(const char* name) { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE); }

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(10ms);
  return done();
}

TEST(SdlAudioDevice, ThePullsComeOnSdlsThreadInTheMixersFormatUntilItCloses) {
  UseDriver("dummy");
  CountingRenderer renderer;
  SdlAudioDevice device;
  std::string error;
  ASSERT_TRUE(device.Open(renderer, error)) << error;
  EXPECT_EQ(device.Driver(), "dummy");
  ASSERT_TRUE(WaitFor([&] { return renderer.Calls() >= 3; })) << "the card pulls again and again";
  EXPECT_EQ(renderer.Frames() % SdlAudioDevice::kBlockFrames, 0) << "in whole blocks of stereo floats";
  device.Close();
  const long after = renderer.Calls();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(renderer.Calls(), after) << "no pull once closed";
  EXPECT_EQ(device.Driver(), "");
}

TEST(SdlAudioDevice, ItCanBeOpenedAgainAfterClosing) {
  UseDriver("dummy");
  CountingRenderer first, second;
  SdlAudioDevice device;
  std::string error;
  ASSERT_TRUE(device.Open(first, error)) << error;
  ASSERT_TRUE(device.Open(second, error)) << error;  // closes the first
  const long firstCalls = first.Calls();
  ASSERT_TRUE(WaitFor([&] { return second.Calls() >= 2; }));
  EXPECT_EQ(first.Calls(), firstCalls) << "the first renderer is let go";
}

TEST(SdlAudioDevice, WithoutASoundCardItRefusesWithSdlsReason) {
  UseDriver("no-such-sound-system");
  CountingRenderer renderer;
  SdlAudioDevice device;
  std::string error;
  EXPECT_FALSE(device.Open(renderer, error));
  EXPECT_EQ(error.rfind("no sound", 0), 0u) << error;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(renderer.Calls(), 0);
}

TEST(SdlAudioDevice, TheAudioModuleGoesOnSilentWithOneError) {
  UseDriver("no-such-sound-system");
  EngineServices s;
  s.device = std::make_unique<HeadlessDevice>();
  s.store = std::make_unique<Store>(std::filesystem::temp_directory_path() / "tavik-audio-device-test.json");
  s.resources = std::make_unique<Resources>("");
  s.logOutput = nullptr;
  Engine engine(std::move(s));
  LogCapture log(engine.GetLog());
  Audio& audio = engine.GetService<Audio>();
  EXPECT_FALSE(audio.SetDevice(std::make_unique<SdlAudioDevice>()));
  EXPECT_EQ(log.Count("the sound device could not be opened (no sound"), 1);
  EXPECT_NE(dynamic_cast<HeadlessAudioDevice*>(&audio.Device()), nullptr) << "the sources keep time on the simulated clock";
  for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
  const auto errors = std::count_if(log.Entries().begin(), log.Entries().end(),
                                    [](const LogEntry& e) { return e.level == LogLevel::Error; });
  EXPECT_EQ(errors, 1) << "one error, not one a frame";
}

}  // namespace
