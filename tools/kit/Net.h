#pragma once
// The net of the cube as printed: six squares on a grid of the sheet, each carrying a face
// picture turned by quarter turns, folded with the printed side out. Folding says where
// each square ends up on the cube, so a net can be checked against the marker database,
// and the glue tabs go on one of the two free edges that meet at each seam.

#include <string>
#include <vector>

#include "Markers.h"

namespace kit {

// A side of a square on the sheet, as seen on the printed side.
enum class Side { kRight, kUp, kLeft, kDown };

struct NetFace {
  char face = '?';
  int col = 0;    // grid column, rightwards
  int row = 0;    // grid row, downwards
  int turns = 0;  // quarter turns of the picture, anticlockwise on the sheet (0 = upright)
};

struct FoldedFace {
  char face = '?';
  Vec3 normal{};  // out of the cube
  Vec3 up{};      // towards the top of the face's picture
};

// The cross: a column of four squares (top, front, bottom, back) with left and right beside
// the front. Each square gets the face whose normal it folds to, turned so that its
// picture's top folds to the database's "up". Empty with `error` set when the database
// does not fit the cube.
std::vector<NetFace> LayOutCross(const MarkerDatabase& db, std::string& error);

// Folds the net with its first square placed as the database places that face. Empty when
// the squares do not form one connected net without overlaps.
std::vector<FoldedFace> Fold(const std::vector<NetFace>& net, const MarkerDatabase& db);

// What in the folded net disagrees with the database, one line per fault; empty when the
// net folds into the database's cube.
std::vector<std::string> FoldFaults(const std::vector<NetFace>& net, const MarkerDatabase& db);

struct GlueTab {
  int square = 0;  // index in the net
  Side side = Side::kRight;
};

// One tab per seam (the seven pairs of free edges that meet when folded), put where it
// stays inside the net's bounding box when it can, so the sheet needs no more room.
std::vector<GlueTab> GlueTabs(const std::vector<NetFace>& net, const MarkerDatabase& db);

// True when the square at `index` has a neighbour in the net on `side`.
bool HasNeighbour(const std::vector<NetFace>& net, int index, Side side);

}  // namespace kit
