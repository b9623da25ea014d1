// "camera_ar": the AR camera. The camera's picture fills the screen with the cube's six
// marker objects posed over it, and the AR screen's canvas floats above:
//
//   AR Camera            perspective, at the origin looking along +Z, lengths in
//                        millimetres; the tracker camera draws the picture behind it and
//                        TavikCameraAutofocus keeps it in focus
//   cube_stories_icon_0N_1
//                        one per face, named as the manager's cube table names them: the
//                        tracker's MarkerTracker, the face's handler and its
//                        TavikDataTrackable. The tracker lays each at its face's centre,
//                        the face in its XZ plane, +Y out of the cube, +Z towards the top
//                        of the face's picture, at a uniform scale of the face's width
//                        (60 mm): one local unit is a face, the cube's centre is at local
//                        (0, -0.5, 0), and what a face shows is built under it
//   CanvasUI             a screen canvas under the main one (the companion and its words
//                        stay on top), with UICanvasAR
//     Bar                across the top, holding the home button at the library button's
//                        place (named ButtonHome, as the reader's, so Escape presses it)
//     Reminder           TavikReminderPlayTracking and the reminder's voice
//       VisualReminder   a hand holding up the cube, over the middle of the picture
//         MaskVisualReminder   its glow, animated while "touch_correct" is set
//         IndicatorMarker      the face the reader points at (the companion's otherwise)
//     ButtonGetCube      low in the middle: opens the get-a-cube window
//     Veil               a dark veil over the picture while the window shows (the window's
//                        indicator); touching it closes the window
//     WindowsGetCubes    the get-a-cube window with its close mark, Get and Ready
//   UIViewManager        kept across scene loads (a second one destroys itself)
//     CanvasWindowsPermission  a screen canvas over everything
//       WindowsPermission      the camera-permission window, hidden until asked for
//
// UICanvasAR sizes the bar, the window and its buttons when it starts; what is set here
// is what it leaves to the scene: anchors, pivots, pictures and the elements it does not
// size.

#include <algorithm>
#include <string>
#include <vector>

#include "ar/TavikCameraAutofocus.h"
#include "ar/TavikDataTrackable.h"
#include "ar/TavikReminderPlayTracking.h"
#include "ar/TavikTrackableEventHandler.h"
#include "ar/UICanvasAR.h"
#include "ar/UIViewManager.h"
#include "core/TavikStoriesManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/tracking/MarkerTracker.h"
#include "platform/tracking/TrackerCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "scenes/Scenes.h"
#include "ui/TavikCanvasGroup.h"
#include "ui/UIResize.h"
#include "ui/UIWindowsPermission.h"

using namespace platform;

