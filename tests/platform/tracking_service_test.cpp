// The tracking service, its worker thread and its components on the headless engine.

#include <latch>
#include <thread>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/tracking/MarkerTracker.h"
#include "platform/tracking/TrackerCamera.h"
#include "platform/tracking/TrackingService.h"
#include "platform/tracking_fixture.h"
#include "support/TestEngine.h"

namespace {

using namespace tracking_test;
using platform::MarkerStatus;
using platform::MarkerTracker;
using platform::TrackingService;
using platform::TrackingWorker;

platform::CameraFrame FrameOf(uint64_t index, const platform::CubePose& pose) {
  platform::VirtualCubeRenderer r(Database());
  platform::CameraFrame f;
  r.Render(pose, index, f);
  f.index = index;
  return f;
}

TEST(TrackingWorker, HeldDetectorReportsNothingThenOnlyTheNewestFrame) {
  TrackingWorker worker(FixturePath("markers.json"));
  ASSERT_EQ(worker.WaitReady(), TrackingWorker::State::Ready);
  std::latch entered(1), release(1);
  worker.SetBeforeDetect([&] {
    entered.count_down();
    release.wait();
  });
  worker.Submit(FrameOf(1, FacingPose('R', 300)));
  entered.wait();  // frame 1 is being detected and is held there
  worker.Submit(FrameOf(2, FacingPose('W', 300)));
  worker.Submit(FrameOf(3, FacingPose('G', 300)));  // replaces frame 2, never detected
  EXPECT_FALSE(worker.TakeReport());
  worker.SetBeforeDetect({});
  release.count_down();
  const auto report = worker.WaitReport(3);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->frameIndex, 3u);
  ASSERT_TRUE(report->estimate);
  EXPECT_EQ(report->estimate->faces.front().marker->face, 'G');
  EXPECT_EQ(worker.FramesDone(), 2u);
}

TEST(TrackingWorker, StoppingMidDetectionJoinsCleanly) {
  std::latch entered(1), release(1);
  auto worker = std::make_unique<TrackingWorker>(FixturePath("markers.json"));
  worker->SetBeforeDetect([&] {
    entered.count_down();
    release.wait();
  });
  worker->Submit(FrameOf(1, FacingPose('R', 300)));
  entered.wait();
  std::thread stopper([&] { worker.reset(); });  // waits for the detection under way
  release.count_down();
  stopper.join();
  EXPECT_EQ(worker, nullptr);
}

class TrackingServiceTest : public ::testing::Test {
 protected:
  TrackingServiceTest() : service_((*engine_).GetService<TrackingService>()) {
    service_.SetDatabaseFile(FixturePath("markers.json"));
  }

  // A marker object of the scene with a handler that records its changes as "R tracked".
  MarkerTracker* AddMarker(char face) {
    platform::Object* o = engine_->CreateObject(std::string("marker_") + face);
    auto* m = o->AddComponent<MarkerTracker>();
    m->markerName = Database().ByFace(face)->name;
    m->AddHandler([this, face](MarkerTracker&, MarkerStatus s) {
      changes_.push_back(std::string(1, face) + " " + platform::MarkerStatusName(s));
    });
    return m;
  }

  TestEngine engine_;
  TrackingService& service_;
  std::vector<std::string> changes_;
};

TEST_F(TrackingServiceTest, LockstepDeliversAFrameAtTheNextEngineFrameAndMarkersFollowTheCube) {
  MarkerTracker* r = AddMarker('R');
  MarkerTracker* w = AddMarker('W');
  service_.Initialise();
  service_.StartCapture();
  engine_.Frames(1);
  EXPECT_EQ(service_.GetState(), TrackingService::State::Ready);
  EXPECT_TRUE(engine_.Log().Contains("tracking initialised"));
  ASSERT_NE(service_.Virtual(), nullptr);
  EXPECT_EQ(service_.ReportsTaken(), 0u);  // frame 1 taken, not yet delivered
  engine_.Frames(1);
  EXPECT_EQ(service_.ReportsTaken(), 1u);
  EXPECT_EQ(r->Status(), MarkerStatus::Tracked);
  EXPECT_EQ(changes_, (std::vector<std::string>{"R tracked"}));
  ASSERT_TRUE(service_.Background());
  EXPECT_EQ(service_.Background()->Width(), 640);

  // The start pose: R towards the camera, the cube's centre 350 mm ahead.
  const platform::Transform* t = r->GetTransform();
  EXPECT_NEAR(t->Position().z, 320, 2);
  EXPECT_NEAR(t->LocalScale().x, 60, 1e-4);
  const platform::Vec3 outward = t->Rotation() * platform::Vec3(0, 1, 0), top = t->Rotation() * platform::Vec3(0, 0, 1);
  EXPECT_LT(outward.z, -0.99f);
  EXPECT_GT(top.y, 0.99f);
  // Every marker follows the one cube, seen or not: W's centre is on the right side.
  const platform::Transform* wt = w->GetTransform();
  EXPECT_NEAR(wt->Position().x, 30, 2);
  EXPECT_NEAR(wt->Position().z, 350, 2);
  EXPECT_GT((wt->Rotation() * platform::Vec3(0, 1, 0)).x, 0.99f);
  // One local unit is one face: the cube's centre is at local (0, -0.5, 0).
  const platform::Vec3 centre = wt->Position() + wt->Rotation() * (platform::Vec3(0, -0.5f, 0) * 60.0f);
  EXPECT_NEAR(glm::length(centre - platform::Vec3(0, 0, 350)), 0, 2);

  // The cube taken away: tracked through 0.2 s of misses, then lost.
  service_.Virtual()->SetPose(std::nullopt);
  engine_.Frames(10);
  EXPECT_EQ(r->Status(), MarkerStatus::Tracked);
  engine_.Frames(10);
  EXPECT_EQ(r->Status(), MarkerStatus::NoPose);

  // Capture stopped and started again (leaving the screen and coming back) keeps the
  // lockstep: the new camera's first frame is delivered at the next engine frame.
  service_.StopCapture();
  engine_.Frames(1);
  service_.StartCapture();
  const uint64_t taken = service_.ReportsTaken();
  engine_.Frames(1);
  EXPECT_EQ(service_.ReportsTaken(), taken);
  engine_.Frames(1);
  EXPECT_EQ(service_.ReportsTaken(), taken + 1);
  EXPECT_EQ(r->Status(), MarkerStatus::Tracked);
}

