/*
 * Builds the printable sheet as one SVG string. DrawSheet walks the tabs and the squares, sorts
 * their edges into cut and fold paths, and leaves the faces, words, scale bar and legend to
 * helpers that append to the same stream. SVG paints in document order, so the order of the calls
 * decides what lies on top: tab fills, then faces, then lines, then text. Path helpers end each
 * piece with a space so that pieces can be joined by plain concatenation.
 */
#include "Sheet.h"

#include <sstream>

namespace kit {

namespace {

// Also the width of each slanted end, so a tab takes 16 mm of its edge for the two slants and a
// face has to be longer than that. DrawSheet uses it again to keep the steps clear of the tabs.
constexpr double kTabDepthMm = 8;
constexpr const char* kInk = "#4A4A4A";
constexpr const char* kFont = "font-family=\"Andika, DejaVu Sans, sans-serif\"";

struct Point {
  double x, y;
};

struct Edge {
  Point a, b;   // along the edge, a to b
  Point out;    // unit vector away from the square
};

// (x0, y0) is the square's top left corner and y grows downwards, so the outward vector of the
// upper side is (0, -1). Each edge runs rightwards or downwards; TabOutline takes its direction
// from a to b.
Edge EdgeOf(double x0, double y0, double s, Side side) {
  switch (side) {
    case Side::kRight: return {{x0 + s, y0}, {x0 + s, y0 + s}, {1, 0}};
    case Side::kUp: return {{x0, y0}, {x0 + s, y0}, {0, -1}};
    case Side::kLeft: return {{x0, y0}, {x0, y0 + s}, {-1, 0}};
    case Side::kDown: return {{x0, y0 + s}, {x0 + s, y0 + s}, {0, 1}};
  }
  return {};
}

std::string Line(const Edge& e) {
  std::ostringstream out;
  out << "M" << e.a.x << " " << e.a.y << " L" << e.b.x << " " << e.b.y << " ";
  return out.str();
}

// The tab's three cut edges, its ends at 45 degrees so neighbouring tabs do not meet.
std::string TabOutline(const Edge& e, double length) {
  // The unit vector along the edge, provided `length` is the edge's own length.
  const Point t{(e.b.x - e.a.x) / length, (e.b.y - e.a.y) / length};
  const double d = kTabDepthMm;
  std::ostringstream out;
  // For an upper edge from (0, 0) to (60, 0) this gives M0 0 L8 -8 L52 -8 L60 0. The path stays
  // open because the fourth side is where the tab folds.
  out << "M" << e.a.x << " " << e.a.y << " L" << e.a.x + e.out.x * d + t.x * d << " "
      << e.a.y + e.out.y * d + t.y * d << " L" << e.b.x + e.out.x * d - t.x * d << " "
      << e.b.y + e.out.y * d - t.y * d << " L" << e.b.x << " " << e.b.y << " ";
  return out.str();
}

// The picture's document from its <svg> element on, nested where it is drawn.
std::string NestedPicture(const std::string& svg) {
  // Drops whatever precedes the element, such as an XML declaration, which is allowed only at the
  // start of a document.
  const size_t start = svg.find("<svg");
  return start == std::string::npos ? std::string() : svg.substr(start);
}

void DrawFace(std::ostringstream& out, const NetFace& square, const FaceArt& art, double s) {
  const double x0 = kNetLeftMm + square.col * s, y0 = kNetTopMm + square.row * s;
  // Taken from the number of rows and used for both directions, so the cells have to form a square
  // grid: 10 rows on a 60 mm face give 6 mm cells.
  const double cell = s / static_cast<double>(art.cells.size());
  // SVG turns clockwise for positive angles while `turns` counts anticlockwise, hence the minus.
  // Turning about the centre keeps the square in its grid cell, and the dark cells turn together
  // with the picture.
  out << "<g transform=\"translate(" << x0 << " " << y0 << ") rotate(" << -90 * square.turns << " " << s / 2
      << " " << s / 2 << ")\">\n";
  out << "<rect width=\"" << s << "\" height=\"" << s << "\" fill=\"#FFFFFF\"/>\n";
  out << NestedPicture(art.pictureSvg) << "\n";
  // All dark cells go into one path over the picture. With 6 mm cells, row 1, column 2 becomes M12
  // 6h6v6h-6z.
  out << "<path fill=\"#000000\" fill-opacity=\"" << 1 - kDarkCellPicture << "\" d=\"";
  for (size_t row = 0; row < art.cells.size(); ++row)
    for (size_t col = 0; col < art.cells[row].size(); ++col)
      if (art.cells[row][col] == '#')
        out << "M" << static_cast<double>(col) * cell << " " << static_cast<double>(row) * cell << "h" << cell
            << "v" << cell << "h" << -cell << "z";
  out << "\"/>\n</g>\n";
}

void DrawText(std::ostringstream& out, double x, double y, double size, const std::string& text,
              const char* weight = "normal", const char* anchor = "start") {
  // The text goes in unescaped, so it must not hold & or <. y is the baseline, not the top of the
  // letters.
  out << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << size << "\" font-weight=\"" << weight
      << "\" text-anchor=\"" << anchor << "\" fill=\"" << kInk << "\" " << kFont << ">" << text << "</text>\n";
}

// 50 mm in five blocks, with its labels, its left end at (x, y).
void DrawScaleBar(std::ostringstream& out, double x, double y) {
  for (int i = 0; i < 5; ++i)
    out << "<rect x=\"" << x + 10 * i << "\" y=\"" << y << "\" width=\"10\" height=\"3\" fill=\""
        << (i % 2 == 0 ? kInk : "#FFFFFF") << "\"/>\n";
  // Drawn after the blocks so that the white ones get an outline too.
  out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"50\" height=\"3\" fill=\"none\" stroke=\"" << kInk
      << "\" stroke-width=\"0.2\"/>\n";
  DrawText(out, x, y + 7, 3, "0");
  DrawText(out, x + 50, y + 7, 3, "50 mm", "normal", "end");
}

void DrawLegend(std::ostringstream& out, double x, double y) {
  // The samples repeat the dash pattern and tab colour that DrawSheet writes out itself; a change
  // there has to be made here as well.
  out << "<path d=\"M" << x << " " << y << " h12\" stroke=\"" << kInk << "\" stroke-width=\"0.35\"/>\n";
  DrawText(out, x + 15, y + 1.2, 3.4, "cut · recortar");
  out << "<path d=\"M" << x << " " << y + 8 << " h12\" stroke=\"" << kInk
      << "\" stroke-width=\"0.35\" stroke-dasharray=\"2 1.5\"/>\n";
  DrawText(out, x + 15, y + 9.2, 3.4, "fold · doblar");
  out << "<rect x=\"" << x << "\" y=\"" << y + 13.5 << "\" width=\"12\" height=\"5\" fill=\"#E6DFD1\" stroke=\""
      << kInk << "\" stroke-width=\"0.35\"/>\n";
  DrawText(out, x + 15, y + 17.2, 3.4, "glue · pegar");
}

}  // namespace

std::string DrawSheet(const MarkerDatabase& db, const std::vector<NetFace>& net,
                      const std::vector<GlueTab>& tabs, const std::map<char, FaceArt>& art) {
  const double s = db.faceMm;
  std::ostringstream out;
  // The viewBox has the same numbers as the size in millimetres, so one user unit is one
  // millimetre everywhere below.
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kPageWidthMm << "mm\" height=\""
      << kPageHeightMm << "mm\" viewBox=\"0 0 " << kPageWidthMm << " " << kPageHeightMm << "\">\n";
  out << "<rect width=\"" << kPageWidthMm << "\" height=\"" << kPageHeightMm << "\" fill=\"#FFFFFF\"/>\n";

  std::string cuts, folds, tabShapes;
  for (const GlueTab& tab : tabs) {
    const NetFace& f = net[static_cast<size_t>(tab.square)];
    const Edge e = EdgeOf(kNetLeftMm + f.col * s, kNetTopMm + f.row * s, s, tab.side);
    // The same outline serves twice: closed with Z for the fill, open for the cut. The tab's base
    // goes to the folds, or it would be cut off its square.
    tabShapes += TabOutline(e, s) + "Z ";
    cuts += TabOutline(e, s);
    folds += Line(e);
  }
  out << "<path d=\"" << tabShapes << "\" fill=\"#E6DFD1\"/>\n";

  // at() throws std::out_of_range when a face of the net has no art.
  for (size_t i = 0; i < net.size(); ++i) DrawFace(out, net[i], art.at(net[i].face), s);

  for (size_t i = 0; i < net.size(); ++i) {
    const NetFace& f = net[i];
    for (Side side : {Side::kRight, Side::kUp, Side::kLeft, Side::kDown}) {
      const Edge e = EdgeOf(kNetLeftMm + f.col * s, kNetTopMm + f.row * s, s, side);
      bool tabbed = false;
      for (const GlueTab& tab : tabs) tabbed |= tab.square == static_cast<int>(i) && tab.side == side;
      // A shared edge is a fold, added from the square on its left or above it. A free edge with a
      // tab was handled in the first loop, and any other free edge is cut. The cross has 24 sides:
      // 10 lie on its 5 shared edges, 7 carry tabs and 7 are plain cuts.
      if (HasNeighbour(net, static_cast<int>(i), side)) {
        if (side == Side::kRight || side == Side::kDown) folds += Line(e);  // each shared edge once
      } else if (!tabbed) {
        cuts += Line(e);
      }
    }
  }
  // Without fill="none" SVG would fill these open paths with black.
  out << "<path d=\"" << folds << "\" fill=\"none\" stroke=\"" << kInk
      << "\" stroke-width=\"0.3\" stroke-dasharray=\"2 1.5\"/>\n";
  out << "<path d=\"" << cuts << "\" fill=\"none\" stroke=\"" << kInk
      << "\" stroke-width=\"0.35\" stroke-linejoin=\"round\"/>\n";

  // The words sit in the corners the cross leaves empty.
  DrawText(out, 15, 40, 6.5, "Tavik Stories", "bold");
  DrawText(out, 15, 48, 4, "The story cube");
  DrawText(out, 15, 54, 4, "El cubo de los cuentos");
  DrawLegend(out, 15, 66);

  // Half way down the net's third row, where the cross has squares in its middle column only; 178
  // mm for a 60 mm face.
  const double infoTop = kNetTopMm + 2.5 * s;
  DrawText(out, 15, infoTop, 4.2, "Print at 100 %", "bold");
  DrawText(out, 15, infoTop + 6, 4.2, "Imprimir al 100 %", "bold");
  DrawText(out, 15, infoTop + 12, 3, "not “fit to page”");
  DrawText(out, 15, infoTop + 16.5, 3, "sin «ajustar a la página»");
  DrawScaleBar(out, 15, infoTop + 24);
  DrawText(out, 15, infoTop + 40, 3, "The bar measures 50 mm.");
  DrawText(out, 15, infoTop + 44.5, 3, "La barra mide 50 mm.");

  // The right edge of the middle column, plus a tab's depth and a 3 mm gap: 146 mm for a 60 mm
  // face.
  const double stepsLeft = kNetLeftMm + 2 * s + kTabDepthMm + 3;
  const char* steps[][2] = {{"1  Cut it out.", "1  Recórtalo."},
                            {"2  Fold every dashed line.", "2  Dobla las líneas de rayas."},
                            {"3  Glue each tab inside.", "3  Pega cada pestaña por dentro."},
                            {"4  Close the lid last.", "4  Cierra la tapa al final."}};
  for (int i = 0; i < 4; ++i) {
    DrawText(out, stepsLeft, infoTop + 12 * i, 3, steps[i][0]);
    DrawText(out, stepsLeft, infoTop + 12 * i + 4.5, 3, steps[i][1], "normal");
  }
  out << "</svg>\n";
  return out.str();
}

}  // namespace kit
