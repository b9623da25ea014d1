// The printable cube as it comes out of the printer: the kit's PDF rasterised at 300 dpi
// gives the database's six tags at their printed size, one face width apart, in a net that
// folds into the database's cube; and the fold refuses a net with one face turned.

#include <apriltag/apriltag.h>
#include <apriltag/tag36h11.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../pictures/TempDir.h"
#include "Markers.h"
#include "Net.h"

namespace {

constexpr double kDpi = 300;
// About 11.81 pixels per millimetre; every expected length on the sheet is converted with it.
constexpr double kPxPerMm = kDpi / 25.4;
const std::string kPdf = std::string(TAVIK_PACK_DIR) + "/Web/kit/tavik_cube_kit.pdf";

// One byte per pixel, rows from the top without padding. Empty pixels stand for a page that could
// not be read.
struct Gray {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  // Coordinates are cut down to the pixel that holds them, so x = 12.7 reads column 12. The point
  // must lie on the page.
  int At(double x, double y) const {
    return pixels[static_cast<size_t>(static_cast<int>(y) * width + static_cast<int>(x))];
  }
};

struct Point {
  double x, y;
};

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A detected tag in pixels of the sheet, with y growing downwards.
struct Found {
  int id;
  std::array<Point, 4> corners;  // the detector's order: bottom left, bottom right, top right, top left
  Point centre;
};

// Returns what the command wrote to its standard output. A pipe that cannot be opened gives an
// empty text, as does a command that prints nothing.
std::string RunCommand(const std::string& command) {
  std::string out;
  // pclose waits for the command to end, so a file it writes is complete by the time RunCommand
  // returns.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

// pdftoppm's grey PGM: "P5 W H 255" and the rows.
Gray ReadPgm(const std::string& path) {
  Gray g;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> g.width >> g.height >> maxValue;
  // Exactly one byte parts the header from the pixels. Skipping white space in general would also
  // swallow leading pixels whose values happen to be white space.
  in.get();
  if (magic != "P5" || maxValue != 255) return {};
  g.pixels.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  // A file shorter than its header promises puts the stream in a failed state and gives an empty
  // Gray, as a wrong header does.
  return in ? g : Gray{};
}

std::vector<Found> Detect(Gray& g) {
  apriltag_family_t* family = tag36h11_create();
  apriltag_detector_t* detector = apriltag_detector_create();
  // The last argument lets the detector correct up to two wrong bits in a tag's code.
  apriltag_detector_add_family_bits(detector, family, 2);
  detector->quad_decimate = 2;
  detector->nthreads = 2;
  // The third value is the stride, equal to the width because Gray has no padding. The image
  // borrows g's pixels without copying them, so g must outlive the detection.
  image_u8_t image{g.width, g.height, g.width, g.pixels.data()};
  zarray_t* detections = apriltag_detector_detect(detector, &image);
  std::vector<Found> found;
  for (int i = 0; i < zarray_size(detections); ++i) {
    apriltag_detection_t* d = nullptr;
    // This copies out a pointer; the detection still belongs to the array, so its numbers are
    // copied into Found before the array is destroyed.
    zarray_get(detections, i, &d);
    Found f{d->id, {}, {d->c[0], d->c[1]}};
    for (int k = 0; k < 4; ++k) f.corners[static_cast<size_t>(k)] = {d->p[k][0], d->p[k][1]};
    found.push_back(f);
  }
  apriltag_detections_destroy(detections);
  // The detector refers to the family, so it is destroyed first.
  apriltag_detector_destroy(detector);
  tag36h11_destroy(family);
  return found;
}

// A point of the tag in its own cells: (col, row) of the 10 × 10 drawing, from its top left;
// the dark square's corners are cells 1 and 9.
Point InTag(const Found& f, double col, double row) {
  // u and v run from −1 to 1 across the dark square: col 1 gives −1, col 5 gives 0 and col 9 gives
  // 1. The light margin lies beyond, out to ±1.25.
  const double u = (col - 5) / 4, v = (row - 5) / 4;
  const auto& [bl, br, tr, tl] = f.corners;
  // A bilinear blend of the corners, enough for a flat page seen without perspective. At u = v =
  // −1 the weight of tl is 2 × 2 / 4 = 1 and the others are 0.
  return {((1 - u) * (1 - v) * tl.x + (1 + u) * (1 - v) * tr.x + (1 + u) * (1 + v) * br.x + (1 - u) * (1 + v) * bl.x) / 4,
          ((1 - u) * (1 - v) * tl.y + (1 + u) * (1 - v) * tr.y + (1 + u) * (1 + v) * br.y + (1 - u) * (1 + v) * bl.y) / 4};
}

// Renders the sheet and searches it once for the whole suite. The tests share the results through
// static pointers and must leave them unchanged, or a later test would see the difference.
class KitSheet : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    db_ = new kit::MarkerDatabase(*kit::LoadMarkers(std::string(TAVIK_CONTENT_DIR) + "/Cube/markers.json", error));
    TempDir dir("tavik-kit");
    const std::string stem = (dir.Path() / "sheet").string();
    // The -r value must equal kDpi. With -singlefile the output is named stem.pgm, with no page
    // number added, which is the name read below.
    RunCommand(std::string(TAVIK_PDFTOPPM) + " -r 300 -gray -singlefile '" + kPdf + "' '" + stem + "'");
    sheet_ = new Gray(ReadPgm(stem + ".pgm"));
    // An empty page is not handed to the detector; the tests then fail on their own assertions
    // about the pixels or the number of tags.
    found_ = new std::vector<Found>(sheet_->pixels.empty() ? std::vector<Found>{} : Detect(*sheet_));
  }
  static void TearDownTestSuite() {
    delete db_;
    delete sheet_;
    delete found_;
  }

