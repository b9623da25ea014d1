// The tracker: detection and pose with our settings against AprilTag's defaults, a frame
// with one large tag, the virtual cube's rendering, the latency from a camera frame to its
// report on the main thread, and the accuracy table (counters of rendered frames at known
// poses, fixed seeds).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tracking/CubePose.h"
#include "platform/tracking/TagDetector.h"
#include "platform/tracking/TrackingService.h"
#include "platform/tracking/TrackingWorker.h"
#include "platform/tracking/VirtualCamera.h"

namespace {

using namespace platform;

const MarkerDatabase& Db() {
  static const MarkerDatabase db = [] {
    std::string error;
    return LoadMarkerDatabase(TAVIK_MARKERS_FILE, error).value_or(MarkerDatabase{});
  }();
  return db;
}

glm::dmat3 RandomRotation(std::mt19937_64& rng) {
  std::normal_distribution<double> n(0, 1);
  const glm::dquat q = glm::normalize(glm::dquat(n(rng), n(rng), n(rng), n(rng)));
  return glm::mat3_cast(q);
}

struct GrayFrame {
  std::vector<uint8_t> gray;
  int width = 0, height = 0;
};

GrayFrame Render(const std::optional<CubePose>& pose, const VirtualCubeRenderer::Look& look, uint64_t seed) {
  VirtualCubeRenderer r(Db());
  r.SetLook(look);
  CameraFrame f;
  r.Render(pose, seed, f);
  return {f.Gray(), f.width, f.height};
}

// 640 × 480 cube frames at 300-600 mm in random poses over clutter, noise σ 6, blur σ 1.
const std::vector<GrayFrame>& ClutterFrames() {
  static const std::vector<GrayFrame> frames = [] {
    std::vector<GrayFrame> out;
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> distance(300, 600), offset(-0.15, 0.15);
    for (uint64_t i = 0; i < 24; ++i) {
      VirtualCubeRenderer::Look look;
      look.clutter = true;
      look.noiseSigma = 6;
      look.blurSigma = 1;
      look.seed = i + 1;
      const double d = distance(rng);
      const CubePose pose{RandomRotation(rng), {offset(rng) * d, offset(rng) * d, d}};
      out.push_back(Render(pose, look, i));
    }
    return out;
  }();
  return frames;
}

void BM_TrackerDetectAndPose(benchmark::State& state) {
  static const TagDetector detector;
  const CubePoseEstimator estimator(Db(), Intrinsics::ForFrame(640, 480, 60));
  const auto& frames = ClutterFrames();
  size_t i = 0, faces = 0;
  for (auto _ : state) {
    const GrayFrame& f = frames[i++ % frames.size()];
    const auto found = detector.Detect(f.gray.data(), f.width, f.height, f.width);
    const auto estimate = estimator.Estimate(found);
    faces += estimate ? estimate->faces.size() : 0;
    benchmark::DoNotOptimize(estimate);
  }
  state.counters["faces_per_frame"] = benchmark::Counter(static_cast<double>(faces) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TrackerDetectAndPose)->Unit(benchmark::kMillisecond);

// AprilTag's own defaults (quad_decimate 2, quad_sigma 0), each tag posed by estimate_tag_pose.
void BM_LibraryDefaultsDetectAndTagPose(benchmark::State& state) {
  static const TagDetector detector(TagDetector::LibraryDefaults());
  const CubePoseEstimator estimator(Db(), Intrinsics::ForFrame(640, 480, 60));
  const auto& frames = ClutterFrames();
  size_t i = 0;
  for (auto _ : state) {
    const GrayFrame& f = frames[i++ % frames.size()];
    for (const TagDetection& d : detector.Detect(f.gray.data(), f.width, f.height, f.width))
      if (const MarkerInfo* m = Db().ById(d.id)) benchmark::DoNotOptimize(estimator.FromTag(d, *m));
  }
}
BENCHMARK(BM_LibraryDefaultsDetectAndTagPose)->Unit(benchmark::kMillisecond);

// One face filling much of the frame (150 mm, frontal).
void BM_TrackerOneLargeTag(benchmark::State& state) {
  static const TagDetector detector;
  const CubePoseEstimator estimator(Db(), Intrinsics::ForFrame(640, 480, 60));
  VirtualCubeRenderer::Look look;
  look.noiseSigma = 6;
  look.blurSigma = 1;
  const GrayFrame f = Render(FacePose(Db(), 'R', 150 + 30), look, 1);
  for (auto _ : state) benchmark::DoNotOptimize(estimator.Estimate(detector.Detect(f.gray.data(), f.width, f.height, f.width)));
}
BENCHMARK(BM_TrackerOneLargeTag)->Unit(benchmark::kMillisecond);

void BM_VirtualCubeRender(benchmark::State& state) {
  VirtualCubeRenderer r(Db());
  r.SetLook({});
  CubePose pose = FacePose(Db(), 'R', 350, 30);
  CameraFrame f;
  uint64_t seed = 0;
  r.Render(pose, seed, f);  // the background is drawn once, on the first frame
  for (auto _ : state) {
    r.Render(pose, ++seed, f);
    benchmark::DoNotOptimize(f.rgb.data());
  }
}
BENCHMARK(BM_VirtualCubeRender)->Unit(benchmark::kMillisecond);

// From a camera frame's hand-over to its report taken in at the start of an engine frame,
// with the real worker thread, the camera at 30 frames a second and the main thread at 60,
// on the wall clock: the median and the 99th percentile.
void BM_CaptureToReportLatency(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    TrackingWorker worker(TAVIK_MARKERS_FILE);
    worker.WaitReady();
    VirtualCamera camera(worker.Database(), FacePose(worker.Database(), 'R', 350, 20));
    std::map<uint64_t, Clock::time_point> handedOver;
    std::vector<double> latencies;
    const auto start = Clock::now();
    const auto frame = std::chrono::duration<double>(1.0 / 60);
    std::string error;
    for (int n = 0; n < 180; ++n) {  // three seconds of engine frames
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(frame * n));
      if (auto report = worker.TakeReport())
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - handedOver[report->frameIndex]).count());
      const double now = std::chrono::duration<double>(Clock::now() - start).count();
      if (auto f = camera.Take(now, error)) {
        handedOver[f->index] = Clock::now();
        worker.Submit(std::move(*f));
      }
    }
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) continue;
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    state.counters["reports"] = static_cast<double>(latencies.size());
  }
}
BENCHMARK(BM_CaptureToReportLatency)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The accuracy table: distance (mm), turn away from the camera (degrees), blur (tenths of
// a pixel); 20 frames a cell, noise σ 3. Counters: the share of frames in which the
// facing face was found, the median rotation and position errors, the median residual.
void BM_TrackerAccuracy(benchmark::State& state) {
  static const TagDetector detector;
  const double distance = static_cast<double>(state.range(0)), angle = static_cast<double>(state.range(1));
  VirtualCubeRenderer renderer(Db());
  VirtualCubeRenderer::Look look;
  look.blurSigma = static_cast<double>(state.range(2)) / 10;
  const CubePoseEstimator estimator(Db(), renderer.GetIntrinsics());
  std::vector<double> degrees, mm, residual;
  int found = 0, n = 0;
  for (auto _ : state) {
    degrees.clear(), mm.clear(), residual.clear();
    found = n = 0;
    for (uint64_t i = 0; i < 20; ++i, ++n) {
      look.seed = i + 1;
      renderer.SetLook(look);
      const char face = "RWGL"[i % 4];
      const CubePose pose = FacePose(Db(), face, distance, i % 2 ? angle : -angle);
      CameraFrame f;
      renderer.Render(pose, i, f);
      const auto gray = f.Gray();
      const auto seen = detector.Detect(gray.data(), f.width, f.height, f.width);
      found += std::any_of(seen.begin(), seen.end(), [&](const TagDetection& d) { return d.id == Db().ByFace(face)->id; });
      if (const auto e = estimator.Estimate(seen)) {
        const glm::dmat3 d = glm::transpose(e->pose.rotation) * pose.rotation;
        degrees.push_back(std::acos(std::clamp((d[0][0] + d[1][1] + d[2][2] - 1) / 2, -1.0, 1.0)) * 180 / std::numbers::pi);
        mm.push_back(glm::length(e->pose.translation - pose.translation));
        residual.push_back(e->residualPx);
      }
    }
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1.0 : v[v.size() / 2];
  };
  state.counters["found"] = static_cast<double>(found) / n;
  state.counters["deg"] = median(degrees);
  state.counters["mm"] = median(mm);
  state.counters["resid_px"] = median(residual);
}
BENCHMARK(BM_TrackerAccuracy)
    ->ArgsProduct({{150, 300, 600, 900, 1000}, {0, 20, 40, 60}, {0, 15}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
