/*
 * Runs the tracking loop once per frame from the engine's input phase. OnFrameStart polls the
 * worker for readiness, applies the report on an earlier frame, then hands over the camera's next
 * frame, so results lag behind the picture they came from. Apply feeds the pose to the smoother
 * and the estimate to status_, and passes the outcome to the registered MarkerTrackers. Initialise
 * creates the worker, without which nothing runs; a StartCapture before it is ready only records
 * the wish. When no camera opens, or one fails while running, the virtual cube takes its place.
 */
#include "platform/tracking/TrackingService.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/Pictures.h"
#include "platform/tracking/MarkerTracker.h"
#include "platform/tracking/TrackerCamera.h"

namespace platform {

CubePose FacePose(const MarkerDatabase& database, char face, double distanceMm, double tiltDegrees) {
  const MarkerInfo* m = database.ByFace(face);
  if (!m) return {};
  const glm::dmat3 faceAxes(m->Right(), m->up, m->normal);
  const glm::dmat3 viewAxes(glm::dvec3(1, 0, 0), glm::dvec3(0, 1, 0), glm::dvec3(0, 0, -1));
  const glm::dmat3 tilt(glm::rotate(glm::dmat4(1.0), glm::radians(tiltDegrees), glm::dvec3(0, 1, 0)));
  // The transpose takes the face's right, up and normal to x, y and z, and viewAxes then points
  // the normal at the viewer. Both matrices mirror, so their product is a proper rotation: for
  // normal (0, 0, -1) and up (0, 1, 0) it is the identity.
  return {tilt * viewAxes * glm::transpose(faceAxes), {0, 0, distanceMm}};
}

TrackingService::TrackingService(Engine& engine) : engine_(engine) {
  phaseId_ = engine_.AddFramePhase(FramePhase::Input, [this] { OnFrameStart(); });
}

TrackingService::~TrackingService() {
  engine_.RemoveFramePhase(phaseId_);
  if (source_) source_->Close();
}

void TrackingService::Initialise() {
  // After a failure a new call starts over with a fresh worker.
  if (state_ == State::Initialising || state_ == State::Ready) return;
  std::filesystem::path file = databaseFile_;
  if (file.empty()) file = engine_.GetResources().Find("Cube/markers", {".json"}).value_or("Cube/markers.json");
  status_ = FaceStatus();
  state_ = State::Initialising;
  worker_ = std::make_unique<TrackingWorker>(file, detectorSettings_);
}

void TrackingService::CheckInitialised() {
  if (state_ != State::Initialising) return;
  // Lockstep blocks until the worker is done; otherwise the state is asked for again each frame.
  const TrackingWorker::State s = lockstep_ ? worker_->WaitReady() : worker_->GetState();
  if (s == TrackingWorker::State::Starting) return;
  if (s == TrackingWorker::State::Failed) {
    state_ = State::Failed;
    engine_.GetLog().Error("tracking failed: " + worker_->Failure());
    Notify(Event::Failed);
    return;
  }
  state_ = State::Ready;
  status_ = FaceStatus(worker_->Database().faceMm);
  engine_.GetLog().Info("tracking initialised");
  Notify(Event::Initialised);
  // Carries out a StartCapture asked for earlier; it does nothing if a listener to Initialised has
  // already started the capture.
  if (captureWanted_) StartCapture();
}

void TrackingService::StartCapture() {
  captureWanted_ = true;
  if (state_ != State::Ready || capturing_) return;
  if (!source_ && !OpenCamera()) UseVirtualCamera();
  capturing_ = true;
  pendingIndex_ = 0;
  worker_->TakeReport();  // a report of the previous capture is stale
  Notify(Event::Started);
}

void TrackingService::StopCapture() {
  // Cleared even when nothing is running, so a start still waiting for initialisation is
  // withdrawn.
  captureWanted_ = false;
  if (!capturing_) return;
  capturing_ = false;
  if (source_) source_->Close();
  source_.reset();
  LoseAll();
  Notify(Event::Stopped);
}

void TrackingService::SetPaused(bool paused) {
  if (paused == paused_) return;
  // Kept even without a capture, so one started later begins paused. The source stays open
  // meanwhile; OnFrameStart just stops reading it.
  paused_ = paused;
  if (!capturing_) return;
  if (paused) LoseAll();
  Notify(paused ? Event::Paused : Event::Resumed);
}

bool TrackingService::ShowVirtualFace(char face, double distanceMm, double tiltDegrees) {
  if (const MarkerDatabase* db = Database(); db && !db->ByFace(face)) return false;
  // Kept as a function because the database may not be loaded yet; UseVirtualCamera runs it then,
  // and a face the database lacks leaves the cube without a pose.
  virtualRequest_ = [=](const MarkerDatabase& db) -> std::optional<CubePose> {
    if (!db.ByFace(face)) return std::nullopt;
    return FacePose(db, face, distanceMm, tiltDegrees);
  };
  if (VirtualCamera* v = Virtual()) v->SetPose(virtualRequest_(*Database())), virtualRequest_ = nullptr;
  return true;
}

void TrackingService::HideVirtualCube() {
  virtualRequest_ = [](const MarkerDatabase&) -> std::optional<CubePose> { return std::nullopt; };
  if (VirtualCamera* v = Virtual()) v->SetPose(std::nullopt), virtualRequest_ = nullptr;
}

bool TrackingService::SetAutofocus(bool on) { return source_ && source_->SetAutofocus(on); }

int TrackingService::AddListener(std::function<void(Event)> listener) {
  listeners_[nextListener_] = std::move(listener);
  return nextListener_++;
}

void TrackingService::RemoveListener(int id) { listeners_.erase(id); }

void TrackingService::Notify(Event e) {
  const auto listeners = listeners_;
  for (const auto& [id, l] : listeners) engine_.Dispatch(nullptr, [&, l = l] { l(e); });
}

MarkerStatus TrackingService::StatusOf(std::string_view markerName) const {
  const MarkerInfo* t = status_.Tracked();
  return t && t->name == markerName ? MarkerStatus::Tracked : MarkerStatus::NoPose;
}

VirtualCamera* TrackingService::Virtual() const {
  return source_ && source_->IsVirtual() ? static_cast<VirtualCamera*>(source_.get()) : nullptr;
}

void TrackingService::Add(MarkerTracker* m) {
  if (std::find(markers_.begin(), markers_.end(), m) == markers_.end()) markers_.push_back(m);
  // A marker enabled while its face is already tracked hears of it now, since no change of status
  // would follow.
  m->SetStatus(StatusOf(m->markerName));
}

void TrackingService::Remove(MarkerTracker* m) { markers_.erase(std::remove(markers_.begin(), markers_.end(), m), markers_.end()); }

bool TrackingService::OpenCamera() {
  const MarkerDatabase& db = worker_->Database();
  source_ = factory_ ? factory_(db, engine_) : nullptr;
  if (!source_) return false;
  std::string error;
  if (source_->Open(error)) {
    // Stands until the first frame brings its own.
    fieldOfViewX_ = 60;
    return true;
  }
  engine_.GetLog().Error("camera " + source_->Name() + ": " + error + "; showing the virtual cube");
  source_.reset();
  return false;
}

void TrackingService::UseVirtualCamera() {
  const MarkerDatabase& db = worker_->Database();
  auto camera = std::make_unique<VirtualCamera>(db, startPose_.value_or(FacePose(db, kStartFace, kStartDistanceMm)));
  // The pack's face pictures over their tags where it has them; the tags alone on white
  // otherwise.
  for (const MarkerInfo& m : db.markers) {
    if (m.picture.empty() || !engine_.GetResources().Find(m.picture, {".png"})) continue;
    if (auto t = LoadTexture(engine_, m.picture))
      camera->Renderer().SetFacePicture(
          m.face, FacePicture::OverTag(FacePicture::OfTag(m.id, db.faceMm, db.tagMm), FacePicture::FromTexture(*t)));
  }
  // A pending request replaces the start pose and is used up.
  if (virtualRequest_) camera->SetPose(virtualRequest_(db)), virtualRequest_ = nullptr;
  std::string unused;
  camera->Open(unused);
  source_ = std::move(camera);
}

void TrackingService::OnFrameStart() {
  if (!worker_) return;
  CheckInitialised();
  if (state_ != State::Ready || !capturing_ || paused_) return;

  std::optional<TrackingReport> report;
  // In lockstep the report on exactly the last submitted frame is awaited; otherwise whatever is
  // ready is taken, perhaps nothing. A pendingIndex_ of 0 means no frame is outstanding.
  if (lockstep_ && pendingIndex_ != 0)
    report = worker_->WaitReport(pendingIndex_);
  else
    report = worker_->TakeReport();
  pendingIndex_ = 0;
  if (report) Apply(std::move(*report));

  std::string error;
  std::optional<CameraFrame> frame = source_->Take(engine_.GetTime().unscaledTime, error);
  // The switch happens within the frame: the markers are lost, the virtual cube supplies the
  // picture, and capture goes on without a Stopped or Started event.
  if (!error.empty()) {
    engine_.GetLog().Error("camera " + source_->Name() + ": " + error + "; showing the virtual cube");
    source_->Close();
    LoseAll();
    UseVirtualCamera();
    frame = source_->Take(engine_.GetTime().unscaledTime, error);
  }
  if (frame) {
    // Numbered by the service, so that a camera started again (counting from 1) never
    // matches a report of the one before.
    frame->index = ++framesHandedOver_;
    fieldOfViewX_ = frame->fieldOfViewX;
    pendingIndex_ = frame->index;
    worker_->Submit(std::move(*frame));
  }
}

void TrackingService::Apply(TrackingReport report) {
  ++reportsTaken_;
  background_ = std::move(report.picture);
  // Without an estimate the smoother keeps its last pose, and MoveMarkers places the markers there
  // again.
  if (report.estimate) smoother_.Add(report.estimate->pose);
  ApplyChanges(status_.Update(report.frameTime, report.estimate));
  MoveMarkers();
}

void TrackingService::ApplyChanges(const std::vector<StatusChange>& changes) {
  for (const StatusChange& c : changes) {
    const auto markers = markers_;  // handlers may enable or disable markers
    // The search must come before m is read: a handler may have removed that marker since the copy
    // was made.
    for (MarkerTracker* m : markers)
      if (std::find(markers_.begin(), markers_.end(), m) != markers_.end() && m->markerName == c.marker->name)
        m->SetStatus(c.status);
  }
}

void TrackingService::LoseAll() {
  ApplyChanges(status_.LoseAll());
  // Otherwise the next pose found could be blended with the one from before the loss.
  smoother_.Reset();
}

void TrackingService::MoveMarkers() {
  const std::optional<CubePose>& pose = smoother_.Last();
  const MarkerDatabase* db = Database();
  if (!pose || !db) return;
  // The tracker camera's object carries the camera's frame into the world.
  Vec3 origin(0, 0, 0);
  Quat turn(1, 0, 0, 0);
  if (auto* cam = engine_.FindObjectOfType<TrackerCamera>()) {
    origin = cam->GetTransform()->Position();
    turn = cam->GetTransform()->Rotation();
  }
  // Registered markers with a database entry are placed whether tracked or not, so those on hidden
  // faces follow the cube too.
  for (MarkerTracker* m : markers_) {
    const MarkerInfo* info = db->ByName(m->markerName);
    if (!info) continue;
    // The columns are the object's X, Y and Z: the face's right, normal and up. Right × normal =
    // up, so this is a proper rotation that quat_cast can convert.
    const glm::dmat3 axes = pose->rotation * glm::dmat3(info->Right(), info->normal, info->up);
    const glm::dvec3 at = pose->Apply(info->Centre(db->faceMm));
    Transform* t = m->GetTransform();
    t->SetPosition(origin + turn * Vec3(at));
    t->SetRotation(turn * glm::quat_cast(glm::mat3(axes)));
    t->SetLocalScale(Vec3(static_cast<float>(db->faceMm)));
  }
}

}  // namespace platform
