/*
 * Runs detection on its own thread and passes frames in and reports out through two atomic pointer
 * slots. Whoever exchanges a pointer out of a slot owns it, so the slots need no lock. Data is
 * stored before the counter or state that announces it, and that order must stay.
 */
#include "platform/tracking/TrackingWorker.h"

#include <cstring>

namespace platform {

// thread_ is the last member declared, so the members Run uses exist before the thread starts.
TrackingWorker::TrackingWorker(std::filesystem::path database, const TagDetectorSettings& settings)
    : thread_([this, database = std::move(database), settings] { Run(database, settings); }) {}

TrackingWorker::~TrackingWorker() {
  // The flag goes before the count: the worker sleeps until submitted_ changes, so a notify alone
  // would not wake it. The slots are emptied after the join because the worker may still fill
  // outbox_.
  stop_ = true;
  submitted_.fetch_add(1);
  submitted_.notify_all();
  thread_.join();
  delete inbox_.exchange(nullptr);
  delete outbox_.exchange(nullptr);
}

TrackingWorker::State TrackingWorker::WaitReady() {
  state_.wait(State::Starting, std::memory_order_acquire);
  return GetState();
}

std::string TrackingWorker::Failure() const { return GetState() == State::Failed ? failure_ : std::string(); }

void TrackingWorker::Submit(CameraFrame frame) {
  delete inbox_.exchange(new CameraFrame(std::move(frame)), std::memory_order_acq_rel);
  submitted_.fetch_add(1, std::memory_order_release);
  submitted_.notify_one();
}

std::optional<TrackingReport> TrackingWorker::TakeReport() {
  std::unique_ptr<TrackingReport> r(outbox_.exchange(nullptr, std::memory_order_acq_rel));
  if (!r) return std::nullopt;
  return std::move(*r);
}

std::optional<TrackingReport> TrackingWorker::WaitReport(uint64_t frameIndex) {
  if (WaitReady() != State::Ready) return std::nullopt;
  while (latestDone_.load(std::memory_order_acquire) < frameIndex && !stop_) {
    // done_ is read before the second check. A report landing after that check changes done_, so
    // the wait returns at once instead of missing it.
    const uint64_t seen = done_.load(std::memory_order_acquire);
    if (latestDone_.load(std::memory_order_acquire) >= frameIndex) break;
    done_.wait(seen, std::memory_order_acquire);
  }
  return TakeReport();
}

void TrackingWorker::SetBeforeDetect(std::function<void()> hook) {
  std::lock_guard lock(hookMutex_);
  beforeDetect_ = std::move(hook);
}

void TrackingWorker::Run(std::filesystem::path database, TagDetectorSettings settings) {
  std::string error;
  auto db = LoadMarkerDatabase(database, error);
  if (!db) {
    failure_ = error;
    state_.store(State::Failed, std::memory_order_release);
    state_.notify_all();
    return;
  }
  database_ = std::make_unique<MarkerDatabase>(std::move(*db));
  detector_ = std::make_unique<TagDetector>(settings);
  state_.store(State::Ready, std::memory_order_release);
  state_.notify_all();

  uint64_t seen = 0;
  while (!stop_) {
    std::unique_ptr<CameraFrame> frame(inbox_.exchange(nullptr, std::memory_order_acq_rel));
    if (!frame) {
      // If a frame came after the slot was found empty, submitted_ already differs from seen and
      // the wait falls through. At worst this costs one empty round.
      submitted_.wait(seen, std::memory_order_acquire);
      seen = submitted_.load(std::memory_order_acquire);
      continue;
    }
    {
      std::function<void()> hook;
      {
        std::lock_guard lock(hookMutex_);
        // The hook is copied and called outside the lock, so a hook that blocks does not block
        // SetBeforeDetect.
        hook = beforeDetect_;
      }
      if (hook) hook();
    }
    auto report = std::make_unique<TrackingReport>(Process(*frame));
    // The index is kept because the main thread may take and destroy the report as soon as it is
    // in outbox_.
    const uint64_t index = report->frameIndex;
    delete outbox_.exchange(report.release(), std::memory_order_acq_rel);
    latestDone_.store(index, std::memory_order_release);
    done_.fetch_add(1, std::memory_order_release);
    done_.notify_all();
  }
}

TrackingReport TrackingWorker::Process(const CameraFrame& frame) {
  TrackingReport r;
  r.frameIndex = frame.index;
  r.frameTime = frame.time;
  const auto gray = frame.Gray();
  const auto found = detector_->Detect(gray.data(), frame.width, frame.height, frame.width);
  const CubePoseEstimator estimator(*database_, Intrinsics::ForFrame(frame.width, frame.height, frame.fieldOfViewX));
  r.estimate = estimator.Estimate(found);
  // The picture for the background, upright for the renderer (rows from the bottom).
  r.picture = std::make_shared<Texture>(frame.width, frame.height);
  auto& px = r.picture->Pixels();
  // Row 0 of the frame goes to row height - 1 of the texture, and alpha is set to 255.
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* src = frame.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width) * 3;
    uint8_t* dst = px.data() + static_cast<size_t>(frame.height - 1 - y) * static_cast<size_t>(frame.width) * 4;
    for (int x = 0; x < frame.width; ++x, src += 3, dst += 4) dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 255;
  }
  r.picture->name = "camera";
  return r;
}

}  // namespace platform
