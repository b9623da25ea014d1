#include "platform/render/Pictures.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

#include "platform/engine/Engine.h"
#include "platform/render/Png.h"

namespace platform {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What has been reported in this run, so that a picture asked for every frame fills the
// log with one line, not one a frame.
class PictureReports final : public EngineService {
 public:
  explicit PictureReports(Engine& engine) : log_(engine.GetLog()) {}
  void ErrorOnce(const std::string& key, const std::string& text) {
    if (reported_.insert(key).second) log_.Error(text);
  }

 private:
  Log& log_;
  std::unordered_set<std::string> reported_;
};

std::shared_ptr<Texture> ReadPicture(Engine& engine, const fs::path& file) {
  std::string error;
  auto texture = ReadPng(file, error);
  if (!texture) {
    engine.GetService<PictureReports>().ErrorOnce(file.string(),
                                                  "picture " + file.string() + " could not be read: " + error);
    return nullptr;
  }
  texture->name = file.stem().string();
  return texture;
}

// Reads the n finite numbers of a list field; false with a reason when the field is there
// but is not such a list.
bool ReadNumbers(const json& meta, const char* key, size_t n, float* out, std::string& error) {
  const auto it = meta.find(key);
  if (it == meta.end()) return true;
  if (!it->is_array() || it->size() != n) {
    error = std::string("\"") + key + "\" must be a list of " + std::to_string(n) + " numbers";
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    const json& v = (*it)[i];
    if (!v.is_number() || !std::isfinite(v.get<float>())) {
      error = std::string("\"") + key + "\" must be a list of " + std::to_string(n) + " numbers";
      return false;
    }
    out[i] = v.get<float>();
  }
  return true;
}

// Fills the sprite's pivot, pixels per unit and border from its metadata; false with a
// reason (and the sprite untouched) when the metadata cannot be used.
bool ApplyMetadata(const fs::path& file, Sprite& sprite, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  json meta = json::parse(in, nullptr, false);
  if (meta.is_discarded() || !meta.is_object()) {
    error = "it is not a JSON object";
    return false;
  }
  for (const auto& item : meta.items())
    if (item.key() != "pivot" && item.key() != "pixelsPerUnit" && item.key() != "border") {
      error = "unknown field \"" + item.key() + "\"";
      return false;
    }
  float pivot[2] = {sprite.pivot.x, sprite.pivot.y};
  float border[4] = {0, 0, 0, 0};
  float unitsPerWorldUnit = 100;
  if (!ReadNumbers(meta, "pivot", 2, pivot, error) || !ReadNumbers(meta, "border", 4, border, error)) return false;
  if (const auto ppu = meta.find("pixelsPerUnit"); ppu != meta.end()) {
    if (!ppu->is_number() || !(ppu->get<float>() > 0) || !std::isfinite(ppu->get<float>())) {
      error = "\"pixelsPerUnit\" must be a number above 0";
      return false;
    }
    unitsPerWorldUnit = ppu->get<float>();
  }
  for (float& b : border) b *= kPackPictureDensity;
  if (border[0] < 0 || border[1] < 0 || border[2] < 0 || border[3] < 0 || border[0] + border[2] > sprite.rect.z ||
      border[1] + border[3] > sprite.rect.w) {
    error = "\"border\" does not fit in the picture";
    return false;
  }
  sprite.pivot = {pivot[0], pivot[1]};
  sprite.pixelsPerUnit = unitsPerWorldUnit * kPackPictureDensity;
  sprite.border = {border[0], border[1], border[2], border[3]};
  return true;
}

std::shared_ptr<Sprite> ReadSprite(Engine& engine, const fs::path& file) {
  auto texture = ReadPicture(engine, file);
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  sprite->pixelsPerUnit = 100 * kPackPictureDensity;
  sprite->name = texture->name;
  sprite->texture = std::move(texture);
  fs::path meta = file;
  meta.replace_extension(".sprite.json");
  std::error_code ec;
  std::string error;
  if (fs::exists(meta, ec) && !ApplyMetadata(meta, *sprite, error))
    engine.GetService<PictureReports>().ErrorOnce(meta.string(), "sprite metadata " + meta.string() +
                                                                     " is not used: " + error);
  return sprite;
}

// Logs once that a picture the caller asked for is not in the pack (an unreadable file was
// reported by its loader).
template <class T>
std::shared_ptr<T> LoadPicture(Engine& engine, std::string_view path) {
  auto picture = engine.GetResources().Load<T>(path);
  if (!picture && !engine.GetResources().Find(path, {".png"}))
    engine.GetService<PictureReports>().ErrorOnce("missing\n" + std::string(path),
                                                  "picture '" + std::string(path) + "' is missing from the pack");
  return picture;
}

}  // namespace

void RegisterPictureLoaders(Engine& engine) {
  Engine* e = &engine;  // the resources belong to the engine, so it outlives their loaders
  engine.GetResources().RegisterLoader<Texture>({".png"}, [e](const fs::path& file) { return ReadPicture(*e, file); });
  engine.GetResources().RegisterLoader<Sprite>({".png"}, [e](const fs::path& file) { return ReadSprite(*e, file); });
}

std::shared_ptr<Texture> LoadTexture(Engine& engine, std::string_view path) { return LoadPicture<Texture>(engine, path); }

std::shared_ptr<Sprite> LoadSprite(Engine& engine, std::string_view path) { return LoadPicture<Sprite>(engine, path); }

}  // namespace platform
