// The window's events as the engine sees them: the mouse and fingers in screen pixels
// through the letterbox, focus and minimising as the application paused, Escape, F11 and
// closing. Events are handed to the pump as the window system would send them, apart
// from SDL's queue, where the real window's own events (the pointer entering it, the
// focus it gets when it opens) would mix with them.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "TempDir.h"
#include "platform/backends/sdl/EventPump.h"
#include "platform/backends/sdl/SdlDevice.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

using namespace platform;

namespace {

// Records the application's pauses as a component sees them.
class PauseRecorder : public Behaviour {
 public:
  TAVIK_COMPONENT(PauseRecorder, Behaviour)
  void OnApplicationPause(bool paused) override { seen.push_back(paused); }
  // Keeps each call in order, repeats included, so a second pause without a resume between would
  // show.
  std::vector<bool> seen;
};

class WindowInput : public ::testing::Test {
 protected:
  // Builds the window first, then the pump that refers to it, then the engine, and attaches the
  // pump last. A failed ASSERT returns from this function alone, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void Open(bool scripted) {
    std::string error;
    window_ = SdlWindow::Open({"input test", kTabletPreset, 0, false, false, ""}, error);
    ASSERT_TRUE(window_) << error;
    pump_ = std::make_unique<EventPump>(*window_, scripted);
    EngineServices s;
    // The device gets the preset's screen size, not the window's, so the engine works in screen
    // pixels however large the window is.
    s.device = std::make_unique<SdlDevice>(window_->Screen().width, window_->Screen().height, window_->Dpi());
    s.store = std::make_unique<Store>(dir_.Path() / "settings.json");
    s.resources = std::make_unique<Resources>("");
    s.logOutput = nullptr;
    engine_ = std::make_unique<Engine>(std::move(s));
    pump_->Attach(*engine_);
  }
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open(false)); }
  // Releases in the reverse order of Open, so nothing outlives what it refers to. The pointers are
  // null afterwards, so a test may call this itself, open a new window and still have it run again
  // at the end.
  void TearDown() override {
    engine_.reset();
    pump_.reset();
    window_.reset();
  }

  Input& In() { return engine_->GetService<Input>(); }
  // Asked anew at each call, so X and Y follow a window that has been resized.
  PixelSize Window() const { return window_->WindowSize(); }
  // A point at fractions of the window, from its top left.
  int X(float f) const { return static_cast<int>(f * static_cast<float>(Window().width)); }
  // Counts down from the top as SDL does, while the engine counts up from the bottom: a fraction
  // of 0.25 here is 0.75 of the screen's height there.
  int Y(float f) const { return static_cast<int>(f * static_cast<float>(Window().height)); }

  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the member that is filled must be the one that belongs to the type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = window_->Id();
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = window_->Id();
      e.button.which = which;
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    Send(e);
  }
  // Finger positions are fractions of the window from its top left, unlike the mouse's, which are
  // in window units.
  void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Send(e);
  }
  void WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_->Id();
    e.window.event = what;
    Send(e);
  }
  void Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window_->Id();
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    Send(e);
  }
  void Send(const SDL_Event& e) { pump_->Handle(e); }
  // The events so far reach the engine at its next frame.
  void Frame() { engine_->Frame(1.0 / 60); }
  PauseRecorder& Recorder() { return *engine_->CreateObject("recorder")->AddComponent<PauseRecorder>(); }

  // Declared first and so destroyed last, after the engine whose store has its file in this
  // folder.
  TempDir dir_{"tavik-input-test"};
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<EventPump> pump_;
  std::unique_ptr<Engine> engine_;
};

void ExpectAt(Vec2 got, Vec2 want, const char* what) {
  // The window is the screen scaled down: one window unit spans a little over a pixel.
  EXPECT_NEAR(got.x, want.x, 2) << what;
  EXPECT_NEAR(got.y, want.y, 2) << what;
}

