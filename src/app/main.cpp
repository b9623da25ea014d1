// The storybook's program: reads the command line, chooses a backend, runs the frame loop.

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "app/CameraChoice.h"
#include "app/Options.h"
#include "platform/audio/AudioResources.h"
#include "platform/backends/headless/HeadlessDevice.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/device/ScreenPresets.h"
#include "platform/engine/Engine.h"
#include "platform/physics/TouchPicking.h"
#include "platform/render/Pictures.h"
#include "platform/script/AudioCommands.h"
#include "platform/script/PointerCommands.h"
#include "platform/script/TrackingCommands.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/Button.h"
#include "scenes/Scenes.h"

namespace fs = std::filesystem;

namespace {

std::atomic<bool> g_interrupted{false};  // set by SIGINT/SIGTERM, read by the frame loop

void OnSignal(int) { g_interrupted = true; }

fs::path SettingsDir(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "tavik";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "tavik";
  return fs::current_path() / ".tavik";
}

// The first active, interactable button of an object of that name, or nullptr.
platform::Button* ActiveButton(platform::Engine& engine, const char* name) {
  platform::Object* o = engine.Find(name);
  auto* b = o ? o->GetComponentInChildren<platform::Button>() : nullptr;
  return b && b->IsActiveAndEnabled() && b->IsInteractable() ? b : nullptr;
}

void PressHomeOrBack(platform::Engine& engine) {
  if (auto* home = ActiveButton(engine, "ButtonHome"))
    home->Press();
  else if (auto* back = ActiveButton(engine, "buttonBackActivity"))
    back->Press();
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "tavik: " << error << "\n" << UsageText();
    return 2;
  }
  if (options->help) {
    std::cout << UsageText();
    return 0;
  }
  if (options->version) {
    std::cout << "tavik " << TAVIK_VERSION << "\n";
    return 0;
  }
  if (options->camera == "list") return ListCamerasTo(std::cout);
  // Without a whole pack there is nothing to show: say where it was looked for, before any
  // window opens.
  const fs::path pack = platform::Resources::LocatePack(options->resources);
  if (pack.empty()) {
    std::string looked;
    for (const fs::path& folder : platform::Resources::PackFolders())
      looked += (looked.empty() ? "" : " or ") + folder.string();
    std::cerr << "tavik: no resource pack in " << looked << ": install the program again, or run with --resources DIR\n";
    return 1;
  }
  if (const std::string problem = platform::Resources::CheckPack(pack); !problem.empty()) {
    std::cerr << "tavik: " << problem << "\n";
    return 1;
  }

  std::string scriptText;
  if (!options->script.empty()) {
    std::ifstream in(options->script, std::ios::binary);
    if (!in) {
      std::cerr << "tavik: cannot read the script " << options->script << "\n";
      return 2;
    }
    std::ostringstream s;
    s << in.rdbuf();
    scriptText = s.str();
  }

  // The window is opened first: without a display the run ends here, having touched
  // nothing. It outlives the engine, which draws into it to the end.
  std::unique_ptr<platform::SdlBackend> window;
  if (!options->headless) {
    platform::SdlBackend::Options w;
    w.title = "Tavik Stories";
    w.windowClass = TAVIK_APP_ID;  // the desktop entry's StartupWMClass
    if (!options->device.empty()) w.device = platform::FindScreenPreset(options->device);
    w.dpi = options->dpi;
    w.fullscreen = options->fullscreen;
    w.scripted = !options->script.empty();
    w.frameRate = options->frameRate.value_or(0);  // 0: the display's refresh rate
    window = platform::SdlBackend::Open(w, error);
    if (!window) {
      std::cerr << error << "\n";
      return 1;
    }
  }
  platform::EngineServices services;
  if (window) {
    services.device = window->MakeDevice();
  } else {
    const platform::ScreenPreset preset = *platform::FindScreenPreset(options->device.empty() ? "tablet" : options->device);
    services.device = std::make_unique<platform::HeadlessDevice>(preset, options->dpi);
  }
  // Errors and notices of the store and the pack go to the engine's log, where the script
  // runner sees them; those found while opening them wait until the log exists.
  platform::Engine* running = nullptr;
  std::vector<platform::LogEntry> startupLines;
  auto collectAs = [&running, &startupLines](platform::LogLevel level) {
    return [&running, &startupLines, level](const std::string& text) {
      if (running)
        running->GetLog().Write(level, text);
      else
        startupLines.push_back({level, text});
    };
  };
  auto collect = collectAs(platform::LogLevel::Error);
  services.store = std::make_unique<platform::Store>(SettingsDir(options->dataDir) / "settings.json", collect,
                                                     collectAs(platform::LogLevel::Warning));
  services.resources = std::make_unique<platform::Resources>(pack, collect);
  services.seed = options->seed ? *options->seed : std::random_device{}();
  platform::Engine engine(std::move(services));
  running = &engine;
  platform::RegisterPictureLoaders(engine);
  platform::RegisterAudioLoaders(engine);
  RegisterScenes(engine);
  SetUpCamera(engine, *options);

  // The window draws the engine's frames and feeds its input from here on. Escape presses
  // the screen's home button where there is one, and the back button otherwise.
  if (window) {
    window->Attach(engine);
    window->SetEscapeHandler([&engine] { PressHomeOrBack(engine); });
  }

  std::unique_ptr<platform::ScriptRunner> runner;
  if (!options->script.empty()) {
    runner = std::make_unique<platform::ScriptRunner>(engine);
    platform::AddPointerCommands(*runner, engine, platform::ColliderScreenPoint);
    platform::AddTrackingCommands(*runner, engine);
    platform::AddAudioCommands(*runner, engine);
    if (window) window->AddScriptCommands(*runner);
    if (!runner->Load(scriptText, error)) {
      std::cerr << "tavik: the script " << options->script << " is refused: " << error << "\n";
      return 2;
    }
  }
  for (const platform::LogEntry& line : startupLines) engine.GetLog().Write(line.level, line.text);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  if (runner) runner->RunBeforeFirstFrame();
  engine.LoadSceneNow(kFirstScene);
  if (options->chapter) OpenChapterOnFirstFrame(engine, options->chapter);

  const double dt = 1.0 / options->frameRate.value_or(60);
  int status = 0;
  while (true) {
    if (runner && runner->Tick() != platform::ScriptRunner::Status::Running) break;
    if (window) window->PumpEvents();
    if (g_interrupted) engine.Quit();
    if (engine.QuitRequested()) {
      if (runner) runner->OnQuit();
      break;
    }
    if (options->seconds && engine.GetTime().unscaledTime + 1e-9 >= *options->seconds) {
      if (runner) runner->CutShort();
      break;
    }
    engine.Frame(window ? window->NextFrameTime() : dt);
    if (window) window->Present();
  }
  if (runner) {
    if (runner->GetStatus() == platform::ScriptRunner::Status::Failed) {
      std::cerr << "script " << options->script << " failed at " << runner->Failure() << "\n";
      status = 1;
    } else {
      std::cerr << "script " << options->script << " passed\n";
    }
  }
  if (status == 0) status = engine.ExitStatus();
  // Settings that cannot be saved are lost when the program ends: say so, and fail.
  platform::Store& prefs = engine.Prefs();
  if (!prefs.Flush() && !prefs.SaveFailure().empty()) {
    std::cerr << "tavik: the settings could not be saved to " << prefs.File().string() << ": " << prefs.SaveFailure()
              << "\n";
    if (status == 0) status = 1;
  }
  return status;
}