  // The net as printed: each tag's grid cell from its centre, and its turn from its top edge.
  static std::vector<kit::NetFace> NetAsPrinted() {
    std::vector<kit::NetFace> net;
    const double pitch = db_->faceMm * kPxPerMm;
    double left = 1e9, top = 1e9;
    // The smallest x and y of the centres define column 0 and row 0, so cells are counted from the
    // net's own corner and not from the page's.
    for (const Found& f : *found_) left = std::min(left, f.centre.x), top = std::min(top, f.centre.y);
    for (const Found& f : *found_) {
      // A tag whose id is not in the database keeps '?'. It still gets an entry, so that net[i]
      // and (*found_)[i] stay the same tag.
      char face = '?';
      for (const kit::Marker& m : db_->markers)
        if (m.id == f.id) face = m.face;
      const auto& [bl, br, tr, tl] = f.corners;
      // The vector from the middle of the bottom edge to the middle of the top edge. With the top
      // corners at y = 100 and the bottom ones at y = 300, upY is −200: the tag is upright, 0
      // turns.
      const double upX = (tl.x + tr.x - bl.x - br.x) / 2, upY = (tl.y + tr.y - bl.y - br.y) / 2;
      // Up the page is 0 turns, left 1, down 2, right 3 (anticlockwise on the sheet).
      const int turns = std::abs(upY) > std::abs(upX) ? (upY < 0 ? 0 : 2) : (upX < 0 ? 1 : 3);
      // Rounding absorbs small deviations: a centre 1.02 pitches from the left is in column 1. The
      // exact spacing is tested separately.
      net.push_back({face, static_cast<int>(std::lround((f.centre.x - left) / pitch)),
                     static_cast<int>(std::lround((f.centre.y - top) / pitch)), turns});
    }
    return net;
  }

  static kit::MarkerDatabase* db_;
  static Gray* sheet_;
  static std::vector<Found>* found_;
};

kit::MarkerDatabase* KitSheet::db_ = nullptr;
Gray* KitSheet::sheet_ = nullptr;
std::vector<Found>* KitSheet::found_ = nullptr;

TEST_F(KitSheet, IsAnA4VectorPageWithTheSixTagsAtTheirPrintedSize) {
  // The list of pdfimages opens with two heading lines, which tail drops; a line that remains is a
  // raster image.
  EXPECT_EQ(RunCommand(std::string(TAVIK_PDFIMAGES) + " -list '" + kPdf + "' | tail -n +3"), "")
      << "the kit holds raster images";
  ASSERT_FALSE(sheet_->pixels.empty()) << "pdftoppm gave no page for " << kPdf;
  // A4 at 300 dpi is about 2480 by 3508 pixels, with one pixel allowed for rounding.
  EXPECT_NEAR(sheet_->width, 210 * kPxPerMm, 1);
  EXPECT_NEAR(sheet_->height, 297 * kPxPerMm, 1);

  std::set<int> ids, expected;
  for (const kit::Marker& m : db_->markers) expected.insert(m.id);
  const double edge = db_->tagMm * kPxPerMm;
  for (const Found& f : *found_) {
    ids.insert(f.id);
    // The remainder closes the ring, so corner 3 is measured against corner 0. An edge of 500
    // pixels may be off by 1.
    for (size_t k = 0; k < 4; ++k)
      EXPECT_NEAR(Distance(f.corners[k], f.corners[(k + 1) % 4]), edge, edge * 0.002)
          << "tag " << f.id << " edge " << k;
  }
  // The count catches a tag detected twice, which the set of ids would merge.
  EXPECT_EQ(found_->size(), 6u);
  EXPECT_EQ(ids, expected);
}

