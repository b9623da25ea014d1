// The story reader as drawn in a window, from the resource pack of the build tree, on a
// phone and on a tablet: the page's picture fills most of the screen, the highlight's blue
// is only in the spoken words' glyphs, night mode recolours the bubble and its text, and
// every page is drawn and numbered with its bubbles on screen and their tails towards
// their speakers. What an element adds to the picture is found by drawing the frame with
// it, without it and with it again: the pixels that change with it and come back are its.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PictureRig.h"
#include "ar/Speak.h"
#include "core/LanguageSelector.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/UISceneLoader.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "story/PageGallery.h"
#include "story/Tale.h"
#include "story/TavikStoryBubbleFixer.h"
#include "story/TavikStorySegment.h"
#include "ui/UIResize.h"

namespace platform {
// The device a test runs on, by its name.
void PrintTo(const ScreenPreset& p, std::ostream* os) { *os << p.name; }
}  // namespace platform

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

constexpr unsigned kHighlight = 0x4C91FF;
constexpr int kFadeFrames = 30;  // a bubble's fade in (0.4 s, 24 frames) and a little more

// A rectangle of screen pixels, from the bottom left.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Holds(float x, float y, float margin = 0) const {
    return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
  }
  float Cx() const { return (x0 + x1) / 2; }
  float Cy() const { return (y0 + y1) / 2; }
};

