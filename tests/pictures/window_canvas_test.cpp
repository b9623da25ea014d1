// The user interface as drawn: images (plain, sprites, nine-slice), raw images painted
// anew, texts with their colour markup, canvas-group alpha, masks, drawing order, world
// canvases, and what a picture or a font that cannot be used draws instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PictureRig.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/text/FontService.h"

using namespace platform;

namespace {

// Serves as the camera's background and as the bubble's colour, so a pixel of this white means
// that nothing visible was drawn there.
constexpr unsigned kPaper = 0xFFFFFF;
// The same value stands as text in the colour markup of the bubble tests, so the two must change
// together.
constexpr unsigned kHighlight = 0x4C91FF;
// Far from the highlight in its blue channel (0x20 against 0xFF), so no pixel can pass for both
// within the tolerance of 24 that InkIn uses.
constexpr unsigned kInk = 0x202020;

// A screen canvas over a white camera picture.
RectTransform* ScreenCanvas(Engine& e, int sortingOrder = 0) {
  // A test may ask for several canvases. The camera is made for the first one, and later calls
  // find it and add no second. Without a camera the screen would be cleared to black, and every
  // comparison with the paper colour would fail.
  if (!Camera::Main()) {
    Object* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = Color::Hex(kPaper);
  }
  Object* o = e.CreateObject<RectTransform>("Canvas " + std::to_string(sortingOrder));
  o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  // The unchecked downcast holds because the object was created with a RectTransform as its
  // transform.
  return static_cast<RectTransform*>(o->GetTransform());
}

// An element centred on its parent, size in canvas units.
template <class T>
T* Element(Engine& e, Transform* parent, Vec2 size, Vec2 position = {0, 0}) {
  // Asking for a RectTransform here is what makes the cast on the next line valid. A plain object
  // would have no size to set.
  Object* o = e.CreateObject<RectTransform>("element", parent);
  auto* rt = static_cast<RectTransform*>(o->GetTransform());
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return o->AddComponent<T>();
}

// The middle of an element on the screen, in pixels (a screen canvas's world is pixels).
Vec2 MiddleOf(const Component& c) {
  Vec3 corners[4];
  // Corners 0 and 2 lie diagonally opposite, lower left and upper right, so their average is the
  // middle of the rectangle.
  static_cast<const RectTransform*>(c.GetTransform())->GetWorldCorners(corners);
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// The casts drop the fraction: a point at 960.7 reads pixel 960. Canvas world and PixelAt both
// count y upwards, so nothing is flipped.
unsigned At(const Texture& t, Vec2 p) { return PixelAt(t, static_cast<int>(p.x), static_cast<int>(p.y)); }

// Makes an opaque texture of one colour. Pixels are four bytes in the order red, green, blue,
// alpha, and the narrowing casts keep the low byte of each shift: 0xCC3311 shifted by 8 is 0xCC33,
// which leaves 0x33 for green.
std::shared_ptr<Texture> Solid(int w, int h, unsigned rgb) {
  auto t = std::make_shared<Texture>(w, h);
  for (size_t i = 0; i < t->Pixels().size(); i += 4) {
    t->Pixels()[i] = static_cast<uint8_t>(rgb >> 16);
    t->Pixels()[i + 1] = static_cast<uint8_t>(rgb >> 8);
    t->Pixels()[i + 2] = static_cast<uint8_t>(rgb);
    t->Pixels()[i + 3] = 255;
  }
  return t;
}

// Fills the half-open rectangle from (x0, y0) up to but not including (x1, y1), which must lie
// within the texture. It does not call Apply, so a texture that has been drawn already keeps its
// old look on the screen until the caller does.
void Paint(Texture& t, int x0, int y0, int x1, int y1, unsigned rgb) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Rows follow one another without padding. In a texture 30 wide, pixel (20, 10) starts at
      // byte (10 * 30 + 20) * 4 = 1280.
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(t.Width()) + static_cast<size_t>(x)) * 4;
      t.Pixels()[i] = static_cast<uint8_t>(rgb >> 16);
      t.Pixels()[i + 1] = static_cast<uint8_t>(rgb >> 8);
      t.Pixels()[i + 2] = static_cast<uint8_t>(rgb);
      t.Pixels()[i + 3] = 255;
    }
}

