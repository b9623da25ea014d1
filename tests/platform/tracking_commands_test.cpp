// The runner's camera and cube commands, the tracker camera's pointer and pause, the
// device's camera permission and web pages, and the webcam's refusals.

#include <memory>

#include "platform/backends/v4l2/V4l2Camera.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/render/CameraBackground.h"
#include "platform/script/ScriptRunner.h"
#include "platform/script/TrackingCommands.h"
#include "platform/tracking/MarkerTracker.h"
#include "platform/tracking/TrackerCamera.h"
#include "platform/tracking_fixture.h"
#include "support/TestEngine.h"

namespace {

using namespace tracking_test;
using platform::TrackingService;
using Status = platform::ScriptRunner::Status;

// Each test gets a fresh engine with one object that carries both the camera and the tracker
// camera. Capture is not started here, so a test that needs the cube calls StartCapture itself.
// The permission and web page test does without it.
class TrackingSession : public ::testing::Test {
 protected:
  TrackingSession() {
    (*engine_).GetService<TrackingService>().SetDatabaseFile(FixturePath("markers.json"));
    platform::Object* o = engine_->CreateObject("ARCamera");
    camera_ = o->AddComponent<platform::Camera>();
    tracker_ = o->AddComponent<platform::TrackerCamera>();
  }

  // Every call builds a new runner, so the failure text is that of the latest script alone. The
  // engine is kept between calls, so a cube moved away, a permission or an opened page carries
  // over to the next script.
  Status Run(const std::string& script) {
    runner_ = std::make_unique<platform::ScriptRunner>(*engine_);
    platform::AddTrackingCommands(*runner_, *engine_);
    std::string error;
    // An EXPECT because the fatal ASSERT macros return without a value and do not compile in a
    // function that returns a Status.
    EXPECT_TRUE(runner_->Load(script, error)) << error;
    runner_->RunBeforeFirstFrame();
    // One engine frame follows each tick that leaves the script running. A script still waiting
    // after 600 ticks comes back as Running, which matches neither Passed nor Failed, so a stuck
    // script fails the test instead of hanging it.
    for (int i = 0; i < 600; ++i) {
      if (runner_->Tick() != Status::Running) break;
      engine_.Frames(1);
    }
    return runner_->GetStatus();
  }

  TestEngine engine_;
  // This pointer and the next are borrowed: the engine's object owns the components, and both are
  // unusable once a test destroys that object.
  platform::Camera* camera_ = nullptr;
  platform::TrackerCamera* tracker_ = nullptr;
  // Declared after engine_ so that it is destroyed first, since the runner is built on a reference
  // to the engine. A member rather than a local of Run, so tests can read Failure() afterwards.
  std::unique_ptr<platform::ScriptRunner> runner_;
};

TEST_F(TrackingSession, CubeCommandsMoveTheVirtualCubeAndMarkersReportIt) {
  tracker_->StartCapture();
  // The last waits bracket how long a marker outlives its cube: still tracked 0.1 s after
  // cube-away, lost by about 0.3 s. A new face needs four frames before the markers are asked
  // about.
  EXPECT_EQ(Run("frames 3\n"
                "expect-marker cube_stories_icon_06_1 tracked\n"
                "cube-face W\n"
                "frames 4\n"
                "expect-marker cube_stories_icon_06_1 lost\n"
                "expect-marker cube_stories_icon_03_1 tracked\n"
                "cube-face G 600 20\n"
                "frames 4\n"
                "expect-marker cube_stories_icon_04_1 tracked\n"
                "cube-away\n"
                "wait 0.1\n"
                "expect-marker cube_stories_icon_04_1 tracked\n"
                "wait 0.2\n"
                "expect-marker cube_stories_icon_04_1 lost\n"),
            Status::Passed)
      << runner_->Failure();
  // The picture behind the view, and the view's vertical angle: a 4:3 picture on a wider
  // screen keeps its whole width (60° across) and loses some of its height.
  const auto* background = tracker_->GetObject()->GetComponent<platform::CameraBackground>();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->texture, (*engine_).GetService<TrackingService>().Background());
  // Half the width is 30°, and dividing its tangent by the aspect gives the tangent of half the
  // height. At 16:9 that is 0.577 / 1.778 = 0.325, or about 36° from top to bottom.
  const double expected = 2 * std::atan(std::tan(glm::radians(30.0)) / camera_->Aspect());
  EXPECT_NEAR(camera_->fieldOfView, glm::degrees(expected), 0.01);

