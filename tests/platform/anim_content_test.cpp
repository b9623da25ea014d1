// The state machines of content/Animations, loaded from the built pack as the screens
// load them: the narrator's face, the top bar, the AR/VR button and the book.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "anim_fixture.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "support/TestEngine.h"

using namespace platform;
using anim_test::Errors;
using anim_test::Hash;
using anim_test::State;

namespace {

// Stands in for the storybook's raw picture selector, which its own screen brings: the
// face's clips address components of this type name and their `tex_index`.
class RawImageSelect : public Behaviour {
 public:
  // The clips find their target by this type name and by the field name registered below, so both
  // must stay spelled as in the content.
  TAVIK_COMPONENT(RawImageSelect, Behaviour)
  static void Describe(TypeBuilder<RawImageSelect>& t) { t.Field("tex_index", &RawImageSelect::tex_index); }
  // Differs from every picture the tests expect, so a 0 read later comes from a clip.
  int tex_index = -1;
};

// Plain pointers to objects the engine made; a Face must not be used after its TestEngine is gone.
struct Face {
  Animator* anim;
  RawImageSelect* face;
  RawImageSelect* mouth;
};

// Builds the smallest hierarchy the face's clips can act on: the animator on the root, with a
// picture selector on each of two children. The children's names are part of the clips' paths.
Face BuildFace(Engine& e) {
  Object* root = e.CreateObject<RectTransform>("Storyteller");
  Face f;
  f.face = e.CreateObject<RectTransform>("Face", root->GetTransform())->AddComponent<RawImageSelect>();
  f.mouth = e.CreateObject<RectTransform>("Mouth", root->GetTransform())->AddComponent<RawImageSelect>();
  f.anim = root->AddComponent<Animator>();
  // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns one.
  EXPECT_TRUE(f.anim->LoadController("Animations/storyteller_face"));
  return f;
}

}  // namespace

TEST(AnimContent, EveryStateMachineFileIsWellFormed) {
  int files = 0;
  // Goes through the content folder itself instead of a list of names, so a newly added state
  // machine is checked without a change here. Subfolders are not entered.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TAVIK_CONTENT_DIR) / "Animations")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // The file's name without its extension names the controller, and the parser's own message is
    // shown when it fails.
    EXPECT_TRUE(ParseAnimatorController(text.str(), entry.path().stem().string(), error)) << entry.path() << ": " << error;
    ++files;
  }
  // A wrong or empty folder would let the loop pass without checking anything.
  EXPECT_GE(files, 4);
}

struct MoodCase {
  const char* name;
  int mod;
  int face, mouth;
  const char* state;
};

// Printed by name: googletest would print the bytes, padding included.
void PrintTo(const MoodCase& c, std::ostream* os) { *os << c.name; }

class AnimNarratorFace : public ::testing::TestWithParam<MoodCase> {};

TEST_P(AnimNarratorFace, ShowsTheMoodSetThroughMod) {
  TestEngine e;
  Face f = BuildFace(*e);
  // Lets the start state write its pictures before mod is set, so the change is seen from a known
  // face.
  e.Frames(2);
  EXPECT_EQ(f.face->tex_index, 0) << "normal at the start";
  f.anim->SetInteger("mod", GetParam().mod);
  e.Frames(2);
  EXPECT_EQ(State(*f.anim), Hash(GetParam().state));
  EXPECT_EQ(f.face->tex_index, GetParam().face);
  EXPECT_EQ(f.mouth->tex_index, GetParam().mouth);
  // Two seconds in which a state that ended by itself would have moved on. The normal face also
  // blinks, so for that case the wait has to end with the eyes open: changing its length can land
  // the next check in a blink.
  e.Seconds(2);
  EXPECT_EQ(State(*f.anim), Hash(GetParam().state)) << "the mood stays while mod does";
  EXPECT_EQ(f.face->tex_index, GetParam().face);
  EXPECT_EQ(Errors(e), 0);
}

INSTANTIATE_TEST_SUITE_P(Moods, AnimNarratorFace,
                         ::testing::Values(MoodCase{"Normal", 0, 0, 0, "Base Layer.normal"}, MoodCase{"Sad", 1, 1, 1, "Base Layer.sad"},
                                           MoodCase{"Terrible", 2, 2, 2, "Base Layer.terrible"},
                                           MoodCase{"Pensive", 3, 3, 3, "Base Layer.pensive"}),
                         [](const ::testing::TestParamInfo<MoodCase>& i) { return std::string(i.param.name); });

