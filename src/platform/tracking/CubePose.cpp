/*
 * Finds the cube's pose by trying one start per tag and then reducing the distance in pixels
 * between projected and detected corners. Estimate matches detections to markers, turns each into
 * a candidate with FromTag, scores it over all the corners with SquaredError and hands the best to
 * Refine, along with the faces that are not too steep in it. Both the scoring and the derivatives
 * go through Project, where the camera's upward y becomes the picture's downward one.
 */
#include "platform/tracking/CubePose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include <apriltag/apriltag.h>
#include <apriltag/apriltag_pose.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {

constexpr double kDegrees = 180 / std::numbers::pi;

// The rotation of a rotation vector (Rodrigues).
glm::dmat3 Exp(const glm::dvec3& w) {
  const double a = glm::length(w);
  // The axis w / a is undefined at zero length. The 1e-6 steps Refine takes for its derivatives
  // stay well above this bound.
  if (a < 1e-12) return glm::dmat3(1.0);
  return glm::dmat3(glm::rotate(glm::dmat4(1.0), a, w / a));
}

// Solves the 6 × 6 system a x = b by elimination with partial pivoting; false when singular.
bool Solve6(std::array<std::array<double, 7>, 6> m, std::array<double, 6>& x) {
  for (int c = 0; c < 6; ++c) {
    int p = c;
    for (int r = c + 1; r < 6; ++r)
      if (std::abs(m[r][c]) > std::abs(m[p][c])) p = r;
    if (std::abs(m[p][c]) < 1e-12) return false;
    std::swap(m[p], m[c]);
    for (int r = c + 1; r < 6; ++r) {
      const double f = m[r][c] / m[c][c];
      for (int k = c; k < 7; ++k) m[r][k] -= f * m[c][k];
    }
  }
  // Back substitution runs from the last row up, because x[r] needs the values after it.
  for (int r = 5; r >= 0; --r) {
    double s = m[r][6];
    for (int k = r + 1; k < 6; ++k) s -= m[r][k] * x[k];
    x[r] = s / m[r][r];
  }
  return true;
}

// The first three values turn the cube about its own origin along the camera's axes, the last
// three shift it in millimetres. The translation itself is not turned, which keeps the two parts
// separate.
CubePose Perturbed(const CubePose& p, const std::array<double, 6>& d) {
  return {Exp({d[0], d[1], d[2]}) * p.rotation, p.translation + glm::dvec3(d[3], d[4], d[5])};
}

}  // namespace

double FaceSteepness(const CubePose& pose, const MarkerInfo& face, double faceMm) {
  const glm::dvec3 n = pose.rotation * face.normal;
  const glm::dvec3 toCamera = -glm::normalize(pose.Apply(face.Centre(faceMm)));
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
  return std::acos(std::clamp(glm::dot(n, toCamera), -1.0, 1.0)) * kDegrees;
}

glm::dvec2 Project(const Intrinsics& k, const CubePose& pose, const glm::dvec3& cubePoint) {
  const glm::dvec3 c = pose.Apply(cubePoint);
  // A point 35 mm up at a depth of 350 mm, with fy = 600, lands 60 pixels above cy. The depth must
  // not be zero; SquaredError tests it before it calls this.
  return {k.cx + k.fx * c.x / c.z, k.cy - k.fy * c.y / c.z};
}

CubePoseEstimator::CubePoseEstimator(const MarkerDatabase& database, Intrinsics intrinsics)
    : database_(database), k_(intrinsics) {}