TEST_F(KitSheet, FacesLieOneFaceWidthApartAndFoldIntoTheDatabasesCube) {
  ASSERT_EQ(found_->size(), 6u);
  const std::vector<kit::NetFace> net = NetAsPrinted();
  const double pitch = db_->faceMm * kPxPerMm;
  int neighbours = 0;
  for (size_t i = 0; i < net.size(); ++i)
    for (size_t j = i + 1; j < net.size(); ++j)
      if (std::abs(net[i].col - net[j].col) + std::abs(net[i].row - net[j].row) == 1) {
        // Column and row distances that add up to 1 mean a shared side. As j starts after i, each
        // pair counts once.
        ++neighbours;
        EXPECT_NEAR(Distance((*found_)[i].centre, (*found_)[j].centre), pitch, pitch * 0.002)
            << net[i].face << " to " << net[j].face;
      }
  EXPECT_EQ(neighbours, 5) << "a cube's net joins its six squares along five folds";

  std::string faults;
  // The faults are joined into one text so that a failure prints them all.
  for (const std::string& f : kit::FoldFaults(net, *db_)) faults += f + "\n";
  EXPECT_EQ(faults, "");

  for (size_t i = 0; i < net.size(); ++i)
    for (int turn = 1; turn < 4; ++turn) {
      // One face at a time gets one to three extra quarter turns on a fresh copy, 18 nets in all.
      // The sum is not reduced to 0..3, so a face printed at 3 turns goes up to 6.
      std::vector<kit::NetFace> turned = net;
      turned[i].turns += turn;
      EXPECT_FALSE(kit::FoldFaults(turned, *db_).empty()) << net[i].face << " turned by " << turn;
    }
}

// The scale bar that tells a print at 100 %: five 10 mm blocks, dark and light in turn,
// found as such a run of pixels on some row of the page.
TEST_F(KitSheet, ScaleBarMeasuresFiftyMillimetres) {
  ASSERT_FALSE(sheet_->pixels.empty());
  // A block is about 118.1 pixels long and may be off by about 3.5.
  const double block = 10 * kPxPerMm, slack = 0.3 * kPxPerMm;
  // Stays 0 until a bar is found, which also ends both search loops.
  double best = 0;
  for (int y = 0; y < sheet_->height && best == 0; ++y) {
    std::vector<std::pair<bool, int>> runs;  // dark?, length
    for (int x = 0; x < sheet_->width; ++x) {
      const bool dark = sheet_->At(x, y) < 128;
      // Five light, three dark and two light pixels become the runs (false, 5), (true, 3), (false,
      // 2).
      if (runs.empty() || runs.back().first != dark) runs.push_back({dark, 0});
      ++runs.back().second;
    }
    // Written as a sum because size() − 5 would wrap round on a row with fewer than five runs.
    for (size_t i = 0; i + 5 <= runs.size() && best == 0; ++i) {
      bool bar = runs[i].first;
      double length = 0;
      for (size_t k = i; k < i + 5; ++k) {
        // Even offsets must be dark and odd ones light, so the bar starts and ends dark. Each
        // block is measured alone, so a long one cannot make up for a short one.
        bar = bar && runs[k].first == ((k - i) % 2 == 0) && std::abs(runs[k].second - block) < slack;
        length += runs[k].second;
      }
      if (bar) best = length;
    }
  }
  // The whole bar gets the slack of a single block: five blocks each 3 pixels too long pass the
  // search but add up to 15 and fail here.
  EXPECT_NEAR(best, 50 * kPxPerMm, slack) << "no row holds five 10 mm blocks in turn";
}

