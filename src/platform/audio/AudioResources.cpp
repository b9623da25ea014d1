#include "platform/audio/AudioResources.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>

#include "platform/engine/Engine.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// What has been reported in this run, so that a sound asked for every frame fills the
// log with one line, not one a frame.
class AudioReports final : public EngineService {
 public:
  explicit AudioReports(Engine& engine) : log_(engine.GetLog()) {}
  void ErrorOnce(const std::string& key, const std::string& text) {
    if (reported_.insert(key).second) log_.Error(text);
  }

 private:
  Log& log_;
  std::unordered_set<std::string> reported_;
};

std::shared_ptr<AudioClip> ReadClip(Engine& engine, const fs::path& file) {
  std::string error;
  auto clip = AudioClip::Decode(file, error);
  if (!clip)
    engine.GetService<AudioReports>().ErrorOnce(file.string(),
                                                "audio clip " + file.string() + " could not be decoded: " + error);
  return clip;
}

std::shared_ptr<AudioMixer> ReadMixer(Engine& engine, const fs::path& file) {
  std::string error = "it cannot be read";
  std::shared_ptr<AudioMixer> mixer;
  if (std::ifstream in(file, std::ios::binary); in) {
    std::ostringstream text;
    text << in.rdbuf();
    mixer = AudioMixer::Parse(text.str(), file.stem().string(), error);
  }
  if (!mixer)
    engine.GetService<AudioReports>().ErrorOnce(file.string(), "audio mixer " + file.string() + " is not used: " + error);
  return mixer;
}

// Logs once that a sound the caller asked for is not in the pack (an unreadable file was
// reported by its loader).
template <class T>
std::shared_ptr<T> LoadReported(Engine& engine, std::string_view path, const std::vector<std::string>& extensions,
                                const char* what) {
  auto loaded = engine.GetResources().Load<T>(path);
  if (!loaded && !engine.GetResources().Find(path, extensions))
    engine.GetService<AudioReports>().ErrorOnce("missing\n" + std::string(path), std::string(what) + " '" +
                                                                                    std::string(path) +
                                                                                    "' is missing from the pack");
  return loaded;
}

const std::vector<std::string>& ClipExtensions() {
  static const std::vector<std::string> extensions = {".ogg", ".wav", ".flac"};
  return extensions;
}

}  // namespace

void RegisterAudioLoaders(Engine& engine) {
  Engine* e = &engine;  // the resources belong to the engine, so it outlives their loaders
  engine.GetResources().RegisterLoader<AudioClip>(ClipExtensions(), [e](const fs::path& file) { return ReadClip(*e, file); });
  engine.GetResources().RegisterLoader<AudioMixer>({".json"}, [e](const fs::path& file) { return ReadMixer(*e, file); });
}

std::shared_ptr<AudioClip> LoadClip(Engine& engine, std::string_view path) {
  return LoadReported<AudioClip>(engine, path, ClipExtensions(), "audio clip");
}

std::shared_ptr<AudioMixer> LoadMixer(Engine& engine, std::string_view path) {
  return LoadReported<AudioMixer>(engine, path, {".json"}, "audio mixer");
}

}  // namespace platform
