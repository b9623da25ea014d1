#pragma once
// The tracker's worker thread: it loads the marker database and builds the detector
// (both slow) when it starts, then detects the cube in the frames it is handed.
//
// Frames reach it through a single slot: a frame handed over while another waits
// replaces it (the newest wins), and the main thread never waits to hand one over or to
// take a report. Reports leave through a single slot too: the newest report replaces one
// not yet taken. WaitReport is the one call that waits, for runs on a simulated clock,
// whose frames are handed over in lockstep.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/render/Texture.h"
#include "platform/tracking/CameraFrame.h"
#include "platform/tracking/CubePose.h"
#include "platform/tracking/TagDetector.h"

namespace platform {

struct TrackingReport {
  uint64_t frameIndex = 0;
  double frameTime = 0;
  std::optional<CubeEstimate> estimate;
  std::shared_ptr<Texture> picture;  // the frame the report belongs to, RGBA rows from the bottom
};

class TrackingWorker {
 public:
  enum class State { Starting, Ready, Failed };

  // Starts the thread, which loads the database file and builds the detector.
  explicit TrackingWorker(std::filesystem::path database, const TagDetectorSettings& settings = {});
  // Stops the thread and joins it; a detection under way finishes first.
  ~TrackingWorker();
  TrackingWorker(const TrackingWorker&) = delete;
  TrackingWorker& operator=(const TrackingWorker&) = delete;

  State GetState() const { return state_.load(std::memory_order_acquire); }
  // Waits until the state is no longer Starting (lockstep runs and tests).
  State WaitReady();
  // Valid once Ready.
  const MarkerDatabase& Database() const { return *database_; }
  // Why it failed: one line naming the database file.
  std::string Failure() const;

  // Hands over a frame, replacing one that waits. Never waits.
  void Submit(CameraFrame frame);
  // The newest report not yet taken. Never waits.
  std::optional<TrackingReport> TakeReport();
  // Waits for the report of the frame with this index (or a later one), then takes it;
  // nullopt when the worker failed or stopped.
  std::optional<TrackingReport> WaitReport(uint64_t frameIndex);
  // Frames detected so far.
  uint64_t FramesDone() const { return done_.load(); }

  // Called on the worker thread before each detection: tests hold the detector here.
  void SetBeforeDetect(std::function<void()> hook);

 private:
  void Run(std::filesystem::path database, TagDetectorSettings settings);
  TrackingReport Process(const CameraFrame& frame);

  std::atomic<State> state_{State::Starting};
  std::string failure_;  // set before state_ becomes Failed
  std::unique_ptr<MarkerDatabase> database_;
  std::unique_ptr<TagDetector> detector_;

  std::atomic<CameraFrame*> inbox_{nullptr};
  std::atomic<TrackingReport*> outbox_{nullptr};
  std::atomic<uint64_t> submitted_{0};  // counts hand-overs; the worker waits on it
  std::atomic<uint64_t> done_{0};       // counts reports; WaitReport waits on it
  std::atomic<uint64_t> latestDone_{0};  // frame index of the newest report
  std::atomic<bool> stop_{false};
  std::mutex hookMutex_;
  std::function<void()> beforeDetect_;
  std::thread thread_;
};

}  // namespace platform
