// The marker database loader and the picture-file camera.

#include <filesystem>
#include <fstream>

#include "platform/render/Png.h"
#include "platform/tracking/PictureCamera.h"
#include "platform/tracking_fixture.h"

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
  for (const Case c : {Case{"{\"family\": \"tag36h11\"", "not a JSON object"},
                       Case{"{\"family\": \"tag25h9\", \"face_mm\": 60, \"tag_mm\": 48, \"markers\": []}", "tag25h9"},
                       Case{"{\"family\": \"tag36h11\", \"face_mm\": 60, \"tag_mm\": 48, \"markers\": [{\"name\": \"a\", \"id\": 1, "
                            "\"face\": \"R\", \"normal\": [0, 0, -1], \"up\": [0, 0, 1]}]}",
                            "perpendicular"}}) {
    std::ofstream(dir / "markers.json") << c.text;
    std::string error;
    EXPECT_FALSE(platform::LoadMarkerDatabase(dir / "markers.json", error));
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
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Three pictures whose red channel tells them apart, written out of name order, and a
  // file that is not a picture.
  for (int i : {2, 0, 1}) {
    platform::Texture t(4, 2);
    for (size_t p = 0; p < t.Pixels().size(); p += 4) t.Pixels()[p] = static_cast<uint8_t>(10 * (i + 1)), t.Pixels()[p + 3] = 255;
    std::string error;
    ASSERT_TRUE(platform::SavePng(t, dir / ("frame_" + std::to_string(i) + ".png"), error)) << error;
  }
  std::ofstream(dir / "notes.txt") << "not a picture";
  std::ofstream(dir / "broken.jpg") << "not a jpeg";

  platform::PictureCamera camera(dir);
  std::string error;
  ASSERT_TRUE(camera.Open(error)) << error;
  ASSERT_EQ(camera.Skipped().size(), 1u);
  EXPECT_NE(camera.Skipped()[0].find("broken.jpg"), std::string::npos);
  std::vector<int> seen;
  for (int frame = 0; frame < 24; ++frame) {  // 0.4 s at 60 engine frames a second
    if (auto f = camera.Take(10 + frame / 60.0, error)) {
      EXPECT_EQ(f->width, 4);
      seen.push_back(f->rgb[0] / 10 - 1);
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));

  platform::PictureCamera missing(dir / "nothing-here");
  EXPECT_FALSE(missing.Open(error));
  fs::remove_all(dir);
}

}  // namespace