Box Grown(const Box& b, float by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

Box ScreenBox(const Component& c) {
  Vec3 k[4];
  static_cast<const RectTransform*>(c.GetTransform())->GetWorldCorners(k);
  return {std::min(k[0].x, k[2].x), std::min(k[0].y, k[2].y), std::max(k[0].x, k[2].x), std::max(k[0].y, k[2].y)};
}

// The screen boxes of a label's glyphs, of the characters in [from, to).
std::vector<Box> GlyphBoxes(Text& label, int from, int to) {
  const auto* rt = static_cast<const RectTransform*>(label.GetTransform());
  const RectTransform::Rect& r = rt->GetRect();
  const Box on = ScreenBox(label);
  // A label may be 0 high (it hangs from its content's top): one scale, from its width.
  const float sx = (on.x1 - on.x0) / r.width, sy = sx;
  std::vector<Box> out;
  for (const TextGlyph& g : label.GetLayout().glyphs) {
    if (g.character < from || g.character >= to) continue;
    const float x = on.x0 + (g.x - r.x) * sx, y = on.y0 + (g.y - r.y) * sy;
    out.push_back({x, y, x + g.width * sx, y + g.height * sy});
  }
  return out;
}

// The characters inside a label's highlight markup (0 without it).
int SpokenCharacters(const std::string& label) {
  const std::string open = "<color=#4C91FF>";
  if (label.rfind(open, 0) != 0) return 0;
  const auto end = label.begin() + static_cast<long>(label.find("</color>"));
  return static_cast<int>(std::count_if(label.begin() + static_cast<long>(open.size()), end,
                                        [](char c) { return (c & 0xC0) != 0x80; }));
}

// The pixels an element adds: those that differ from the frame drawn without it and are
// the same in the frames before and after.
struct Added {
  long count = 0;
  double sx = 0, sy = 0;
  Box bounds{1e9, 1e9, -1e9, -1e9};
  float Cx() const { return static_cast<float>(sx / static_cast<double>(count)); }
  float Cy() const { return static_cast<float>(sy / static_cast<double>(count)); }
};

// The storybook in a window: the first scene, the settings of the test, then the reader
// at the first chapter.
class ReaderWindow {
 public:
  ReaderWindow(const ScreenPreset& device, const std::function<void()>& settings) : rig_(Config(device)) {
    ResetClassWideValues();
    RegisterAudioLoaders(*rig_);
    RegisterScenes(*rig_);
    rig_->LoadSceneNow(kFirstScene);
    rig_.Frames(1);
    settings();
    M::chapterSelected = 1;
    rig_->LoadSceneNow("stories_view");
    rig_.Frames(kFadeFrames);
  }
  ~ReaderWindow() { ResetClassWideValues(); }

  PictureRig& rig() { return rig_; }
  Tale& tale() { return *M::Instance()->taleStorie.Get(); }
  AudioSource& source() { return *G::Instance()->companionSpeak->audioToSpeak.Get(); }
  PageGallery& gallery() { return *rig_->FindObjectOfType<PageGallery>(); }
  TavikStoryBubbleFixer* Bubble(const std::string& name) {
    Transform* t = Tale::FindRecursive(tale().GetTransform(), name);
    return t ? t->GetObject()->GetComponent<TavikStoryBubbleFixer>() : nullptr;
  }
  void Enter(const std::string& id) {
    tale().JumpToSegment(id);
    rig_.Frames(kFadeFrames);
  }

  // What a graphic adds to the frame (see the top of the file), within a part of the
  // screen (the narrator's face and the pulsing camera button move elsewhere).
  Added AddedBy(Graphic& g, const std::string& name, Box within = {-1e9, -1e9, 1e9, 1e9}) {
    // The frame with the graphic is saved to be looked at; the two others only compared.
    const auto with = rig_.Shot(name);
    g.SetEnabled(false);
    const auto without = rig_.Capture();
    g.SetEnabled(true);
    const auto again = rig_.Capture();
    Added a;
    for (int y = 0; y < with->Height(); ++y)
      for (int x = 0; x < with->Width(); ++x) {
        if (!within.Holds(static_cast<float>(x), static_cast<float>(y))) continue;
        const unsigned p = PixelAt(*with, x, y);
        if (!Near(p, PixelAt(*again, x, y), 0) || Near(p, PixelAt(*without, x, y), 0)) continue;
        ++a.count;
        a.sx += x, a.sy += y;
        a.bounds = {std::min(a.bounds.x0, float(x)), std::min(a.bounds.y0, float(y)), std::max(a.bounds.x1, float(x)),
                    std::max(a.bounds.y1, float(y))};
      }
    return a;
  }

 private:
  static PictureRig::Config Config(const ScreenPreset& device) {
    PictureRig::Config c;
    c.device = device;
    return c;
  }
  static void ResetClassWideValues() { ResetStorybookClassWideState(); }
  PictureRig rig_;
};

void Narration(bool on) { M::NARRATION_MODE_APP = M::ACTIVED_NARRATION_MODE_APP = on; }

class ReaderPicture : public ::testing::TestWithParam<ScreenPreset> {
 protected:
  std::string Shot(const std::string& what) const { return std::string("reader_") + GetParam().name + "_" + what; }
};

// On every page: the picture shows through the main canvas's bars and buttons on at
// least 60 % of the screen (the story's bubble, part of the page, is left out: on a tablet
// the picture itself is 65 % of the screen), and the number's label says the page's
// number and is drawn where it stands.
TEST_P(ReaderPicture, EveryPageIsDrawnOverMostOfTheScreenAndNumbered) {
  ReaderWindow w(GetParam(), [] { Narration(false); });
  PageGallery& g = w.gallery();
  ASSERT_EQ(g.pages.size(), 15u);
  const long screen = static_cast<long>(GetParam().width) * GetParam().height;
  for (size_t n = 0; n < g.pages.size(); ++n) {
    const std::string id = g.pages[n]->Name(), number = std::to_string(n + 1);
    SCOPED_TRACE("page " + number + ", " + id);
    w.Enter(id);
    ASSERT_TRUE(g.pages[n]->ActiveInHierarchy());
    ASSERT_TRUE(g.pictures[n]->sprite) << "its picture is loaded";
    Object* bubble = w.tale().lastBubble ? w.tale().lastBubble->GetObject() : nullptr;
    ASSERT_TRUE(bubble && bubble->ActiveSelf()) << "the page's first bubble is shown";
    bubble->SetActive(false);
    const Added picture = w.AddedBy(*g.pictures[n], Shot("page" + number));
    bubble->SetActive(true);
    EXPECT_GE(static_cast<double>(picture.count) / static_cast<double>(screen), 0.60)
        << picture.count << " of " << screen << " pixels show the picture";

    Text* label = Tale::FindRecursive(g.pages[n]->GetTransform(), "PageNumber")->GetObject()->GetComponent<Text>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, number);
    const Box at = ScreenBox(*label);
    const Added ink = w.AddedBy(*label, Shot("page" + number + "_number"), Grown(at, 40));
    EXPECT_GT(ink.count, 20) << "the number is drawn and not covered";
    EXPECT_TRUE(at.Holds(ink.bounds.x0, ink.bounds.y0, 1) && at.Holds(ink.bounds.x1, ink.bounds.y1, 1))
        << "inside its label";
    EXPECT_EQ(static_cast<int>(GlyphBoxes(*label, 0, 99).size()), static_cast<int>(number.size()))
        << "one glyph a digit";
  }
}

