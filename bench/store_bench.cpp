// What a change to the settings costs the main thread in a frame: the change itself and the
// save call the engine makes at the end of the frame. A slider being dragged changes a float
// every frame. Before, the end of such a frame wrote and synced the whole file (Flush); now
// it hands a copy of the values to the worker (SaveInBackground), which writes at most a few
// times a second. Wall time: the main thread waits on the disk in Flush without using CPU.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/store/Store.h"
#include "support/FreshDir.h"

namespace {

namespace fs = std::filesystem;
using platform::Store;

// A store in a fresh temporary folder holding the settings of a child's tablet, the folder
// gone with it.
class BenchStore {
 public:
  BenchStore() {
    store_.emplace(dir_ / "settings.json");
    store_->SetString("LANGUAGE", "ES");
    store_->SetInt("SOUND_MODE", 1);
    store_->SetInt("NARRATION_MODE ", 2);
    store_->SetInt("VIEWED_AR_HUB", 1);
    store_->SetFloat("SLIDER_POS_FONT_SIZE", 2.5f);
    for (int story = 0; story < 6; ++story) store_->SetInt("STORY_" + std::to_string(story) + "_PAGE", story * 3);
    store_->Flush();
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

  Store& operator*() { return *store_; }
  Store* operator->() { return &*store_; }
  bool Ok() const { return !store_->Dirty(); }

 private:
  fs::path dir_ = FreshDir("store-bench");
  // Closed, its worker stopped, before the folder goes.
  std::optional<Store> store_;
};

// The slider's next position: a new float every frame.
float Position(std::int64_t frame) { return 1.0f + static_cast<float>(frame % 1000) / 1000.0f; }

void BM_StoreChangeThenFlush(benchmark::State& state) {
  BenchStore store;
  if (!store.Ok()) return state.SkipWithError("cannot write a store in a temporary folder");
  std::int64_t frame = 0;
  for (auto _ : state) {
    store->SetFloat("SLIDER_POS_FONT_SIZE", Position(++frame));
    if (!store->Flush()) return state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_StoreChangeThenFlush)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StoreChangeThenSaveInBackground(benchmark::State& state) {
  BenchStore store;
  if (!store.Ok()) return state.SkipWithError("cannot write a store in a temporary folder");
  std::int64_t frame = 0;
  for (auto _ : state) {
    store->SetFloat("SLIDER_POS_FONT_SIZE", Position(++frame));
    store->SaveInBackground();
  }
  // After the timed loop: the worker wrote, and the last values reach the file.
  if (!store->Flush()) state.SkipWithError("the save failed");
}
BENCHMARK(BM_StoreChangeThenSaveInBackground)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Most frames change nothing: the call the engine makes at the end of every one of them.
void BM_StoreSaveInBackgroundWithNothingChanged(benchmark::State& state) {
  BenchStore store;
  if (!store.Ok()) return state.SkipWithError("cannot write a store in a temporary folder");
  for (auto _ : state) store->SaveInBackground();
}
BENCHMARK(BM_StoreSaveInBackgroundWithNothingChanged)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
