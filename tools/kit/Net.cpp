#include "Net.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <utility>

namespace kit {

namespace {

Vec3 Neg(const Vec3& v) { return {-v[0], -v[1], -v[2]}; }

Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::string Text(const Vec3& v) {
  return "(" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ")";
}

constexpr Side kSides[] = {Side::kRight, Side::kUp, Side::kLeft, Side::kDown};

std::pair<int, int> Step(Side side) {
  switch (side) {
    case Side::kRight: return {1, 0};
    case Side::kUp: return {0, -1};
    case Side::kLeft: return {-1, 0};
    case Side::kDown: return {0, 1};
  }
  return {0, 0};
}

// Where a square's sheet directions go on the folded cube.
struct Frame {
  Vec3 right, up, normal;

  Vec3 Direction(Side side) const {
    switch (side) {
      case Side::kRight: return right;
      case Side::kUp: return up;
      case Side::kLeft: return Neg(right);
      case Side::kDown: return Neg(up);
    }
    return {};
  }

  // The neighbour across `side` folds away from the viewer of the printed side: the
  // shared edge stays, the neighbour's normal is this square's direction towards it, and
  // its direction away from us is this square's inward normal.
  Frame Across(Side side) const {
    switch (side) {
      case Side::kRight: return {Neg(normal), up, right};
      case Side::kLeft: return {normal, up, Neg(right)};
      case Side::kUp: return {right, Neg(normal), up};
      case Side::kDown: return {right, normal, Neg(up)};
    }
    return *this;
  }

  // The top of a picture turned anticlockwise by `turns` quarter turns.
  Vec3 PictureUp(int turns) const {
    constexpr Side kUpAfterTurns[] = {Side::kUp, Side::kLeft, Side::kDown, Side::kRight};
    return Direction(kUpAfterTurns[((turns % 4) + 4) % 4]);
  }

  // The square's frame for a picture with this normal and up, turned by `turns`.
  static Frame ForPicture(const Vec3& normal, const Vec3& up, int turns) {
    const Vec3 right = Cross(normal, up);  // the picture's right, seen from outside
    switch (((turns % 4) + 4) % 4) {
      case 0: return {right, up, normal};
      case 1: return {Neg(up), right, normal};
      case 2: return {Neg(right), Neg(up), normal};
      default: return {up, Neg(right), normal};
    }
  }
};

std::optional<int> SquareAt(const std::vector<NetFace>& net, int col, int row) {
  for (size_t i = 0; i < net.size(); ++i)
    if (net[i].col == col && net[i].row == row) return static_cast<int>(i);
  return std::nullopt;
}

// Frames of every square, spreading from the first square's frame; empty when a square
// is unreachable or two squares share a cell.
std::vector<Frame> FoldFrom(const std::vector<NetFace>& net, const Frame& first) {
  std::vector<std::optional<Frame>> frames(net.size());
  for (size_t i = 0; i < net.size(); ++i)
    if (SquareAt(net, net[i].col, net[i].row) != static_cast<int>(i)) return {};
  if (net.empty()) return {};
  frames[0] = first;
  std::deque<int> open{0};
  while (!open.empty()) {
    const int i = open.front();
    open.pop_front();
    for (Side side : kSides) {
      const auto [dc, dr] = Step(side);
      const std::optional<int> j = SquareAt(net, net[i].col + dc, net[i].row + dr);
      if (!j || frames[*j]) continue;
      frames[*j] = frames[i]->Across(side);
      open.push_back(*j);
    }
  }
  std::vector<Frame> out;
  for (const std::optional<Frame>& f : frames) {
    if (!f) return {};
    out.push_back(*f);
  }
  return out;
}

std::vector<Frame> FoldAsDatabase(const std::vector<NetFace>& net, const MarkerDatabase& db) {
  if (net.empty()) return {};
  const Marker* first = db.Find(net[0].face);
  if (!first) return {};
  return FoldFrom(net, Frame::ForPicture(first->normal, first->up, net[0].turns));
}

}  // namespace

bool HasNeighbour(const std::vector<NetFace>& net, int index, Side side) {
  const auto [dc, dr] = Step(side);
  const NetFace& f = net[static_cast<size_t>(index)];
  return SquareAt(net, f.col + dc, f.row + dr).has_value();
}

std::vector<NetFace> LayOutCross(const MarkerDatabase& db, std::string& error) {
  // The front square, in the middle of the cross, faces the viewer upright.
  std::vector<NetFace> net = {{'?', 1, 1, 0}, {'?', 1, 0, 0}, {'?', 0, 1, 0},
                              {'?', 2, 1, 0}, {'?', 1, 2, 0}, {'?', 1, 3, 0}};
  const std::vector<Frame> frames = FoldFrom(net, Frame{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}});
  for (size_t i = 0; i < net.size(); ++i) {
    const Marker* marker = nullptr;
    for (const Marker& m : db.markers)
      if (m.normal == frames[i].normal) marker = &m;
    if (!marker) {
      error = "no marker has the normal " + Text(frames[i].normal);
      return {};
    }
    net[i].face = marker->face;
    int turns = 0;
    while (turns < 4 && frames[i].PictureUp(turns) != marker->up) ++turns;
    if (turns == 4) {
      error = marker->name + ": its up " + Text(marker->up) + " does not lie in its face";
      return {};
    }
    net[i].turns = turns;
  }
  return net;
}