TEST(AnimNarratorFaceMoods, FollowModFromAnyMoodToAnyOther) {
  TestEngine e;
  Face f = BuildFace(*e);
  // Starting from normal, each mood is entered twice, each time from a different one: 2 from 0 and
  // from 3, 1 from 2 and from 0, and so on.
  for (int mod : {2, 1, 3, 0, 3, 2, 0, 1}) {
    f.anim->SetInteger("mod", mod);
    // One frame has to be enough for the state change and the new pictures. A blend or a wait for
    // the old clip's end would still show the previous mood.
    e.Frames(1);
    EXPECT_EQ(f.mouth->tex_index, mod);
    EXPECT_EQ(f.face->tex_index, mod);
  }
}

TEST(AnimNarratorFaceMoods, TheNormalFaceBlinks) {
  TestEngine e;
  Face f = BuildFace(*e);
  bool closed = false;
  // Five seconds, looked at frame by frame, because a blink is over too soon to be caught by one
  // check at the end.
  for (int i = 0; i < 5 * 60; ++i) {
    e.Frames(1);
    closed = closed || f.face->tex_index == 4;
  }
  EXPECT_TRUE(closed);
  // Picture 4 must not stay: after five seconds the open eyes are back.
  EXPECT_EQ(f.face->tex_index, 0);
}

TEST(AnimTopBar, SlidesInAndOutOnShow) {
  TestEngine e;
  Object* parent = e->CreateObject<RectTransform>("Canvas");
  auto* canvas = static_cast<RectTransform*>(parent->GetTransform());
  canvas->SetSizeDelta({1000, 600});
  Object* bar = e->CreateObject<RectTransform>("TopBar", canvas);
  auto* rect = static_cast<RectTransform*>(bar->GetTransform());
  // Anchored along the canvas's top edge, which lies at 300 because the canvas is 600 high around
  // 0. The clips slide the bar by its pivot: with y at 1 its 80 units hang from 300 down to 220,
  // with y at 0 they stand above 300, out of sight.
  rect->SetAnchors({0, 1}, {1, 1});
  rect->SetSizeDelta({0, 80});
  // The library button, the way back from the chapter view, stays where it is.
  Object* library = e->CreateObject<RectTransform>("buttonLibrary", rect);
  auto* button = static_cast<RectTransform*>(library->GetTransform());
  button->SetAnchors({0, 0.5f}, {0, 0.5f});
  button->SetSizeDelta({26, 26});
  // The button's height in the world, not within the bar, since the bar moves under it.
  auto buttonY = [button] { return button->TransformPoint({0, 0, 0}).y; };
  auto* anim = bar->AddComponent<Animator>();
  ASSERT_TRUE(anim->LoadController("Animations/top_bar"));
  e.Frames(2);
  Vec3 corners[4];
  rect->GetWorldCorners(corners);
  EXPECT_FLOAT_EQ(corners[1].y, 300) << "shown from the start: its top edge on the canvas's top edge";
  const float shownY = buttonY();
  EXPECT_FLOAT_EQ(shownY, 260) << "in the middle of the bar";
  anim->SetBool("show", false);
  e.Seconds(0.15);
  // The bar has risen by now, so the button must have gone down within it by the same amount.
  // Checking midway shows that the two movements match in between and not just at their ends.
  EXPECT_NEAR(buttonY(), shownY, 1e-3) << "half way";
  e.Seconds(0.35);
  rect->GetWorldCorners(corners);
  EXPECT_FLOAT_EQ(corners[0].y, 300) << "hidden: its bottom edge on the canvas's top edge";
  EXPECT_NEAR(buttonY(), shownY, 1e-3) << "the bar hidden, the library button on screen";
  anim->SetBool("show", true);
  e.Seconds(0.15);
  // Caught on its way between 0 and 1. The wide bounds leave the easing free.
  EXPECT_GT(rect->Pivot().y, 0.2f);
  EXPECT_LT(rect->Pivot().y, 0.8f);
  EXPECT_NEAR(buttonY(), shownY, 1e-3);
  e.Seconds(0.3);
  EXPECT_EQ(State(*anim), Hash("Base Layer.shown"));
  rect->GetWorldCorners(corners);
  EXPECT_FLOAT_EQ(corners[1].y, 300) << "shown: its top edge on the canvas's top edge";
  EXPECT_FLOAT_EQ(corners[0].y, 220);
  anim->SetBool("show", false);
  e.Seconds(0.5);
  EXPECT_EQ(State(*anim), Hash("Base Layer.hidden"));
  EXPECT_FLOAT_EQ(rect->Pivot().y, 0);
}

