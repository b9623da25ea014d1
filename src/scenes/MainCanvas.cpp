// The main canvas of the persistent object "Tavik Stories": a screen canvas holding
//
//   the top bar      the library button (home view) or the home button (reader) at the
//                    left; the home title in the middle (HomeTitle.cpp); the language
//                    and the reading buttons at the right
//   the bottom bar   the page buttons at the two ends; in the middle the companion, with
//                    the camera button (the screenshot button in the AR view) on its left
//                    and the sound button on its right
//   the back button  of the activities, in the top left corner
//   two windows      the language and the reading options, speech bubbles hanging from
//                    their buttons (the reading options hold the font-size and the
//                    audio-speed sliders and the narration, night and sleep switches),
//                    each faded by its controller on the canvas
//   the narrator      the companion in the bottom bar, its face and voice (Narrator.cpp)
//   the experience    a small bubble above the camera button showing the story experience
//     bubble          the reader offers on the cube
//   the screen        a full-screen fade in the story's colour between the library and the
//     overlay         reader, above everything but the sleep overlay; it takes no touches
//   the sleep overlay a dark veil over the page in sleep mode; it takes no touches, and the
//                    reading options (with the sleep switch) stay above it
//
// The bars' paper fills show in the library only: in the reader the page fills the screen
// and the buttons float on its margins, each over a soft shadow. Each control belongs to
// the view groups that show it (the library's, the reader's, the AR camera's), faded by
// its TavikCanvasGroup.
//
// UIResize sizes and places the bars and buttons when the canvas starts. What is set here
// is what it leaves to the scene: anchors, pivots, pictures, colours, the windows'
// widths, rows and offsets, and which controls show at start: those of the home view;
// the others wait for their view, the windows for their button.

#include <memory>
#include <string>
#include <vector>

#include "core/ButtonHome.h"
#include "core/LanguageSelector.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "library/ViewLibraryBooks.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "story/SliderAudioSpeedController.h"
#include "story/StoryLanguageOptionsController.h"
#include "story/StoryReadingOptionsController.h"
#include "story/SwitchController.h"
#include "ui/ScreenOverlayHelper.h"
#include "story/TavikModeSleep.h"
#include "ui/TavikCanvasGroup.h"
#include "ui/UIResize.h"
#include "ui/UIWindowsResize.h"

using namespace platform;