TEST(CanvasPicture, APlainImageIsItsColourOverItsRectangle) {
  PictureRig rig;
  auto* image = Element<Image>(*rig, ScreenCanvas(*rig), {100, 50});
  image->color = Color::Hex(0xCC3311);
  rig.Frames(1);
  const auto shot = rig.Shot("canvas_plain_image");
  Vec3 c[4];
  static_cast<RectTransform*>(image->GetTransform())->GetWorldCorners(c);
  // 100 × 50 units at 224 dpi and 40 units an inch: 560 × 280 pixels in the middle.
  EXPECT_NEAR(c[2].x - c[0].x, 560, 1);
  // On the 1920 × 1200 screen the rectangle runs from about 680 to 1240 across and from 460 to 740
  // up. The tolerance of one pixel allows for rounding.
  EXPECT_NEAR(c[2].y - c[0].y, 280, 1);
  EXPECT_EQ(Hex(At(*shot, MiddleOf(*image))), Hex(0xCC3311));
  // The samples lie two or three pixels to either side of an edge rather than on it, so a rounded
  // edge cannot change the answer.
  EXPECT_EQ(Hex(PixelAt(*shot, static_cast<int>(c[0].x) + 2, static_cast<int>(c[0].y) + 2)), Hex(0xCC3311));
  EXPECT_EQ(Hex(PixelAt(*shot, static_cast<int>(c[0].x) - 3, static_cast<int>(c[0].y) + 2)), Hex(kPaper)) << "left of it";
  EXPECT_EQ(Hex(PixelAt(*shot, static_cast<int>(c[2].x) + 2, static_cast<int>(c[2].y) - 2)), Hex(kPaper)) << "right of it";
}

// Compares points of a 200 × 100 element with the parts of a 30 × 30 sprite. The proportions
// differ on purpose: a picture merely stretched would be scaled by different factors across and
// up, and its corners would grow with it.
TEST(CanvasPicture, ASlicedSpriteKeepsItsCornersAndStretchesItsMiddle) {
  PictureRig rig;
  // 30 × 30 pixels: red corners, green edges, a blue middle, borders of 10.
  auto texture = Solid(30, 30, 0x00CC00);
  // The loops paint the squares that start at (0,0), (20,0), (0,20) and (20,20). What neither they
  // nor the next fill cover keeps the green of Solid, and that is the four edges.
  for (int y : {0, 20})
    for (int x : {0, 20}) Paint(*texture, x, y, x + 10, y + 10, 0xDD0000);
  Paint(*texture, 10, 10, 20, 20, 0x0000DD);
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = texture;
  sprite->rect = {0, 0, 30, 30};
  sprite->border = {10, 10, 10, 10};
  auto* image = Element<Image>(*rig, ScreenCanvas(*rig), {200, 100});
  image->sprite = sprite;
  image->type = Image::Type::Sliced;
  const auto shot = rig.Shot("canvas_sliced");
  Vec3 c[4];
  static_cast<RectTransform*>(image->GetTransform())->GetWorldCorners(c);
  // Derived from the drawn corners instead of being written down: 1120 pixels over 200 units give
  // 5.6.
  const float ppu = (c[2].x - c[0].x) / 200;  // pixels per canvas unit
  // Takes canvas units counted from the element's lower left corner, so inside(5, 5) is 28 pixels
  // in from both sides.
  auto inside = [&](float ux, float uy) { return Vec2(c[0].x + ux * ppu, c[0].y + uy * ppu); };
  // A tolerance of 40 leaves room for blending by the texture filter and still tells the three
  // colours apart, since any two of them differ by more than 200 in some channel.
  EXPECT_TRUE(Near(At(*shot, inside(5, 5)), 0xDD0000, 40)) << "a corner keeps its 10 units: " << Hex(At(*shot, inside(5, 5)));
  EXPECT_TRUE(Near(At(*shot, inside(195, 95)), 0xDD0000, 40)) << "the opposite corner";
  EXPECT_TRUE(Near(At(*shot, inside(100, 5)), 0x00CC00, 40)) << "the bottom edge stretched: " << Hex(At(*shot, inside(100, 5)));
  EXPECT_TRUE(Near(At(*shot, inside(5, 50)), 0x00CC00, 40)) << "the left edge";
  EXPECT_TRUE(Near(At(*shot, inside(100, 50)), 0x0000DD, 40)) << "the middle: " << Hex(At(*shot, inside(100, 50)));
  // This point tells slicing from stretching. Stretched, the red corner would cover a third of
  // each side, about 67 × 33 units, and (30, 30) would be red. Sliced, the corner ends at 10 units
  // and the point is blue. The points above would look the same either way.
  EXPECT_TRUE(Near(At(*shot, inside(30, 30)), 0x0000DD, 40)) << "the middle reaches past where a stretched picture's would end";
}