TEST(AnimArvrButton, PulsesWhileGoIsSet) {
  TestEngine e;
  Object* button = e->CreateObject<RectTransform>("ButtonARVR");
  auto* anim = button->AddComponent<Animator>();
  ASSERT_TRUE(anim->LoadController("Animations/button_arvr"));
  e.Seconds(1);
  EXPECT_EQ(button->GetTransform()->LocalScale(), Vec3(1));
  anim->SetBool("go", true);
  float largest = 0;
  // Two seconds of frames, keeping the largest scale, so the test need not know when the pulse
  // peaks.
  for (int i = 0; i < 120; ++i) {
    e.Frames(1);
    largest = std::max(largest, button->GetTransform()->LocalScale().x);
    EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().z, 1);
  }
  EXPECT_NEAR(largest, 1.15f, 0.01);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).loop);
  anim->SetBool("go", false);
  // A single frame: the button returns to its plain size at once, wherever in the pulse it was.
  e.Frames(1);
  EXPECT_EQ(State(*anim), Hash("Base Layer.idle"));
  EXPECT_EQ(button->GetTransform()->LocalScale(), Vec3(1));
}

TEST(AnimBook, OpensAndClosesOnShowChapters) {
  TestEngine e;
  Object* book = e->CreateObject("Book");
  Transform* cover = e->CreateObject("Cover", book->GetTransform())->GetTransform();
  auto* coverSprite = cover->GetObject()->AddComponent<SpriteRenderer>();
  // The starting value is set by hand, so the cover is known to be opaque before the clip acts on
  // it.
  coverSprite->GetMaterial()->SetFloat("_Alpha", 1);
  auto* anim = book->AddComponent<Animator>();
  ASSERT_TRUE(anim->LoadController("Animations/book_open"));
  anim->SetBool("show_chapters", true);
  e.Seconds(0.5);
  EXPECT_FLOAT_EQ(coverSprite->GetMaterial()->GetFloat("_Alpha"), 1) << "the cover shows while it turns";
  e.Seconds(0.7);
  EXPECT_EQ(State(*anim), Hash("Base Layer.open"));
  // Compares by the angle between the two rotations, as a quaternion and its negative stand for
  // the same one and comparing their parts could fail.
  EXPECT_NEAR(Angle(cover->LocalRotation(), Euler(0, 180, 0)), 0, 0.1);
  EXPECT_FLOAT_EQ(coverSprite->GetMaterial()->GetFloat("_Alpha"), 0) << "open, the turned cover has faded out";
  anim->SetBool("show_chapters", false);
  e.Seconds(0.3);
  EXPECT_FLOAT_EQ(coverSprite->GetMaterial()->GetFloat("_Alpha"), 1) << "closing, it shows again as it turns back";
  // Measured from the closed position. The bounds are wide because the check is that the cover is
  // turning back, not how fast.
  const float halfway = Angle(cover->LocalRotation(), Quat(1, 0, 0, 0));
  EXPECT_GT(halfway, 30);
  EXPECT_LT(halfway, 150);
  e.Seconds(0.5);
  EXPECT_EQ(State(*anim), Hash("Base Layer.closed"));
  EXPECT_NEAR(Angle(cover->LocalRotation(), Quat(1, 0, 0, 0)), 0, 0.1);
}

TEST(AnimReminderMask, GlowsOnlyWhileTouchCorrectIsSet) {
  TestEngine e;
  Object* mask = e->CreateObject<RectTransform>("MaskVisualReminder");
  auto* image = mask->AddComponent<Image>();
  auto* anim = mask->AddComponent<Animator>();
  ASSERT_TRUE(anim->LoadController("Animations/reminder_mask"));
  e.Seconds(1);
  EXPECT_FLOAT_EQ(image->color.a, 0);
  // At the reminder's speed one pulse takes 1 / 0.3 s.
  anim->speed = 0.3f;
  anim->SetBool("touch_correct", true);
  // Each starts at the far end of its range, so the first frame replaces it.
  float dimmest = 1, brightest = 0, largest = 0;
  // One pulse at this speed takes 3.33 s, or 200 frames, so 220 hold a whole one with its dimmest
  // and brightest points.
  for (int i = 0; i < 220; ++i) {
    e.Frames(1);
    dimmest = std::min(dimmest, image->color.a);
    brightest = std::max(brightest, image->color.a);
    largest = std::max(largest, mask->GetTransform()->LocalScale().x);
  }
  // Also shows that the glow starts within the first frame: a single frame still at the resting
  // alpha of 0 would bring the minimum down to 0.
  EXPECT_NEAR(dimmest, 0.25f, 0.02);
  EXPECT_NEAR(brightest, 1, 0.02);
  EXPECT_NEAR(largest, 1.12f, 0.01);
  anim->SetBool("touch_correct", false);
  e.Frames(1);
  EXPECT_EQ(State(*anim), Hash("Base Layer.still"));
  EXPECT_FLOAT_EQ(image->color.a, 0);
}