namespace {

// ---- the look: the book's palette ----
const Color kBarColor = Color::Hex(0xE6D7B8);         // paper, a shade below the page
const Color kButtonColor = Color::Hex(0x3F7D4A);      // the forest green of the button pictures,
                                                      // for the controls still without one
const Color kTailColor = Color::Hex(0xFBF5E6);        // the paper of the bubble picture
const Color kLineColor = Color::Hex(0xCDB995);
const Color kLineNightColor = Color::Hex(0x5B6178);
const Color kWindowNightColor = Color::Hex(0x3A4060);  // laid over the bubble picture at night
const Color kTrackColor = Color::Hex(0xE6D7B8);
const Color kHandleColor = Color::Hex(0xC8372D);
const Color kTouchArea{1, 1, 1, 0};  // takes touches, shows nothing
const Color kSwitchTrackColor = Color::Hex(0xE6D7B8);  // paper, like the slider tracks
const Color kSwitchOnColor = Color::Hex(0x3F7D4A);     // the forest green: on
const Color kSwitchOffColor = Color::Hex(0xA89878);    // faded ink: off
const Color kSleepColor{0.078f, 0.094f, 0.129f, 0.85f};  // the sleep veil, nearly black
// The camera button's tint while the reader offers an experience, and at rest (none). A
// deep sea blue: the highlight's blue is kept for the words being read.
const Color kCameraOfferColor = Color::Hex(0x2E86AB);
const Color kCameraRestColor{1, 1, 1, 1};
// The experience bubble over the camera button, in parts of the button's container.
constexpr Vec2 kExperienceBubbleMin{0.1f, 0.95f}, kExperienceBubbleMax{0.9f, 1.75f};

// ---- sizes (canvas units, 40 to the inch) ----
// A button's picture fills the middle 65 % of its container, as tall as a phone's
// UIResize::hButtonBar: 18 mm on a 6-inch phone, 11 mm on the narrowest tablet.
constexpr float kPictureInset = 0.175f;
constexpr float kHaloInset = 0.1f;  // a button's shadow reaches a little past its picture
constexpr Vec2 kLibraryButtonSize{26, 26};  // 16.5 mm; fits the lowest bar (27.6 on a 251-unit tablet)
// The page buttons' containers reach this far past the screen's edges. UIResize makes them
// as wide as half the screen less one and a half bars, 0.09 bar more than there is before
// the camera and sound buttons; 5 units covers that on every phone (bars up to 50 units)
// and tablet (up to 39.6), so the strips end clear of those buttons.
constexpr float kPageOverhang = 5;
constexpr float kPagePictureMargin = 1;  // between the screen's edge and a page button's arrow

// The option windows hang from the top right corner (pivot and anchors there): their
// right edge is posX = −0.1 bar in from the canvas's, like the reading button's, and
// their top posY = −1.2 bars down, so that the tail (0.19 bar high) stops just below the
// top bar. A window is one row (hRowWindows, 0.7 bar) high, which leaves it on the
// screen of a landscape phone. The tails point at the middle of their buttons, 0.5 bar
// (reading) and 1.5 bars (language) left of the window's right edge: in percent of the
// window's height, −0.5 / 0.7 and −1.5 / 0.7.
struct WindowValues {
  float pWidthTablet, pWidthPhone;
  int rows;
  float percentageXTail, posX, posY;
};
constexpr WindowValues kLanguageWindow{30, 50, 1, -214.29f, -0.1f, -1.2f};
constexpr WindowValues kReadingWindow{50, 80, 1, -71.43f, -0.1f, -1.2f};
// The bubble picture's rounded corners drawn at a third of their size, so that a window
// one row high keeps them round.
constexpr float kBubblePixelsPerUnitMultiplier = 3;
constexpr float kLineWidth = 1;

// Sliders: a touch area as tall as the handle is wide (10 mm), a thinner track.
constexpr float kSliderTouch = 16;
constexpr float kSliderTrack = 6;
// Whole steps. The font size's range admits every stored position; the manager narrows
// it to 4 on a phone. Audio speed 3, the stored default, is the natural speed: the pitch
// is 0.7 + 0.6 × value / maximum, which takes the slider's minimum to be 0 (0 gives 0.7,
// 6 gives 1.3).
constexpr float kFontSizeMin = 1, kFontSizeMax = 5, kFontSizeStart = 1;
constexpr float kAudioSpeedMin = 0, kAudioSpeedMax = 6, kAudioSpeedStart = 3;
// Each slider fills its half of the reading window but for 6 % of the window's width at
// either end.
constexpr float kSliderMargin = 0.06f;
// A language selector, 12.7 mm, at the left of its half of the window, its label (the
// language's own name) beside it; the ring a little wider than the picture. The chosen
// language's label in the forest green, the others in the ink (the highlight's blue is
// kept for the words being read).
constexpr Vec2 kSelectorSize{20, 20};
constexpr Vec2 kRingSize{25, 25};
constexpr float kSelectorX = 0.12f, kLabelFromX = 0.255f, kLabelToX = 0.495f;  // in window widths, from the half's start
constexpr int kLabelSize = 6;
const Color kLanguageActiveColor = Color::Hex(0x3F7D4A);
const Color kTextColor = Color::Hex(0x5A4632);
// The switches: a knob (its picture) sliding along a track twice its width less a little,
// in the band below the sliders. The knob's x runs from 0.02 knob widths (on, at the
// left) to 0.9 (off, at the right): SwitchController moves it by 0.88 widths.
constexpr float kKnobSize = 5;
constexpr Vec2 kSwitchSize{2 * kKnobSize, kKnobSize};
constexpr float kKnobOnX = 0.02f * kKnobSize;
constexpr float kSwitchBandY = 0.12f;  // the switches' middle, in window heights from the bottom

RectTransform* Rect(Object* o) { return static_cast<RectTransform*>(o->GetTransform()); }

Object* Element(Engine& e, const char* name, Object* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                Vec2 size = {0, 0}, Vec2 at = {0, 0}) {
  Object* o = e.CreateObject<RectTransform>(name, parent->GetTransform());
  RectTransform* r = Rect(o);
  r->SetAnchors(anchorMin, anchorMax);
  r->SetPivot(pivot);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(at);
  return o;
}

Image* Paint(Object* o, const Color& c, bool takesTouches = true) {
  auto* img = o->AddComponent<Image>();
  img->color = c;
  img->raycastTarget = takesTouches;
  return img;
}

Image* Picture(Object* o, std::shared_ptr<Sprite> sprite) {
  auto* img = o->AddComponent<Image>();
  if (!sprite) img->color = kButtonColor;
  img->sprite = std::move(sprite);
  img->preserveAspect = true;
  return img;
}

// The soft shadow under a button's picture, filling its container (made before the
// picture, so that it is drawn under it). The page buttons, whose discs sit at the start of
// long strips, have none.
void Halo(Engine& e, Object* container) {
  Object* h = Element(e, "Halo", container, {kHaloInset, kHaloInset}, {1 - kHaloInset, 1 - kHaloInset}, {0.5f, 0.5f});
  Image* img = Picture(h, LoadSprite(e, "Images/UI/button_halo"));
  img->raycastTarget = false;
  img->preserveAspect = true;
}

// Makes an object a member of a view group: a canvas group faded by its TavikCanvasGroup.
Object* Faded(Object* o) {
  auto* group = o->GetComponent<CanvasGroup>();
  if (!group) group = o->AddComponent<CanvasGroup>();
  o->AddComponent<TavikCanvasGroup>()->cg = group;
  return o;
}

// A bar's paper fill, behind its buttons; shown in the library only.
Object* BarFill(Engine& e, const char* name, Object* bar) {
  Object* f = Element(e, name, bar, {0, 0}, {1, 1}, {0.5f, 0.5f});
  Paint(f, kBarColor);
  return Faded(f);
}

// A bar's container, as tall as its bar, with the button's picture in its middle.
struct Container {
  Object* object;
  Object* button;
};
Container BarContainer(Engine& e, const char* name, const char* buttonName, Object* bar, float anchorX, float pivotX,
                       std::shared_ptr<Sprite> sprite) {
  Object* c = Element(e, name, bar, {anchorX, 0}, {anchorX, 1}, {pivotX, 0.5f});
  Halo(e, c);
  Object* b = Element(e, buttonName, c, {kPictureInset, kPictureInset}, {1 - kPictureInset, 1 - kPictureInset},
                      {0.5f, 0.5f});
  Picture(b, std::move(sprite));
  b->AddComponent<Button>();
  return {c, b};
}

Slider* BuildSlider(Engine& e, const char* name, Object* window, float fromX, float toX, float min, float max,
                    float start) {
  Object* bar = Element(e, name, window, {fromX, 0.5f}, {toX, 0.5f}, {0.5f, 0.5f}, {0, kSliderTouch});
  Paint(bar, kTouchArea);
  Paint(Element(e, "Background", bar, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, kSliderTrack}), kTrackColor, false);
  // The fill and the handle's centre travel the same span, half a handle in from each end.
  Object* fillArea = Element(e, "Fill Area", bar, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-kSliderTouch, kSliderTrack});
  Object* fill = Element(e, "Fill", fillArea, {0, 0}, {0, 1}, {0.5f, 0.5f});
  Paint(fill, kButtonColor, false);
  Object* slideArea = Element(e, "Handle Slide Area", bar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-kSliderTouch, 0});
  Object* handle = Element(e, "Handle", slideArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {kSliderTouch, 0});
  Paint(handle, kHandleColor);
  auto* s = bar->AddComponent<Slider>();
  s->fillRect = Rect(fill);
  s->handleRect = Rect(handle);
  s->SetWholeNumbers(true);
  s->SetMinValue(min);
  s->SetMaxValue(max);
  s->SetValue(start);
  return s;
}

