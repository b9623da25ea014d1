// The frames that switch the library to the reader and back, as the child's chapter
// choice and the home button make them, headless: each switch is the frame that replaces
// the scene and the new scene's first frame, where its components start. Warm: the pack
// keeps the pictures decoded before; cold: it forgets them first, so every picture of the
// incoming scene is decoded again. Beside them, decoding the PNG files of the same switch
// with libpng alone: what the cold switch cannot go below. The switch runs under the
// screen overlay's fade, so a warm one must fit in a 60 Hz frame (16.7 ms).
//
// An iteration is a round trip: the switch to the reader and the one back (for libpng,
// the files of both); half its time is one switch.

#include <benchmark/benchmark.h>
#include <png.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioResources.h"
#include "platform/backends/headless/HeadlessDevice.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/render/Png.h"
#include "scenes/Scenes.h"
#include "support/FreshDir.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr double kFrame = 1.0 / 60;

// The storybook's engine on the build tree's pack, at the library.
class Storybook {
 public:
  Storybook() : dir_(FreshDir("switch-bench")) {
    EngineServices s;
    s.device = std::make_unique<HeadlessDevice>();
    s.store = std::make_unique<Store>(dir_ / "settings.json");
    s.resources = std::make_unique<Resources>(TAVIK_PACK_DIR);
    s.seed = 1;
    s.logOutput = nullptr;
    engine_ = std::make_unique<Engine>(std::move(s));
    RegisterPictureLoaders(*engine_);
    RegisterAudioLoaders(*engine_);
    RegisterScenes(*engine_);
    engine_->LoadSceneNow(kFirstScene);
    Frames(90);  // start-up: the home view faded in
  }
  ~Storybook() {
    engine_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Engine& operator*() { return *engine_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }
  // One switch: the request, the frame at whose end the scene is replaced, and the new
  // scene's first frame, in which its components start (the reader reads its text then).
  void Switch(const char* scene) {
    engine_->LoadScene(scene);
    engine_->Frame(kFrame);
    engine_->Frame(kFrame);
  }

 private:
  fs::path dir_;
  std::unique_ptr<Engine> engine_;
};

void Switching(benchmark::State& state, bool cold) {
  Storybook book;
  book.Switch("stories_view");  // both scenes' pictures in the pack's keeping
  book.Switch("stories_main");
  for (auto _ : state) {
    for (const char* scene : {"stories_view", "stories_main"}) {
      if (cold) {
        state.PauseTiming();
        (*book).GetResources().ClearCache();
        state.ResumeTiming();
      }
      book.Switch(scene);
    }
  }
}

void BM_SwitchLibraryReaderWarm(benchmark::State& state) { Switching(state, false); }
void BM_SwitchLibraryReaderCold(benchmark::State& state) { Switching(state, true); }

// The PNG files a switch to the reader and back decodes: recorded by loaders that note
// each file, during one cold switch.
std::vector<fs::path> FilesOfASwitch() {
  Storybook book;
  auto files = std::make_shared<std::set<fs::path>>();
  Resources& r = (*book).GetResources();
  r.RegisterLoader<Texture>({".png"}, [files](const fs::path& f) {
    files->insert(f);
    std::string error;
    return ReadPng(f, error);
  });
  r.RegisterLoader<Sprite>({".png"}, [files](const fs::path& f) {
    files->insert(f);
    std::string error;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = ReadPng(f, error);
    return sprite;
  });
  r.ClearCache();
  book.Switch("stories_view");
  r.ClearCache();
  book.Switch("stories_main");
  return {files->begin(), files->end()};
}

// libpng's own reading to 8-bit RGBA, as the pack's pictures are kept.
bool DecodeWithLibpng(const fs::path& file, std::vector<png_byte>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  pixels.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

void BM_SwitchPicturesWithLibpngAlone(benchmark::State& state) {
  const std::vector<fs::path> files = FilesOfASwitch();
  std::vector<png_byte> pixels;
  int64_t bytes = 0;
  for (auto _ : state)
    for (const fs::path& f : files) {
      if (!DecodeWithLibpng(f, pixels)) state.SkipWithError(("cannot read " + f.string()).c_str());
      bytes += static_cast<int64_t>(pixels.size());
    }
  state.counters["files"] = static_cast<double>(files.size());
  state.SetBytesProcessed(bytes);
}

}  // namespace

BENCHMARK(BM_SwitchLibraryReaderWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchLibraryReaderCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchPicturesWithLibpngAlone)->Unit(benchmark::kMillisecond);
