#pragma once
// The printable sheet as an SVG drawing on A4, in millimetres: the net of faces, each
// face a tag with its picture overprinted in tints, glue tabs, cut and fold lines, a
// 50 mm scale bar and the printing advice in English and Spanish.

#include <map>
#include <string>
#include <vector>

#include "Markers.h"
#include "Net.h"

namespace kit {

struct FaceArt {
  std::vector<std::string> cells;  // TagCells: '#' dark, '.' light, rows from the top
  std::string pictureSvg;          // the face picture's SVG document, faceMm × faceMm user units
};

// How much of the picture shows through a dark cell: the rest is black. Light cells show
// the picture as drawn, so the face pictures use only light tints.
inline constexpr double kDarkCellPicture = 0.15;

// The page; the net's grid cell (0, 0) has its top left corner at (kNetLeftMm, kNetTopMm).
inline constexpr double kPageWidthMm = 210;
inline constexpr double kPageHeightMm = 297;
inline constexpr double kNetLeftMm = 15;
inline constexpr double kNetTopMm = 28;

// Draws the sheet. `art` holds every face of the net.
std::string DrawSheet(const MarkerDatabase& db, const std::vector<NetFace>& net,
                      const std::vector<GlueTab>& tabs, const std::map<char, FaceArt>& art);

}  // namespace kit