// A window: the bubble with its tail, hidden until its button opens it, and the
// separator line down its middle.
struct Window {
  UIWindowsResize* resize;
  Object* line;
  TavikCanvasGroup* fade;
  std::vector<Ref<Image>> images;  // the bubble's picture and its tail, recoloured at night
};
Window BuildWindow(Engine& e, const char* name, const char* tailName, const char* lineName, Object* canvas,
                   const WindowValues& v) {
  Object* bubble = Element(e, name, canvas, {1, 1}, {1, 1}, {1, 1});
  Image* img = Picture(bubble, LoadSprite(e, "Images/UI/bubble"));
  img->type = Image::Type::Sliced;
  img->preserveAspect = false;
  img->pixelsPerUnitMultiplier = kBubblePixelsPerUnitMultiplier;
  Object* tail = Element(e, tailName, bubble, {1, 0}, {1, 0}, {0.5f, 0});
  Paint(tail, kTailColor);
  Object* line = Element(e, lineName, bubble, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.5f, 0.5f}, {kLineWidth, 0});
  Paint(line, kLineColor, false);

  auto* w = bubble->AddComponent<UIWindowsResize>();
  w->bubble = Rect(bubble);
  w->tail = Rect(tail);
  w->pWidthTablet = v.pWidthTablet;
  w->pWidthPhone = v.pWidthPhone;
  w->rows = v.rows;
  w->percentageXTail = v.percentageXTail;
  w->posX = v.posX;
  w->posY = v.posY;
  // Its fade: transparent and ignoring touches until its controller opens it.
  auto* group = bubble->AddComponent<CanvasGroup>();
  group->alpha = 0;
  group->interactable = false;
  group->blocksRaycasts = false;
  auto* fade = bubble->AddComponent<TavikCanvasGroup>();
  fade->cg = group;
  bubble->SetActive(false);
  return {w, line, fade, {img, tail->GetComponent<Image>()}};
}

