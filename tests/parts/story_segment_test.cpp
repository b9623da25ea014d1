// The page's touch layer: its size by device, the press and the release.

#include <gtest/gtest.h>

#include "StoryReaderRig.h"
#include "core/TavikStoriesManager.h"
#include "story/StoryReadingOptionsController.h"
#include "story/TavikStorySegment.h"
#include "support/TestEngine.h"
#include "ui/UIResize.h"

using namespace platform;

// Takes one touch layer through start, press, drag and release on a tablet and a phone screen. The
// layer is a child of the page it controls: its size comes from the canvas's width, a press shows
// it and closes the reading options, and a release hides it and returns the page to its earlier
// place.
TEST(StorySegment, TakesTheContainerSizeAndAReleasePutsThePageBackWhereItStarted) {
  struct Case {
    ScreenPreset screen;
    float share;  // of the canvas's width
  };
  for (const Case& c : {Case{kTabletPreset, 0.8f}, Case{kPhonePreset, 1.0f}}) {
    TestEngine::Config config;
    config.screen = c.screen;
    config.registerScenes = true;
    TestEngine e(config);
    e->LoadSceneNow(kFirstScene);
    e.Frames(1);
    Object* canvas = TavikStoriesManager::Instance()->uiResize->GetObject();
    RectTransform* page = story_rig::Rect(*e, "page", canvas->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f});
    page->SetAnchoredPosition({12, -7});
    RectTransform* layer = story_rig::Rect(*e, "touch", page, {0.5f, 0.5f}, {0.5f, 0.5f});
    auto* group = layer->GetObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    auto* segment = layer->GetObject()->AddComponent<TavikStorySegment>();
    segment->t = page;
    e.Frames(1);
    EXPECT_FLOAT_EQ(layer->SizeDelta().x, UIResize::wcanvas * c.share) << c.screen.name;
    // The height follows the width: on the tablet a canvas 1000 wide would give 800 by 960.
    EXPECT_FLOAT_EQ(layer->SizeDelta().y, UIResize::wcanvas * c.share * 1.2f);

    auto* reading = TavikStoriesManager::Instance()->readingOptionsCtrl.Get();
    reading->show = true;
    segment->PointerDown({0, 0});
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(segment->mouseDown);
    EXPECT_FALSE(reading->show) << "a press on the page closes the reading options";
    page->SetAnchoredPosition({40, 3});  // dragged
    segment->PointerUp();
    EXPECT_EQ(page->AnchoredPosition(), (Vec2{12, -7})) << "back where it started, not at the origin";
    EXPECT_FLOAT_EQ(group->alpha, 0);
    // State held by the class rather than the object would otherwise carry over into the next
    // screen's pass.
    TavikStorySegment::ResetClassWideState();
  }
}
