/*
 * Reads the marker database from JSON in two passes: first every field is copied into a
 * MarkerDatabase, then the markers are checked against each other. The first problem in either
 * pass ends the load with a message in `error` and no database, so a caller never gets a
 * half-filled one.
 */
#include "Markers.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <set>

namespace kit {

namespace {

// For integers the sum is 1 only when one component is 1 or -1 and the others are 0: (0, 0, -1)
// passes, (1, 1, 0) gives 2.
bool IsAxis(const Vec3& v) { return std::abs(v[0]) + std::abs(v[1]) + std::abs(v[2]) == 1; }

int Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

const Marker* MarkerDatabase::Find(char face) const {
  for (const Marker& m : markers)
    if (m.face == face) return &m;
  return nullptr;
}

std::optional<MarkerDatabase> LoadMarkers(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  // With exceptions off, a syntax error yields a discarded value; missing keys and wrong types
  // still throw below and are caught there.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path + " is not a JSON object";
    return std::nullopt;
  }
  MarkerDatabase db;
  try {
    db.family = doc.at("family").get<std::string>();
    db.faceMm = doc.at("face_mm").get<double>();
    db.tagMm = doc.at("tag_mm").get<double>();
    for (const nlohmann::json& entry : doc.at("markers")) {
      Marker m;
      m.name = entry.at("name").get<std::string>();
      m.id = entry.at("id").get<int>();
      const std::string face = entry.at("face").get<std::string>();
      // '?' stands for a string of any other length and is rejected below, so it cannot name a
      // face.
      m.face = face.size() == 1 ? face[0] : '?';
      m.picture = entry.at("picture").get<std::string>();
      m.normal = entry.at("normal").get<Vec3>();
      m.up = entry.at("up").get<Vec3>();
      db.markers.push_back(m);
    }
  } catch (const nlohmann::json::exception& e) {
    error = path + ": " + e.what();
    return std::nullopt;
  }

  std::set<char> faces;
  std::set<int> ids;
  std::set<Vec3> normals;
  for (const Marker& m : db.markers) {
    std::string fault;
    if (m.face == '?') fault = m.name + ": a face is one character";
    else if (!faces.insert(m.face).second) fault = std::string("the face ") + m.face + " appears twice";
    else if (!ids.insert(m.id).second) fault = "the id " + std::to_string(m.id) + " appears twice";
    else if (!IsAxis(m.normal) || !IsAxis(m.up) || Dot(m.normal, m.up) != 0)
      fault = m.name + ": normal and up must be axis directions across each other";
    else if (!normals.insert(m.normal).second) fault = m.name + ": two faces share a normal";
    if (!fault.empty()) {
      error = path + ": " + fault;
      return std::nullopt;
    }
  }
  // Only six axis directions exist and the loop allows no repeats, so exactly six markers cover
  // every side of the cube.
  if (db.markers.size() != 6) {
    error = path + " holds " + std::to_string(db.markers.size()) + " markers, not six";
    return std::nullopt;
  }
  return db;
}

}  // namespace kit