TEST_F(TrackingServiceTest, TurningFromWToGHandsOverOnceWithoutFlapping) {
  AddMarker('W');
  AddMarker('G');
  const platform::MarkerDatabase& db = Database();
  // The direction of turn that brings G round to the camera.
  const double sign = platform::FaceSteepness(platform::FacePose(db, 'W', 350, 90), *db.ByFace('G'), 60) < 5 ? 1 : -1;
  service_.SetVirtualStartPose(platform::FacePose(db, 'W', 350));
  service_.Initialise();
  service_.StartCapture();
  engine_.Frames(4);
  // Half a degree a frame, two frames per camera frame, back and forth around the middle.
  for (double a = 0; a <= 90; a += 0.5) {
    service_.Virtual()->SetPose(platform::FacePose(db, 'W', 350, sign * a));
    engine_.Frames(1);
  }
  engine_.Frames(4);
  EXPECT_EQ(changes_, (std::vector<std::string>{"W tracked", "W no pose", "G tracked"}));
}

TEST_F(TrackingServiceTest, AHeldDetectorStopsNoFramesAndTheNewestIsReported) {
  service_.SetLockstep(false);
  service_.Initialise();
  service_.StartCapture();
  ASSERT_EQ(service_.Worker()->WaitReady(), TrackingWorker::State::Ready);
  std::latch entered(1), release(1);
  service_.Worker()->SetBeforeDetect([&] {
    entered.count_down();
    release.wait();
  });
  engine_.Frames(1);
  entered.wait();
  engine_.Frames(12);  // the main thread goes on; camera frames pile up in the slot
  EXPECT_EQ(service_.ReportsTaken(), 0u);
  const uint64_t frameCount = (*engine_).GetTime().frameCount;
  service_.Worker()->SetBeforeDetect({});
  release.count_down();
  while (service_.Worker()->FramesDone() < 2) std::this_thread::yield();
  // The first frame and the newest one; the worker then waits, as nothing new comes.
  EXPECT_EQ(service_.Worker()->FramesDone(), 2u);
  EXPECT_GT(frameCount, 12u);
  engine_.Frames(1);
  EXPECT_EQ(service_.ReportsTaken(), 1u);  // the newest report only
}

TEST_F(TrackingServiceTest, AMissingDatabaseFailsWithOneErrorAndFramesGoOn) {
  service_.SetDatabaseFile("/nonexistent/markers.json");
  service_.Initialise();
  service_.StartCapture();
  engine_.Frames(3);
  EXPECT_EQ(service_.GetState(), TrackingService::State::Failed);
  EXPECT_EQ(engine_.Log().Count("tracking failed: the marker database /nonexistent/markers.json"), 1);
}

// A webcam that is unplugged after its second frame.
class UnpluggedCamera final : public platform::CameraSource {
 public:
  std::string Name() const override { return "/dev/video9"; }
  bool Open(std::string&) override { return true; }
  void Close() override {}
  std::optional<platform::CameraFrame> Take(double, std::string& error) override {
    if (++taken_ > 2) return error = "the device was unplugged", std::nullopt;
    return FrameOf(static_cast<uint64_t>(taken_), FacingPose('R', 300));
  }

 private:
  int taken_ = 0;
};

TEST_F(TrackingServiceTest, AnUnpluggedCameraLosesItsFacesAndTheVirtualCubeTakesOver) {
  AddMarker('R');
  service_.SetCameraFactory([](const platform::MarkerDatabase&, platform::Engine&) { return std::make_unique<UnpluggedCamera>(); });
  service_.SetVirtualStartPose(platform::FacePose(Database(), 'W', 350));
  service_.Initialise();
  service_.StartCapture();
  engine_.Frames(2);  // frames 1 and 2 taken, frame 1 delivered
  EXPECT_EQ(service_.Virtual(), nullptr);
  EXPECT_EQ(changes_, (std::vector<std::string>{"R tracked"}));
  engine_.Frames(2);
  EXPECT_EQ(engine_.Log().Count("camera /dev/video9: the device was unplugged; showing the virtual cube"), 1);
  EXPECT_NE(service_.Virtual(), nullptr);
  EXPECT_EQ(changes_, (std::vector<std::string>{"R tracked", "R no pose"}));
}

}  // namespace