// The texture is shared by the test and the image, so painting changes the pixels in memory at
// once. The picture follows only after Apply, and the three shots before the last pin down both
// halves of that rule.
TEST(CanvasPicture, ARawImageIsUploadedAgainWhenItsPixelsChange) {
  PictureRig rig;
  auto texture = Solid(64, 64, 0xFF0000);
  auto* raw = Element<RawImage>(*rig, ScreenCanvas(*rig), {60, 60});
  raw->texture = texture;
  EXPECT_EQ(Hex(At(*rig.Shot("canvas_raw_1"), MiddleOf(*raw))), Hex(0xFF0000));
  Paint(*texture, 0, 0, 64, 64, 0x0000FF);
  EXPECT_EQ(Hex(At(*rig.Shot("canvas_raw_2"), MiddleOf(*raw))), Hex(0xFF0000)) << "changed but not applied";
  texture->Apply();
  EXPECT_EQ(Hex(At(*rig.Shot("canvas_raw_3"), MiddleOf(*raw))), Hex(0x0000FF)) << "applied: drawn anew";
  // The shown part: the left half painted green, uvRect showing only it.
  Paint(*texture, 0, 0, 32, 64, 0x00FF00);
  texture->Apply();
  raw->uvRect = {0, 0, 0.5f, 1};
  // The image is 336 pixels wide, so 100 to the right of its middle is about 0.8 of the way
  // across. With the whole texture shown, that would be column 51, which is blue. With half of it
  // shown, it is column 25, in the green part.
  EXPECT_EQ(Hex(At(*rig.Shot("canvas_raw_4"), MiddleOf(*raw) + Vec2(100, 0))), Hex(0x00FF00));
}

TEST(CanvasPicture, CanvasGroupsFadeWhatIsUnderThem) {
  PictureRig rig;
  RectTransform* canvas = ScreenCanvas(*rig);
  auto* outer = Element<Image>(*rig, canvas, {200, 150});
  outer->color = Color::Hex(0xFF0000);
  // The group sits on the same object as the image, so it fades that image as well as the children
  // below it.
  outer->GetObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* inner = Element<Image>(*rig, outer->GetTransform(), {50, 50});
  inner->color = Color::Hex(0x0000FF);
  inner->GetObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  const auto shot = rig.Shot("canvas_group_alpha");
  // The inner image reaches 140 pixels from the common middle and the outer one 560, so an offset
  // of 300 reads the outer image alone.
  EXPECT_TRUE(Near(At(*shot, MiddleOf(*outer) + Vec2(300, 0)), 0xFF8080, 2))
      << "half red over white: " << Hex(At(*shot, MiddleOf(*outer) + Vec2(300, 0)));
  // A quarter blue over the half red over white.
  EXPECT_TRUE(Near(At(*shot, MiddleOf(*inner)), 0xBF60A0, 3)) << Hex(At(*shot, MiddleOf(*inner)));
}

TEST(CanvasPicture, AMaskClipsWhatLiesUnderIt) {
  PictureRig rig;
  auto* viewport = Element<Image>(*rig, ScreenCanvas(*rig), {100, 100});
  viewport->color = Color::Hex(0xEEEEEE);
  viewport->GetObject()->AddComponent<RectMask>();
  // The content is 1680 pixels wide against the viewport's 560, so it sticks out on both sides and
  // still fits the screen. Its height of 224 pixels keeps it under the middle row that is sampled.
  auto* content = Element<Image>(*rig, viewport->GetTransform(), {300, 40});
  content->color = Color::Hex(0x008800);
  const auto shot = rig.Shot("canvas_mask");
  Vec3 c[4];
  static_cast<RectTransform*>(viewport->GetTransform())->GetWorldCorners(c);
  const int y = static_cast<int>(MiddleOf(*viewport).y);
  EXPECT_EQ(Hex(PixelAt(*shot, static_cast<int>(c[0].x) + 3, y)), Hex(0x008800)) << "inside the viewport";
  EXPECT_EQ(Hex(PixelAt(*shot, static_cast<int>(c[0].x) - 3, y)), Hex(kPaper)) << "left of it: clipped";
  EXPECT_EQ(Hex(PixelAt(*shot, static_cast<int>(c[2].x) + 3, y)), Hex(kPaper)) << "right of it: clipped";
  // The component is switched off, not removed, and the clipping must end with the next picture.
  // Nothing has moved, so the corners read before still hold.
  viewport->GetObject()->GetComponent<RectMask>()->SetEnabled(false);
  EXPECT_EQ(Hex(PixelAt(*rig.Shot("canvas_mask_off"), static_cast<int>(c[0].x) - 3, y)), Hex(0x008800))
      << "the mask switched off";
}

