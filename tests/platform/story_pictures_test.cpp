// The pictures the story reader asks the pack for by name: all there, at their sizes, and the
// narrator's face layers fit to stack on one canvas.

#include <gtest/gtest.h>

#include <string>

#include "platform/PictureTestSupport.h"
#include "platform/render/Pictures.h"
#include "support/TestEngine.h"

using namespace platform;
using namespace picture_test;

namespace {

struct Named {
  const char* path;
  int width, height;  // drawing units
};

constexpr int kFace = 64;  // the companion's canvas, which every face layer shares
constexpr Named kReaderPictures[] = {
    {"Images/Story/Pages/chapter1", 640, 260},       {"Images/Story/Pages/c1_2", 640, 260},
    {"Images/Story/Pages/c1_9", 640, 260},           {"Images/Story/Pages/chapter2", 640, 260},
    {"Images/Story/Pages/c2_4", 640, 260},           {"Images/Story/Pages/c2_9", 640, 260},
    {"Images/Story/Pages/c2_12_wolf", 640, 260},     {"Images/Story/Pages/chapter3", 640, 260},
    {"Images/Story/Pages/c3_6_redcap", 640, 260},    {"Images/Story/Pages/c3_9_redcap", 640, 260},
    {"Images/Story/Pages/c3_21", 640, 260},          {"Images/Story/Pages/chapter4", 640, 260},
    {"Images/Story/Pages/c4_3", 640, 260},           {"Images/Story/Pages/c4_6_woodcuter", 640, 260},
    {"Images/Story/Pages/c4_8", 640, 260},           {"Images/UI/companion", kFace, kFace},
    {"Images/UI/Storyteller/face_normal", kFace, kFace}, {"Images/UI/Storyteller/face_sad", kFace, kFace},
    {"Images/UI/Storyteller/face_terrible", kFace, kFace}, {"Images/UI/Storyteller/face_pensive", kFace, kFace},
    {"Images/UI/Storyteller/eyes_closed", kFace, kFace}, {"Images/UI/Storyteller/mouth_0", kFace, kFace},
    {"Images/UI/Storyteller/mouth_1", kFace, kFace},  {"Images/UI/Storyteller/mouth_2", kFace, kFace},
    {"Images/UI/Storyteller/mouth_3", kFace, kFace},  {"Images/UI/Experiences/redcap_exp", 64, 64},
    {"Images/UI/Experiences/wolf_exp", 64, 64},       {"Images/UI/Experiences/grandmother_exp", 64, 64},
    {"Images/UI/Experiences/woodcuter_exp", 64, 64},  {"Images/UI/Experiences/house_exp", 64, 64},
    {"Images/UI/bubble_tail", 64, 16},                {"Images/UI/chapter_card", 300, 120},
};

TEST(StoryPictures, EveryPictureTheReaderNamesIsInThePackAtItsSize) {
  TestEngine e;
  for (const Named& n : kReaderPictures) {
    SCOPED_TRACE(n.path);
    const auto t = LoadTexture(*e, n.path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), static_cast<int>(n.width * kPackPictureDensity));
    EXPECT_EQ(t->Height(), static_cast<int>(n.height * kPackPictureDensity));
  }
  EXPECT_EQ(e.Log().Entries().size(), 0u);
}

// The face's animation shows one of the face pictures at a time (eyes_closed in place of
// the mood's face for a blink) and lays a mouth over it: each face picture is a whole face,
// each mouth a layer that leaves the eyes and the rim of the face to the picture below.
TEST(StoryPictures, NarratorFacesAreWholeAndMouthsAreLayers) {
  TestEngine e;
  const auto px = [](float u) { return static_cast<int>(u * kPackPictureDensity); };
  for (const char* face : {"face_normal", "face_sad", "face_terrible", "face_pensive", "eyes_closed"}) {
    SCOPED_TRACE(face);
    const auto t = LoadTexture(*e, std::string("Images/UI/Storyteller/") + face);
    ASSERT_NE(t, nullptr);
    for (const auto& [x, y] : {std::pair{32.f, 32.f}, {32.f, 8.f}, {12.f, 34.f}}) EXPECT_EQ(PixelFromTop(*t, px(x), px(y))[3], 255);
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto t = LoadTexture(*e, "Images/UI/Storyteller/mouth_" + std::to_string(i));
    ASSERT_NE(t, nullptr);
    for (const auto& [x, y] : {std::pair{26.f, 31.f}, {38.f, 31.f}, {32.f, 8.f}, {0.f, 0.f}}) EXPECT_EQ(PixelFromTop(*t, px(x), px(y))[3], 0);
    // Something is drawn where the face's muzzle is.
    int drawn = 0;
    for (int y = px(36); y < px(46); ++y)
      for (int x = px(26); x < px(38); ++x) drawn += PixelFromTop(*t, x, y)[3] > 0;
    EXPECT_GT(drawn, 0);
  }
}

}  // namespace