CubePose CubePoseEstimator::FromTag(const TagDetection& detection, const MarkerInfo& face) const {
  // The library's detection, rebuilt: estimate_tag_pose reads its corners and homography.
  auto* h = static_cast<matd_t*>(std::malloc(sizeof(matd_t) + 9 * sizeof(double)));
  h->nrows = 3;
  h->ncols = 3;
  for (size_t i = 0; i < 9; ++i) h->data[i] = detection.homography[i];
  apriltag_detection_t det{};
  det.id = detection.id;
  det.H = h;
  det.c[0] = detection.centre.x;
  det.c[1] = detection.centre.y;
  for (size_t i = 0; i < 4; ++i) {
    det.p[i][0] = detection.corners[i].x;
    det.p[i][1] = detection.corners[i].y;
  }
  // With the tag's size in millimetres, the translation comes back in millimetres too.
  apriltag_detection_info_t info{&det, database_.tagMm, k_.fx, k_.fy, k_.cx, k_.cy};
  apriltag_pose_t tagPose{nullptr, nullptr};
  estimate_tag_pose(&info, &tagPose);
  // The tag's frame: x right, y down the upright tag, z into it; the camera's: y down.
  glm::dmat3 rTag(1.0);
  glm::dvec3 tTag(0, 0, 1);
  if (tagPose.R && tagPose.t) {
    for (int r = 0; r < 3; ++r) {
      // The library stores its matrix row by row, while glm takes the column index first.
      for (int c = 0; c < 3; ++c) rTag[c][r] = tagPose.R->data[r * 3 + c];
      tTag[r] = tagPose.t->data[r];
    }
  }
  std::free(tagPose.R);  // each matd_t is one allocation
  std::free(tagPose.t);
  std::free(h);
  const glm::dmat3 flipY(glm::dvec3(1, 0, 0), glm::dvec3(0, -1, 0), glm::dvec3(0, 0, 1));
  const glm::dmat3 tagAxes(face.Right(), -face.up, -face.normal);  // columns: the tag's axes in the cube
  CubePose pose;
  // Read from the right: cube to tag axes (the transpose inverts an orthonormal matrix), tag to
  // the library's camera, then y turned up. flipY and tagAxes each mirror, so together with rTag
  // they give a proper rotation.
  pose.rotation = flipY * rTag * glm::transpose(tagAxes);
  // Chosen so that the face's centre, put through the pose, lands exactly on the tag's centre as
  // the camera sees it.
  pose.translation = flipY * tTag - pose.rotation * face.Centre(database_.faceMm);
  return pose;
}

double CubePoseEstimator::SquaredError(const CubePose& pose, const std::vector<const SeenFace*>& faces) const {
  double sum = 0;
  for (const SeenFace* f : faces) {
    const auto corners = f->marker->TagCorners(database_.faceMm, database_.tagMm);
    for (size_t i = 0; i < 4; ++i) {
      const glm::dvec3 c = pose.Apply(corners[i]);
      // A corner behind the camera or almost at it has no usable projection, so one such corner
      // rules out the whole pose.
      if (c.z <= 1) return std::numeric_limits<double>::infinity();
      const glm::dvec2 d = Project(k_, pose, corners[i]) - f->detection.corners[i];
      sum += glm::dot(d, d);
    }
  }
  return sum;
}