// Light cells at least 75 % white, dark ones at most 15 % picture: the picture only tints.
TEST_F(KitSheet, PicturesTintTheCellsWithoutBlurringThem) {
  ASSERT_EQ(found_->size(), 6u);
  for (const Found& f : *found_) {
    apriltag_family_t* family = tag36h11_create();
    image_u8_t* cells = apriltag_to_image(family, f.id);
    // Each holds the worst sample of its kind, lightest for the dark cells and darkest for the
    // light ones, so a single stray point fails the tag.
    int lightest = 0, darkest = 255;
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 10; ++col) {
        // The library's drawing has one pixel per cell. Its rows may be padded, hence the stride
        // instead of 10.
        const bool dark = cells->buf[row * cells->stride + col] < 128;
        // Samples stay between 0.2 and 0.8 of a cell, clear of its borders, where rasterising
        // mixes neighbouring cells.
        for (double dy = 0.2; dy <= 0.8; dy += 0.05)
          for (double dx = 0.2; dx <= 0.8; dx += 0.05) {
            const Point p = InTag(f, col + dx, row + dy);
            const int v = sheet_->At(p.x, p.y);
            if (dark) lightest = std::max(lightest, v);
            else darkest = std::min(darkest, v);
          }
      }
    // The pixel buffer is an allocation of its own, freed before the struct that points to it.
    std::free(cells->buf);
    std::free(cells);
    tag36h11_destroy(family);
    // The limits come to 39.25 here and 190.25 below, each with one grey level for rounding.
    EXPECT_LE(lightest, 0.15 * 255 + 1) << "the lightest point of a dark cell of tag " << f.id;
    EXPECT_GE(darkest, 0.75 * 255 - 1) << "the darkest point of a light cell of tag " << f.id;
  }
}

TEST(KitNet, TheCrossIsLaidOutForAnyDatabaseAndRefusesOneThatIsNoCube) {
  std::string error;
  kit::MarkerDatabase db = *kit::LoadMarkers(std::string(TAVIK_CONTENT_DIR) + "/Cube/markers.json", error);
  const std::vector<kit::NetFace> cross = kit::LayOutCross(db, error);
  ASSERT_EQ(cross.size(), 6u) << error;
  EXPECT_TRUE(kit::FoldFaults(cross, db).empty());
  EXPECT_EQ(kit::GlueTabs(cross, db).size(), 7u) << "a cube has twelve edges, five of them folds";

  // Another cube of the same faces, with the wolf and the grandmother swapped, gets its own
  // cross, which the first database refuses; a turned cube is the same cube.
  kit::MarkerDatabase swapped = db, turned = db;
  std::swap(swapped.markers[2].face, swapped.markers[3].face);
  for (kit::Marker& m : turned.markers) {
    // (x, y, z) becomes (−z, y, x), a quarter turn about the y axis: (1, 0, 0) goes to (0, 0, 1).
    // It is a rotation and no mirror image, and up has to turn with the normal.
    m.normal = {-m.normal[2], m.normal[1], m.normal[0]};
    m.up = {-m.up[2], m.up[1], m.up[0]};
  }
  for (const kit::MarkerDatabase* other : {&swapped, &turned}) {
    const std::vector<kit::NetFace> otherCross = kit::LayOutCross(*other, error);
    ASSERT_EQ(otherCross.size(), 6u) << error;
    EXPECT_TRUE(kit::FoldFaults(otherCross, *other).empty());
    // Against the first database only the turned cube's cross may fold, since turning the whole
    // cube leaves its faces in the same places relative to each other.
    EXPECT_EQ(kit::FoldFaults(otherCross, db).empty(), other == &turned);
  }

  // Squares that are no net.
  std::vector<kit::NetFace> apart = cross;
  apart[5].col += 3;
  EXPECT_FALSE(kit::FoldFaults(apart, db).empty());
  std::vector<kit::NetFace> stacked = cross;
  // Two squares in one cell, so six faces cover only five places.
  stacked[5].col = stacked[4].col, stacked[5].row = stacked[4].row;
  EXPECT_FALSE(kit::FoldFaults(stacked, db).empty());
}

}  // namespace