TEST(CanvasPicture, LaterSiblingsChildrenAndHigherCanvasesLieOnTop) {
  PictureRig rig;
  RectTransform* low = ScreenCanvas(*rig, 0);
  RectTransform* high = ScreenCanvas(*rig, 5);
  // Made before the element on the lower canvas and at the same place, so neither creation order
  // nor position can explain why it ends up on top.
  auto* onHigh = Element<Image>(*rig, high, {40, 40}, {-60, 0});
  onHigh->color = Color::Hex(0x0000FF);
  auto* onLow = Element<Image>(*rig, low, {40, 40}, {-60, 0});
  onLow->color = Color::Hex(0xFF0000);  // made later, but on the lower canvas
  auto* first = Element<Image>(*rig, low, {40, 40}, {60, 0});
  first->color = Color::Hex(0x00FF00);
  auto* second = Element<Image>(*rig, low, {40, 40}, {60, 0});
  second->color = Color::Hex(0xFFFF00);
  // Smaller than its parent: it reaches 28 pixels from the middle, so the samples taken 50 pixels
  // to the right miss it and show the sibling.
  auto* child = Element<Image>(*rig, first->GetTransform(), {10, 10});
  child->color = Color::Hex(0xFF00FF);
  auto shot = rig.Shot("canvas_order");
  EXPECT_EQ(Hex(At(*shot, MiddleOf(*onHigh))), Hex(0x0000FF)) << "the higher sorting order on top";
  EXPECT_EQ(Hex(At(*shot, MiddleOf(*second) + Vec2(50, 0))), Hex(0xFFFF00)) << "the later sibling on top";
  EXPECT_EQ(Hex(At(*shot, MiddleOf(*child))), Hex(0xFFFF00)) << "the earlier sibling's child lies under the later sibling";
  // The drawing order goes from first, child, second to second, first, child. A child is drawn
  // straight after its parent and before the parent's next sibling, so it surfaces together with
  // its parent.
  second->GetTransform()->SetAsFirstSibling();
  shot = rig.Shot("canvas_order_swapped");
  EXPECT_EQ(Hex(At(*shot, MiddleOf(*second) + Vec2(50, 0))), Hex(0x00FF00));
  EXPECT_EQ(Hex(At(*shot, MiddleOf(*child))), Hex(0xFF00FF)) << "a child over its parent";
  onHigh->GetObject()->SetActive(false);
  EXPECT_EQ(Hex(At(*rig.Shot("canvas_order_hidden"), MiddleOf(*onLow))), Hex(0xFF0000)) << "an inactive element is not drawn";
}

TEST(CanvasPicture, AWorldCanvasIsDrawnThroughItsCamera) {
  PictureRig rig;
  Object* cam = rig->CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  // The canvas lies at z = 0, so the camera stands back from it to have it in front.
  cam->GetTransform()->SetLocalPosition({0, 0, -10});
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  camera->backgroundColor = Color::Hex(kPaper);
  // Built as a scene builds it: the canvas comes to life a world canvas.
  RectTransform* rt = nullptr;
  Image* image = nullptr;
  rig->Build([&] {
    Object* o = rig->CreateObject<RectTransform>("World Canvas");
    o->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    rt = static_cast<RectTransform*>(o->GetTransform());
    rt->SetSizeDelta({4, 2});
    rt->SetLocalPosition({2, 0, 0});  // two units right of the middle: a fifth of the height
    image = Element<Image>(*rig, rt, {1, 1});
    image->color = Color::Hex(0x884400);
  });
  const auto shot = rig.Shot("canvas_world");
  // 5 units half height: 120 pixels a unit on the 1200-pixel screen.
  EXPECT_EQ(Hex(PixelAt(*shot, 960 + 240, 600)), Hex(0x884400));
  // Half a unit is 60 pixels, so 70 pixels from the image's middle is 10 pixels past its edge.
  EXPECT_EQ(Hex(PixelAt(*shot, 960 + 240 + 70, 600)), Hex(kPaper)) << "half a unit wide on either side";
  // The middle of the screen stays paper because the image moved with its canvas: it covers 1140
  // to 1260 across.
  EXPECT_EQ(Hex(PixelAt(*shot, 960, 600)), Hex(kPaper));
}