CubePose CubePoseEstimator::Refine(CubePose pose, const std::vector<const SeenFace*>& faces) const {
  // Residuals of every corner; derivatives by central differences in the six parameters
  // (a rotation vector applied on the left, a shift), which costs nothing at this size.
  std::vector<std::pair<glm::dvec3, glm::dvec2>> points;
  for (const SeenFace* f : faces) {
    const auto corners = f->marker->TagCorners(database_.faceMm, database_.tagMm);
    for (size_t i = 0; i < 4; ++i) points.emplace_back(corners[i], f->detection.corners[i]);
  }
  // Radians for the three rotations, millimetres for the three shifts.
  constexpr std::array<double, 6> kStep{1e-6, 1e-6, 1e-6, 1e-4, 1e-4, 1e-4};
  double error = SquaredError(pose, faces);
  for (int iteration = 0; iteration < 12; ++iteration) {
    // The normal equations, summed over the corners: the products of the derivatives in the first
    // six columns, and in the seventh the right-hand side, negated so that the solution is the
    // step to add.
    std::array<std::array<double, 7>, 6> normal{};
    for (const auto& [model, seen] : points) {
      const glm::dvec2 r = Project(k_, pose, model) - seen;
      std::array<glm::dvec2, 6> j;
      for (size_t p = 0; p < 6; ++p) {
        std::array<double, 6> d{};
        d[p] = kStep[p];
        const glm::dvec2 plus = Project(k_, Perturbed(pose, d), model);
        d[p] = -kStep[p];
        const glm::dvec2 minus = Project(k_, Perturbed(pose, d), model);
        j[p] = (plus - minus) / (2 * kStep[p]);
      }
      for (size_t a = 0; a < 6; ++a) {
        for (size_t b = 0; b < 6; ++b) normal[a][b] += glm::dot(j[a], j[b]);
        normal[a][6] -= glm::dot(j[a], r);
      }
    }
    std::array<double, 6> step{};
    if (!Solve6(normal, step)) break;
    const CubePose next = Perturbed(pose, step);
    const double nextError = SquaredError(next, faces);
    // Written with a negation so that a NaN error stops the loop as well. The step that did not
    // help is dropped, and pose stays the best one so far.
    if (!(nextError < error)) break;
    pose = next;
    error = nextError;
    double size = 0;
    for (double s : step) size = std::max(size, std::abs(s));
    if (size < 1e-9) break;
  }
  // Keep the rotation orthonormal after the small steps.
  glm::dvec3 x = glm::normalize(pose.rotation[0]);
  // Takes the part along x out of the second column; the cross product then supplies a third that
  // makes a proper rotation.
  glm::dvec3 y = glm::normalize(pose.rotation[1] - glm::dot(pose.rotation[1], x) * x);
  pose.rotation = glm::dmat3(x, y, glm::cross(x, y));
  return pose;
}

std::optional<CubeEstimate> CubePoseEstimator::Estimate(const std::vector<TagDetection>& detections) const {
  CubeEstimate out;
  for (const TagDetection& d : detections) {
    const MarkerInfo* m = database_.ById(d.id);
    if (!m) continue;
    bool twice = false;
    for (const SeenFace& f : out.faces) twice = twice || f.marker == m;
    if (twice) continue;  // one tag per face: a second copy of an id is not the cube
    out.faces.push_back({m, d, 0, false});
  }
  if (out.faces.empty()) return std::nullopt;
  // Collected only now that out.faces is complete: another push_back could move its elements and
  // leave these pointers dangling.
  std::vector<const SeenFace*> all;
  for (const SeenFace& f : out.faces) all.push_back(&f);

  // The start: the single-tag pose that explains every corner best.
  CubePose best;
  double bestError = std::numeric_limits<double>::infinity();
  for (const SeenFace& f : out.faces) {
    const CubePose candidate = FromTag(f.detection, *f.marker);
    double e = SquaredError(candidate, all);
    // A penalty instead of a rejection, so that candidates can still be ranked when each of them
    // has a face turned away.
    for (const SeenFace* g : all)
      if (FaceSteepness(candidate, *g->marker, database_.faceMm) > 90) e += 1e12;  // a seen face turned away
    if (e < bestError) bestError = e, best = candidate;
  }

  std::vector<const SeenFace*> used;
  for (const SeenFace* f : all)
    if (FaceSteepness(best, *f->marker, database_.faceMm) <= kMaxSteepness) used.push_back(f);
  if (used.empty()) used = all;
  out.pose = Refine(best, used);
  for (SeenFace& f : out.faces) {
    f.steepness = FaceSteepness(out.pose, *f.marker, database_.faceMm);
    // Compares addresses: used points at the elements of out.faces themselves.
    f.refined = std::find(used.begin(), used.end(), &f) != used.end();
  }
  out.cornersUsed = static_cast<int>(used.size() * 4);
  // Per corner, not per coordinate: two faces give 8 corners, and a squared sum of 2 then makes
  // 0.5 pixels.
  out.residualPx = std::sqrt(SquaredError(out.pose, used) / out.cornersUsed);
  return out;
}

}  // namespace platform