  // The cube is still away from the script above, so this fails at once with the marker's state in
  // the message.
  EXPECT_EQ(Run("expect-marker cube_stories_icon_04_1 tracked\n"), Status::Failed);
  EXPECT_NE(runner_->Failure().find("is lost"), std::string::npos);
  // An unknown single letter loads and fails only when the command runs, whereas two letters are
  // already refused by Load, as the next test shows.
  EXPECT_EQ(Run("cube-face X\n"), Status::Failed);
}

TEST_F(TrackingSession, PermissionAndWebPageCommands) {
  platform::Device& device = (*engine_).GetDevice();
  EXPECT_EQ(Run("camera-permission granted-on-request\n"), Status::Passed);
  // The script only sets how a later request will be answered; nothing is granted until the
  // request is made.
  EXPECT_FALSE(device.HasCameraPermission());
  bool answer = false;
  device.RequestCameraPermission([&](bool granted) { answer = granted; });
  EXPECT_TRUE(answer);
  EXPECT_TRUE(device.HasCameraPermission());
  EXPECT_EQ(Run("camera-permission denied\n"), Status::Passed);
  // The answer still holds true from the first request, so finding it false proves that the
  // callback ran again, and before the call returned.
  device.RequestCameraPermission([&](bool granted) { answer = granted; });
  EXPECT_FALSE(answer);

  EXPECT_EQ(Run("expect-url \"/en/stories/\"\n"), Status::Failed);
  EXPECT_TRUE((*engine_).OpenWebPage("file:///pack/web/en/stories/index.html"));
  EXPECT_EQ(Run("expect-url \"/en/stories/\"\n"), Status::Passed);
  EXPECT_EQ(Run("expect-url \"/es/stories/\"\n"), Status::Failed);

  // A runner of its own, because Run expects every script to load.
  platform::ScriptRunner r(*engine_);
  platform::AddTrackingCommands(r, *engine_);
  std::string error;
  for (const char* bad : {"camera-permission maybe\n", "cube-face RW\n", "cube-face R far\n", "cube-face R -3\n",
                          "expect-marker x found\n"})
    EXPECT_FALSE(r.Load(bad, error)) << bad;
}

