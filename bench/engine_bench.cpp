// Frame costs of the engine itself: the behaviours here do no work, so what is measured
// is the engine's dispatch, bookkeeping and scheduling.

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/BenchEngine.h"

namespace {

namespace fs = std::filesystem;
using platform::Engine;

constexpr double kFrame = 1.0 / 60;

class Empty final : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Empty, platform::Behaviour)
  void OnUpdate() override {}
};

// Adds objects x perObject empty behaviours and runs frames until all have started.
void Populate(Engine& engine, int64_t objects, int64_t perObject) {
  for (int64_t i = 0; i < objects; ++i) {
    platform::Object* o = engine.CreateObject("resident");
    for (int64_t j = 0; j < perObject; ++j) o->AddComponent<Empty>();
  }
  engine.Frame(kFrame);
  engine.Frame(kFrame);
}

// ---- a frame of started, empty behaviours ---------------------------------------------

void BM_FrameOfEmptyBehaviours(benchmark::State& state) {
  const int64_t objects = state.range(0);
  const int64_t perObject = state.range(1);
  BenchEngine engine;
  Populate(*engine, objects, perObject);
  for (auto _ : state) engine->Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * objects * perObject);
  // Time per behaviour and frame, read directly instead of through items per second.
  state.counters["per_behaviour"] = benchmark::Counter(static_cast<double>(objects * perObject),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfEmptyBehaviours)
    ->ArgNames({"objects", "per_object"})
    ->Args({1000, 10})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// ---- a frame that creates and destroys objects ----------------------------------------

// Makes its objects during the frame step and destroys them again, so the frame pays for
// creation, OnCreate and OnEnable, and the deferred destruction at its end.
class Spawner final : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Spawner, platform::Behaviour)
  int64_t count = 0;
  void OnUpdate() override {
    Engine& engine = GetEngine();
    for (int64_t i = 0; i < count; ++i) {
      platform::Object* o = engine.CreateObject("spawned");
      o->AddComponent<Empty>();
      engine.Destroy(o);
    }
  }
};

void BM_FrameCreatingAndDestroying(benchmark::State& state) {
  const int64_t spawned = state.range(0);
  BenchEngine engine;
  // Objects that stay, as a scene would have them around the short-lived ones.
  Populate(*engine, state.range(1), 1);
  engine->CreateObject("spawner")->AddComponent<Spawner>()->count = spawned;
  engine->Frame(kFrame);
  for (auto _ : state) engine->Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * spawned);
}
BENCHMARK(BM_FrameCreatingAndDestroying)
    ->ArgNames({"spawned", "resident"})
    ->Args({1000, 0})
    ->Args({1000, 10000})
    ->Unit(benchmark::kMicrosecond);

// ---- a frame of running timed sequences ------------------------------------------------

platform::Sequence EveryFrame() {
  for (;;) co_await platform::NextFrame();
}

class Ticker final : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Ticker, platform::Behaviour)
  void OnStart() override { StartSequence(EveryFrame()); }
};

void BM_FrameOfSequences(benchmark::State& state) {
  const int64_t sequences = state.range(0);
  BenchEngine engine;
  for (int64_t i = 0; i < sequences; ++i) engine->CreateObject("ticker")->AddComponent<Ticker>();
  engine->Frame(kFrame);
  engine->Frame(kFrame);
  for (auto _ : state) engine->Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * sequences);
  state.counters["per_sequence"] = benchmark::Counter(static_cast<double>(sequences),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfSequences)->ArgName("sequences")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- costs that must stay linear in what runs ----------------------------------------

// Destroying N objects that each run a sequence: each destruction stops what its object
// owns, whatever else runs.
void BM_TeardownOfObjectsWithSequences(benchmark::State& state) {
  const int64_t n = state.range(0);
  BenchEngine engine;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<platform::Object*> objects;
    objects.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
      objects.push_back(engine->CreateObject("ticker"));
      objects.back()->AddComponent<Ticker>();
    }
    engine->Frame(kFrame);
    state.ResumeTiming();
    for (platform::Object* o : objects) engine->Destroy(o);
    engine->Frame(kFrame);
  }
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TeardownOfObjectsWithSequences)
    ->ArgName("objects")
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond);

// A frame that makes and destroys 100 objects among N running sequences.
void BM_SpawnFrameAmongSequences(benchmark::State& state) {
  BenchEngine engine;
  for (int64_t i = 0; i < state.range(0); ++i) engine->CreateObject("ticker")->AddComponent<Ticker>();
  engine->CreateObject("spawner")->AddComponent<Spawner>()->count = 100;
  engine->Frame(kFrame);
  engine->Frame(kFrame);
  for (auto _ : state) engine->Frame(kFrame);
  // What the frame costs beyond resuming the N sequences is the spawning itself.
  state.counters["per_sequence"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpawnFrameAmongSequences)
    ->ArgName("sequences")
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
