// The reader's pages: each picture as wide as the screen in its drawing's proportions, and
// only the pictures near the page shown held in memory.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "scenes/Scenes.h"
#include "story/PageGallery.h"
#include "support/TestEngine.h"

using namespace platform;

TEST(PageGallery, KeepsOnlyThePicturesNearThePageShownAndFreesTheOthers) {
  TestEngine e(TestEngine::Config{kTabletPreset, TAVIK_PACK_DIR, true});
  e->LoadSceneNow(kFirstScene);
  e.Frames(1);
  e->LoadSceneNow("stories_view");
  e.Frames(2);
  PageGallery* g = nullptr;
  e->ForEachObject(true, [&](Object& o) { return !(g = o.GetComponent<PageGallery>()); });
  ASSERT_TRUE(g);
  ASSERT_EQ(g->pages.size(), 15u);
  ASSERT_TRUE(g->pages[0]->ActiveSelf()) << "the reader opens at the first chapter";
  for (int i = 0; i < 15; ++i) EXPECT_EQ(g->pictures[i]->sprite != nullptr, i <= 1) << "page " << i + 1;

  g->pages[0]->SetActive(false);
  g->pages[6]->SetActive(true);
  e.Frames(1);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(g->pictures[i]->sprite != nullptr, i >= 5 && i <= 7) << "page " << i + 1;
  std::weak_ptr<Sprite> far = g->pictures[5]->sprite;

  g->pages[6]->SetActive(false);
  g->pages[8]->SetActive(true);
  e.Frames(1);
  EXPECT_FALSE(g->pictures[5]->sprite);
  EXPECT_TRUE(far.expired()) << "a released picture is freed, not kept by the pack's cache";
  EXPECT_TRUE(g->pictures[9]->sprite);

  // As wide as the screen, as tall as the drawing's proportions make it.
  const auto* picture = static_cast<const RectTransform*>(g->pictures[8]->GetObject()->GetTransform());
  const float width = static_cast<const RectTransform*>(g->GetObject()->GetTransform())->GetRect().width;
  EXPECT_FLOAT_EQ(picture->GetRect().width, width);
  EXPECT_FLOAT_EQ(picture->GetRect().height, width * 260 / 640);
}
