/*
 * Wraps an apriltag detector and its tag36h11 family. Both are created in the constructor and live
 * as long as the TagDetector. Detect runs the library on a grey picture, filters what it finds by
 * the settings and copies the rest into plain structs, so the result holds no library memory.
 */
#include "platform/tracking/TagDetector.h"

#include <limits>

#include <apriltag/apriltag.h>
#include <apriltag/tag36h11.h>

namespace platform {

struct TagDetector::Impl {
  apriltag_family_t* family = nullptr;
  apriltag_detector_t* detector = nullptr;
};

// Opens the filter completely; threads, decimation and corrected bits keep the values of
// TagDetectorSettings.
TagDetector::Settings TagDetector::LibraryDefaults() {
  Settings s;
  s.quadSigma = 0;
  s.minId = 0;
  s.maxId = std::numeric_limits<int>::max();
  s.minDecisionMargin = -std::numeric_limits<float>::infinity();
  return s;
}

TagDetector::TagDetector(const Settings& settings) : settings_(settings), impl_(std::make_unique<Impl>()) {
  impl_->family = tag36h11_create();
  impl_->detector = apriltag_detector_create();
  apriltag_detector_add_family_bits(impl_->detector, impl_->family, settings.correctedBits);
  impl_->detector->quad_decimate = settings.quadDecimate;
  impl_->detector->quad_sigma = settings.quadSigma;
  impl_->detector->nthreads = settings.threads;
  impl_->detector->refine_edges = true;
}

TagDetector::~TagDetector() {
  // The detector goes first because it refers to the family until it is destroyed.
  apriltag_detector_destroy(impl_->detector);
  tag36h11_destroy(impl_->family);
}

std::vector<TagDetection> TagDetector::Detect(const uint8_t* gray, int width, int height, int stride) const {
  std::vector<TagDetection> out;
  if (width <= 0 || height <= 0) return out;
  // The library only reads the picture; its struct wants a pointer it may write through.
  image_u8_t image{width, height, stride, const_cast<uint8_t*>(gray)};
  zarray_t* found = apriltag_detector_detect(impl_->detector, &image);
  for (int i = 0; i < zarray_size(found); ++i) {
    apriltag_detection_t* d = nullptr;
    // zarray_get copies the element, here a pointer; the detection itself still belongs to found.
    zarray_get(found, i, &d);
    // Both id limits are included: with the default settings id 6 at margin 15 is kept, while id 7
    // or margin 14.9 is dropped.
    if (d->id < settings_.minId || d->id > settings_.maxId || d->decision_margin < settings_.minDecisionMargin)
      continue;
    TagDetection t;
    t.id = d->id;
    t.hamming = d->hamming;
    t.decisionMargin = d->decision_margin;
    for (int k = 0; k < 4; ++k) t.corners[static_cast<size_t>(k)] = {d->p[k][0], d->p[k][1]};
    t.centre = {d->c[0], d->c[1]};
    for (size_t k = 0; k < 9; ++k) t.homography[k] = d->H->data[k];
    out.push_back(t);
  }
  apriltag_detections_destroy(found);
  return out;
}

}  // namespace platform