namespace {

constexpr int kScreenCanvasOrder = -1;       // below the main canvas (0)
constexpr int kPermissionCanvasOrder = 10;   // above every other canvas
const Color kTouchArea{1, 1, 1, 0};          // takes touches, shows nothing
const Color kVeil{0.08f, 0.07f, 0.05f, 0.45f};  // dims the picture behind the window
// The camera: millimetres, from a finger's width in front of the lens to five metres.
constexpr float kNearMm = 10, kFarMm = 5000;
// The visual reminder's side, of the canvas's height; the face indicator's, of the reminder's.
constexpr float kReminderSide = 0.42f;
constexpr float kIndicatorSide = 0.34f;
// The permission window is drawn at most this part of the screen's height high.
constexpr float kPermissionMaxHeight = 0.92f;
// The window pictures are 288 x 384 and keep their aspect inside their windows.
constexpr float kWindowPictureAspect = 288.0f / 384.0f;
// The get-a-cube window's close mark: its centre from the picture's centre and its side, in
// parts of the picture's height (the mark is at (258, 30), 30 across, in the picture).
constexpr Vec2 kCloseMarkAt{(258.0f - 144) / 384, (192.0f - 30) / 384};
constexpr float kCloseMarkSide = 40.0f / 384;
// The get-a-cube window's height, of the canvas's: UICanvasAR's layout (70 % on a tablet,
// 60 % on a phone), which the close mark follows.
constexpr float kWindowHeightTablet = 0.7f, kWindowHeightPhone = 0.6f;
// UICanvasAR puts Get and Ready, each a bar button high, at -23 % and -35 % (tablet) or
// -38 % (phone) of the window's height from its centre: on a landscape screen less apart
// than a button is high, so Ready would cover Get. Both are drawn smaller, about their
// centres, to fill this part of the space between them.
constexpr float kGetAt = -0.23f, kReadyAtTablet = -0.35f, kReadyAtPhone = -0.38f;
constexpr float kButtonsFillTheGap = 0.9f;
// The permission window's rectangle is 1.7 times as high as wide (UIWindowsPermission);
// its picture, as wide, is centred in it. The pictured button is at x 44 to 244 and y 286
// to 350 of the picture, from its top; here in parts of the rectangle, from its bottom left.
constexpr float kPermissionRectAspect = 1.7f;
constexpr float kPictureInRect = 1 / kWindowPictureAspect / kPermissionRectAspect;  // the picture's part of the height
constexpr float kPictureBottom = (1 - kPictureInRect) / 2;
constexpr Vec2 kPermissionButtonFrom{44.0f / 288, kPictureBottom + (384.0f - 350) / 384 * kPictureInRect};
constexpr Vec2 kPermissionButtonTo{244.0f / 288, kPictureBottom + (384.0f - 286) / 384 * kPictureInRect};

RectTransform* Rect(Object* o) { return static_cast<RectTransform*>(o->GetTransform()); }

Object* Element(Engine& e, const std::string& name, Object* parent, Vec2 anchorMin, Vec2 anchorMax,
                Vec2 pivot = {0.5f, 0.5f}, Vec2 size = {0, 0}) {
  Object* o = e.CreateObject<RectTransform>(name, parent->GetTransform());
  RectTransform* r = Rect(o);
  r->SetAnchors(anchorMin, anchorMax);
  r->SetPivot(pivot);
  r->SetSizeDelta(size);
  return o;
}

Image* Picture(Engine& e, Object* o, const std::string& path, bool takesTouches = false) {
  auto* image = o->AddComponent<Image>();
  image->sprite = LoadSprite(e, path);
  image->preserveAspect = true;
  image->raycastTarget = takesTouches;
  return image;
}

// A button on o, pressing the named operation of target.
template <class T>
Button* Press(Object* o, T& target, const char* operation) {
  auto* b = o->AddComponent<Button>();
  b->onClick.AddPersistentListener(target, operation);
  return b;
}

Image* TouchArea(Object* o) {
  auto* image = o->AddComponent<Image>();
  image->color = kTouchArea;
  return image;
}

// ---- the camera and the cube -----------------------------------------------------------

TrackerCamera* BuildARCamera(Engine& e) {
  Object* cam = e.CreateObject("AR Camera");
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->nearClipPlane = kNearMm;
  camera->farClipPlane = kFarMm;
  camera->backgroundColor = Color{0, 0, 0, 1};
  auto* tracker = cam->AddComponent<TrackerCamera>();
  tracker->autofocus = true;
  tracker->SetEnabled(false);  // the screen switches it on once the camera may be used
  cam->AddComponent<TavikCameraAutofocus>();
  return tracker;
}

void BuildMarkers(Engine& e) {
  // The manager fills the cube's table when it starts, before any scene but the first.
  if (TavikStoriesManager::Cube1.trackables.empty())
    if (TavikStoriesManager* manager = TavikStoriesManager::Instance()) manager->SetCubes();
  for (const auto& [face, name] : TavikStoriesManager::Cube1.trackables) {
    Object* o = e.CreateObject(name);
    o->AddComponent<MarkerTracker>()->markerName = name;
    o->AddComponent<TavikTrackableEventHandler>();
    o->AddComponent<TavikDataTrackable>();
  }
}

// ---- the screen ------------------------------------------------------------------------

// The get-a-cube window, with the veil that shows with it; hidden at start.
void BuildWindowGetCube(Engine& e, Object* canvas, UICanvasAR& screen) {
  Object* veil = Element(e, "Veil", canvas, {0, 0}, {1, 1});
  veil->AddComponent<Image>()->color = kVeil;
  Press(veil, screen, "HideWindowsFromArea");
  veil->SetActive(false);

  Object* window = Element(e, "WindowsGetCubes", canvas, {0.5f, 0.5f}, {0.5f, 0.5f});
  auto* group = window->AddComponent<CanvasGroup>();
  group->alpha = 0;
  group->interactable = false;
  group->blocksRaycasts = false;
  auto* fade = window->AddComponent<TavikCanvasGroup>();
  fade->cg = group;
  Picture(e, Element(e, "Picture", window, {0, 0}, {1, 1}), "Images/UI/AR/window_get_cube", true);
  // The close mark at the picture's top right. The picture keeps its aspect inside the
  // window, which is wider than it, so the mark is placed from the window's centre.
  const float height = (UIResize::isTablet ? kWindowHeightTablet : kWindowHeightPhone) * UIResize::hcanvas;
  Object* close = Element(e, "ButtonClose", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                          {kCloseMarkSide * height, kCloseMarkSide * height});
  Rect(close)->SetAnchoredPosition(kCloseMarkAt * height);
  TouchArea(close);
  Press(close, screen, "HideWindowsFromButton");
  Object* get = Element(e, "ButtonGet", window, {0.5f, 0.5f}, {0.5f, 0.5f});
  Picture(e, get, "Images/UI/AR/button_get", true);
  Press(get, screen, "GetCubeStorie");
  Object* ready = Element(e, "ButtonReady", window, {0.5f, 0.5f}, {0.5f, 0.5f});
  Picture(e, ready, "Images/UI/AR/button_ready", true);
  Press(ready, screen, "ReadyGetCubes");
  const float gap = (kGetAt - (UIResize::isTablet ? kReadyAtTablet : kReadyAtPhone)) * height;
  if (UIResize::hButtonBar > 0) {
    const float scale = std::min(1.0f, kButtonsFillTheGap * gap / UIResize::hButtonBar);
    for (Object* b : {get, ready}) b->GetTransform()->SetLocalScale({scale, scale, 1});
  }

  screen.imageIndicator = veil;
  screen.windowsGetCubes = Rect(window);
  screen.cGWindows = fade;
  screen.buttonGet = Rect(get);
  screen.buttonReady = Rect(ready);
}

// The reminder: its voice, the hand holding up the cube with its glow, and the face to show.
TavikReminderPlayTracking* BuildReminder(Engine& e, Object* canvas) {
  Object* reminder = Element(e, "Reminder", canvas, {0, 0}, {1, 1});
  auto* voice = reminder->AddComponent<AudioSource>();
  voice->playOnAwake = false;
  auto* play = reminder->AddComponent<TavikReminderPlayTracking>();

  const float side = kReminderSide * UIResize::hcanvas;
  Object* visual = Element(e, "VisualReminder", reminder, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {side, side});
  Picture(e, visual, "Images/UI/AR/reminder_hand_cube");
  Object* mask = Element(e, "MaskVisualReminder", visual, {0, 0}, {1, 1});
  Picture(e, mask, "Images/UI/AR/reminder_hand_cube_mask");
  mask->AddComponent<Animator>()->LoadController("Animations/reminder_mask");
  // The face to show hangs at the reminder's top right, over the cube's corner.
  const float small = kIndicatorSide * side;
  Object* indicator = Element(e, "IndicatorMarker", visual, {1, 1}, {1, 1}, {0.5f, 0.5f}, {small, small});
  auto* face = Picture(e, indicator, "Images/Cube/face_1");
  visual->SetActive(false);

  play->sound = voice;
  play->visualReminder = visual;
  play->maskVisualReminder = mask;
  play->indicatorMarker = face;
  // By spriteMarker: the companion, the girl, the wolf, the grandmother, the woodcutter, the house.
  play->markers.clear();
  for (const char* f : {"1", "R", "W", "G", "L", "H"}) play->markers.push_back(LoadSprite(e, std::string("Images/Cube/face_") + f));
  return play;
}

void BuildScreen(Engine& e, TrackerCamera* tracker) {
  Object* canvas = e.CreateObject<RectTransform>("CanvasUI");
  canvas->AddComponent<Canvas>()->sortingOrder = kScreenCanvasOrder;
  canvas->AddComponent<CanvasGroup>();
  auto* screen = canvas->AddComponent<UICanvasAR>();

  Object* bar = Element(e, "Bar", canvas, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
  const float button = UIResize::hButtonBar;
  Object* home = Element(e, "ButtonHome", bar, {0, 1}, {0, 1}, {0.5f, 0.5f}, {button, button});
  Rect(home)->SetAnchoredPosition({UIResize::posXBLibrary, -UIResize::hButtonsBar / 2});
  Picture(e, home, "Images/UI/button_home", true);
  Press(home, *screen, "GoHome");

  // Drawn in this order: the reminder under the get-a-cube button, the window over both.
  TavikReminderPlayTracking* reminder = BuildReminder(e, canvas);
  Object* getCube = Element(e, "ButtonGetCube", canvas, {0.5f, 0.5f}, {0.5f, 0.5f});
  Picture(e, getCube, "Images/UI/AR/button_get_cube", true);
  Press(getCube, *screen, "ShowWindowsGetCube");
  reminder->buttonGetCube = getCube;
  BuildWindowGetCube(e, canvas, *screen);

  screen->bar = Rect(bar);
  screen->buttonGetCube = getCube;
  screen->reminder = reminder;
  screen->trackerCamera = tracker;
}

// The permission window's manager, kept across scene loads, and its window on a canvas of
// its own over everything.
void BuildViewManager(Engine& e) {
  Object* root = e.CreateObject("UIViewManager");
  auto* view = root->AddComponent<UIViewManager>();
  Object* canvas = e.CreateObject<RectTransform>("CanvasWindowsPermission", root->GetTransform());
  canvas->AddComponent<Canvas>()->sortingOrder = kPermissionCanvasOrder;

  Object* window = Element(e, "WindowsPermission", canvas, {0.5f, 0.5f}, {0.5f, 0.5f});
  auto* controller = window->AddComponent<UIWindowsPermission>();
  controller->rectWindows = Rect(window);
  // The window's controller makes it 1.7 times as high as wide, and its picture keeps its
  // own aspect inside; on a landscape screen that is taller than the screen, so the
  // window is drawn smaller, by the same rule of widths as the controller's.
  const float width = (UIResize::wcanvas > 230 ? 0.57f : 0.8f) * UIResize::wcanvas;
  const float drawnHeight = width / kWindowPictureAspect;
  if (drawnHeight > 0) {
    const float scale = std::min(1.0f, kPermissionMaxHeight * UIResize::hcanvas / drawnHeight);
    window->GetTransform()->SetLocalScale({scale, scale, 1});
  }
  Picture(e, Element(e, "Picture", window, {0, 0}, {1, 1}), "Images/UI/AR/window_camera_permission", true);
  Object* ok = Element(e, "ButtonPermission", window, kPermissionButtonFrom, kPermissionButtonTo);
  TouchArea(ok);
  Press(ok, *controller, "TouchButton");
  window->SetActive(false);

  view->windowsPermission = window;
  view->uIWindowsPermission = controller;
}

}  // namespace

void BuildCameraAR(Engine& e) {
  TrackerCamera* tracker = BuildARCamera(e);
  BuildMarkers(e);
  BuildScreen(e, tracker);
  BuildViewManager(e);
}
