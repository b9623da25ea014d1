// Detection and pose on frames of the virtual cube at known poses, fixed seeds.

#include <algorithm>
#include <random>
#include <vector>

#include "platform/tracking/PoseSmoother.h"
#include "platform/tracking_fixture.h"

namespace {

using namespace tracking_test;
using platform::CameraFrame;
using platform::CubePose;
using platform::CubePoseEstimator;
using platform::VirtualCubeRenderer;

// What one rendered frame gave: the tags the shared detector reported, and the pose solved from
// them. The estimate can be empty, so tests check it before reading it.
struct Trial {
  std::vector<platform::TagDetection> found;
  std::optional<platform::CubeEstimate> estimate;
};

// Each test gets its own renderer and estimator, so a look or face picture set in one test does
// not reach the next. The detector alone is shared, through SharedDetector().
class TrackingPose : public ::testing::Test {
 protected:
  TrackingPose() : renderer_(Database()), estimator_(Database(), renderer_.GetIntrinsics()) {}

  // Renders the cube at `pose`, or a scene without it for nullopt, then detects on the grey
  // picture and estimates from those detections. The seed sets both the look and the frame number,
  // so the same arguments give the same picture.
  Trial Run(const std::optional<CubePose>& pose, uint64_t seed, VirtualCubeRenderer::Look look = {}) {
    look.seed = seed;
    renderer_.SetLook(look);
    CameraFrame frame;
    renderer_.Render(pose, seed, frame);
    const auto gray = frame.Gray();
    Trial t;
    t.found = SharedDetector().Detect(gray.data(), frame.width, frame.height, frame.width);
    t.estimate = estimator_.Estimate(t.found);
    return t;
  }

  // Four independent normal values, scaled to unit length, point in a uniformly random direction
  // in four dimensions. Read as a quaternion, that is a uniformly random rotation, with no axis
  // favoured.
  static glm::dmat3 RandomRotation(std::mt19937_64& rng) {
    std::normal_distribution<double> n(0, 1);
    glm::dvec4 q(n(rng), n(rng), n(rng), n(rng));
    q = glm::normalize(q);
    const glm::dquat quat(q.w, q.x, q.y, q.z);
    return glm::mat3_cast(quat);
  }

  // Takes a copy, so the caller's order stays. For an even count this is the upper middle value:
  // of 40 it is index 20. An empty list gives 0, which would pass any upper limit, so callers must
  // check the count first.
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }

  // Must stay declared before the estimator: members are built in this order, and the estimator's
  // constructor asks the renderer for its intrinsics.
  VirtualCubeRenderer renderer_;
  CubePoseEstimator estimator_;
};

TEST_F(TrackingPose, FrontalFacesAreFoundOutToNinetyCentimetres) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> jitter(-5, 5);
  for (double distance : {150.0, 300.0, 600.0, 900.0}) {
    int found = 0;
    const int n = 20;
    for (int i = 0; i < n; ++i) {
      // Cycles through the six faces, each turned up to 5 degrees about a random axis. The fixed 1
      // in the axis keeps its length above zero, as FacingPose normalises it.
      const CubePose pose = FacingPose("RWGL1H"[i % 6], distance, jitter(rng), {jitter(rng), 1, jitter(rng) / 5});
      const Trial t = Run(pose, static_cast<uint64_t>(i + 1));
      found += std::any_of(t.found.begin(), t.found.end(), [&](const auto& d) { return d.id == Database().ByFace("RWGL1H"[i % 6])->id; });
    }
    // 20 * 95 / 100 is 19, so one miss is allowed at each distance.
    EXPECT_GE(found, n * 95 / 100) << "at " << distance << " mm";
  }
}

TEST_F(TrackingPose, FacesTurnedFortyDegreesAreFoundAtThirtyCentimetres) {
  int found = 0;
  const int n = 20;
  for (int i = 0; i < n; ++i) {
    // The sign changes every frame and the axis every two, so i = 0 to 3 gives -40 and 40 about
    // the vertical axis, then -40 and 40 about the horizontal one: five frames of each.
    const double tilt = (i % 2 ? 40 : -40);
    const glm::dvec3 axis = i % 4 < 2 ? glm::dvec3(0, 1, 0) : glm::dvec3(1, 0, 0);
    const Trial t = Run(FacingPose('R', 300, tilt, axis), static_cast<uint64_t>(100 + i));
    found += std::any_of(t.found.begin(), t.found.end(), [](const auto& d) { return d.id == 6; });
  }
  EXPECT_GE(found, n * 95 / 100);
}