// Each character's bubble, shown with its passage, lies on the screen and on its page's
// picture, and its tail is drawn on the speaker's side, nearer the speaker than the
// bubble's middle is.
TEST_P(ReaderPicture, EveryBubbleIsOnScreenWithItsTailTowardsItsSpeaker) {
  ReaderWindow w(GetParam(), [] { Narration(false); });
  const Box screen{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
  int speakers = 0;
  for (const auto& segment : w.tale().segments) {
    const std::string& id = segment->text_id;
    TavikStoryBubbleFixer* bubble = w.Bubble(id + "_bubble");
    if (!bubble || id.rfind("chapter", 0) == 0) continue;
    SCOPED_TRACE(id);
    ++speakers;
    w.Enter(id);
    ASSERT_TRUE(bubble->GetObject()->ActiveInHierarchy());
    const Box box = ScreenBox(*bubble);
    EXPECT_TRUE(screen.Holds(box.x0, box.y0, 0.5f) && screen.Holds(box.x1, box.y1, 0.5f))
        << "the bubble " << box.x0 << "," << box.y0 << " to " << box.x1 << "," << box.y1 << " on the screen";
    const Image* page = w.gallery().pictures[static_cast<size_t>(w.gallery().ShownPage())].Get();
    const Box picture = ScreenBox(*page);
    EXPECT_TRUE(picture.Holds(box.x0, box.y0, 0.5f) && picture.Holds(box.x1, box.y1, 0.5f)) << "and on the page's picture";

    Image* tail = bubble->tail->GetObject()->GetComponent<Image>();
    ASSERT_TRUE(tail);
    const Added drawn = w.AddedBy(*tail, Shot("tail_" + id), Grown(box, box.y1 - box.y0));
    ASSERT_GT(drawn.count, 50) << "the tail is drawn";
    const Box owner = ScreenBox(*bubble->characterOwner);
    const float side = owner.Cx() - box.Cx();
    EXPECT_GT((drawn.Cx() - box.Cx()) * side, 0) << "the tail at " << drawn.Cx() << " on the speaker's side ("
                                                 << owner.Cx() << ") of the bubble's middle " << box.Cx();
    EXPECT_LT(std::hypot(drawn.Cx() - owner.Cx(), drawn.Cy() - owner.Cy()),
              std::hypot(box.Cx() - owner.Cx(), box.Cy() - owner.Cy()))
        << "the tail nearer the speaker than the bubble is";
  }
  EXPECT_EQ(speakers, 31);
}

// While a passage is read, the highlight's blue is drawn, all of it inside the glyphs of
// the characters already spoken; with narration off there is none anywhere.
TEST_P(ReaderPicture, TheHighlightIsOnlyInTheSpokenGlyphs) {
  for (const bool narration : {true, false}) {
    SCOPED_TRACE(narration ? "narration on" : "narration off");
    ReaderWindow w(GetParam(), [narration] { Narration(narration); });
    for (const char* id : {"c1_2", "c1_3_mother"}) {
      SCOPED_TRACE(id);
      w.tale().JumpToSegment(id);
      if (narration) {
        ASSERT_TRUE(w.source().IsPlaying());
        const double half = w.source().clip->Length() / 2;
        while (w.source().IsPlaying() && w.source().Time() < half) w.rig().Frames(1);
        ASSERT_TRUE(w.source().IsPlaying());
      } else {
        w.rig().Frames(kFadeFrames);
      }
      const auto shot = w.rig().Shot(Shot(std::string("highlight_") + id + (narration ? "_on" : "_off")));
      Text& label = *w.tale().bubble_text_widget.Get();
      const std::string& text = label.text;
      const int spoken = SpokenCharacters(text);
      EXPECT_EQ(spoken > 0, narration) << text;
      const std::vector<Box> glyphs = GlyphBoxes(label, 0, spoken);
      long blue = 0, astray = 0;
      for (int y = 0; y < shot->Height(); ++y)
        for (int x = 0; x < shot->Width(); ++x) {
          if (!Near(PixelAt(*shot, x, y), kHighlight, 12)) continue;
          ++blue;
          const bool inGlyph = std::any_of(glyphs.begin(), glyphs.end(), [&](const Box& b) {
            return b.Holds(static_cast<float>(x), static_cast<float>(y), 1.5f);
          });
          if (!inGlyph && astray++ < 3) ADD_FAILURE() << Hex(kHighlight) << " at " << x << "," << y;
        }
      EXPECT_EQ(astray, 0) << "blue outside the spoken glyphs";
      if (narration) {
        EXPECT_GT(blue, 100) << "the spoken words are blue";
      } else {
        EXPECT_EQ(blue, 0);
      }
    }
  }
}

// Night mode: the bubble takes the night container colour over its picture, its text the
// night ink, and neither keeps its day colour.
TEST_P(ReaderPicture, NightModeRecoloursTheBubbleAndItsText) {
  ReaderWindow w(GetParam(), [] {
    Narration(false);
    M::NIGHT_MODE_APP = true;
  });
  w.Enter("c1_2");
  TavikStoryBubbleFixer* bubble = w.Bubble("main_bubble");
  ASSERT_TRUE(bubble && bubble->GetObject()->ActiveInHierarchy());
  const auto shot = w.rig().Shot(Shot("night"));
  const G& g = *G::Instance();
  auto rgb = [](Color c) {
    auto b = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
  };
  const Color paper = Color::Hex(0xFBF5E6);  // the middle of the bubble's picture
  const Color night = g.containerNightShiftColor, day = g.containerColor;
  const unsigned nightPaper = rgb({paper.r * night.r, paper.g * night.g, paper.b * night.b, 1});
  const unsigned dayPaper = rgb({paper.r * day.r, paper.g * day.g, paper.b * day.b, 1});
  const unsigned nightInk = rgb(g.textNightShiftColor), dayInk = rgb(g.dialogueNormalColor);

  Text& label = *w.tale().bubble_text_widget.Get();
  const std::vector<Box> glyphs = GlyphBoxes(label, 0, 1 << 20);
  ASSERT_FALSE(glyphs.empty());
  const Box box = ScreenBox(*bubble);
  long paperNight = 0, paperDay = 0, inkNight = 0, inkDay = 0;
  for (int y = static_cast<int>(box.y0); y < static_cast<int>(box.y1); ++y)
    for (int x = static_cast<int>(box.x0); x < static_cast<int>(box.x1); ++x) {
      const unsigned p = PixelAt(*shot, x, y);
      paperNight += Near(p, nightPaper, 3);
      paperDay += Near(p, dayPaper, 3);
      const bool inGlyph = std::any_of(glyphs.begin(), glyphs.end(),
                                       [&](const Box& b) { return b.Holds(float(x), float(y)); });
      if (!inGlyph) continue;
      inkNight += Near(p, nightInk, 6);
      inkDay += Near(p, dayInk, 6);
    }
  const long area = static_cast<long>((box.x1 - box.x0) * (box.y1 - box.y0));
  EXPECT_GT(paperNight, area / 3) << "the bubble in " << Hex(nightPaper);
  // On a phone the bars' buttons float over the bubble, with their own light and dark.
  EXPECT_LT(paperDay * 50, paperNight) << paperDay << " pixels of the day's " << Hex(dayPaper);
  EXPECT_GT(inkNight, 100) << "the text in " << Hex(nightInk);
  EXPECT_LT(inkDay * 50, inkNight) << inkDay << " pixels of the day's " << Hex(dayInk);
}

INSTANTIATE_TEST_SUITE_P(Devices, ReaderPicture, ::testing::Values(kPhonePreset, kTabletPreset),
                         [](const ::testing::TestParamInfo<ScreenPreset>& p) { return std::string(p.param.name); });

}  // namespace
