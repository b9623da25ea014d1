#pragma once
// A desktop window for the benchmarks that draw: opened with the given options, or the
// benchmark skipped with the reason (no display, no OpenGL 3.3). Under Xvfb, run as
// `xvfb-run -a -s "-screen 0 1920x1200x24" tavik_bench`.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backends/sdl/SdlBackend.h"

inline std::unique_ptr<platform::SdlBackend> OpenBenchWindow(benchmark::State& state,
                                                            const platform::SdlBackend::Options& options) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1920x1200x24\"");
    return nullptr;
  }
  std::string error;
  auto backend = platform::SdlBackend::Open(options, error);
  if (!backend) state.SkipWithError(error.c_str());
  return backend;
}