TEST_F(WindowInput, TheScreenIsTheDevicesWhateverTheWindow) {
  EXPECT_EQ(engine_->GetDevice().ScreenWidth(), 1920);
  EXPECT_EQ(engine_->GetDevice().ScreenHeight(), 1200);
  EXPECT_FLOAT_EQ(engine_->GetDevice().Dpi(), 224);
  const PixelSize w = Window();
  EXPECT_LE(w.width, 1920);
  // The window may be smaller than the screen to fit the display, but a change of shape would
  // already need bars.
  EXPECT_NEAR(static_cast<double>(w.width) / w.height, 1920.0 / 1200, 0.01) << "the window keeps the proportions";
}

TEST_F(WindowInput, TheMouseIsThePrimaryPointerInScreenPixelsFromTheBottom) {
  Mouse(SDL_MOUSEBUTTONDOWN, X(0.5f), Y(0.25f));
  Frame();
  ASSERT_TRUE(In().PointerDownThisFrame());
  EXPECT_FALSE(In().PointerIsFinger());
  ExpectAt(In().PointerPosition(), {960, 900}, "a quarter down the window is three quarters up the screen");

  // No release has come since the press, so this motion is a drag and the pointer counts as held.
  Mouse(SDL_MOUSEMOTION, X(0.25f), Y(0.75f));
  Frame();
  EXPECT_TRUE(In().PointerHeld());
  ExpectAt(In().PointerPosition(), {480, 300}, "dragged");

  Mouse(SDL_MOUSEBUTTONUP, X(0.25f), Y(0.75f));
  Frame();
  EXPECT_TRUE(In().PointerUpThisFrame());
  EXPECT_FALSE(In().PointerHeld());
}

TEST_F(WindowInput, OtherButtonsAreNoPointer) {
  Mouse(SDL_MOUSEBUTTONDOWN, X(0.5f), Y(0.5f), SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONDOWN, X(0.5f), Y(0.5f), SDL_BUTTON_MIDDLE);
  Frame();
  EXPECT_FALSE(In().PointerDownThisFrame());
}

