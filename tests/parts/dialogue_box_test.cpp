// The companion's dialogue box on the main canvas: the story text's font size from the
// slider, the timed hide and what cancels it, night mode, no touches; and DialogueFixer.

#include <gtest/gtest.h>

#include <string>

#include "StoryReaderRig.h"
#include "ar/CompanionSentences.h"
#include "ar/Speak.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "story/DialogueController.h"
#include "story/DialogueFixer.h"
#include "story/TavikStoryBubbleFixer.h"
#include "support/TestEngine.h"
#include "ui/UIResize.h"

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

// The first scene on a pack holding one companion clip of one second.
struct Box {
  // Declared before the engine that is configured from it, so it is destroyed after that engine.
  story_rig::Pack pack;
  std::unique_ptr<TestEngine> e;
  DialogueController* ctrl = nullptr;
  explicit Box(ScreenPreset screen = kTabletPreset, float storedFont = 0) {
    pack.WriteClip("Sounds/EN/Companion/hello", 1.0);
    e = std::make_unique<TestEngine>(pack.Config(screen));
    // Must be written before the scene loads, so that the scene starts with it. 0 stands for
    // nothing stored and leaves the preference untouched.
    if (storedFont) (*e)->Prefs().SetFloat(M::SLIDER_POS_FONT_SIZE, storedFont);
    (*e)->LoadSceneNow(kFirstScene);
    e->Frames(1);
    ctrl = M::Instance()->dialogueCtrl.Get();
    G* settings = G::Instance();
    // The tests use companionSpeak without a null check, so a speaker is built here when the scene
    // has not provided one.
    if (!settings->companionSpeak) {
      Object* narrator = (*e)->CreateObject("Narrator", settings->GetTransform());
      auto* source = narrator->AddComponent<AudioSource>();
      // With this off, a playing source means that the controller started it.
      source->playOnAwake = false;
      auto* speak = narrator->AddComponent<Speak>();
      speak->audioToSpeak = source;
      settings->companionSpeak = speak;
    }
  }
  Object* object() { return ctrl->bubbleFixer->GetObject(); }
  // Asks the object itself, while ctrl->displayed is the controller's own flag. The two are
  // checked separately because the object goes inactive only after fading out.
  bool shown() { return object()->ActiveInHierarchy(); }
};

}  // namespace

TEST(DialogueBox, TheSliderSetsTheStoryTextSizeAndTheStoredPositionChangesNothing) {
  {
    Box b(kTabletPreset, 3);
    ASSERT_TRUE(b.ctrl);
    EXPECT_EQ(G::fontSizeBubbles, 16) << "a tablet at slider 3";
    Slider* slider = G::Instance()->sliderFontSize.Get();
    ASSERT_TRUE(slider);
    // Moves only the slider, so the new size, the static position and the stored preference all
    // have to follow from its change.
    slider->SetValue(4);  // the child's first move counts
    EXPECT_EQ(G::fontSizeBubbles, 18);
    EXPECT_FLOAT_EQ(M::SLIDER_POS_FONT_SIZE_APP, 4);
    EXPECT_FLOAT_EQ((*b.e)->Prefs().GetFloat(M::SLIDER_POS_FONT_SIZE), 4);
    // A call at the stored position (the settings giving the slider its value) changes nothing.
    G::fontSizeBubbles = 99;
    // 99 is a size no position gives. Slider and preference both stand at 4, so a recalculation
    // would show up as 18.
    b.ctrl->SetFontSizeFromSlider();
    EXPECT_EQ(G::fontSizeBubbles, 99);
    const int tablet[] = {14, 15, 16, 18, 19};
    // Starts at 1 while the slider stands at 4, so the first step is a real change, like those
    // after it.
    for (int position = 1; position <= 5; ++position) {
      slider->SetValue(static_cast<float>(position));
      EXPECT_EQ(G::fontSizeBubbles, tablet[position - 1]) << position;
    }
  }
  {
    Box b(kPhonePreset);
    Slider* slider = G::Instance()->sliderFontSize.Get();
    EXPECT_EQ(G::fontSizeBubbles, 8);
    const int phone[] = {8, 9, 10, 11};
    // The phone starts at 8, the size of position 1. That position therefore comes last, reached
    // from 4, so that it is tested as a move too.
    for (int position : {2, 3, 4, 1}) {
      slider->SetValue(static_cast<float>(position));
      EXPECT_EQ(G::fontSizeBubbles, phone[position - 1]) << position;
    }
  }
}