std::vector<FoldedFace> Fold(const std::vector<NetFace>& net, const MarkerDatabase& db) {
  const std::vector<Frame> frames = FoldAsDatabase(net, db);
  std::vector<FoldedFace> out;
  for (size_t i = 0; i < frames.size(); ++i)
    out.push_back({net[i].face, frames[i].normal, frames[i].PictureUp(net[i].turns)});
  return out;
}

std::vector<std::string> FoldFaults(const std::vector<NetFace>& net, const MarkerDatabase& db) {
  std::vector<std::string> faults;
  if (net.size() != db.markers.size())
    faults.push_back("the net has " + std::to_string(net.size()) + " squares for " +
                     std::to_string(db.markers.size()) + " markers");
  const std::vector<FoldedFace> folded = Fold(net, db);
  if (folded.empty() && !net.empty()) {
    faults.push_back("the squares do not form one net (apart, overlapping or an unknown first face)");
    return faults;
  }
  for (const FoldedFace& f : folded) {
    const Marker* m = db.Find(f.face);
    if (!m) {
      faults.push_back(std::string("the face ") + f.face + " is not in the database");
    } else if (f.normal != m->normal || f.up != m->up) {
      faults.push_back(std::string("the face ") + f.face + " folds to normal " + Text(f.normal) + " up " +
                       Text(f.up) + " where the database has normal " + Text(m->normal) + " up " +
                       Text(m->up));
    }
  }
  return faults;
}

std::vector<GlueTab> GlueTabs(const std::vector<NetFace>& net, const MarkerDatabase& db) {
  const std::vector<Frame> frames = FoldAsDatabase(net, db);
  if (frames.empty()) return {};
  int minCol = net[0].col, maxCol = net[0].col, minRow = net[0].row, maxRow = net[0].row;
  for (const NetFace& f : net) {
    minCol = std::min(minCol, f.col), maxCol = std::max(maxCol, f.col);
    minRow = std::min(minRow, f.row), maxRow = std::max(maxRow, f.row);
  }
  // A cube edge is named by the sum of the two normals that meet there, which is also a
  // face's normal plus its direction towards the edge.
  std::map<Vec3, std::vector<GlueTab>> seams;
  for (size_t i = 0; i < net.size(); ++i)
    for (Side side : kSides)
      if (!HasNeighbour(net, static_cast<int>(i), side))
        seams[Add(frames[i].normal, frames[i].Direction(side))].push_back({static_cast<int>(i), side});

  std::vector<GlueTab> tabs;
  for (const auto& [edge, sides] : seams) {
    GlueTab chosen = sides.front();
    for (const GlueTab& t : sides) {
      const auto [dc, dr] = Step(t.side);
      const NetFace& f = net[static_cast<size_t>(t.square)];
      const int col = f.col + dc, row = f.row + dr;
      if (col >= minCol && col <= maxCol && row >= minRow && row <= maxRow) {
        chosen = t;
        break;
      }
    }
    tabs.push_back(chosen);
  }
  return tabs;
}

}  // namespace kit
