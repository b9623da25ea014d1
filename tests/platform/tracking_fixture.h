#pragma once
// What the tracking tests share: the provisional marker database, one detector per test
// process (its decoding table takes 35 MB and a moment to build), poses that show a face.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/tracking/CubePose.h"
#include "platform/tracking/MarkerDatabase.h"
#include "platform/tracking/TagDetector.h"
#include "platform/tracking/VirtualCube.h"

namespace tracking_test {

inline std::string FixturePath(const std::string& name) { return std::string(TAVIK_TEST_FIXTURES) + "/" + name; }

inline const platform::MarkerDatabase& Database() {
  static const platform::MarkerDatabase db = [] {
    std::string error;
    auto d = platform::LoadMarkerDatabase(FixturePath("markers.json"), error);
    if (!d) ADD_FAILURE() << error;
    return d.value_or(platform::MarkerDatabase{});
  }();
  return db;
}

inline const platform::TagDetector& SharedDetector() {
  static const platform::TagDetector detector;
  return detector;
}

inline glm::dmat3 RotationAbout(const glm::dvec3& axis, double degrees) {
  return glm::dmat3(glm::rotate(glm::dmat4(1.0), degrees * std::numbers::pi / 180, glm::normalize(axis)));
}

// The cube with `face` towards the camera, its centre `distance` mm ahead, then turned by
// `tilt` degrees about the vertical axis through its centre.
inline platform::CubePose FacingPose(char face, double distance, double tilt = 0,
                                     const glm::dvec3& tiltAxis = {0, 1, 0}) {
  const platform::MarkerInfo* m = Database().ByFace(face);
  const glm::dmat3 faceAxes(m->Right(), m->up, m->normal);
  const glm::dmat3 viewAxes(glm::dvec3(1, 0, 0), glm::dvec3(0, 1, 0), glm::dvec3(0, 0, -1));
  return {RotationAbout(tiltAxis, tilt) * viewAxes * glm::transpose(faceAxes), {0, 0, distance}};
}

// Degrees between two rotations.
inline double RotationError(const glm::dmat3& a, const glm::dmat3& b) {
  const glm::dmat3 d = glm::transpose(a) * b;
  const double c = (d[0][0] + d[1][1] + d[2][2] - 1) / 2;
  return std::acos(std::clamp(c, -1.0, 1.0)) * 180 / std::numbers::pi;
}

}  // namespace tracking_test
