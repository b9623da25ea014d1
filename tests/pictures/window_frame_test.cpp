// The frames of the window: cleared to the cameras' backgrounds, of the screen's
// size whatever the window's, letterboxed into the window, and saved by the script
// runner's screenshot command.

#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>

#include "PictureRig.h"
#include "platform/backends/sdl/gl/GlFrame.h"
#include "platform/engine/Camera.h"
#include "platform/render/Png.h"
#include "platform/script/ScriptRunner.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Adds an orthographic camera with the given background. With main set to false it stays untagged,
// which lets a test have a second camera beside the main one.
Camera* AddCamera(Engine& e, unsigned background, bool main = true) {
  Object* o = e.CreateObject("Main Camera");
  if (main) o->SetTag("MainCamera");
  o->GetTransform()->SetLocalPosition({0, 0, -10});
  auto* c = o->AddComponent<Camera>();
  c->orthographic = true;
  c->backgroundColor = Color::Hex(background);
  return c;
}

// Every pixel of a picture has the colour, or the first that does not is named.
void ExpectAll(const Texture& t, unsigned rgb) {
  // The tolerance is zero, so the match is exact. The function returns after the first wrong pixel
  // because a full screen has 2,304,000 of them, and a failure for each would bury the report.
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x)
      if (!Near(PixelAt(t, x, y), rgb, 0)) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << Hex(PixelAt(t, x, y)) << ", not " << Hex(rgb);
        return;
      }
}

TEST(WindowFrame, IsClearedToTheCamerasBackground) {
  PictureRig rig;
  AddCamera(*rig, 0x4C91FF);
  const auto shot = rig.Shot("clear_main_camera");
  // The size is asserted first, so a picture of the wrong size ends the test before its pixels are
  // compared.
  ASSERT_EQ(shot->Width(), 1920);
  ASSERT_EQ(shot->Height(), 1200);
  ExpectAll(*shot, 0x4C91FF);
}

TEST(WindowFrame, IsBlackWithoutACamera) {
  PictureRig rig;
  ExpectAll(*rig.Shot("clear_no_camera"), 0x000000);
}

TEST(WindowFrame, CamerasDrawByDepthEachInItsViewport) {
  PictureRig rig;
  Camera* full = AddCamera(*rig, 0xFF0000, /*main=*/false);
  Camera* left = AddCamera(*rig, 0x00FF00);
  // The viewport is given in fractions of the screen: half of 1920 is 960, so column 959 is the
  // last inside and column 960 the first outside.
  left->viewport = {0, 0, 0.5f, 1};
  // The higher depth draws later and so on top. The left camera is the tagged one and is still
  // covered here: being the main camera gives it no precedence.
  full->depth = 1;
  left->depth = 0;
  auto shot = rig.Shot("cameras_full_on_top");
  EXPECT_EQ(Hex(PixelAt(*shot, 100, 600)), Hex(0xFF0000)) << "the deeper camera covers the other";
  left->depth = 2;
  shot = rig.Shot("cameras_left_on_top");
  EXPECT_EQ(Hex(PixelAt(*shot, 100, 600)), Hex(0x00FF00)) << "the left half's camera now draws last";
  EXPECT_EQ(Hex(PixelAt(*shot, 959, 600)), Hex(0x00FF00));
  EXPECT_EQ(Hex(PixelAt(*shot, 960, 600)), Hex(0xFF0000)) << "outside its viewport the other camera's picture stays";
  EXPECT_EQ(Hex(PixelAt(*shot, 1900, 10)), Hex(0xFF0000));
}

TEST(WindowFrame, FollowsTheMainCameraFromFrameToFrame) {
  PictureRig rig;
  Camera* first = AddCamera(*rig, 0x102030);
  EXPECT_TRUE(Near(PixelAt(*rig.Shot("clear_follow_1"), 10, 10), 0x102030, 0));
  first->backgroundColor = Color::Hex(0xF6EBD9);
  EXPECT_TRUE(Near(PixelAt(*rig.Shot("clear_follow_2"), 10, 10), 0xF6EBD9, 0));
  rig->Destroy(first->GetObject());
  rig.Frames(1);
  EXPECT_TRUE(Near(PixelAt(*rig.Shot("clear_follow_3"), 10, 10), 0x000000, 0)) << "its camera destroyed";
}

