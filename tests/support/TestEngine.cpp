/*
 * Builds a headless engine per test and tears it down again. The constructors make a private
 * temporary folder, reset the class-wide values and then call Start, which wires device, store and
 * resources into an engine and attaches a log capture. Frames and Seconds advance game time in
 * fixed steps. Restart repeats the teardown and Start but keeps the folder and the config, so
 * settings survive.
 */
#include "support/TestEngine.h"

#include <atomic>
#include <unistd.h>

#include "ar/CompanionSentences.h"
#include "ar/TavikDataTrackable.h"
#include "ar/TavikGeneration.h"
#include "ar/TavikReminderPlayTracking.h"
#include "ar/TavikTrackableEventHandler.h"
#include "core/LanguageSelector.h"
#include "core/UISceneLoader.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/backends/headless/HeadlessDevice.h"
#include "platform/render/Pictures.h"
#include "scenes/Scenes.h"
#include "activities/draw/DDrawer.h"
#include "story/Tale.h"
#include "story/TavikModeSleep.h"
#include "story/TavikStoryBubbleFixer.h"
#include "story/TavikStorySegment.h"
#include "ui/UIResize.h"

namespace fs = std::filesystem;

namespace {
// The storybook's class-wide values as a new process has them: each test starts fresh.
void ResetClassWideValues() { ResetStorybookClassWideState(); }

// The process id separates test processes running at once and the counter separates calls within
// one. Removing first clears leftovers under a reused id.
fs::path FreshDir() {
  static std::atomic<int> n{0};
  fs::path d = fs::temp_directory_path() / ("tavik-test-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}
}  // namespace

TestEngine::TestEngine() : TestEngine(Config{}) {}

TestEngine::TestEngine(const Config& config) : config_(config), dir_(FreshDir()) {
  ResetClassWideValues();
  Start();
}

// The capture goes before the engine whose log it was built on, and the engine before the folder
// it saves into. The error_code overload keeps a failed removal from throwing here.
TestEngine::~TestEngine() {
  capture_.reset();
  engine_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void TestEngine::Start() {
  platform::EngineServices s;
  s.device = std::make_unique<platform::HeadlessDevice>(config_.screen);
  s.store = std::make_unique<platform::Store>(SettingsFile());
  s.resources = std::make_unique<platform::Resources>(config_.pack);
  s.seed = 1234;
  s.logOutput = nullptr;
  engine_ = std::make_unique<platform::Engine>(std::move(s));
  capture_ = std::make_unique<platform::LogCapture>(engine_->GetLog());
  platform::RegisterPictureLoaders(*engine_);
  platform::RegisterAudioLoaders(*engine_);
  if (config_.registerScenes) RegisterScenes(*engine_);
}

void TestEngine::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_->Frame(1.0 / 60);
}

void TestEngine::Seconds(double s) {
  // The slack of 1e-9 absorbs rounding in the summed time, which could otherwise cost one extra
  // frame.
  const double end = engine_->GetTime().time + s;
  while (engine_->GetTime().time + 1e-9 < end) engine_->Frame(1.0 / 60);
}

void TestEngine::Restart() {
  capture_.reset();
  engine_.reset();
  ResetClassWideValues();
  Start();
}
