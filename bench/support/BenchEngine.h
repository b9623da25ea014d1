#pragma once
// A headless engine for one benchmark run: quiet output, an empty pack (fonts come from
// the system), its store in a fresh temporary folder that goes with it. One at a time:
// the engine allows only one per process.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/backends/headless/HeadlessDevice.h"
#include "platform/engine/Engine.h"
#include "support/FreshDir.h"

class BenchEngine {
 public:
  BenchEngine() : dir_(FreshDir("bench")) {
    platform::EngineServices s;
    s.device = std::make_unique<platform::HeadlessDevice>();
    s.store = std::make_unique<platform::Store>(dir_ / "settings.json");
    s.resources = std::make_unique<platform::Resources>(dir_);
    s.logOutput = nullptr;
    engine_ = std::make_unique<platform::Engine>(std::move(s));
  }
  ~BenchEngine() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  platform::Engine& operator*() { return *engine_; }
  platform::Engine* operator->() { return engine_.get(); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<platform::Engine> engine_;
};