TEST_F(TrackingSession, ADragTurnsTheVirtualCubeATapDoesNotAndAPauseStopsCapture) {
  std::vector<TrackingService::Event> events;
  // Added before StartCapture so that the first two events are recorded too.
  tracker_->AddHandler([&](TrackingService::Event e) { events.push_back(e); });
  tracker_->StartCapture();
  engine_.Frames(2);
  auto& service = (*engine_).GetService<TrackingService>();
  ASSERT_NE(service.Virtual(), nullptr);
  // A copy, so it keeps the starting pose while the gestures below change the cube's.
  const platform::CubePose start = *service.Virtual()->Pose();
  auto& input = (*engine_).GetService<platform::Input>();

  // A tap that wobbles a few pixels.
  input.QueueFingerDown(0, {400, 300});
  // A frame after each queued step lets the press, the move and the release be handled one at a
  // time.
  engine_.Frames(1);
  input.QueueFingerMove(0, {404, 302});
  engine_.Frames(1);
  input.QueueFingerUp(0, {404, 302});
  engine_.Frames(1);
  // Exactly zero, with no tolerance: a move of 4 pixels across and 2 down must not turn the cube
  // at all.
  EXPECT_EQ(RotationError(service.Virtual()->Pose()->rotation, start.rotation), 0);

  // A drag of 100 pixels to the right: 40° about the vertical.
  input.QueueFingerDown(0, {400, 300});
  engine_.Frames(1);
  for (int x = 420; x <= 500; x += 20) {
    input.QueueFingerMove(0, {static_cast<float>(x), 300});
    engine_.Frames(1);
  }
  input.QueueFingerUp(0, {500, 300});
  engine_.Frames(1);
  // Five moves of 20 pixels at 0.4° a pixel. The full 100 pixels count, so the stretch that tells
  // a drag from a tap is not lost from the turn.
  EXPECT_NEAR(RotationError(service.Virtual()->Pose()->rotation, start.rotation), 40, 0.01);

  // Fingers spreading to twice their span bring the cube to half the distance.
  input.QueueFingerDown(0, {300, 300});
  input.QueueFingerDown(1, {400, 300});
  engine_.Frames(1);
  input.QueueFingerMove(0, {250, 300});
  input.QueueFingerMove(1, {450, 300});
  engine_.Frames(1);
  // The span grows from 100 to 200 pixels, so the distance is multiplied by 100 / 200.
  EXPECT_NEAR(service.Virtual()->Pose()->translation.z, start.translation.z / 2, 1e-6);
  input.QueueFingerUp(0, {250, 300});
  input.QueueFingerUp(1, {450, 300});
  engine_.Frames(1);

  // Two steps of the wheel towards the user: the distance over 0.81.
  const double before = service.Virtual()->Pose()->translation.z;
  input.QueueWheel(-2);
  engine_.Frames(1);
  EXPECT_NEAR(service.Virtual()->Pose()->translation.z, before / 0.81, 1e-6);

  (*engine_).SetApplicationPaused(true);
  EXPECT_TRUE(service.Paused());
  (*engine_).SetApplicationPaused(false);
  // Compares the whole list, so a repeated or misplaced event fails as well. It comes before the
  // object is destroyed, which keeps anything sent during teardown out of the comparison.
  EXPECT_EQ(events, (std::vector<TrackingService::Event>{TrackingService::Event::Initialised, TrackingService::Event::Started,
                                                          TrackingService::Event::Paused, TrackingService::Event::Resumed}));
  // Leaving the view stops the camera.
  (*engine_).Destroy(tracker_->GetObject());
  engine_.Frames(1);
  EXPECT_FALSE(service.Capturing());
}

TEST(TrackingWebcam, NodesThatAreNotCamerasAreRefusedWithTheReason) {
  std::string error;
  // This node exists and can be opened, so the refusal has to come from asking it what it is.
  platform::V4l2Camera notCamera("/dev/null");
  EXPECT_FALSE(notCamera.Open(error));
  EXPECT_EQ(error, "not a video capture device");
  platform::V4l2Camera gone("/dev/video-that-is-not-there");
  EXPECT_FALSE(gone.Open(error));
  EXPECT_NE(error.find("no such device"), std::string::npos);
  EXPECT_EQ(platform::ProbeCamera("/dev/video-that-is-not-there", error), platform::DeviceAccess::Missing);
}

// A device whose browser cannot be started.
class NoBrowser final : public platform::Device {
 public:
  int ScreenWidth() const override { return 800; }
  int ScreenHeight() const override { return 600; }
  float Dpi() const override { return 160; }
  std::string SystemLanguage() const override { return "en"; }

 protected:
  // The comma expression stores the reason and then yields false; the engine puts that reason at
  // the end of its log line.
  bool OpenPage(const std::string&, std::string& error) override { return error = "no browser", false; }
};

TEST(TrackingWebPage, APageThatCannotOpenLogsOneError) {
  platform::EngineServices s;
  s.device = std::make_unique<NoBrowser>();
  s.store = std::make_unique<platform::Store>(std::filesystem::temp_directory_path() / "tavik_no_browser.json");
  s.resources = std::make_unique<platform::Resources>(std::filesystem::path(TAVIK_PACK_DIR));
  s.logOutput = nullptr;
  platform::Engine engine(std::move(s));
  // Attached before the page is asked for, so the error is caught.
  platform::LogCapture log(engine.GetLog());
  EXPECT_FALSE(engine.OpenWebPage("https://example.invalid/en/stories/"));
  EXPECT_EQ(log.Count("the web page https://example.invalid/en/stories/ cannot be opened: no browser"), 1);
}

}  // namespace