TEST(WindowFrame, HasThePhonesScreenAndDensity) {
  // A density of 0 leaves the preset's own, 420 here. The next test passes a number and gets that
  // instead.
  PictureRig rig({kPhonePreset, 0});
  EXPECT_FLOAT_EQ(rig->GetDevice().Dpi(), 420);
  AddCamera(*rig, 0xFF0000);
  const auto shot = rig.Shot("clear_phone");
  EXPECT_EQ(shot->Width(), 2340);
  EXPECT_EQ(shot->Height(), 1080);
}

TEST(WindowFrame, DensityCanBeGiven) {
  PictureRig rig({kTabletPreset, 300});
  EXPECT_FLOAT_EQ(rig->GetDevice().Dpi(), 300);
}

TEST(WindowFrame, KeepsTheScreensSizeWhenTheWindowIsResized) {
  PictureRig rig;
  AddCamera(*rig, 0x00FF00);
  // The current window is the rig's, whose GL context is current. The new size is taller than
  // wide, so neither the size nor the proportions of the screen match it any more.
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 500, 700);
  rig.Frames(2);
  const auto shot = rig.Shot("clear_resized");
  EXPECT_EQ(shot->Width(), 1920);
  EXPECT_EQ(shot->Height(), 1200);
  EXPECT_EQ(rig->GetDevice().ScreenWidth(), 1920) << "measured again only on the next start";
}

// The framebuffer the frame was drawn into, seen from a render step after the backend's.
class DrawTarget {
 public:
  explicit DrawTarget(Engine& e) {
    // Phase steps run in the order they were added, so this one finds the framebuffer that the
    // backend left bound. The step captures this object, which must therefore stay alive and in
    // place while frames are run.
    e.AddFramePhase(FramePhase::Render, [this] { glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &binding_); });
  }
  // In OpenGL, framebuffer 0 is the window's own.
  bool TheWindows() const { return binding_ == 0; }

 private:
  // Starts at a value that is no framebuffer, so a step that never ran cannot pass for drawing
  // into the window.
  GLint binding_ = -1;
};

TEST(WindowFrame, AWindowOfItsOwnScreenIsDrawnStraightIntoUntilItIsResized) {
  // Without a preset the screen takes the size of the window's drawable, which is why the expected
  // size is measured below and not written down.
  PictureRig rig({std::nullopt, 0});
  AddCamera(*rig, 0x4C91FF);
  DrawTarget target(*rig);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &w, &h);
  auto shot = rig.Shot("clear_own_screen");
  EXPECT_TRUE(target.TheWindows()) << "the drawable is the screen: nothing to copy";
  ASSERT_EQ(shot->Width(), w);
  ASSERT_EQ(shot->Height(), h);
  ExpectAll(*shot, 0x4C91FF);

  // At half the width, the window no longer matches the screen measured at start, so the frame
  // needs a framebuffer of its own.
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), w / 2, h);
  rig.Frames(2);
  shot = rig.Shot("clear_own_screen_resized");
  EXPECT_FALSE(target.TheWindows()) << "drawn apart, then letterboxed into the window";
  EXPECT_EQ(shot->Width(), w) << "the screen as measured at start";
  ExpectAll(*shot, 0x4C91FF);
}

