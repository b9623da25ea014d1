// The sliding switch of the reader's options: the flag and stored choice of its case, its actions,
// and the knob's slide.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/ReadingOptionsRig.h"

using namespace reading_test;

namespace {

// Drives the reader's sliding switch from its start, through toggles, to the knob's rest. A toggle
// flips the state, runs the on or off actions, then stores the choice, while the knob's slide is
// left to the frames that follow; Settle runs those frames to the end. The mode flags are static
// and the switch reads its own as it starts, so a test sets the flag before it builds the rig.
// FlagOf gives the flag of a case, and null for a value outside the three.
bool* FlagOf(Case c) {
  switch (c) {
    case Case::NARRATION: return &M::NARRATION_MODE_APP;
    case Case::MODE_NIGHT: return &M::NIGHT_MODE_APP;
    case Case::MODE_SLEEP: return &M::SLEEP_MODE_APP;
  }
  return nullptr;
}

TEST(Switch, StartsFromTheFlagOfItsCaseWithTheKnobOnTheRightWhenOff) {
  for (Case c : {Case::NARRATION, Case::MODE_NIGHT, Case::MODE_SLEEP}) {
    for (bool on : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c)) + (on ? " on" : " off"));
      TestEngine e;
      *FlagOf(c) = on;
      SwitchRig s(e, c);
      e.Frames(1);
      EXPECT_EQ(s.sw->actived, on);
      EXPECT_EQ(s.sw->imgCircle.Get(), s.knobImage) << "the knob's image is taken at start";
      if (on) {
        EXPECT_EQ(s.X(), 0.0f);
        EXPECT_EQ(s.knobImage->color, Color::Hex(0x123456));
      } else {
        // The knob is 30 units wide here, so 0.9 of it is 27. A slide to the off side ends at 26.4
        // instead, so the two off places differ slightly.
        EXPECT_FLOAT_EQ(s.X(), 27.0f) << "0.9 knob widths";
        EXPECT_EQ(s.knobImage->color, kOff);
      }
      EXPECT_FALSE(s.Moving());
      EXPECT_TRUE(s.events.empty()) << "starting runs no action";
    }
  }
}

TEST(Switch, TogglingStoresTheChoiceUnderTheKeyOfItsCase) {
  struct Row {
    Case c;
    const char* key;  // nullptr: stores nothing
    std::vector<bool*> flags;
  };
  const Row rows[] = {
      {Case::NARRATION, "NARRATION_MODE ", {&M::NARRATION_MODE_APP, &M::ACTIVED_NARRATION_MODE_APP}},
      {Case::MODE_NIGHT, "NIGHT_MODE", {&M::NIGHT_MODE_APP}},
      {Case::MODE_SLEEP, nullptr, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key ? r.key : "sleep");
    TestEngine e;
    *FlagOf(r.c) = true;
    M::ACTIVED_NARRATION_MODE_APP = true;
    SwitchRig s(e, r.c);
    e.Frames(1);

    s.sw->ToggleSwitch();  // on to off
    EXPECT_FALSE(s.sw->actived);
    EXPECT_EQ(s.events, std::vector<std::string>{"off"});
    if (r.key) {
      // Off is stored as 2 and on as 1; a stored off is not 0.
      EXPECT_EQ(e->Prefs().GetInt(r.key), 2);
      for (bool* f : r.flags) EXPECT_FALSE(*f);
    } else {
      EXPECT_TRUE(M::SLEEP_MODE_APP) << "the sleep switch's actions do the work, not the switch";
    }
    // The knob must be at rest before the second toggle, since a toggle during a slide is ignored.
    s.Settle(e);

    s.sw->ToggleSwitch();  // off to on
    EXPECT_TRUE(s.sw->actived);
    EXPECT_EQ(s.events, (std::vector<std::string>{"off", "on"}));
    if (r.key) {
      EXPECT_EQ(e->Prefs().GetInt(r.key), 1);
      for (bool* f : r.flags) EXPECT_TRUE(*f);
    }
    // The space at the end of the narration key is part of it, so both spellings are listed and
    // the one without it must stay unused. The sleep row has no key and checks all four.
    for (const char* other : {"NARRATION_MODE ", "NARRATION_MODE", "NIGHT_MODE", "SLEEP_MODE"}) {
      if (!r.key || std::string(other) != r.key) {
        EXPECT_FALSE(e->Prefs().HasKey(other)) << other;
      }
    }
  }
}

