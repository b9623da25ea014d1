// The AR camera as drawn in a window, on a phone and on a tablet: the wolf's face of the
// virtual cube in the camera's picture, tracked, and a quad of the tag's size (48 mm, 0.8
// of a face) laid on its marker object in the face's plane. Drawn by the 3D camera over
// the picture, the quad must cover the tag that the picture shows to within 2 pixels on
// every side: the pose, the marker object's frame, the camera's field of view and the
// picture's crop all agree.
//
// The tag is found in the frame drawn without the quad, from its pixels: the extent of its
// dark cells (the outer ring of a tag is dark) inside the face's light border. The quad is
// found as the pixels that turn to its colour when it is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "PictureRig.h"
#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/tracking/MarkerTracker.h"
#include "platform/tracking/TrackingService.h"
#include "scenes/Scenes.h"
#include "story/DialogueController.h"

using namespace platform;

namespace {

constexpr const char* kWolfMarker = "cube_stories_icon_03_1";
constexpr unsigned kQuadColour = 0xFF00FF;
constexpr float kTagOfFace = 48.0f / 60;  // the tag's side in face widths
constexpr float kPlaneSide = 10;          // the built-in plane's side
constexpr int kTolerancePx = 2;

struct Extent {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  void Add(int x, int y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool Empty() const { return x1 < 0; }
};

std::ostream& operator<<(std::ostream& os, const Extent& e) {
  return os << "x " << e.x0 << ".." << e.x1 << ", y " << e.y0 << ".." << e.y1;
}

int Brightness(unsigned rgb) { return static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3; }

// The pixels of `with` that are the quad's colour and were not in `without`.
Extent QuadExtent(const Texture& with, const Texture& without) {
  Extent e;
  for (int y = 0; y < with.Height(); ++y)
    for (int x = 0; x < with.Width(); ++x)
      if (Near(PixelAt(with, x, y), kQuadColour, 40) && !Near(PixelAt(without, x, y), kQuadColour, 40)) e.Add(x, y);
  return e;
}

// The tag's dark cells inside `around` (the quad grown into the face's light border): the
// pixels darker than half way between the box's dark and light ends.
Extent TagExtent(const Texture& picture, const Extent& around) {
  std::vector<int> levels;
  for (int y = around.y0; y <= around.y1; ++y)
    for (int x = around.x0; x <= around.x1; ++x) levels.push_back(Brightness(PixelAt(picture, x, y)));
  std::sort(levels.begin(), levels.end());
  const int dark = levels[levels.size() / 10], light = levels[levels.size() * 9 / 10];
  const int threshold = (dark + light) / 2;
  Extent e;
  for (int y = around.y0; y <= around.y1; ++y)
    for (int x = around.x0; x <= around.x1; ++x)
      if (Brightness(PixelAt(picture, x, y)) < threshold) e.Add(x, y);
  return e;
}

Extent Grown(const Extent& e, int by, const Texture& within) {
  return {std::max(0, e.x0 - by), std::max(0, e.y0 - by), std::min(within.Width() - 1, e.x1 + by),
          std::min(within.Height() - 1, e.y1 + by)};
}

struct Pose {
  double distanceMm, tiltDegrees;
};

class ARPicture : public testing::TestWithParam<std::string> {
 protected:
  ARPicture() : rig_(PictureRig::Config{FindScreenPreset(GetParam()), 0}) {
    ResetStorybookClassWideState();
    RegisterAudioLoaders(*rig_);
    RegisterScenes(*rig_);
    rig_->LoadSceneNow(kFirstScene);
    rig_.Frames(1);
    // The way from the library to the camera goes through the loader, which hides the
    // companion's words (the library's greeting); this direct load does the same.
    if (DialogueController* box = TavikStoriesManager::Instance()->dialogueCtrl.Get()) {
      box->HideAllDialogue();
      box->HideAllNow();
    }
    rig_->LoadSceneNow("camera_ar");
  }
  ~ARPicture() override { ResetStorybookClassWideState(); }

  TrackingService& tracking() { return rig_->GetService<TrackingService>(); }
  MarkerTracker* Wolf() {
    Object* o = rig_->Find(kWolfMarker);
    return o ? o->GetComponent<MarkerTracker>() : nullptr;
  }

  // Shows the wolf's face and waits for it to be tracked and for the pose to settle.
  void ShowWolf(const Pose& p) {
    ASSERT_TRUE(tracking().ShowVirtualFace('W', p.distanceMm, p.tiltDegrees));
    for (int i = 0; i < 600 && !(Wolf() && Wolf()->Status() == MarkerStatus::Tracked); ++i) rig_.Frames(1);
    ASSERT_EQ(Wolf()->Status(), MarkerStatus::Tracked);
    // The main canvas's home controls fade out over 1 s, and the smoothing settles.
    rig_.Frames(90);
  }

  // A quad of the tag's size in the face's plane under the marker object, facing out.
  MeshRenderer* AddQuad() {
    Object* quad = CreatePrimitive(*rig_, PrimitiveType::Plane, Wolf()->GetTransform());
    quad->GetTransform()->SetLocalScale(Vec3(kTagOfFace / kPlaneSide));
    auto* renderer = quad->GetComponent<MeshRenderer>();
    auto material = std::make_shared<Material>("quad");
    material->shader = "Unlit/Color";
    material->color = Color::Hex(kQuadColour);
    renderer->sharedMaterial = material;
    return renderer;
  }

  PictureRig rig_;
};

TEST_P(ARPicture, AQuadOfTheTagsSizeOnTheWolfsMarkerCoversTheTag) {
  const Pose poses[] = {{350, 0}, {300, 25}, {450, -20}};
  for (const Pose& p : poses) {
    SCOPED_TRACE(std::to_string(p.distanceMm) + " mm, turned " + std::to_string(p.tiltDegrees) + " degrees");
    ShowWolf(p);
    MeshRenderer* quad = AddQuad();
    const std::string name = "ar_wolf_quad_" + GetParam() + "_" +
                             std::to_string(static_cast<int>(p.distanceMm)) + "_" +
                             std::to_string(static_cast<int>(p.tiltDegrees));
    const auto with = rig_.Shot(name);
    quad->SetEnabled(false);
    const auto without = rig_.Capture();

    const Extent drawn = QuadExtent(*with, *without);
    ASSERT_FALSE(drawn.Empty()) << "the quad is not drawn";
    // A face's light border is a tenth of the face on each side: a quarter of it is room
    // enough for the quad's error and stays clear of the cube's edge.
    const int border = std::max(4, (drawn.x1 - drawn.x0) / 32);
    const Extent tag = TagExtent(*without, Grown(drawn, border, *without));
    SCOPED_TRACE(testing::Message() << "quad " << drawn << "; tag " << tag);
    EXPECT_NEAR(drawn.x0, tag.x0, kTolerancePx);
    EXPECT_NEAR(drawn.x1, tag.x1, kTolerancePx);
    EXPECT_NEAR(drawn.y0, tag.y0, kTolerancePx);
    EXPECT_NEAR(drawn.y1, tag.y1, kTolerancePx);
    // The tag is where the camera shows it: inside the screen, not at its edge.
    EXPECT_GT(tag.x0, 0);
    EXPECT_GT(tag.y0, 0);
    EXPECT_LT(tag.x1, with->Width() - 1);
    EXPECT_LT(tag.y1, with->Height() - 1);
    rig_->Destroy(quad->GetObject());
    rig_.Frames(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ARPicture, testing::Values("phone", "tablet"),
                         [](const testing::TestParamInfo<std::string>& device) { return device.param; });

}  // namespace