TEST(WindowFrame, IsLetterboxedIntoTheWindow) {
  PictureRig rig;  // makes the context current
  GlFrame frame({400, 200});
  frame.Bind();
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // A drawable twice as tall as the picture's shape: bars above and below.
  const PixelSize drawable{200, 200};
  // The picture is scaled by the smaller of 200 / 400 and 200 / 200, so 400 × 200 becomes 200 ×
  // 100. The 100 rows left over are split into bars of 50.
  const PixelRect picture = Letterbox(frame.Size(), drawable);
  ASSERT_EQ(picture, (PixelRect{0, 50, 200, 100}));
  frame.Present(drawable, picture);
  // Reads the window's back buffer, where Present has drawn. No buffer swap may come in between,
  // since a swap leaves the back buffer's contents undefined.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  auto at = [](int x, int y) {
    unsigned char p[4] = {};
    // glReadPixels counts rows from the bottom: 0 to 49 are the lower bar, 50 to 149 the picture
    // and 150 to 199 the upper bar.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | unsigned{p[2]};
  };
  EXPECT_EQ(Hex(at(100, 100)), Hex(0xFF0000)) << "the picture in the middle";
  EXPECT_EQ(Hex(at(100, 52)), Hex(0xFF0000)) << "its bottom row";
  EXPECT_EQ(Hex(at(100, 25)), Hex(0x000000)) << "the bar below";
  EXPECT_EQ(Hex(at(100, 175)), Hex(0x000000)) << "the bar above";
}

// Runs a script on the rig as the program does, at most 600 frames.
ScriptRunner::Status RunScript(PictureRig& rig, const std::string& text, std::string& error) {
  ScriptRunner runner(*rig);
  // The screenshot command comes from the backend and not from the runner itself, so it is added
  // before the script is loaded.
  rig.Backend().AddScriptCommands(runner);
  // A script refused while loading leaves its message in error. One that fails while running has
  // it copied from the runner at the end, so callers find both in the same place.
  if (!runner.Load(text, error)) return ScriptRunner::Status::Failed;
  runner.RunBeforeFirstFrame();
  // Each tick comes before its frame. A script that never ends leaves the loop with the status
  // still Running, which fails the caller's comparison instead of hanging the test.
  for (int i = 0; i < 600; ++i) {
    if (runner.Tick() != ScriptRunner::Status::Running) break;
    rig.Frames(1);
  }
  error = runner.Failure();
  return runner.GetStatus();
}

TEST(ScreenshotCommand, SavesTheNextFrameAsPngInFoldersItMakes) {
  PictureRig rig;
  AddCamera(*rig, 0x314D79);
  const fs::path file = fs::path(PICTURE_OUT_DIR) / "screenshot_command" / "deeper" / "shot.png";
  // Clears what an earlier run left, so the file read below must come from this run, and the
  // command has to make both folders itself.
  fs::remove_all(file.parent_path().parent_path());
  std::string error;
  ASSERT_EQ(RunScript(rig, "frames 2\nscreenshot \"" + file.string() + "\"\n", error), ScriptRunner::Status::Passed)
      << error;
  const auto picture = ReadPng(file, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->Width(), 1920);
  EXPECT_EQ(picture->Height(), 1200);
  EXPECT_EQ(Hex(PixelAt(*picture, 960, 600)), Hex(0x314D79));
}

TEST(ScreenshotCommand, AFileThatCannotBeWrittenFailsTheSession) {
  PictureRig rig;
  std::string error;
  // New folders cannot be made under /proc, not even by root, so the write fails whoever runs the
  // test.
  ASSERT_EQ(RunScript(rig, "screenshot /proc/tavik-cannot/shot.png\nframes 1\n", error), ScriptRunner::Status::Failed);
  EXPECT_NE(error.find("line 1: screenshot /proc/tavik-cannot/shot.png: cannot write"), std::string::npos) << error;
}

TEST(ScreenshotCommand, NeedsExactlyOneFileName) {
  PictureRig rig;
  // No name, two names and an empty name. RunScript reports failures of loading and of running
  // alike, so the test does not depend on when the command is refused.
  for (const char* script : {"screenshot\n", "screenshot a.png b.png\n", "screenshot \"\"\n"}) {
    SCOPED_TRACE(script);
    std::string error;
    EXPECT_EQ(RunScript(rig, script, error), ScriptRunner::Status::Failed);
    EXPECT_NE(error.find("line 1: screenshot"), std::string::npos) << error;
  }
}

}  // namespace
