// The marker database loader and the picture-file camera.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <jpeglib.h>

#include "platform/render/Png.h"
#include "platform/tracking/MarkerTracker.h"
#include "platform/tracking/PictureCamera.h"
#include "platform/tracking/TrackingService.h"
#include "platform/tracking_fixture.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using namespace tracking_test;

TEST(TrackingDatabase, LoadsTheCubeAndRefusesBrokenFilesNamingThem) {
  const auto& db = Database();
  ASSERT_EQ(db.markers.size(), 6u);
  EXPECT_EQ(db.ByFace('W')->id, 3);
  EXPECT_EQ(db.ById(6)->name, "cube_stories_icon_06_1");
  // Every face's right is normal × up, and its tag lies on the face.
  for (const auto& m : db.markers)
    for (const auto& c : m.TagCorners(db.faceMm, db.tagMm)) EXPECT_NEAR(glm::dot(c, m.normal), 30, 1e-9);

  const fs::path dir = fs::temp_directory_path() / "tavik_tracking_db";
  fs::create_directories(dir);
  struct Case {
    const char* text;
    const char* says;
  };
  // One fault per text: a missing closing brace, a family other than tag36h11, and an up vector
  // that runs opposite to the normal instead of at a right angle to it.
  for (const Case c : {Case{"{\"family\": \"tag36h11\"", "not a JSON object"},
                       Case{"{\"family\": \"tag25h9\", \"face_mm\": 60, \"tag_mm\": 48, \"markers\": []}", "tag25h9"},
                       Case{"{\"family\": \"tag36h11\", \"face_mm\": 60, \"tag_mm\": 48, \"markers\": [{\"name\": \"a\", \"id\": 1, "
                            "\"face\": \"R\", \"normal\": [0, 0, -1], \"up\": [0, 0, 1]}]}",
                            "perpendicular"}}) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the loader opens the file. Each case overwrites the last.
    std::ofstream(dir / "markers.json") << c.text;
    std::string error;
    EXPECT_FALSE(platform::LoadMarkerDatabase(dir / "markers.json", error));
    // The message has to carry both the full path and the reason, so that a user can tell which
    // file to mend.
    EXPECT_NE(error.find((dir / "markers.json").string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(platform::LoadMarkerDatabase(dir / "absent.json", error));
  EXPECT_NE(error.find("absent.json"), std::string::npos);
  fs::remove_all(dir);
}

TEST(TrackingPictureCamera, PlaysAFolderInNameOrderAtThirtyFramesASecondLooping) {
  const fs::path dir = fs::temp_directory_path() / "tavik_tracking_pictures";
  // A test that stopped at a failed ASSERT leaves its folder behind, and old pictures there would
  // be played as extra frames.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Three pictures whose red channel tells them apart, written out of name order, and a
  // file that is not a picture.
  for (int i : {2, 0, 1}) {
    platform::Texture t(4, 2);
    // Pixels are four bytes each. Pictures 0, 1 and 2 get a red of 10, 20 and 30, and full alpha.
    for (size_t p = 0; p < t.Pixels().size(); p += 4) t.Pixels()[p] = static_cast<uint8_t>(10 * (i + 1)), t.Pixels()[p + 3] = 255;
    std::string error;
    ASSERT_TRUE(platform::SavePng(t, dir / ("frame_" + std::to_string(i) + ".png"), error)) << error;
  }
  std::ofstream(dir / "notes.txt") << "not a picture";
  std::ofstream(dir / "broken.jpg") << "not a jpeg";

  platform::PictureCamera camera(dir);
  std::string error;
  ASSERT_TRUE(camera.Open(error)) << error;
  // Only the broken JPEG counts as skipped; the text file is passed over without an entry.
  ASSERT_EQ(camera.Skipped().size(), 1u);
  EXPECT_NE(camera.Skipped()[0].find("broken.jpg"), std::string::npos);
  std::vector<int> seen;
  for (int frame = 0; frame < 24; ++frame) {  // 0.4 s at 60 engine frames a second
    // The clock starts at 10 s, so playing must not depend on a start at zero. 24 calls at 60 a
    // second give 12 frames at 30 a second, which is the three pictures four times over; the other
    // calls return nothing.
    if (auto f = camera.Take(10 + frame / 60.0, error)) {
      EXPECT_EQ(f->width, 4);
      // Turns the red value back into the picture's number: 20 / 10 - 1 is 1.
      seen.push_back(f->rgb[0] / 10 - 1);
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));

  platform::PictureCamera missing(dir / "nothing-here");
  EXPECT_FALSE(missing.Open(error));
  fs::remove_all(dir);
}

// Writes a frame as a JPEG file of high quality.
void WriteJpeg(const platform::CameraFrame& f, const fs::path& file) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  // The error handler must be in place before the compressor is created, since creating it can
  // already report an error. The standard handler prints the message and ends the process.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(f.width);
  info.image_height = static_cast<JDIMENSION>(f.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; the quality comes after,
  // because the defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
  while (info.next_scanline < info.image_height) {
    // libjpeg takes a non-const row pointer but only reads from it when compressing. Rows are
    // packed without padding: in a frame 640 wide, row 2 starts at byte 2 * 640 * 3 = 3840.
    JSAMPROW row = const_cast<uint8_t*>(f.rgb.data()) + static_cast<size_t>(info.next_scanline) * static_cast<size_t>(f.width) * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Writes out what is still buffered, so it has to come before the file is closed.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
}

// Photos of the cube, played as a camera, go through the same detector: a folder of a JPEG
// showing W and a PNG showing G, in name order.
TEST(TrackingPictureCamera, PhotosOfTheCubeAreTrackedLikeACamerasFrames) {
  const fs::path dir = fs::temp_directory_path() / "tavik_tracking_photos";
  fs::remove_all(dir);
  fs::create_directories(dir);
  platform::VirtualCubeRenderer renderer(Database());
  platform::CameraFrame w, g;
  renderer.Render(platform::FacePose(Database(), 'W', 320, 10), 1, w);
  renderer.Render(platform::FacePose(Database(), 'G', 320, -10), 2, g);
  // The prefixes a_ and b_ fix the playing order, W before G.
  WriteJpeg(w, dir / "a_wolf.jpg");
  platform::CameraFrame back;
  std::string error;
  ASSERT_TRUE(platform::ReadPictureFrame(dir / "a_wolf.jpg", back, error)) << error;
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 480);
  platform::Texture t(g.width, g.height);
  // Copies the frame into the texture upside down, three colour bytes to four with full alpha. The
  // frame's row 0 goes to texture row 479, so its first pixel lands at byte 479 * 640 * 4 =
  // 1226240.
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      for (int c = 0; c < 4; ++c)
        t.Pixels()[(static_cast<size_t>(g.height - 1 - y) * 640 + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)] =
            c == 3 ? 255 : g.rgb[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)];
  ASSERT_TRUE(platform::SavePng(t, dir / "b_grandmother.png", error)) << error;

  TestEngine engine;
  auto& service = (*engine).GetService<platform::TrackingService>();
  service.SetDatabaseFile(FixturePath("markers.json"));
  // The folder path is captured by value, so the factory holds its own copy whenever the service
  // calls it.
  service.SetCameraFactory([dir](const platform::MarkerDatabase&, platform::Engine&) {
    return std::make_unique<platform::PictureCamera>(dir);
  });
  std::vector<std::string> seen;
  // The handlers share one list, so it records the order of changes across both markers and not
  // just for each one.
  for (char face : {'W', 'G'}) {
    auto* m = engine->CreateObject(std::string(1, face))->AddComponent<platform::MarkerTracker>();
    m->markerName = Database().ByFace(face)->name;
    m->AddHandler([&seen, face](platform::MarkerTracker&, platform::MarkerStatus s) {
      seen.push_back(std::string(1, face) + " " + platform::MarkerStatusName(s));
    });
  }
  service.Initialise();
  service.StartCapture();
  engine.Frames(4);  // each picture is one camera frame (1/30 s): W is taken at frame 1, G at 3
  // No virtual cube means that the picture folder opened and is still the camera in use.
  EXPECT_EQ(service.Virtual(), nullptr);
  // W is given up in the same delivery that brings G, without waiting out the 0.2 s of misses
  // allowed when no face is seen.
  EXPECT_EQ(seen, (std::vector<std::string>{"W tracked", "W no pose", "G tracked"}));
  fs::remove_all(dir);
}

}  // namespace
