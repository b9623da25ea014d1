#pragma once
// The tracking service of one engine: the camera, the worker thread that finds the cube
// in its frames, the cube's pose and the status of each marker. It knows nothing of what
// the markers mean; the per-marker components (MarkerTracker.h) and the tracker camera
// (TrackerCamera.h) are how scenes use it. Reach it with engine.GetService<TrackingService>().
//
// Life: Initialise starts the worker, which loads the marker database and builds the
// detector off the main thread; at the start of the first frame after it is done the
// service reports Initialised (or Failed, with one error naming the database). Capture
// runs between StartCapture and StopCapture (it may be asked for before the service is
// initialised, and begins then), except while paused.
//
// Every frame, at its start (the Input phase), on the main thread:
//   1. the worker's newest report is taken in: with the simulated clock (lockstep) the
//      report of the frame taken at the previous engine frame, waited for; otherwise
//      whatever is ready, never waiting;
//   2. the cube's pose (smoothed, PoseSmoother.h) moves every marker object; the face
//      statuses change (FaceStatus.h: losses first) and the markers' handlers are called;
//      the picture of that report becomes the background;
//   3. a new frame is taken from the camera and handed to the worker.
// A camera that fails (unplugged) logs one line naming it and the reason; its faces are
// lost and the virtual cube takes over.
//
// Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tracking/CameraSource.h"
#include "platform/tracking/FaceStatus.h"
#include "platform/tracking/PoseSmoother.h"
#include "platform/tracking/TrackingWorker.h"
#include "platform/tracking/VirtualCamera.h"

namespace platform {

class MarkerTracker;

// The cube with `face` towards the camera, its centre `distanceMm` ahead, turned by
// `tiltDegrees` about the vertical axis through its centre (positive: its right side away).
CubePose FacePose(const MarkerDatabase& database, char face, double distanceMm, double tiltDegrees = 0);

class TrackingService final : public EngineService {
 public:
  enum class Event { Initialised, Failed, Started, Paused, Resumed, Stopped };
  enum class State { Uninitialised, Initialising, Ready, Failed };
  // Makes the camera once the database is known. It may log why it chose what it chose.
  using CameraFactory = std::function<std::unique_ptr<CameraSource>(const MarkerDatabase&, Engine&)>;

  // The virtual cube's start pose when the scene gives none: R towards the camera at 350 mm.
  static constexpr char kStartFace = 'R';
  static constexpr double kStartDistanceMm = 350;

  explicit TrackingService(Engine& engine);
  ~TrackingService() override;

  // ---- set-up, before Initialise ----
  // The camera to use; without one, the virtual cube.
  void SetCameraFactory(CameraFactory factory) { factory_ = std::move(factory); }
  // The database file; "" (the default): the pack's "Cube/markers".
  void SetDatabaseFile(std::filesystem::path file) { databaseFile_ = std::move(file); }
  // Lockstep hand-over for a simulated clock (the default); off for a real one.
  void SetLockstep(bool on) { lockstep_ = on; }
  bool Lockstep() const { return lockstep_; }
  // Where the virtual cube starts.
  void SetVirtualStartPose(CubePose pose) { startPose_ = pose; }
  // Shows the virtual cube with this face towards the camera (FacePose), or takes it out
  // of view: at once when the virtual cube is the camera, else from when it becomes it.
  // False for a face the database does not have (once it is loaded).
  bool ShowVirtualFace(char face, double distanceMm = kStartDistanceMm, double tiltDegrees = 0);
  void HideVirtualCube();
  // Settings of the detector the worker builds.
  void SetDetectorSettings(const TagDetectorSettings& s) { detectorSettings_ = s; }

  // ---- life ----
  void Initialise();
  State GetState() const { return state_; }
  void StartCapture();
  void StopCapture();
  bool Capturing() const { return capturing_; }
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  // Continuous autofocus where the camera offers it; false where it does not.
  bool SetAutofocus(bool on);
  // Notifications of the life above, on the main thread. Returns an id for RemoveListener.
  int AddListener(std::function<void(Event)> listener);
  void RemoveListener(int id);

  // ---- what is seen ----
  // The cube's smoothed pose in the camera's frame (millimetres); nullopt before it was seen.
  const std::optional<CubePose>& Pose() const { return smoother_.Last(); }
  // The face now tracked, or nullptr.
  const MarkerInfo* TrackedMarker() const { return status_.Tracked(); }
  MarkerStatus StatusOf(std::string_view markerName) const;
  // The picture the delivered poses belong to; empty before the first report.
  const std::shared_ptr<Texture>& Background() const { return background_; }
  // The camera's field of view across, in degrees.
  float FieldOfViewX() const { return fieldOfViewX_; }
  // The database, once Ready.
  const MarkerDatabase* Database() const { return worker_ && state_ == State::Ready ? &worker_->Database() : nullptr; }
  CameraSource* Source() const { return source_.get(); }
  // The virtual cube when it is the camera, else nullptr.
  VirtualCamera* Virtual() const;
  TrackingWorker* Worker() const { return worker_.get(); }
  // Reports taken in so far.
  uint64_t ReportsTaken() const { return reportsTaken_; }

 private:
  friend class MarkerTracker;
  void Add(MarkerTracker* m);
  void Remove(MarkerTracker* m);

  void OnFrameStart();
  void CheckInitialised();
  bool OpenCamera();
  void UseVirtualCamera();
  void Apply(TrackingReport report);
  void ApplyChanges(const std::vector<StatusChange>& changes);
  void MoveMarkers();
  void Notify(Event e);
  void LoseAll();

  Engine& engine_;
  int phaseId_ = 0;
  CameraFactory factory_;
  std::filesystem::path databaseFile_;
  bool lockstep_ = true;
  std::optional<CubePose> startPose_;
  // What ShowVirtualFace or HideVirtualCube asked for, until the virtual cube is there.
  std::function<std::optional<CubePose>(const MarkerDatabase&)> virtualRequest_;
  TagDetectorSettings detectorSettings_;

  State state_ = State::Uninitialised;
  std::unique_ptr<TrackingWorker> worker_;
  std::unique_ptr<CameraSource> source_;
  bool captureWanted_ = false;
  bool capturing_ = false;
  bool paused_ = false;
  uint64_t pendingIndex_ = 0;  // the frame handed over and not yet reported (lockstep)
  uint64_t framesHandedOver_ = 0;
  FaceStatus status_;
  PoseSmoother smoother_;
  std::shared_ptr<Texture> background_;
  float fieldOfViewX_ = 60;
  uint64_t reportsTaken_ = 0;
  std::vector<MarkerTracker*> markers_;
  std::map<int, std::function<void(Event)>> listeners_;
  int nextListener_ = 1;
};

}  // namespace platform
