#pragma once
// The cube's pose from the tags seen in one frame.
//
// Each accepted tag gives a pose of its face (AprilTag's estimate_tag_pose), which the
// database turns into a pose of the whole cube; the candidate that best explains every
// corner seen starts a Gauss-Newton refinement of the cube's six degrees of freedom over
// the corners of all the faces seen, leaving out faces steeper than kMaxSteepness (their
// corners are the least precise) unless no other face is seen.
//
// Poses map the cube's frame (MarkerDatabase.h) to the camera's: millimetres, camera at
// the origin, x right, y up, z forward (the engine's world when the camera is at rest).
// Any thread may call these; an estimator holds no state between frames.

#include <optional>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/tracking/CameraFrame.h"
#include "platform/tracking/MarkerDatabase.h"
#include "platform/tracking/TagDetector.h"

namespace platform {

struct CubePose {
  glm::dmat3 rotation{1.0};
  glm::dvec3 translation{0, 0, 350};

  glm::dvec3 Apply(const glm::dvec3& cubePoint) const { return rotation * cubePoint + translation; }
};

// Angle in degrees between a face's outward normal and the line from its centre to the
// camera: 0 facing the camera, 90 edge on, more when turned away.
double FaceSteepness(const CubePose& pose, const MarkerInfo& face, double faceMm);

// Where a point of the cube lands in the picture, in pixels from the top left.
glm::dvec2 Project(const Intrinsics& k, const CubePose& pose, const glm::dvec3& cubePoint);

struct SeenFace {
  const MarkerInfo* marker = nullptr;
  TagDetection detection;
  double steepness = 0;  // at the refined pose
  bool refined = false;  // its corners took part in the refinement
};

struct CubeEstimate {
  CubePose pose;
  std::vector<SeenFace> faces;  // the accepted tags that belong to the cube
  double residualPx = 0;        // root mean square of the refined corners' distances
  int cornersUsed = 0;
};

class CubePoseEstimator {
 public:
  static constexpr double kMaxSteepness = 50;

  // The database must outlive the estimator and its estimates, which point into it.
  CubePoseEstimator(const MarkerDatabase& database, Intrinsics intrinsics);
  // nullopt when no detection is a tag of the database.
  std::optional<CubeEstimate> Estimate(const std::vector<TagDetection>& detections) const;
  // The cube's pose from one tag alone, through estimate_tag_pose.
  CubePose FromTag(const TagDetection& detection, const MarkerInfo& face) const;
  const MarkerDatabase& Database() const { return database_; }
  const Intrinsics& GetIntrinsics() const { return k_; }

 private:
  double SquaredError(const CubePose& pose, const std::vector<const SeenFace*>& faces) const;
  CubePose Refine(CubePose pose, const std::vector<const SeenFace*>& faces) const;

  const MarkerDatabase& database_;
  Intrinsics k_;
};

}  // namespace platform
