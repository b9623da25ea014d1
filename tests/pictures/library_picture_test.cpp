// The library as drawn in a window, from the resource pack of the build tree, on a phone
// and on a tablet: the three covers at their places on the shelf, the tapped cover
// centred and larger in the book view with no trace of the others, and the chapter view
// in the book's colour with two cards, open ones in the normal colours and a coming-soon
// book's locked. Taps go through the engine's input at the screen point of a world
// position, as a finger would. The companion's words, which stay over the shelf after each
// line, are hidden before each picture so that the shelf is seen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PictureRig.h"
#include "core/TavikStoriesManager.h"
#include "library/ReadBookButton.h"
#include "platform/audio/AudioResources.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "scenes/Scenes.h"
#include "story/DialogueController.h"

using namespace platform;

namespace {

// Colours that only one cover has: its cloth (spine and edges).
constexpr unsigned kTaleCloth = 0xA02A22, kSoon1Cloth = 0x2A7F7A, kSoon2Cloth = 0x7D4E8C;
constexpr unsigned kPaper = 0xFBF5E6;  // the card's paper as drawn
constexpr int kTolerance = 6;
constexpr int kZoomFrames = 160;  // timeToZoom (2.4 s) and a little more

// Where a colour is in a picture, by columns (every other row): the columns that hold it
// at least kColumn times, so that the blends at other drawings' edges do not count.
constexpr long kColumn = 30;
struct Extent {
  long count = 0;
  int x0 = 1 << 30, x1 = -1;
  float Cx() const { return (static_cast<float>(x0) + static_cast<float>(x1)) / 2; }
  int Width() const { return x1 - x0; }
};

Extent Find(const Texture& t, unsigned rgb) {
  Extent e;
  for (int x = 0; x < t.Width(); ++x) {
    long n = 0;
    for (int y = 0; y < t.Height(); y += 2) n += Near(PixelAt(t, x, y), rgb, kTolerance);
    e.count += n;
    if (n < kColumn) continue;
    e.x0 = std::min(e.x0, x);
    e.x1 = std::max(e.x1, x);
  }
  return e;
}

unsigned Rgb(const Color& c) {
  auto b = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

// The storybook's first scene in a window, the companion quiet.
class Library {
 public:
  explicit Library(const ScreenPreset& device) : rig_(Config(device)) {
    ResetStorybookClassWideState();
    RegisterAudioLoaders(*rig_);
    RegisterScenes(*rig_);
    rig_->LoadSceneNow(kFirstScene);
    rig_.Frames(30);
  }
  ~Library() { ResetStorybookClassWideState(); }

  PictureRig& rig() { return rig_; }
  Object* Find(const std::string& name) { return rig_->Find(name); }
  Vec2 ScreenOf(Transform& t) {
    const Vec3 s = Camera::Main()->WorldToScreenPoint(t.Position());
    return {s.x, s.y};
  }
  // A finger's press and release on a world point, then `frames` frames.
  void Tap(Transform& t, int frames) {
    const Vec2 at = ScreenOf(t);
    rig_->GetService<Input>().QueueFingerDown(0, at);
    rig_.Frames(2);
    rig_->GetService<Input>().QueueFingerUp(0, at);
    rig_.Frames(frames);
  }
  std::shared_ptr<Texture> Shot(const std::string& name) {
    if (DialogueController* box = TavikStoriesManager::Instance()->dialogueCtrl.Get()) box->HideAllNow();
    return rig_.Shot(name);
  }
  // Into the chapter view of a book: its cover, then its read button.
  void OpenChapters(const std::string& book) {
    Object* b = Find(book);
    Tap(*b->GetTransform(), kZoomFrames);
    Tap(*b->GetTransform()->Find("button"), 3 * 60);
  }

 private:
  static PictureRig::Config Config(const ScreenPreset& device) {
    PictureRig::Config c;
    c.device = device;
    return c;
  }
  PictureRig rig_;
};

class LibraryPicture : public ::testing::TestWithParam<ScreenPreset> {
 protected:
  std::string Shot(const std::string& what) const { return std::string("library_") + GetParam().name + "_" + what; }
};

TEST_P(LibraryPicture, EachCoverIsAtItsPlaceOnTheShelf) {
  Library l(GetParam());
  const auto shot = l.Shot(Shot("shelf"));
  const float w = static_cast<float>(shot->Width());
  struct Case {
    const char* book;
    unsigned cloth;
  };
  for (const Case& c : {Case{"Book_Caperucita", kTaleCloth}, Case{"Book_Soon_1", kSoon1Cloth},
                        Case{"Book_Soon_2", kSoon2Cloth}}) {
    SCOPED_TRACE(c.book);
    const Extent e = Find(*shot, c.cloth);
    ASSERT_GT(e.count, 200) << "the cover's cloth is drawn";
    // The cloth spans the cover from its spine to its right edge: around the book's middle.
    const float at = l.ScreenOf(*l.Find(c.book)->GetTransform()).x;
    EXPECT_NEAR(e.Cx(), at, 0.02f * w);
  }
  EXPECT_LT(Find(*shot, kTaleCloth).x1, Find(*shot, kSoon1Cloth).x0) << "the tale first, at the left";
  EXPECT_LT(Find(*shot, kSoon1Cloth).x1, Find(*shot, kSoon2Cloth).x0);
}

TEST_P(LibraryPicture, TheBookViewCentresTheTappedCoverLargerWithoutTheOthers) {
  Library l(GetParam());
  const auto shelf = l.Shot(Shot("shelf_before_zoom"));
  const Extent before = Find(*shelf, kTaleCloth);
  l.Tap(*l.Find("Book_Caperucita")->GetTransform(), kZoomFrames);
  const auto shot = l.Shot(Shot("book"));
  const float w = static_cast<float>(shot->Width());
  const Extent tale = Find(*shot, kTaleCloth);
  ASSERT_GT(tale.count, 200);
  EXPECT_NEAR(tale.Cx(), w / 2, 0.02f * w) << "centred";
  EXPECT_GE(static_cast<float>(tale.Width()), 1.5f * static_cast<float>(before.Width())) << "at least 1.5 times as wide";
  EXPECT_EQ(Find(*shot, kSoon1Cloth).count, 0) << "the other books slid away";
  EXPECT_EQ(Find(*shot, kSoon2Cloth).count, 0);
}

// The companion's box stays up after the zoom's line: on a tablet it leaves the read
// button in the book view as it is drawn with the box hidden.
TEST_P(LibraryPicture, TheCompanionsBoxLeavesTheReadButtonClearOnATablet) {
  if (std::string(GetParam().name) != "tablet") GTEST_SKIP() << "the phone's bars leave no room beside the box";
  constexpr unsigned kButtonGreen = 0x3F7D4A;
  Library l(GetParam());
  l.Tap(*l.Find("Book_Caperucita")->GetTransform(), kZoomFrames);
  auto buttonGreen = [&](const Texture& t) {
    Transform* b = l.Find("Book_Caperucita")->GetTransform()->Find("button");
    const Vec3 at = b->Position();
    const Vec3 lo = Camera::Main()->WorldToScreenPoint(at - Vec3{0.64f, 0.64f, 0});
    const Vec3 hi = Camera::Main()->WorldToScreenPoint(at + Vec3{0.64f, 0.64f, 0});
    long n = 0;
    for (int y = static_cast<int>(std::min(lo.y, hi.y)); y < static_cast<int>(std::max(lo.y, hi.y)); ++y)
      for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x)
        if (x >= 0 && y >= 0 && x < t.Width() && y < t.Height()) n += Near(PixelAt(t, x, y), kButtonGreen, kTolerance);
    return n;
  };
  const auto bookWithBox = l.rig().Shot(Shot("book_with_box"));
  const auto bookWithout = l.Shot(Shot("book_without_box"));
  const long all = buttonGreen(*bookWithout);
  ASSERT_GT(all, 1000) << "the read button is drawn";
  EXPECT_GE(buttonGreen(*bookWithBox), all * 98 / 100) << "the box hides part of the read button";
}

TEST_P(LibraryPicture, TheChapterViewShowsTwoCardsOnTheBooksColour) {
  struct Case {
    const char* book;
    bool locked;
  };
  for (const Case& c : {Case{"Book_Caperucita", false}, Case{"Book_Soon_2", true}}) {
    SCOPED_TRACE(c.book);
    Library l(GetParam());
    l.OpenChapters(c.book);
    const auto shot = l.Shot(Shot(std::string("chapters_") + c.book));
    const Color color = l.Find(c.book)->GetTransform()->Find("button")->GetObject()->GetComponent<ReadBookButton>()->color;
    // The background between the bars, at the screen's sides.
    const int midY = shot->Height() / 2;
    EXPECT_TRUE(Near(PixelAt(*shot, 4, midY), Rgb(color), 2)) << Hex(PixelAt(*shot, 4, midY));
    EXPECT_TRUE(Near(PixelAt(*shot, shot->Width() - 5, midY), Rgb(color), 2));
    // Two cards, each with its paper beside its picture: open ones as drawn, locked ones
    // greyed (the locked paper colour, under the faded tint of a button that cannot be
    // pressed: every channel well below the paper's), with the padlock over the picture.
    constexpr unsigned kGreyedBy = 20;
    for (const char* card : {"Chapter_1", "Chapter_2"}) {
      SCOPED_TRACE(card);
      Transform* t = l.Find(c.book)->GetTransform()->Find("Chapters(Clone)");
      ASSERT_NE(t, nullptr);
      Transform* cardT = nullptr;
      for (int p = 0; p < 2 && !cardT; ++p) {
        Transform* page = t->Find("PageView")->Find("Content")->GetChild(p);
        cardT = page->Find(card);
      }
      ASSERT_NE(cardT, nullptr);
      Vec3 k[4];
      static_cast<RectTransform*>(cardT)->GetWorldCorners(k);
      const Vec3 lo = Camera::Main()->WorldToScreenPoint(k[0]), hi = Camera::Main()->WorldToScreenPoint(k[2]);
      ASSERT_GT(lo.x, 0);
      ASSERT_LT(hi.x, static_cast<float>(shot->Width()));
      // The paper a tenth of the card in from its left edge, between the title and the picture.
      const int x = static_cast<int>(lo.x + 0.1f * (hi.x - lo.x)), y = static_cast<int>(lo.y + 0.4f * (hi.y - lo.y));
      const unsigned p = PixelAt(*shot, x, y);
      if (c.locked) {
        for (int shift : {16, 8, 0})
          EXPECT_LE((p >> shift) & 0xFF, ((kPaper >> shift) & 0xFF) - kGreyedBy) << Hex(p) << " is not greyed";
      } else {
        EXPECT_TRUE(Near(p, kPaper, 3)) << Hex(p) << " not " << Hex(kPaper);
      }
      // The padlock's body, left of its keyhole, below the picture's middle.
      const int px = static_cast<int>((lo.x + hi.x) / 2 - 0.058f * (hi.x - lo.x));
      const int py = static_cast<int>(lo.y + 0.52f * (hi.y - lo.y));
      EXPECT_EQ(Near(PixelAt(*shot, px, py), 0xA89878, 8), c.locked) << "the padlock: " << Hex(PixelAt(*shot, px, py));
    }
  }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Devices, LibraryPicture, ::testing::Values(kPhonePreset, kTabletPreset),
                         [](const ::testing::TestParamInfo<ScreenPreset>& i) { return std::string(i.param.name); });