// The listeners record the flag as it stands when they are called. Going off they still see true,
// and going on still false; storing first would give the reverse.
TEST(Switch, TheActionsRunBeforeTheChoiceIsStored) {
  TestEngine e;
  M::NIGHT_MODE_APP = true;
  SwitchRig s(e, Case::MODE_NIGHT);
  std::vector<bool> seen;
  s.sw->offEvent.AddListener([&] { seen.push_back(M::NIGHT_MODE_APP); });
  s.sw->onEvent.AddListener([&] { seen.push_back(M::NIGHT_MODE_APP); });
  e.Frames(1);
  s.sw->ToggleSwitch();
  s.Settle(e);
  s.sw->ToggleSwitch();
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(Switch, TheKnobSlidesAcrossAtItsSpeedWithTheColourOfTheNewState) {
  TestEngine e;
  M::NARRATION_MODE_APP = true;
  SwitchRig s(e, Case::NARRATION);
  e.Frames(1);

  s.sw->ToggleSwitch();
  EXPECT_TRUE(s.sw->goRight);
  EXPECT_EQ(s.knobImage->color, kOff);
  EXPECT_FLOAT_EQ(s.sw->targetX, 26.4f) << "0.88 knob widths to the right";
  e.Frames(1);
  EXPECT_NEAR(s.X(), 90 * kFrame, 1e-4) << "90 units a second";
  e.Frames(9);
  EXPECT_NEAR(s.X(), 10 * 90 * kFrame, 1e-3);
  // Ten frames cover 15 units. The 11.4 left need 7.6 frames, so eight more run, and the last one
  // is cut short at the target.
  const int frames = 10 + s.Settle(e);
  EXPECT_EQ(frames, 18) << "26.4 units at 1.5 a frame";
  EXPECT_FLOAT_EQ(s.X(), 26.4f) << "it stops on its target";

  s.sw->ToggleSwitch();
  EXPECT_TRUE(s.sw->goLeft);
  EXPECT_EQ(s.knobImage->color, kOn);
  EXPECT_TRUE(e.Log().Contains(" - LeftSwitch "));
  e.Frames(1);
  EXPECT_NEAR(s.X(), 26.4f - 90 * kFrame, 1e-4);
  s.Settle(e);
  EXPECT_NEAR(s.X(), 0.0f, 1e-5);
}

TEST(Switch, ASecondToggleWhileTheKnobMovesIsIgnored) {
  TestEngine e;
  M::NARRATION_MODE_APP = M::ACTIVED_NARRATION_MODE_APP = true;
  SwitchRig s(e, Case::NARRATION);
  e.Frames(1);
  s.sw->ToggleSwitch();
  // Five frames move the knob 7.5 of its 26.4 units, so the next toggle falls well inside the
  // slide.
  e.Frames(5);
  const float x = s.X();
  s.sw->ToggleSwitch();
  EXPECT_EQ(s.events, std::vector<std::string>{"off"});
  EXPECT_FALSE(s.sw->actived);
  EXPECT_EQ(e->Prefs().GetInt(M::NARRATION_MODE), 2);
  EXPECT_FALSE(M::NARRATION_MODE_APP);
  EXPECT_TRUE(s.sw->goRight);
  EXPECT_FALSE(s.sw->goLeft);
  e.Frames(1);
  EXPECT_GT(s.X(), x) << "still on its way right";
  s.Settle(e);
  s.sw->ToggleSwitch();
  EXPECT_TRUE(s.sw->actived) << "taken once the knob has stopped";
}

TEST(Switch, ManyTogglesLeaveTheKnobOnTheSameTwoPlaces) {
  TestEngine e;
  M::NARRATION_MODE_APP = true;
  SwitchRig s(e, Case::NARRATION);
  e.Frames(1);
  for (int i = 0; i < 20; ++i) {
    s.sw->ToggleSwitch();
    s.Settle(e);
    // The tolerance is the same after each toggle, so an error that added up from slide to slide
    // would show.
    EXPECT_NEAR(s.X(), s.sw->actived ? 0.0f : 26.4f, 1e-4) << "after toggle " << i;
  }
}

TEST(Switch, AJumpToTheOffPlaceDuringASlideEndsTheSlideThere) {
  TestEngine e;
  M::SLEEP_MODE_APP = true;
  SwitchRig s(e, Case::MODE_SLEEP);
  s.sw->offEvent.AddListener([&] { s.sw->SetNowRightSwitch(); });  // what the sleep overlay does
  e.Frames(1);
  s.sw->ToggleSwitch();
  EXPECT_FLOAT_EQ(s.X(), 27.0f);
  // The off action has put the knob at 27, beyond the 26.4 where a slide would end. These frames
  // show that no slide pulls it back.
  e.Frames(2);
  EXPECT_FLOAT_EQ(s.X(), 27.0f) << "not dragged back to where the slide began";
  EXPECT_FALSE(s.Moving());
}

}  // namespace