TEST_F(TrackingPose, RandomPosesShowSomeFaceAndOnlyVisibleOnes) {
  std::mt19937_64 rng(5);
  int some = 0;
  const int n = 100;
  for (int i = 0; i < n; ++i) {
    const CubePose pose{RandomRotation(rng), {0, 0, 600}};
    const Trial t = Run(pose, static_cast<uint64_t>(200 + i));
    some += !t.found.empty();
    for (const auto& d : t.found) {
      const platform::MarkerInfo* m = Database().ById(d.id);
      // Must be an ASSERT: the next line dereferences the marker, so an unknown id has to end the
      // test here.
      ASSERT_NE(m, nullptr) << "id " << d.id;
      EXPECT_LT(platform::FaceSteepness(pose, *m, 60), 90) << "a face turned away was reported, id " << d.id;
    }
  }
  EXPECT_GE(some, n * 99 / 100);
}

TEST_F(TrackingPose, PoseErrorsAndResidualsAtThirtyAndSixtyCentimetres) {
  struct Case {
    double distance, maxDegrees, maxMm;
  };
  for (const Case c : {Case{300, 1.5, 1}, Case{600, 4, 3}}) {
    // Seeded from the distance, so each case draws its own fixed rotations whatever the order of
    // the cases.
    std::mt19937_64 rng(static_cast<uint64_t>(c.distance));
    std::vector<double> degrees, mm, residual;
    for (int i = 0; i < 40; ++i) {
      const CubePose pose{RandomRotation(rng), {0, 0, c.distance}};
      const Trial t = Run(pose, static_cast<uint64_t>(300 + i));
      // Frames without an estimate add nothing to the medians; the count check after the loop
      // limits them to 4 of 40.
      if (!t.estimate) continue;
      degrees.push_back(RotationError(t.estimate->pose.rotation, pose.rotation));
      mm.push_back(glm::length(t.estimate->pose.translation - pose.translation));
      residual.push_back(t.estimate->residualPx);
    }
    ASSERT_GE(degrees.size(), 36u) << c.distance;
    EXPECT_LE(Median(degrees), c.maxDegrees) << c.distance;
    EXPECT_LE(Median(mm), c.maxMm) << c.distance;
    // How far the refined pose's corners lie from the corners found, at 30 cm.
    if (c.distance == 300) {
      EXPECT_LT(Median(residual), 0.05);
    }
  }
}

TEST_F(TrackingPose, AFacePicturePrintedOverTheTagInTintsStillReads) {
  // A loud picture: stripes of saturated colours and black.
  platform::FacePicture loud = platform::FacePicture::OfTag(6, 60, 48);
  for (int y = 0; y < loud.size; ++y)
    for (int x = 0; x < loud.size; ++x) {
      uint8_t* p = &loud.rgb[static_cast<size_t>(y * loud.size + x) * 3];
      // Slanted stripes 17 pixels wide along x, in red, green, blue and black. At x = 0, y = 20
      // the sum is 40, 40 / 17 is 2, so the pixel is blue; band 3 sets no channel and stays black.
      const int band = (x + 2 * y) / 17 % 4;
      p[0] = band == 0 ? 255 : 0, p[1] = band == 1 ? 255 : 0, p[2] = band == 2 ? 255 : 0;
    }
  renderer_.SetFacePicture('R', platform::FacePicture::OverTag(platform::FacePicture::OfTag(6, 60, 48), loud));
  const Trial t = Run(FacingPose('R', 300, 15), 9);
  EXPECT_TRUE(std::any_of(t.found.begin(), t.found.end(), [](const auto& d) { return d.id == 6; }));
}