TEST(DialogueBox, HidesTwoSecondsAfterItsClipAtItsSpeed) {
  for (float pitch : {1.0f, 0.5f}) {
    Box b;
    // Set before the line starts, so that the whole clip plays at this speed.
    G::Instance()->companionSpeak->audioToSpeak->pitch = pitch;
    b.ctrl->SetDialogueTextAudio("/Companion/", "hello", true);
    EXPECT_TRUE(b.ctrl->displayed);
    EXPECT_EQ(b.ctrl->dialogueText->text, "Hello!");
    EXPECT_TRUE(G::Instance()->companionSpeak->audioToSpeak->IsPlaying());
    // The clip lasts one second at normal speed: pitch 1 gives 1 + 2 = 3 s, pitch 0.5 gives 2 + 2
    // = 4 s.
    const double hideAt = 1.0 / pitch + 2;
    // The two checks lie 0.05 s either side of the hide, at 2.95 s and 3.05 s for pitch 1.
    b.e->Seconds(hideAt - 0.05);
    EXPECT_TRUE(b.ctrl->displayed) << pitch;
    EXPECT_TRUE(b.shown());
    b.e->Seconds(0.1);
    EXPECT_FALSE(b.ctrl->displayed) << pitch;
    b.e->Seconds(0.5);
    EXPECT_FALSE(b.shown()) << "faded out and deactivated";
  }
}