TEST_F(WindowInput, MouseEventsMadeFromFingersAreNotCountedTwice) {
  // SDL can turn touches into mouse events and marks them with this id. The finger's own event
  // already reaches the engine, so counting both would make two presses of one tap.
  Mouse(SDL_MOUSEBUTTONDOWN, X(0.5f), Y(0.5f), SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  Frame();
  EXPECT_FALSE(In().PointerDownThisFrame());
}

TEST_F(WindowInput, APressOnTheBarsIsNoPressAndADragOffThePictureStillEnds) {
  // Twice as wide as the picture's proportions: bars left and right, a quarter each.
  const PixelSize w = Window();
  // A window of 1600 × 1000 would become 1600 × 500. The picture then takes 800 × 500 and leaves
  // 400 on either side.
  SDL_SetWindowSize(window_->Handle(), w.width, w.height / 2);
  Frame();
  // The window system may refuse or alter a size, and the positions below mean nothing unless this
  // one was taken.
  ASSERT_EQ(Window().height, w.height / 2);
  const PixelRect picture = window_->Mapping().Picture();
  ASSERT_GT(picture.x, 10) << "bars beside the picture";

  Mouse(SDL_MOUSEBUTTONDOWN, 3, Y(0.5f));
  Mouse(SDL_MOUSEBUTTONUP, 3, Y(0.5f));
  Frame();
  EXPECT_FALSE(In().PointerDownThisFrame()) << "a press on the left bar";
  // A second frame is run in case the release is delivered one frame after the press, which would
  // escape the check above.
  Frame();
  EXPECT_FALSE(In().PointerUpThisFrame()) << "nor the release of that press";

  Mouse(SDL_MOUSEBUTTONDOWN, X(0.5f), Y(0.5f));
  Frame();
  ASSERT_TRUE(In().PointerDownThisFrame());
  ExpectAt(In().PointerPosition(), {960, 600}, "the middle of the window is the middle of the screen");
  // Inside a drag a position on the bar is not dropped but clamped, so x becomes 0. Dropping the
  // release that follows would leave the pointer held for good.
  Mouse(SDL_MOUSEMOTION, 3, Y(0.5f));
  Frame();
  ExpectAt(In().PointerPosition(), {0, 600}, "dragged onto the bar: held at the picture's edge");
  Mouse(SDL_MOUSEBUTTONUP, 3, Y(0.5f));
  Frame();
  EXPECT_TRUE(In().PointerUpThisFrame()) << "released on the bar";
}

TEST_F(WindowInput, FingersAreTouchesNumberedFromZero) {
  // The ids are large on purpose: the engine must number the fingers 0 and 1 in the order they
  // came down, whatever SDL calls them.
  Finger(SDL_FINGERDOWN, 5000, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 5001, 0.25f, 0.75f);
  Frame();
  ASSERT_EQ(In().TouchCount(), 2);
  EXPECT_EQ(In().GetTouch(0).fingerId, 0);
  EXPECT_EQ(In().GetTouch(1).fingerId, 1);
  ExpectAt(In().GetTouch(0).position, {960, 600}, "the first finger");
  ExpectAt(In().GetTouch(1).position, {480, 300}, "the second finger");
  EXPECT_TRUE(In().PointerIsFinger());
  EXPECT_TRUE(In().PointerDownThisFrame()) << "the first finger is the primary pointer";

  Finger(SDL_FINGERMOTION, 5000, 0.75f, 0.5f);
  Frame();
  EXPECT_EQ(In().GetTouch(0).phase, Touch::Phase::Moved);
  ExpectAt(In().GetTouch(0).position, {1440, 600}, "moved");

  Finger(SDL_FINGERUP, 5000, 0.75f, 0.5f);
  Finger(SDL_FINGERUP, 5001, 0.25f, 0.75f);
  // The release of an unknown finger must not disturb the two real ones, which end as usual.
  Finger(SDL_FINGERUP, 5002, 0.25f, 0.75f);  // never seen down
  Frame();
  EXPECT_EQ(In().GetTouch(0).phase, Touch::Phase::Ended);
  EXPECT_EQ(In().GetTouch(1).phase, Touch::Phase::Ended);
  EXPECT_TRUE(In().PointerUpThisFrame());
  // An ended touch is reported for one frame and is gone in the next.
  Frame();
  EXPECT_EQ(In().TouchCount(), 0);
}

TEST_F(WindowInput, LosingTheForegroundPausesOnceAndRegainingItResumesOnce) {
  PauseRecorder& r = Recorder();
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_EQ(r.seen, std::vector<bool>{true});
  // Focus is still missing, so neither event changes whether the application is in the foreground,
  // and no pause or resume is added.
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  Frame();
  EXPECT_EQ(r.seen, std::vector<bool>{true}) << "minimised and restored while unfocused: still in the background";
  WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frame();
  EXPECT_EQ(r.seen, (std::vector<bool>{true, false}));
  // With the focus held, minimising alone is enough to pause and restoring alone to resume.
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  Frame();
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  Frame();
  EXPECT_EQ(r.seen, (std::vector<bool>{true, false, true, false})) << "minimised while focused";
}

TEST_F(WindowInput, AWindowMinimisedOrHiddenIsNotShowingAndPausesTheApplication) {
  PauseRecorder& r = Recorder();
  EXPECT_TRUE(pump_->Showing()) << "as the window opened";
  struct Step {
    Uint8 event;
    bool showing;
  };
  // Minimised and hidden are tracked apart, and the window shows only when neither holds. Being
  // maximised also ends being minimised, as the last step expects.
  const Step steps[] = {{SDL_WINDOWEVENT_MINIMIZED, false}, {SDL_WINDOWEVENT_HIDDEN, false},
                        {SDL_WINDOWEVENT_RESTORED, false},  // still hidden
                        {SDL_WINDOWEVENT_SHOWN, true},      {SDL_WINDOWEVENT_HIDDEN, false},
                        {SDL_WINDOWEVENT_SHOWN, true},      {SDL_WINDOWEVENT_MINIMIZED, false},
                        {SDL_WINDOWEVENT_MAXIMIZED, true}};
  int i = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    WindowEvent(step.event);
    // Checked straight after the event, with no frame between: the pump answers from its own
    // state.
    EXPECT_EQ(pump_->Showing(), step.showing);
  }
  Frame();
  // The eight events change the state six times. The second and third add nothing, because the
  // window is out of sight before and after them.
  EXPECT_EQ(r.seen, (std::vector<bool>{true, false, true, false, true, false}))
      << "paused each time the window went out of sight, resumed each time it came back";
}

