#pragma once
// The marker detector: AprilTag's tag36h11 detector with the tracker's settings, and the
// filter of what it reports. Creating one builds the family's decoding table for 2-bit
// correction (about 35 MB, a fraction of a second): make one and keep it. One thread at a
// time may call Detect; any thread may create and destroy one.

#include <array>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

namespace platform {

struct TagDetection {
  int id = 0;
  int hamming = 0;            // bits corrected
  float decisionMargin = 0;
  // Corners in pixels (the centre of pixel (i, j) is at (i + 0.5, j + 0.5)), in the order
  // bottom left, bottom right, top right, top left of the upright tag.
  std::array<glm::dvec2, 4> corners{};
  glm::dvec2 centre{0, 0};
  // Row-major homography from the ideal tag's square (corners at ±1) to pixels.
  std::array<double, 9> homography{};
};

// How the detector runs and what it reports.
struct TagDetectorSettings {
  float quadDecimate = 2;
  float quadSigma = 0.8f;
  int threads = 1;
  int correctedBits = 2;
  // Only these ids, with at least this decision margin, are reported.
  int minId = 1, maxId = 6;
  float minDecisionMargin = 15;
};

class TagDetector {
 public:
  using Settings = TagDetectorSettings;
  // The library's own defaults (quad_sigma 0) and no filter: what the benchmark compares with.
  static Settings LibraryDefaults();

  explicit TagDetector(const Settings& settings = {});
  ~TagDetector();
  TagDetector(const TagDetector&) = delete;
  TagDetector& operator=(const TagDetector&) = delete;

  // Finds the tags in an 8-bit grey picture (rows from the top, stride bytes apart).
  std::vector<TagDetection> Detect(const uint8_t* gray, int width, int height, int stride) const;
  const Settings& GetSettings() const { return settings_; }

 private:
  struct Impl;
  Settings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
