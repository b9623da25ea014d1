/*
 * Reads the marker list from JSON, answers lookups in it and works out where a tag's corners lie
 * on the cube. LoadMarkerDatabase takes in the whole file, and ParseMarkerDatabase checks it field
 * by field and stops at the first error, so a database it returns has unique ids and faces and
 * perpendicular unit vectors. Right and TagCorners rely on those vectors without testing them
 * again. The lookups return pointers into markers, which hold only while that list stays unchanged
 * and in place.
 */
#include "platform/tracking/MarkerDatabase.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace platform {

using nlohmann::json;

// Right for someone looking at the face from outside: normal (0, 0, -1) and up (0, 1, 0) give (1,
// 0, 0).
glm::dvec3 MarkerInfo::Right() const { return glm::cross(normal, up); }

std::array<glm::dvec3, 4> MarkerInfo::TagCorners(double faceMm, double tagMm) const {
  const glm::dvec3 c = Centre(faceMm), r = Right() * (tagMm / 2), u = up * (tagMm / 2);
  // Seen from outside: bottom left, bottom right, top right, top left. The pose code pairs these
  // with the detected corners by index, so the order must match the detector's.
  return {c - r - u, c + r - u, c + r + u, c - r + u};
}

const MarkerInfo* MarkerDatabase::ById(int id) const {
  for (const MarkerInfo& m : markers)
    if (m.id == id) return &m;
  return nullptr;
}

// Names, unlike ids and faces, may repeat in a database that was read; the first in the list is
// returned.
const MarkerInfo* MarkerDatabase::ByName(std::string_view name) const {
  for (const MarkerInfo& m : markers)
    if (m.name == name) return &m;
  return nullptr;
}

const MarkerInfo* MarkerDatabase::ByFace(char face) const {
  for (const MarkerInfo& m : markers)
    if (m.face == face) return &m;
  return nullptr;
}

namespace {

// On failure out may already hold the first numbers, so the caller must discard it.
bool ReadVector(const json& j, const char* key, glm::dvec3& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!(*it)[static_cast<size_t>(i)].is_number()) return false;
    out[i] = (*it)[static_cast<size_t>(i)].get<double>();
  }
  return true;
}

bool Positive(const json& j, const char* key, double& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return false;
  out = it->get<double>();
  return out > 0 && std::isfinite(out);
}

}  // namespace

std::optional<MarkerDatabase> ParseMarkerDatabase(std::string_view text, std::string& error) {
  // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return error = "not a JSON object", std::nullopt;
  MarkerDatabase db;
  if (!j.contains("family") || !j["family"].is_string()) return error = "\"family\" is missing", std::nullopt;
  db.family = j["family"].get<std::string>();
  if (db.family != "tag36h11") return error = "the family \"" + db.family + "\" is not tag36h11", std::nullopt;
  if (!Positive(j, "face_mm", db.faceMm)) return error = "\"face_mm\" is not a positive number", std::nullopt;
  // Needs faceMm read first, as the upper limit; a tag as large as its face is accepted.
  if (!Positive(j, "tag_mm", db.tagMm) || db.tagMm > db.faceMm)
    return error = "\"tag_mm\" is not a positive number up to face_mm", std::nullopt;
  if (!j.contains("markers") || !j["markers"].is_array() || j["markers"].empty())
    return error = "\"markers\" is not a list of markers", std::nullopt;
  std::set<int> ids;
  std::set<char> faces;
  for (const json& m : j["markers"]) {
    // Counts from 1 and identifies the marker in messages until its name is known.
    const std::string where = "marker " + std::to_string(db.markers.size() + 1);
    if (!m.is_object()) return error = where + " is not an object", std::nullopt;
    MarkerInfo info;
    if (!m.contains("name") || !m["name"].is_string() || m["name"].get<std::string>().empty())
      return error = where + ": \"name\" is missing", std::nullopt;
    info.name = m["name"].get<std::string>();
    if (!m.contains("id") || !m["id"].is_number_integer()) return error = info.name + ": \"id\" is not a whole number", std::nullopt;
    info.id = m["id"].get<int>();
    // insert reports false in second when the id is there already, so one call both tests and
    // records it.
    if (info.id < 0 || !ids.insert(info.id).second) return error = info.name + ": the id is negative or used twice", std::nullopt;
    if (!m.contains("face") || !m["face"].is_string() || m["face"].get<std::string>().size() != 1)
      return error = info.name + ": \"face\" is not one character", std::nullopt;
    info.face = m["face"].get<std::string>()[0];
    if (!faces.insert(info.face).second) return error = info.name + ": the face is used twice", std::nullopt;
    if (m.contains("picture") && m["picture"].is_string()) info.picture = m["picture"].get<std::string>();
    if (!ReadVector(m, "normal", info.normal) || !ReadVector(m, "up", info.up))
      return error = info.name + ": \"normal\" or \"up\" is not three numbers", std::nullopt;
    // The tolerance lets vectors rounded to six decimals through: (0.707107, 0.707107, 0) is about
    // 3e-7 too long and passes, while 0.7071 misses by about 1e-5 and is refused.
    if (std::abs(glm::length(info.normal) - 1) > 1e-6 || std::abs(glm::length(info.up) - 1) > 1e-6 ||
        std::abs(glm::dot(info.normal, info.up)) > 1e-6)
      return error = info.name + ": \"normal\" and \"up\" are not perpendicular unit vectors", std::nullopt;
    db.markers.push_back(std::move(info));
  }
  return db;
}

std::optional<MarkerDatabase> LoadMarkerDatabase(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "the marker database " + file.string() + " cannot be read";
    return std::nullopt;
  }
  std::ostringstream s;
  s << in.rdbuf();
  std::string why;
  // The reason goes into a string of its own, so that error can name the file first and is left
  // alone on success.
  auto db = ParseMarkerDatabase(s.str(), why);
  if (!db) error = "the marker database " + file.string() + " is malformed: " + why;
  return db;
}

}  // namespace platform