TEST_F(WindowInput, MovingToAnotherDisplayIsToldOnce) {
  EXPECT_FALSE(pump_->TakeDisplayChanged());
  WindowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED);
  EXPECT_TRUE(pump_->TakeDisplayChanged());
  // Taking the answer clears it, so one move is reported once.
  EXPECT_FALSE(pump_->TakeDisplayChanged());
}

TEST_F(WindowInput, EscapeCallsItsHandlerOncePerPress) {
  Key(SDLK_ESCAPE);
  Frame();  // no handler yet: nothing happens
  int presses = 0;
  // Set after the first press has been handled. The final count of one therefore also shows that a
  // press without a handler is dropped and not kept for later.
  pump_->SetEscapeHandler([&presses] { ++presses; });
  Key(SDLK_ESCAPE);
  Key(SDLK_ESCAPE, 1);  // the key held down repeats
  Key(SDLK_a);
  Frame();
  EXPECT_EQ(presses, 1);
}

TEST_F(WindowInput, F11TogglesFullScreen) {
  ASSERT_FALSE(window_->Fullscreen());
  Key(SDLK_F11);
  // The size of the window changes with full screen, but the engine's screen must not, as the last
  // check confirms.
  Frame();
  EXPECT_TRUE(window_->Fullscreen());
  Key(SDLK_F11);
  Frame();
  EXPECT_FALSE(window_->Fullscreen());
  EXPECT_EQ(engine_->GetDevice().ScreenWidth(), 1920) << "the screen stays as measured at start";
}

TEST_F(WindowInput, ClosingTheWindowAsksToQuit) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  pump_->Pump();  // through SDL's queue, as the program reads it
  // No frame is run before this check: the pump passes the request on while it reads the event.
  EXPECT_TRUE(engine_->QuitRequested());
}

TEST_F(WindowInput, AScriptedSessionTakesOnlyTheClosingFromTheWindow) {
  // SetUp has opened an unscripted window, which must go before the scripted one is opened. The
  // recorder is made afterwards because the engine is a new one.
  TearDown();
  ASSERT_NO_FATAL_FAILURE(Open(true));
  PauseRecorder& r = Recorder();
  int presses = 0;
  pump_->SetEscapeHandler([&presses] { ++presses; });
  // The same kinds of event that act on the engine in the tests above, so each check below shows
  // that the scripted pump held one back.
  Mouse(SDL_MOUSEBUTTONDOWN, X(0.5f), Y(0.5f));
  Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  WindowEvent(SDL_WINDOWEVENT_HIDDEN);
  Key(SDLK_ESCAPE);
  Key(SDLK_F11);
  Frame();
  EXPECT_TRUE(pump_->Showing()) << "a session draws every frame, seen or not";
  EXPECT_FALSE(In().PointerDownThisFrame());
  EXPECT_EQ(In().TouchCount(), 0);
  EXPECT_TRUE(r.seen.empty());
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(window_->Fullscreen());
  SDL_Event e{};
  e.type = SDL_QUIT;
  // Closing must still get through, or a running session could not be ended from its window.
  SDL_PushEvent(&e);
  pump_->Pump();
  EXPECT_TRUE(engine_->QuitRequested());
}

}  // namespace
