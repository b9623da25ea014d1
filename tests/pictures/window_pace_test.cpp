// The window on the real clock, as the program runs it: how many frames a second it is
// held to, and that nothing is drawn or shown while it is hidden while the engine's
// frames go on. (How calm the loop is, in CPU time, is measured in bench/.)

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <memory>
#include <vector>

#include "PictureRig.h"
#include "TempDir.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"

using namespace platform;

namespace {

class PauseRecorder : public Behaviour {
 public:
  TAVIK_COMPONENT(PauseRecorder, Behaviour)
  void OnApplicationPause(bool paused) override { seen.push_back(paused); }
  std::vector<bool> seen;
};

// A window on the real clock with an engine attached; its sound goes to SDL's dummy card.
class RealClockWindow {
 public:
  explicit RealClockWindow(double frameRate = 0) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SdlBackend::Options o;
    o.title = "pace test";
    o.frameRate = frameRate;
    std::string error;
    backend_ = SdlBackend::Open(o, error);
    if (!backend_) throw std::runtime_error("the window does not open: " + error);
    EngineServices s;
    s.device = backend_->MakeDevice();
    s.store = std::make_unique<Store>(dir_.Path() / "settings.json");
    s.resources = std::make_unique<Resources>("");
    s.logOutput = nullptr;
    engine_ = std::make_unique<Engine>(std::move(s));
    backend_->Attach(*engine_);
  }
  ~RealClockWindow() {
    engine_.reset();
    backend_.reset();
  }
  Engine& operator*() { return *engine_; }
  SdlBackend& Backend() { return *backend_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      backend_->PumpEvents();
      engine_->Frame(backend_->NextFrameTime());
      backend_->Present();
    }
  }

 private:
  TempDir dir_{"tavik-pace-test"};
  std::unique_ptr<SdlBackend> backend_;
  std::unique_ptr<Engine> engine_;
};

TEST(WindowPace, AHiddenWindowIsNeitherDrawnNorShownWhileTheFramesGoOn) {
  RealClockWindow w;
  Object* cam = (*w).CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->backgroundColor = Color::Hex(0x3F7D4A);
  auto* r = (*w).CreateObject("recorder")->AddComponent<PauseRecorder>();
  w.Frames(3);
  EXPECT_EQ(w.Backend().FramesShown(), 3u);

  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_HideWindow(window);
  const uint64_t frames = (*w).GetTime().frameCount;
  w.Frames(3);
  EXPECT_EQ((*w).GetTime().frameCount, frames + 3) << "the engine's frames go on";
  EXPECT_EQ(w.Backend().FramesShown(), 3u) << "none shown while hidden";
  EXPECT_EQ(r->seen, std::vector<bool>{true});

  // A picture asked for while hidden (a screenshot) is still drawn, apart from the window.
  std::unique_ptr<Texture> drawn;
  w.Backend().CaptureNextFrame([&drawn](std::unique_ptr<Texture> t) { drawn = std::move(t); });
  w.Frames(1);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(Hex(PixelAt(*drawn, 5, 5)), Hex(0x3F7D4A));
  EXPECT_EQ(w.Backend().FramesShown(), 3u);

  SDL_ShowWindow(window);
  w.Frames(2);
  EXPECT_EQ(w.Backend().FramesShown(), 5u);
  EXPECT_EQ(r->seen, (std::vector<bool>{true, false}));
}

TEST(WindowPace, TheFrameRateIsTheOneAskedForElseTheDisplaysRefreshRate) {
  int refresh = 0;
  {
    RealClockWindow w;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(SDL_GL_GetCurrentWindow()), &mode) == 0)
      refresh = mode.refresh_rate;
    // SDL gives whole hertz; the limit sits half a hertz above (SdlBackend.cpp).
    EXPECT_DOUBLE_EQ(w.Backend().FrameRate(), refresh > 0 ? refresh + 0.5 : 60) << "refresh " << refresh;
  }
  RealClockWindow asked(24);
  EXPECT_DOUBLE_EQ(asked.Backend().FrameRate(), 24);
}

}  // namespace