TEST(TrackingSmoothing, StillJitterIsBlendedAndRealMovesAreTakenAtOnce) {
  platform::PoseSmoother smoother;
  const CubePose start = FacingPose('R', 350);
  smoother.Add(start);
  struct Case {
    double mm, degrees;
    bool blended;
  };
  for (const Case c : {Case{1, 0, true}, Case{0, 1, true}, Case{10, 0, false}, Case{0, 8, false}}) {
    // Without the reset, the output of the case before would be blended into this one.
    smoother.Reset();
    smoother.Add(start);
    const CubePose moved{RotationAbout({0, 1, 0}, c.degrees) * start.rotation, start.translation + glm::dvec3(c.mm, 0, 0)};
    const CubePose& out = smoother.Add(moved);
    // Each case moves or turns, not both, so one term is about zero and the sum is the distance
    // covered in that case's own unit. A 10 mm move must come out as 10, a 1 mm move as kBlend.
    const double along = glm::length(out.translation - start.translation) + RotationError(out.rotation, start.rotation);
    EXPECT_NEAR(along, (c.mm + c.degrees) * (c.blended ? platform::PoseSmoother::kBlend : 1), 1e-6) << c.mm << " " << c.degrees;
  }
}

TEST_F(TrackingPose, NothingIsFoundInFramesWithoutTheCube) {
  VirtualCubeRenderer::Look clutter;
  clutter.clutter = true;
  for (uint64_t seed = 1; seed <= 30; ++seed) EXPECT_TRUE(Run(std::nullopt, seed, clutter).found.empty()) << seed;

  // Black, white and noise frames.
  const int w = 640, h = 480;
  std::vector<uint8_t> noise(w * h);
  std::mt19937 rng(3);
  // The cast keeps the low 8 bits of each draw, which spreads the noise over 0 to 255.
  for (auto& v : noise) v = static_cast<uint8_t>(rng());
  for (const std::vector<uint8_t>& frame : {std::vector<uint8_t>(w * h, 0), std::vector<uint8_t>(w * h, 255), noise})
    EXPECT_TRUE(SharedDetector().Detect(frame.data(), w, h, w).empty());
}

TEST_F(TrackingPose, IdsOutsideTheCubeAndWeakMarginsAreNeverReported) {
  // A cube printed with ids 7 to 12: the library finds them, the tracker's detector does not.
  platform::MarkerDatabase other = Database();
  // Changes a copy, so the shared database keeps ids 1 to 6.
  for (auto& m : other.markers) m.id += 6;
  VirtualCubeRenderer foreign(other);
  VirtualCubeRenderer::Look look;
  foreign.SetLook(look);
  CameraFrame frame;
  foreign.Render(FacingPose('R', 300, 30), 1, frame);
  auto gray = frame.Gray();
  EXPECT_TRUE(SharedDetector().Detect(gray.data(), frame.width, frame.height, frame.width).empty());
  // Same picture, library settings: finding the tag here proves that the empty result above comes
  // from the filter and not from an unreadable picture.
  const platform::TagDetector unfiltered(platform::TagDetector::LibraryDefaults());
  EXPECT_FALSE(unfiltered.Detect(gray.data(), frame.width, frame.height, frame.width).empty());

  // A faded print: the contrast leaves the decision margin under 15.
  Run(FacingPose('R', 300), 1);
  // Run does not hand back its picture, so the same view is rendered again to get the pixels, with
  // the look that Run has just set.
  renderer_.Render(FacingPose('R', 300), 1, frame);
  gray = frame.Gray();
  // Squeezes 0 to 255 into 120 to 130: black becomes 120 and white 130, leaving ten grey levels
  // between them.
  for (auto& v : gray) v = static_cast<uint8_t>(120 + v / 24);
  const auto weak = unfiltered.Detect(gray.data(), frame.width, frame.height, frame.width);
  ASSERT_FALSE(weak.empty());
  for (const auto& d : weak) EXPECT_LT(d.decisionMargin, 15);
  // The tag is one of the cube's own, so here it is the weak margin and not the id that keeps it
  // out.
  EXPECT_TRUE(SharedDetector().Detect(gray.data(), frame.width, frame.height, frame.width).empty());
}

}  // namespace