TEST(CanvasPicture, APictureThatCannotBeDrawnIsAPlainRectangleAndOneError) {
  PictureRig rig;
  auto broken = std::make_shared<Texture>(4, 4);
  broken->name = "Images/broken";
  // A 4 × 4 picture needs 4 * 4 * 4 = 64 bytes.
  broken->Pixels().resize(7);  // does not match its size
  auto* raw = Element<RawImage>(*rig, ScreenCanvas(*rig), {60, 60});
  raw->texture = broken;
  raw->color = Color::Hex(0x336699);
  // Several frames are drawn before the log is counted, so an error repeated in each frame would
  // show up as a higher count.
  rig.Frames(3);
  const auto shot = rig.Shot("canvas_broken_texture");
  EXPECT_EQ(Hex(At(*shot, MiddleOf(*raw))), Hex(0x336699));
  EXPECT_EQ(rig.Log().Count("texture 'Images/broken' cannot be drawn"), 1);
  // Apply announces new pixels, which gives the renderer a reason to try the texture again. It
  // still has the wrong size, and the log must not grow.
  broken->Apply();
  rig.Frames(2);
  EXPECT_EQ(rig.Log().Count("texture 'Images/broken' cannot be drawn"), 1) << "once, also when it changes again";
}

// ---- texts ----

struct Ink {
  int highlight = 0, normal = 0;
};

// What is inked inside a glyph's box: pixels of the highlight colour and of the normal
// text colour (antialiased edges, mixed with the paper, count as neither).
Ink InkIn(const Texture& shot, const TextGlyph& g, const Mat4& toScreen) {
  // Two opposite corners are enough because the text is not rotated: the box stays parallel to the
  // screen's axes.
  const Vec3 lo = Vec3(toScreen * Vec4(g.x, g.y, 0, 1)), hi = Vec3(toScreen * Vec4(g.x + g.width, g.y + g.height, 0, 1));
  Ink ink;
  // Rounding the low side up and cutting the high side down keeps to pixels wholly inside the box.
  // From 10.3 to 20.8, the columns 11 to 19 are counted, so a neighbouring glyph's edge is less
  // likely to be taken for this one's ink.
  for (int y = static_cast<int>(std::ceil(lo.y)); y < static_cast<int>(hi.y); ++y)
    for (int x = static_cast<int>(std::ceil(lo.x)); x < static_cast<int>(hi.x); ++x) {
      const unsigned p = PixelAt(shot, x, y);
      ink.highlight += Near(p, kHighlight, 24);
      ink.normal += Near(p, kInk, 24);
    }
  return ink;
}

class BubbleText : public ::testing::Test {
 protected:
  // The bubble has the paper's colour and so leaves the text as the one visible thing. The text is
  // its child, which lets a canvas group on the bubble fade both.
  void SetUp() override {
    RectTransform* canvas = ScreenCanvas(*rig);
    bubble = Element<Image>(*rig, canvas, {300, 100});
    bubble->color = Color::Hex(kPaper);
    text = Element<Text>(*rig, bubble->GetTransform(), {280, 80});
    text->fontSize = 20;
    text->color = Color::Hex(kInk);
  }
  // Constructed with the fixture, before SetUp uses it. The two pointers below refer to components
  // in its engine and are of no use without it.
  PictureRig rig;
  Image* bubble = nullptr;
  Text* text = nullptr;
};

// Both halves are plain ASCII, so their length in bytes is also their number of characters: 17
// here and 14 in the rest.
const char* const kHalf = "Caperucita camina";
const char* const kRest = " por el bosque";

