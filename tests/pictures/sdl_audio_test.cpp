// The sound card through SDL: the mixer is pulled on SDL's own thread once the device is
// open and never after it closed; with no sound card the device refuses, and the audio
// module goes on silent with one error. SDL's dummy sound driver stands for a card: it
// pulls in real time without making a sound. Tests wait for pulls, never for a time:
// that a renderer is not pulled is checked while another, open one is seen pulled.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "TempDir.h"
#include "platform/audio/Audio.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/backends/headless/HeadlessDevice.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "platform/engine/Engine.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Counts what it is asked for and gives silence; the main thread can wait for a count.
class CountingRenderer final : public AudioRenderer {
 public:
  void Render(float* out, int frames) override {
    for (int i = 0; i < frames * kAudioOutputChannels; ++i) out[i] = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      frames_ += frames;
      ++calls_;
    }
    called_.notify_all();
  }
  long Frames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
  }
  long Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  // Waits until it has been called n times in all; false after a generous 10 s without.
  bool WaitForCalls(long n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return called_.wait_for(lock, 10s, [&] { return calls_ >= n; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable called_;
  long frames_ = 0, calls_ = 0;
};

void UseDriver(const char* name) { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE); }

// Proof that the dummy card pulls while a test watches another renderer stay uncalled:
// a second device on it is called again and again in that time.
void ExpectTheCardPullsMeanwhile() {
  UseDriver("dummy");
  CountingRenderer control;
  SdlAudioDevice device;
  std::string error;
  ASSERT_TRUE(device.Open(control, error)) << error;
  EXPECT_TRUE(control.WaitForCalls(5)) << "the card pulls a renderer that is open";
}

TEST(SdlAudioDevice, ThePullsComeOnSdlsThreadInTheMixersFormatUntilItCloses) {
  UseDriver("dummy");
  CountingRenderer renderer;
  SdlAudioDevice device;
  std::string error;
  ASSERT_TRUE(device.Open(renderer, error)) << error;
  EXPECT_EQ(device.Driver(), "dummy");
  ASSERT_TRUE(renderer.WaitForCalls(3)) << "the card pulls again and again";
  EXPECT_EQ(renderer.Frames() % SdlAudioDevice::kBlockFrames, 0) << "in whole blocks of stereo floats";
  device.Close();
  const long after = renderer.Calls();
  EXPECT_EQ(device.Driver(), "");
  ExpectTheCardPullsMeanwhile();
  EXPECT_EQ(renderer.Calls(), after) << "no pull once closed";
}

TEST(SdlAudioDevice, ItCanBeOpenedAgainAfterClosing) {
  UseDriver("dummy");
  CountingRenderer first, second;
  SdlAudioDevice device;
  std::string error;
  ASSERT_TRUE(device.Open(first, error)) << error;
  ASSERT_TRUE(device.Open(second, error)) << error;  // closes the first
  const long firstCalls = first.Calls();
  ASSERT_TRUE(second.WaitForCalls(5));
  EXPECT_EQ(first.Calls(), firstCalls) << "the first renderer is let go";
}

TEST(SdlAudioDevice, WithoutASoundCardItRefusesWithSdlsReason) {
  UseDriver("no-such-sound-system");
  CountingRenderer renderer;
  SdlAudioDevice device;
  std::string error;
  EXPECT_FALSE(device.Open(renderer, error));
  EXPECT_EQ(error.rfind("no sound", 0), 0u) << error;
  ExpectTheCardPullsMeanwhile();
  EXPECT_EQ(renderer.Calls(), 0);
}

TEST(SdlAudioDevice, TheAudioModuleGoesOnSilentWithOneError) {
  UseDriver("no-such-sound-system");
  EngineServices s;
  s.device = std::make_unique<HeadlessDevice>();
  TempDir dir("tavik-audio-device-test");
  s.store = std::make_unique<Store>(dir.Path() / "settings.json");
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