TEST(DialogueBox, ANewLineTheShowOrHideAllCancelTheTimedHide) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*after)(DialogueController&);
    bool shownAtEnd;
  };
  const Case cases[] = {
      {"a new sentence without hide",
       [](DialogueController& c) { c.SetDialogueTextAudio("/Companion/", "hello", false); }, true},
      {"ShowCompanionBubble", [](DialogueController& c) { c.ShowCompanionBubble(); }, true},
      {"HideAllDialogue, then shown again", [](DialogueController& c) {
         // Hiding would by itself leave the box hidden, so it is shown again; only a timer that is
         // still running could then take it away.
         c.HideAllDialogue();
         c.ShowCompanionBubble();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Box b;
    b.ctrl->SetDialogueTextAudio("/Companion/", "hello", true);
    // The first line would hide at 3 s. The action comes at 1.5 s and the check at 5.5 s, which is
    // also past the 4.5 s at which a hide timed from the repeated sentence would fall.
    b.e->Seconds(1.5);
    c.after(*b.ctrl);
    b.e->Seconds(4);
    EXPECT_EQ(b.ctrl->displayed, c.shownAtEnd);
    EXPECT_EQ(b.shown(), c.shownAtEnd);
  }
  // A missing clip: the line shows and stays.
  Box b;
  // The pack holds only the hello clip, so this sentence has text but no sound, and the requested
  // hide does not happen.
  b.ctrl->SetDialogueTextAudio("/Companion/", "companion_go_to_read", true);
  b.e->Seconds(5);
  EXPECT_TRUE(b.shown());
  EXPECT_EQ(b.ctrl->dialogueText->text, "Let’s read.");
}

TEST(DialogueBox, SitsAboveTheBottomBarTakesNoTouchesAndFollowsNightMode) {
  Box b;
  b.ctrl->ShowCompanionBubble();
  b.e->Seconds(0.5);
  ASSERT_TRUE(b.shown());
  // The argument true includes inactive children, so a graphic that is switched on later is
  // covered as well.
  for (Graphic* g : b.object()->GetComponentsInChildren<Graphic>(true)) EXPECT_FALSE(g->raycastTarget) << g->Name();
  const auto* box = static_cast<RectTransform*>(b.object()->GetTransform());
  EXPECT_FLOAT_EQ(box->AnchoredPosition().y, UIResize::hButtonsBar * 0.9f);
  // Rules out a bar height of 0, with which the check above would pass for a box at the very
  // bottom.
  EXPECT_GT(box->AnchoredPosition().y, 0);

  // A new size reaches the shown box in its next refresh, as it does every story bubble.
  G::Instance()->sliderFontSize->SetValue(4);
  // lastFontValue is shared by the bubbles. Setting it to the new size means that a refresh
  // relying on it alone would see no change and leave this label at its old size.
  TavikStoryBubbleFixer::lastFontValue = G::fontSizeBubbles;  // another bubble saw it first
  b.e->Frames(1);
  EXPECT_EQ(b.ctrl->dialogueText->fontSize, 18);

  // No frame runs between the switch and the checks, so the colours must change within the call.
  M::Instance()->SetNightShift();
  EXPECT_EQ(b.object()->GetComponent<Image>()->color, G::Instance()->containerNightShiftColor);
  EXPECT_EQ(b.ctrl->dialogueText->color, G::Instance()->textNightShiftColor);
  M::Instance()->UnsetNightShift();
  EXPECT_EQ(b.object()->GetComponent<Image>()->color, G::Instance()->containerColor);
  EXPECT_EQ(b.ctrl->dialogueText->color, G::Instance()->dialogueNormalColor);
  // Without this difference the text colour checks could not tell night from day.
  EXPECT_NE(G::Instance()->dialogueNormalColor, G::Instance()->textNightShiftColor);
}

TEST(DialogueFixer, GrowsWithItsLinesAndSettles) {
  TestEngine e;
  // No scene is loaded here, so the shared values the fixer works from are set by hand before it
  // is added.
  UIResize::wcanvas = 300;
  G::fontSizeBubbles = 14;
  Object* canvas = e->CreateObject<RectTransform>("Canvas");
  canvas->AddComponent<Canvas>();
  RectTransform* bubble = story_rig::Rect(*e, "bubble", canvas->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 40});
  RectTransform* label = story_rig::Rect(*e, "Text", bubble, {0.5f, 0.5f}, {0.5f, 0.5f});
  auto* text = label->GetObject()->AddComponent<Text>();
  text->fontSize = 14;
  text->verticalOverflow = VerticalOverflow::Overflow;
  // Explicit line breaks fix the line count at two, whatever the width of the label.
  text->text = "one\ntwo";
  auto* fixer = bubble->GetObject()->AddComponent<DialogueFixer>();
  fixer->bubble = bubble;
  fixer->rectText = label;
  fixer->text = text;
  fixer->textPadding = 4;
  e.Frames(2);
  // Nine tenths of the canvas width: 300 * 0.9.
  EXPECT_FLOAT_EQ(fixer->wBubble, 270);
  EXPECT_FLOAT_EQ(text->lineSpacing, G::lineSpaceTablet);
  // base 2f + padding + n f, then padding + f (n + 1) more: 28 + 4 + 28 + 4 + 42.
  EXPECT_FLOAT_EQ(bubble->SizeDelta().y, 106);
  // False means that the size already fits the text; a height that kept growing would return true
  // here.
  EXPECT_FALSE(fixer->ChangeSize());
  text->text = "one\ntwo\nthree";
  EXPECT_TRUE(fixer->ChangeSize());
  e.Frames(1);
  // Built up again from the base and not added to the earlier 106: three lines of 14 give 134.
  EXPECT_FLOAT_EQ(bubble->SizeDelta().y, 28 + 4 + 42 + 4 + 56);
  EXPECT_FALSE(fixer->ChangeSize());
  EXPECT_FLOAT_EQ(fixer->wText, 270 * 0.95f);
}
