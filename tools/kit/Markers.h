#pragma once
// The cube's marker database (content/Cube/markers.json): for each face its marker's name,
// its tag id, its picture and where it sits on the cube. The cube frame has its origin at
// the cube's centre, x right, y up, z away from the viewer; "normal" points out of the
// face and "up" towards the top of its picture.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kit {

using Vec3 = std::array<int, 3>;

struct Marker {
  std::string name;     // "cube_stories_icon_06_1"
  int id = 0;           // the tag's id in the family
  char face = '?';      // '1', 'R', 'W', 'G', 'L', 'H'
  std::string picture;  // resource path of the face picture, "Images/Cube/face_R"
  Vec3 normal{};
  Vec3 up{};
};

struct MarkerDatabase {
  std::string family;  // "tag36h11"
  double faceMm = 0;   // edge of a cube face
  double tagMm = 0;    // edge of the tag's black square
  std::vector<Marker> markers;

  // The marker of a face, or nullptr.
  const Marker* Find(char face) const;
};

// Reads and checks the database: six markers, distinct faces and ids, unit axis vectors
// with "up" across "normal". On failure returns nothing and says why in `error`.
std::optional<MarkerDatabase> LoadMarkers(const std::string& path, std::string& error);

}  // namespace kit