// A sliding on/off switch of the reading window, its middle at x (window widths).
SwitchController* BuildSwitch(Engine& e, const char* name, Object* window, float x, SwitchController::CaseSwich which) {
  Object* track = Element(e, name, window, {x, kSwitchBandY}, {x, kSwitchBandY}, {0.5f, 0.5f}, kSwitchSize);
  Paint(track, kSwitchTrackColor);
  auto* button = track->AddComponent<Button>();
  Object* knob = Element(e, "Circle", track, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kKnobSize, kKnobSize}, {kKnobOnX, 0});
  Paint(knob, kSwitchOnColor, false);
  auto* s = track->AddComponent<SwitchController>();
  s->caseSwitch = which;
  s->circle = Rect(knob);
  s->colorActived = kSwitchOnColor;
  s->colorDesactived = kSwitchOffColor;
  button->onClick.AddPersistentListener(*s, "ToggleSwitch");
  return s;
}

}  // namespace

void BuildMainCanvas(Engine& e, Object* canvasObject, TavikStoriesManager* manager) {
  auto* canvas = canvasObject->AddComponent<Canvas>();
  auto* group = canvasObject->AddComponent<CanvasGroup>();
  auto* settings = manager->GetComponent<TavikStoriesGlobalVariables>();
  auto* resize = canvasObject->GetComponent<UIResize>();

  // ---- the top bar ----
  // UIResize makes it one unit wider than the screen (its size delta's x is its maximum
  // anchor, 1). Pivoted on its right end, it keeps that end, where the windows' tails
  // point at the buttons, on the screen's edge, and the extra unit lies past the left one.
  Object* topBar = Element(e, "topBar", canvasObject, {0, 1}, {1, 1}, {1, 1});
  Object* topFill = BarFill(e, "topBarFill", topBar);
  // It slides out upwards and back in (the animation moves its pivot); shown at first.
  auto* topAnim = topBar->AddComponent<Animator>();
  topAnim->LoadController("Animations/top_bar");
  Object* library = Element(e, "buttonLibrary", topBar, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, kLibraryButtonSize);
  Image* libraryPicture = Picture(library, LoadSprite(e, "Images/UI/button_library"));
  library->AddComponent<Button>();
  library->AddComponent<ViewLibraryBooks>();  // back to the shelf, from any view of the library
  Object* title = BuildHomeTitle(e, topBar, settings);
  const Container home =
      BarContainer(e, "containerHome", "ButtonHome", topBar, 0, 0, LoadSprite(e, "Images/UI/button_home"));
  home.button->GetComponent<Button>()->onClick.AddPersistentListener(*home.button->AddComponent<ButtonHome>(),
                                                                       "GoHome");
  const Container language = BarContainer(e, "containerLanguage", "ButtonLanguage", topBar, 1, 1,
                                          LoadSprite(e, "Images/UI/button_language"));
  const Container reading = BarContainer(e, "containerReading", "ButtonReading", topBar, 1, 1,
                                         LoadSprite(e, "Images/UI/button_reading"));

  // ---- the bottom bar ----
  Object* bottomBar = Element(e, "bottomBar", canvasObject, {0, 0}, {1, 0}, {0.5f, 0});
  Object* bottomFill = BarFill(e, "bottomBarFill", bottomBar);
  Object* previous =
      Element(e, "containerPreviousPage", bottomBar, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {-kPageOverhang, 0});
  Object* previousButton = Element(e, "ButtonPreviousPage", previous, {0, kPictureInset}, {1, 1 - kPictureInset},
                                   {0, 0.5f}, {-(kPageOverhang + kPagePictureMargin), 0},
                                   {kPageOverhang + kPagePictureMargin, 0});
  Picture(previousButton, LoadSprite(e, "Images/UI/arrow_previous"));
  auto* previousPage = previousButton->AddComponent<Button>();
  Object* next = Element(e, "containerNextPage", bottomBar, {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {kPageOverhang, 0});
  // The back arrow, mirrored about the middle of the strip's part on the screen.
  Object* mirror = Element(e, "NextPageArrow", next, {0, kPictureInset}, {1, 1 - kPictureInset}, {0.5f, 0.5f},
                           {-(kPageOverhang + kPagePictureMargin), 0}, {-(kPageOverhang + kPagePictureMargin) / 2, 0});
  Rect(mirror)->SetLocalScale({-1, 1, 1});
  Object* nextButton = Element(e, "ButtonNextPage", mirror, {0, 0}, {1, 1}, {0, 0.5f});
  Picture(nextButton, LoadSprite(e, "Images/UI/arrow_next"));
  auto* nextPage = nextButton->AddComponent<Button>();
  const Container camera = BarContainer(e, "containerCamera", "ButtonCamera", bottomBar, 0, 1,
                                        LoadSprite(e, "Images/UI/button_camera"));
  const Container screenshot = BarContainer(e, "containerScrenshoot", "ButtonScreenshot", bottomBar, 0, 1,
                                            LoadSprite(e, "Images/UI/button_screenshot"));
  Object* companion = Element(e, "containerCompanion", bottomBar, {0.5f, 0}, {0.5f, 0}, {0.5f, 0});
  Halo(e, companion);
  Object* narrator = Element(e, "Companion", companion, {kPictureInset, kPictureInset},
                             {1 - kPictureInset, 1 - kPictureInset}, {0.5f, 0.5f});
  // The experience bubble, above the camera button, hidden until the reader offers one.
  Object* expBubble = Element(e, "bubbleExpSegment", camera.object, kExperienceBubbleMin, kExperienceBubbleMax,
                              {0.5f, 0.5f});
  Picture(expBubble, nullptr)->raycastTarget = false;
  expBubble->GetComponent<Image>()->color = Color{1, 1, 1, 1};
  auto* expGroup = expBubble->AddComponent<CanvasGroup>();
  expGroup->alpha = 0;
  expGroup->interactable = false;
  expGroup->blocksRaycasts = false;
  Faded(expBubble);
  expBubble->SetActive(false);
  // The camera button's own action, which stays when the reader swaps the added ones.
  camera.button->GetComponent<Button>()->onClick.AddPersistentListener(*manager, "SeTypeExperienceStorie");
  auto* cameraAnim = camera.button->AddComponent<Animator>();
  cameraAnim->LoadController("Animations/button_arvr");
  const std::shared_ptr<Sprite> soundOn = LoadSprite(e, "Images/UI/sound_on");
  const Container volume = BarContainer(e, "containerVolume", "ButtonSound", bottomBar, 1, 0, soundOn);
  volume.button->GetComponent<Button>()->onClick.AddPersistentListener(*manager, "ReviewSound");

  // ---- the back button of the activities ----
  Object* back = Element(e, "buttonBackActivity", canvasObject, {0, 1}, {0, 1}, {0.5f, 0.5f});
  Picture(back, LoadSprite(e, "Images/UI/button_back"));
  back->AddComponent<Button>();
  auto* backGroup = back->AddComponent<CanvasGroup>();

  // ---- the option windows ----
  const Window languageWindow =
      BuildWindow(e, "LanguageOptions", "LanguageOptionsTail", "LanguageOptionsLine", canvasObject, kLanguageWindow);
  Object* languageBubble = languageWindow.resize->GetObject();
  struct SelectorValues {
    const char* name;
    LANGUAGES language;
    float halfStart;
    const char* picture;
    const char* label;
    const char* labelName;
  };
  const SelectorValues selectors[] = {{"LanguageEN", LANGUAGES::EN, 0, "Images/UI/Language/language_en", "English", "LabelEN"},
                                      {"LanguageES", LANGUAGES::ES, 0.5f, "Images/UI/Language/language_es", "Español", "LabelES"}};
  manager->languageSelectors.clear();
  for (const SelectorValues& v : selectors) {
    const float x = v.halfStart + kSelectorX;
    Object* selector = Element(e, v.name, languageBubble, {x, 0.5f}, {x, 0.5f}, {0.5f, 0.5f}, kSelectorSize);
    Picture(selector, LoadSprite(e, v.picture));
    auto* button = selector->AddComponent<Button>();
    Object* ring = Element(e, "iconBorder", selector, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, kRingSize);
    Picture(ring, LoadSprite(e, "Images/UI/Language/language_ring"))->raycastTarget = false;
    ring->SetActive(false);
    Object* labelObject = Element(e, v.labelName, languageBubble, {v.halfStart + kLabelFromX, 0.2f},
                                  {v.halfStart + kLabelToX, 0.8f}, {0, 0.5f});
    auto* label = labelObject->AddComponent<Text>();
    label->text = v.label;
    label->fontSize = kLabelSize;
    label->alignment = TextAlignment::MiddleLeft;
    label->color = kTextColor;
    label->raycastTarget = false;
    auto* chooser = selector->AddComponent<LanguageSelector>();
    chooser->language = v.language;
    chooser->iconBorder = ring;
    chooser->text = label;
    button->onClick.AddPersistentListener(*chooser, "selectLanguage");
    manager->languageSelectors.emplace_back(chooser);
  }
  const Window readingWindow =
      BuildWindow(e, "ReadingOptions", "ReadingOptionsTail", "ReadingOptionsLine", canvasObject, kReadingWindow);
  Object* readingBubble = readingWindow.resize->GetObject();
  Slider* fontSize =
      BuildSlider(e, "SliderFontSize", readingBubble, kSliderMargin, 0.5f - kSliderMargin, kFontSizeMin, kFontSizeMax,
                  kFontSizeStart);
  Slider* audioSpeed =
      BuildSlider(e, "SliderAudioSpeed", readingBubble, 0.5f + kSliderMargin, 1 - kSliderMargin, kAudioSpeedMin,
                  kAudioSpeedMax, kAudioSpeedStart);

  // ---- the switches of the reading window ----
  using Case = SwitchController::CaseSwich;
  BuildSwitch(e, "SwitchNarration", readingBubble, 0.25f, Case::NARRATION);
  SwitchController* night = BuildSwitch(e, "SwitchNightMode", readingBubble, 0.65f, Case::MODE_NIGHT);
  night->onEvent.AddPersistentListener(*manager, "SetNightShift");
  night->offEvent.AddPersistentListener(*manager, "UnsetNightShift");
  SwitchController* sleep = BuildSwitch(e, "SwitchModeSleep", readingBubble, 0.85f, Case::MODE_SLEEP);
  sleep->onEvent.AddPersistentListener(*manager, "SetModeSleep");
  sleep->offEvent.AddPersistentListener(*manager, "UnsetModeSleep");

  // The narrator's rate follows the audio-speed slider; the narration's source arrives
  // with the reader's scene.
  auto* speed = audioSpeed->GetObject()->AddComponent<SliderAudioSpeedController>();
  speed->slider = audioSpeed;
  audioSpeed->onValueChanged.AddPersistentListener(*speed, "ApplySpeed");
  BuildNarrator(e, narrator, manager, speed);

  // ---- the windows' controllers, on the canvas, which stays active ----
  auto* readingCtrl = canvasObject->AddComponent<StoryReadingOptionsController>();
  readingCtrl->readingOptionsObj = readingBubble;
  readingCtrl->readingOptionsCanvasGroup = readingWindow.fade;
  readingCtrl->switchModeSleep = sleep;
  readingCtrl->UIImages = readingWindow.images;
  reading.button->GetComponent<Button>()->onClick.AddPersistentListener(*readingCtrl, "ToggleReadingOptionsView");
  auto* languageCtrl = canvasObject->AddComponent<StoryLanguageOptionsController>();
  languageCtrl->langOptionsObj = languageBubble;
  languageCtrl->langOptionsCanvasGroup = languageWindow.fade;
  languageCtrl->UIImages = languageWindow.images;
  language.button->GetComponent<Button>()->onClick.AddPersistentListener(*languageCtrl, "ToggleLanguageOptionsView");
  manager->readingOptionsCtrl = readingCtrl;
  manager->languageOptionsCtrl = languageCtrl;

  // ---- the screen overlay: the fade between the library and the reader ----
  Object* overlay = Element(e, "ScreenOverlay", canvasObject, {0, 0}, {1, 1}, {0.5f, 0.5f});
  auto* overlayImage = overlay->AddComponent<RawImage>();
  overlayImage->raycastTarget = false;
  auto* overlayHelper = overlay->AddComponent<ScreenOverlayHelper>();
  overlayHelper->overlayImg = overlayImage;
  overlayHelper->rt = Rect(overlay);
  manager->screenOverlayHelper = overlayHelper;

  // ---- the sleep overlay, over the page, below the reading options, shown by sleep mode ----
  Object* sleepOverlay = Element(e, "ModeSleep", canvasObject, {0, 0}, {1, 1}, {0.5f, 0.5f});
  Paint(sleepOverlay, kSleepColor, false);
  auto* sleepGroup = sleepOverlay->AddComponent<CanvasGroup>();
  sleepGroup->alpha = 0;
  sleepGroup->interactable = false;
  sleepGroup->blocksRaycasts = false;
  auto* sleepFade = sleepOverlay->AddComponent<TavikCanvasGroup>();
  sleepFade->cg = sleepGroup;
  auto* modeSleep = sleepOverlay->AddComponent<TavikModeSleep>();
  modeSleep->cg = sleepFade;
  sleepOverlay->SetActive(false);
  manager->modeSleep = modeSleep;
  readingBubble->GetTransform()->SetAsLastSibling();

  // ---- the view groups ----
  for (Object* o : {library, title, home.object, reading.object, language.object, camera.object, screenshot.object,
                    companion, volume.object, previous, next})
    Faded(o);
  manager->uiHomeOptions = {library, title, topFill, bottomFill, language.object, camera.object, companion,
                            volume.object};
  manager->uiStoryOptions = {home.object, reading.object, previous, next, language.object, camera.object, companion,
                             volume.object};
  manager->uiCameraAROnlyOptions = {screenshot.object};
  manager->uiCameraARStorieOptions = {previous, next};
  manager->bubbleExpSegment = expBubble;
  manager->buttonARVR = camera.button->GetComponent<Button>();
  manager->buttonBackCG = backGroup;
  manager->uiTop = topAnim;

  // ---- the home view at start ----
  for (Object* o : {home.object, reading.object, back, screenshot.object, previous, next}) o->SetActive(false);

  // ---- references ----
  if (resize) {
    resize->canvas = canvas;
    resize->topBar = Rect(topBar);
    resize->bottomBar = Rect(bottomBar);
    resize->buttonLibrary = Rect(library);
    resize->containerHome = Rect(home.object);
    resize->containerLanguage = Rect(language.object);
    resize->containerReading = Rect(reading.object);
    resize->buttonBackActivity = Rect(back);
    resize->containerCompanion = Rect(companion);
    resize->containerCamera = Rect(camera.object);
    resize->containerScrenshoot = Rect(screenshot.object);
    resize->containerVolume = Rect(volume.object);
    resize->containerPreviousPage = Rect(previous);
    resize->containerNextPage = Rect(next);
    resize->wResizeLanguage = languageWindow.resize;
    resize->wResizeReading = readingWindow.resize;
  }
  manager->uiLinesWindows = {languageWindow.line, readingWindow.line};
  manager->buttonBack = back;
  if (settings) {
    settings->canvasMain = group;
    settings->sliderFontSize = fontSize;
    settings->sliderVelocity = audioSpeed;
    settings->imgSoundBtn = volume.button->GetComponent<Image>();
    settings->spriteSoundOn = soundOn;
    settings->spriteSoundOff = LoadSprite(e, "Images/UI/sound_off");
    settings->homeLibraryBtn = libraryPicture;
    settings->storiesViewPreviousPage = previousPage;
    settings->storiesViewNextPage = nextPage;
    settings->lineWindowsColor = kLineColor;
    settings->lineWindowsNightShiftColor = kLineNightColor;
    settings->containerColor = Color{1, 1, 1, 1};
    settings->containerNightShiftColor = kWindowNightColor;
    settings->blueTavik = kCameraOfferColor;
    settings->greyButtons = kCameraRestColor;
    settings->langActiveColor = kLanguageActiveColor;
    settings->textNormalColor = kTextColor;
    settings->UITop = topAnim;
    settings->imgBubbleExpSegment.clear();
    for (const char* n : {"redcap_exp", "wolf_exp", "grandmother_exp", "woodcuter_exp", "house_exp"})
      settings->imgBubbleExpSegment.push_back(LoadSprite(e, std::string("Images/UI/Experiences/") + n));
  }
  BuildDialogueBox(e, canvasObject, manager);
}
