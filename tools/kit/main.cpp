// tavik_kit MARKERS.json CONTENT_DIR OUT.svg: draws the printable cube for the marker
// database, with the face pictures it names under CONTENT_DIR, as an A4 SVG sheet that the
// build turns into the kit's PDF and PNG. Checks that the net folds into the database's cube.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Markers.h"
#include "Net.h"
#include "Sheet.h"
#include "TagCells.h"

namespace {

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tavik_kit: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tavik_kit MARKERS.json CONTENT_DIR OUT.svg\n");
    return 2;
  }
  std::string error;
  const std::optional<kit::MarkerDatabase> db = kit::LoadMarkers(argv[1], error);
  if (!db) return Fail(error);
  if (db->tagMm * 10 != db->faceMm * 8)
    return Fail("a face carries its tag with a one-cell light ring: tag_mm must be 8/10 of face_mm");

  const std::vector<kit::NetFace> net = kit::LayOutCross(*db, error);
  if (net.empty()) return Fail(error);
  for (const std::string& fault : kit::FoldFaults(net, *db)) error += fault + "; ";
  if (!error.empty()) return Fail("the net does not fold into the database's cube: " + error);

  std::map<char, kit::FaceArt> art;
  for (const kit::Marker& m : db->markers) {
    kit::FaceArt& a = art[m.face];
    a.cells = kit::TagCells(db->family, m.id);
    if (a.cells.size() != 10) return Fail(m.name + ": no 10 × 10 tag of " + db->family + " has the id " + std::to_string(m.id));
    const std::string picture = std::string(argv[2]) + "/" + m.picture + ".svg";
    if (!ReadFile(picture, a.pictureSvg)) return Fail("cannot read " + picture);
  }

  const std::string svg = kit::DrawSheet(*db, net, kit::GlueTabs(net, *db), art);
  std::ofstream out(argv[3]);
  out << svg;
  if (!out.flush()) return Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
