#pragma once
// The marker database: which tag ids the tracker looks for, their names, and where each
// tag sits on the cube. One JSON file is the source for the tracker, the virtual cube and
// the printable kit:
//
//   { "family": "tag36h11", "face_mm": 60, "tag_mm": 48,
//     "markers": [ { "name": "cube_stories_icon_06_1", "id": 6, "face": "R",
//                    "picture": "Images/Cube/face_R", "normal": [0, 0, -1], "up": [0, 1, 0] }, ... ] }
//
// The cube's frame: origin at its centre, millimetres, x right, y up, z away from the
// viewer. A face's centre is normal × face_mm / 2; its tag (tag_mm across the black
// border) is centred on it, upright towards "up". Any thread may call these.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

struct MarkerInfo {
  std::string name;
  int id = 0;
  char face = 0;
  std::string picture;  // resource path of the face's picture
  glm::dvec3 normal{0, 0, -1};  // out of the cube, unit length
  glm::dvec3 up{0, 1, 0};       // towards the top of the face's picture, unit length

  // The face's right, as seen from outside: normal × up.
  glm::dvec3 Right() const;
  // The tag's corners in the cube's frame, in the order the detector reports them:
  // bottom left, bottom right, top right, top left of the upright tag.
  std::array<glm::dvec3, 4> TagCorners(double faceMm, double tagMm) const;
  glm::dvec3 Centre(double faceMm) const { return normal * (faceMm / 2); }
};

struct MarkerDatabase {
  std::string family;
  double faceMm = 60;
  double tagMm = 48;
  std::vector<MarkerInfo> markers;

  // The marker with that tag id, or nullptr.
  const MarkerInfo* ById(int id) const;
  const MarkerInfo* ByName(std::string_view name) const;
  const MarkerInfo* ByFace(char face) const;
};

// Parses a database. On failure returns nullopt with error saying what is wrong (a field
// missing or of the wrong kind, an id used twice, a normal and up that are not unit and
// perpendicular, a family other than tag36h11).
std::optional<MarkerDatabase> ParseMarkerDatabase(std::string_view text, std::string& error);
// Reads and parses the file; error names the file.
std::optional<MarkerDatabase> LoadMarkerDatabase(const std::filesystem::path& file, std::string& error);

}  // namespace platform