TEST_F(BubbleText, TheMarkedHalfIsHighlightedAndTheRestKeepsTheTextColour) {
  text->text = std::string("<color=#4C91FF>") + kHalf + "</color>" + kRest;
  const auto shot = rig.Shot("text_highlight");
  const TextLayout& layout = text->GetLayout();
  // Guards the loop below, which would pass without checking anything if the layout were empty.
  ASSERT_GT(layout.glyphs.size(), 20u);
  const int half = static_cast<int>(std::string(kHalf).size());
  const Mat4 toScreen = text->GetTransform()->LocalToWorldMatrix();
  for (const TextGlyph& g : layout.glyphs) {
    const Ink ink = InkIn(*shot, g, toScreen);
    SCOPED_TRACE("character " + std::to_string(g.character));
    // The character index counts the shown text without the markup, so the first 17 characters are
    // the highlighted ones. Were the 15 characters of the opening tag counted too, the split would
    // fall in the wrong place.
    if (g.character < half) {
      EXPECT_GT(ink.highlight, 0) << "a highlighted character shows the highlight";
      EXPECT_EQ(ink.normal, 0) << "and no normal ink";
    } else {
      EXPECT_GT(ink.normal, 0) << "a character after the markup shows the text colour";
      EXPECT_EQ(ink.highlight, 0) << "and no highlight";
    }
  }
}

TEST_F(BubbleText, WithoutTheMarkupNothingIsHighlighted) {
  text->text = std::string(kHalf) + kRest;
  const auto shot = rig.Shot("text_no_highlight");
  const Mat4 toScreen = text->GetTransform()->LocalToWorldMatrix();
  int inked = 0;
  for (const TextGlyph& g : text->GetLayout().glyphs) {
    const Ink ink = InkIn(*shot, g, toScreen);
    EXPECT_EQ(ink.highlight, 0) << "character " << g.character;
    inked += ink.normal > 0;
  }
  // Counting the inked glyphs and comparing with their total also catches glyphs that were laid
  // out but never drawn.
  EXPECT_EQ(inked, static_cast<int>(text->GetLayout().glyphs.size())) << "every glyph is inked in the text colour";
  // The glyph boxes are checked above; this coarse sweep looks for the highlight anywhere else.
  // ASSERT ends the test at the first hit instead of reporting thousands of pixels.
  for (int y = 0; y < shot->Height(); y += 3)
    for (int x = 0; x < shot->Width(); x += 3)
      ASSERT_FALSE(Near(PixelAt(*shot, x, y), kHighlight, 24)) << "the highlight colour at " << x << "," << y;
}

TEST_F(BubbleText, AFadedGroupFadesTheHighlightWithTheText) {
  text->text = std::string("<color=#4C91FF>") + kHalf + "</color>" + kRest;
  // With the group at zero, a highlight that took its alpha from the markup alone would stay
  // visible. The bubble could not be seen in any case, so the check speaks for the text.
  bubble->GetObject()->AddComponent<CanvasGroup>()->alpha = 0;
  const auto shot = rig.Shot("text_faded");
  for (int y = 0; y < shot->Height(); y += 2)
    for (int x = 0; x < shot->Width(); x += 2)
      ASSERT_EQ(PixelAt(*shot, x, y), kPaper) << "something drawn at " << x << "," << y;
}

TEST(CanvasPicture, ATextWithoutAFontIsAPlainRectangle) {
  PictureRig rig;
  FontSources none;
  // Both the primary and the fallback font point to files that do not exist, so the service has
  // nothing left to fall back on.
  none.primary = {"Fonts/NoSuchFont", {"/nonexistent/NoSuchFont.ttf"}};
  none.fallback = {"Fonts/NoOtherFont", {"/nonexistent/NoOtherFont.ttf"}};
  // The service is replaced before the text is created, so the text never meets the rig's usual
  // fonts.
  rig->SetService(std::make_unique<FontService>(*rig, none));
  auto* text = Element<Text>(*rig, ScreenCanvas(*rig), {100, 30});
  text->text = "Hola";
  text->color = Color::Hex(0x553311);
  rig.Frames(2);
  const auto shot = rig.Shot("text_no_font");
  EXPECT_EQ(Hex(At(*shot, MiddleOf(*text))), Hex(0x553311));
}

}  // namespace
