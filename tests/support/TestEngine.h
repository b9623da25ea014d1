#pragma once
// A headless engine for one test: a tablet screen, a settings file in a fresh temporary
// folder, the resource pack of the build tree, a fixed seed, quiet output and a capture
// of every log line. Class-wide values of the storybook start from their initial values.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/device/ScreenPresets.h"
#include "platform/engine/Engine.h"

class TestEngine {
 public:
  struct Config {
    platform::ScreenPreset screen = platform::kTabletPreset;
    std::filesystem::path pack = TAVIK_PACK_DIR;
    bool registerScenes = false;  // register the storybook's scenes
  };
  TestEngine();
  explicit TestEngine(const Config& config);
  ~TestEngine();

  platform::Engine& operator*() { return *engine_; }
  platform::Engine* operator->() { return engine_.get(); }
  platform::LogCapture& Log() { return *capture_; }
  // The folder of the settings file, and the file itself.
  const std::filesystem::path& DataDir() const { return dir_; }
  std::filesystem::path SettingsFile() const { return dir_ / "settings.json"; }

  // Runs n frames of 1/60 s.
  void Frames(int n);
  // Runs frames of 1/60 s until this many seconds of game time have passed.
  void Seconds(double s);
  // Destroys the engine (saving the store) and starts a new one on the same settings, as
  // a second start of the application does.
  void Restart();

 private:
  void Start();
  Config config_;
  std::filesystem::path dir_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::LogCapture> capture_;
};
