// The main thread and a real mixing thread together: the command queue between them, and
// sources played, paused, changed and destroyed while a device thread renders. Run under
// the address and undefined-behaviour sanitizers, these catch a clip or filter freed
// while the mixing thread still reads it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/SpscQueue.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"

using namespace platform;
using namespace std::chrono_literals;
using audio_test::Constant;
using audio_test::NewSource;

namespace {

TEST(AudioQueue, OneProducerAndOneConsumerSeeEveryItemOnceInOrder) {
  struct Item {
    uint64_t n;
    uint64_t check;
  };
  SpscQueue<Item> q(16);  // small, so that it is full and wraps around again and again
  EXPECT_EQ(q.Capacity(), 16u);
  constexpr uint64_t kCount = 200000;
  std::atomic<bool> inOrder{true};
  std::thread consumer([&] {
    Item item{};
    for (uint64_t expected = 0; expected < kCount;) {
      if (!q.TryPop(item)) {
        std::this_thread::yield();
        continue;
      }
      if (item.n != expected || item.check != ~expected) inOrder = false;
      ++expected;
    }
  });
  for (uint64_t n = 0; n < kCount;) {
    if (q.TryPush({n, ~n}))
      ++n;
    else
      std::this_thread::yield();
  }
  consumer.join();
  EXPECT_TRUE(inOrder);
  Item item{};
  EXPECT_FALSE(q.TryPop(item));
}

TEST(AudioQueue, AFullQueueRefusesAndAnEmptyOneHasNothing) {
  SpscQueue<int> q(3);
  EXPECT_EQ(q.Capacity(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(q.TryPush(i));
  EXPECT_FALSE(q.TryPush(4));
  int x = -1;
  EXPECT_TRUE(q.TryPop(x));
  EXPECT_EQ(x, 0);
  EXPECT_TRUE(q.TryPush(4));
  for (int want = 1; want <= 4; ++want) {
    ASSERT_TRUE(q.TryPop(x));
    EXPECT_EQ(x, want);
  }
  EXPECT_FALSE(q.TryPop(x));
}

// A sound card: a thread that pulls small blocks as long as the device is open.
class ThreadDevice final : public AudioDevice {
 public:
  ~ThreadDevice() override { Close(); }
  bool Open(AudioRenderer& r, std::string&) override {
    running_ = true;
    thread_ = std::thread([this, &r] {
      std::vector<float> block(2 * 256);
      while (running_) {
        r.Render(block.data(), 256);
        ++blocks;
        std::this_thread::sleep_for(100us);
      }
    });
    return true;
  }
  void Close() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  std::atomic<int64_t> blocks{0};

 private:
  std::atomic<bool> running_{false};
  std::thread thread_;
};

// A filter that notices being called after it was destroyed (the sanitizers see it first).
class Guarded final : public AudioFilter {
 public:
  explicit Guarded(std::atomic<int>& misuse) : misuse_(misuse) {}
  ~Guarded() override { alive_ = 0; }
  void OnAudioFilterRead(float* data, int frames, int channels) override {
    if (alive_ != kAlive) ++misuse_;
    for (int i = 0; i < frames * channels; ++i) data[i] *= 0.5f;
  }

 private:
  static constexpr uint32_t kAlive = 0xA11FE;
  volatile uint32_t alive_ = kAlive;
  std::atomic<int>& misuse_;
};

TEST(AudioThreads, SourcesChangedAndDestroyedWhileADeviceThreadRenders) {
  TestEngine e;
  std::atomic<int> misuse{0};
  auto owned = std::make_unique<ThreadDevice>();
  ThreadDevice* device = owned.get();
  ASSERT_TRUE(e->GetService<Audio>().SetDevice(std::move(owned)));

  std::mt19937 rng(7);
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::vector<AudioSource*> sources;
  for (int frame = 0; frame < 400; ++frame) {
    if (sources.size() < 24 || pick(10) == 0) {
      AudioSource* s = NewSource(*e, Constant(0.05 + 0.01 * pick(10), 8000 * (1 + pick(6)), {0.1f, -0.1f}));
      if (pick(2)) s->AddFilter(std::make_shared<Guarded>(misuse));
      sources.push_back(s);
    }
    for (int k = 0; k < 6; ++k) {
      AudioSource* s = sources[static_cast<size_t>(pick(static_cast<int>(sources.size())))];
      switch (pick(9)) {
        case 0: s->Play(); break;
        case 1: s->PlayDelayed(0.01f * pick(5)); break;
        case 2: s->Stop(); break;
        case 3: s->Pause(); break;
        case 4: s->UnPause(); break;
        case 5: s->pitch = 0.5f + 0.25f * pick(5); break;
        case 6: s->clip = Constant(0.02 * pick(4), 22050, {0.2f}); s->Play(); break;
        case 7:
          if (pick(2)) s->AddFilter(std::make_shared<Guarded>(misuse));
          else s->RemoveFilter(nullptr);
          break;
        case 8:
          e->Destroy(s->GetObject());
          std::erase(sources, s);
          if (sources.empty()) sources.push_back(NewSource(*e, Constant(0.1, 48000, {0.1f})));
          break;
      }
    }
    e.Frames(1);
    std::this_thread::sleep_for(200us);
  }
  EXPECT_GT(device->blocks.load(), 0);

  // A play started now ends while the thread renders: the main thread sees it end.
  for (AudioSource* s : sources) s->Stop();
  AudioSource* last = sources.front();
  last->pitch = 1;
  last->clip = Constant(0.05, 48000, {0.1f});
  last->Play();
  for (int i = 0; i < 5000 && last->IsPlaying(); ++i) {
    std::this_thread::sleep_for(1ms);
    e.Frames(1);
  }
  EXPECT_FALSE(last->IsPlaying());

  // Back to the headless device: the thread is joined and everything is released.
  e->GetService<Audio>().SetDevice(std::make_unique<HeadlessAudioDevice>());
  for (AudioSource* s : sources) e->Destroy(s->GetObject());
  e.Frames(2);
  EXPECT_EQ(e->GetService<Audio>().VoicesInUse(), 0);
  EXPECT_EQ(misuse.load(), 0);
}

// Throws on its third call, from the device's thread; counts any call after that.
class ThrowsOnTheThirdCall final : public AudioFilter {
 public:
  void OnAudioFilterRead(float*, int, int) override {
    if (++calls == 3) throw std::out_of_range("grain index");
  }
  std::atomic<int> calls{0};
};

TEST(AudioThreads, AFilterThatThrowsOnTheDeviceThreadIsBypassedAndLoggedOnceOnTheMainThread) {
  TestEngine e;
  auto owned = std::make_unique<ThreadDevice>();
  ThreadDevice* device = owned.get();
  ASSERT_TRUE(e->GetService<Audio>().SetDevice(std::move(owned)));
  AudioSource* s = NewSource(*e, Constant(60.0, 48000, {0.1f}));
  auto filter = std::make_shared<ThrowsOnTheThirdCall>();
  s->AddFilter(filter);
  s->Play();
  const auto logged = [&] { return e.Log().Count("the audio filter (anonymous namespace)::ThrowsOnTheThirdCall threw"); };
  // The main thread learns of it at an audio phase after the thread threw.
  for (int i = 0; i < 20000 && logged() == 0; ++i) {
    std::this_thread::sleep_for(100us);
    e.Frames(1);
  }
  ASSERT_EQ(logged(), 1);
  EXPECT_TRUE(e.Log().Contains("(grain index)"));
  EXPECT_TRUE(filter->Bypassed());
  // The thread goes on mixing the source without calling the filter again.
  const int64_t blocks = device->blocks;
  while (device->blocks < blocks + 50) {
    std::this_thread::sleep_for(100us);
    e.Frames(1);
  }
  EXPECT_EQ(filter->calls.load(), 3);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(audio_test::Errors(e.Log()), 1);
}

TEST(AudioThreads, APlayGoesOnFromWhereTheThreadLeftItWhenTheDeviceChanges) {
  TestEngine e;
  AudioSource* s = NewSource(*e, Constant(10.0, 44100, {0.1f}));
  auto owned = std::make_unique<ThreadDevice>();
  ThreadDevice* device = owned.get();
  e->GetService<Audio>().SetDevice(std::move(owned));
  s->Play();
  while (device->blocks < 40) std::this_thread::sleep_for(1ms);
  e->GetService<Audio>().SetDevice(std::make_unique<HeadlessAudioDevice>());
  e.Frames(1);
  const float when = s->Time();
  EXPECT_GT(when, 0.1f);
  e.Frames(60);
  EXPECT_NEAR(s->Time(), when + 1.0f, 1e-4);
}

}  // namespace
