// The home title asks the class-wide tablet rule: a title in a scene without the manager
// (as in the library's own tests) makes no manager of its own.

#include <gtest/gtest.h>

#include "core/TavikStoriesManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui_fixture.h"
#include "ui/TitleAdapter.h"
#include "ui/UIResize.h"

using namespace platform;

TEST(LibraryTitle, TheTitleDecidesTabletOrPhoneWithoutMakingAManager) {
  for (const float wcanvas : {300.0f, 200.0f}) {
    uitest::UiScene ui;
    UIResize::wcanvas = wcanvas;
    Object* frame = ui.Element("HomeTitle", nullptr, {0, 0}, {30, 24});
    frame->AddComponent<CanvasGroup>();
    Object* label = ui.Element("Text", frame, {0, 0}, {30, 24});
    auto* text = label->AddComponent<Text>();
    text->text = "My stories";
    auto* title = frame->AddComponent<TitleAdapter>();
    title->text = text;
    ui.test().Frames(1);
    title->fitToText();
    title->fitToIcon();
    ui.test().Frames(1);
    EXPECT_FLOAT_EQ(title->textWidth, (wcanvas > 250 ? 30 : 25) * wcanvas / 100) << wcanvas;
    EXPECT_FALSE(TavikStoriesManager::Exists()) << wcanvas;
    EXPECT_EQ(ui.engine().FindObjectOfType<TavikStoriesManager>(true), nullptr) << wcanvas;
  }
}