// The get-a-cube button's pages: both languages in the pack's web folder, every link and
// picture of theirs found there, and the pack saying where they are.
TEST(StoriesPages, AreInThePackWithTheKitAndTheirBase) {
  const std::filesystem::path web = std::filesystem::path(TAVIK_PACK_DIR) / "Web";
  for (const char* language : {"en", "es"}) {
    const std::filesystem::path page = web / language / "stories" / "index.html";
    std::ifstream in(page);
    ASSERT_TRUE(in) << page;
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> links;
    // Group 1 is the link's target. The backslash before the last quote keeps the raw string from
    // ending there, as a parenthesis followed directly by a quote would close it.
    const std::regex link(R"((?:href|src)="([^"]+)\")");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
      links.insert((*it)[1]);
    EXPECT_TRUE(links.count("../../kit/tavik_cube_kit.pdf")) << page;
    EXPECT_TRUE(links.count("../../kit/tavik_cube_kit.png")) << page;
    // Targets are resolved from the page's own folder, as a browser does. Each is looked up as a
    // file, so a web address or a bare fragment in a page would fail here.
    for (const std::string& target : links)
      EXPECT_TRUE(std::filesystem::exists(page.parent_path() / target)) << page << " links " << target;
  }

  std::ifstream in(std::filesystem::path(TAVIK_PACK_DIR) / "Cube" / "stories.json");
  // With exceptions turned off, a missing or malformed file gives a discarded value, which the
  // is_object check refuses.
  const nlohmann::json where = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(where.is_object());
  const std::string base = where.value("base", ""), pageName = where.value("page", "");
  // A folder of the pack (the default), or a hosted copy.
  if (base.find(':') != std::string::npos) {
    EXPECT_EQ(base.rfind("http", 0), 0u) << base;
  } else {
    // Paths are compared by their spelling, so the base has to be "Web" without a trailing slash.
    EXPECT_EQ(std::filesystem::path(TAVIK_PACK_DIR) / base, web);
    EXPECT_EQ(pageName, "index.html");
  }
}

// The kit refuses a database it cannot build a cube from, and says why.
TEST(KitMarkers, RefusesDatabasesThatAreNoCube) {
  std::ifstream in(std::string(TAVIK_CONTENT_DIR) + "/Cube/markers.json");
  const nlohmann::json good = nlohmann::json::parse(in);
  struct Case {
    const char* fault;
    std::string text;
  };
  std::vector<Case> cases = {{"no JSON", "{\"family\": "}, {"not an object", "[1, 2]"}};
  // Each case changes its own copy of the good document, so it holds just the named fault and
  // nothing carries over to the next.
  auto with = [&](const char* fault, auto change) {
    nlohmann::json doc = good;
    change(doc);
    cases.push_back({fault, doc.dump()});
  };
  with("five markers", [](nlohmann::json& d) { d["markers"].erase(d["markers"].begin()); });
  with("a field missing", [](nlohmann::json& d) { d["markers"][0].erase("id"); });
  with("an id twice", [](nlohmann::json& d) { d["markers"][1]["id"] = d["markers"][0]["id"]; });
  with("a face twice", [](nlohmann::json& d) { d["markers"][1]["face"] = d["markers"][0]["face"]; });
  with("a normal twice", [](nlohmann::json& d) { d["markers"][1]["normal"] = d["markers"][0]["normal"]; });
  with("up along the normal", [](nlohmann::json& d) { d["markers"][0]["up"] = d["markers"][0]["normal"]; });
  // Two parts differ from zero, so this direction lies along no single axis.
  with("a diagonal up", [](nlohmann::json& d) { d["markers"][0]["up"] = {1, 0, 1}; });

  TempDir dir("tavik-kit-markers");
  const std::string path = (dir.Path() / "markers.json").string();
  std::string error;
  // Nothing has been written to the path yet, and the reason given must name it.
  EXPECT_FALSE(kit::LoadMarkers(path, error)) << "a missing file";
  EXPECT_NE(error.find(path), std::string::npos) << error;
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadMarkers opens it. Opening truncates, so nothing of the previous case remains.
    std::ofstream(path) << c.text;
    // Emptied so that the reason checked below comes from this case.
    error.clear();
    EXPECT_FALSE(kit::LoadMarkers(path, error)) << c.fault;
    EXPECT_FALSE(error.empty()) << c.fault;
  }
  // The unchanged document, written the same way, must load: this shows that the refusals come
  // from the changes and not from the rewriting.
  std::ofstream(path) << good.dump();
  EXPECT_TRUE(kit::LoadMarkers(path, error)) << error;
}
