/*
 * Runs the AR camera screen: lays out its elements, obtains the camera permission, starts the
 * tracker and answers the buttons. StartSteps sets up either the story view or the AR-only view,
 * according to G::fromStorie, then reviews the permission and waits for the tracking service to
 * settle. The permission path goes through a window of the view manager and a device callback, and
 * ends in InitialiseTracker or back at the home scene. The managers are optional throughout, so
 * each use tests for them first.
 */
#include "ar/UICanvasAR.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "ar/TavikReminderPlayTracking.h"
#include "ar/UIViewManager.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "platform/tracking/TrackingService.h"
#include "platform/ui/CanvasGroup.h"
#include "story/Tale.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/TavikCanvasGroup.h"
#include "ui/UIResize.h"
#include "ui/UIWindowsPermission.h"

using G = TavikStoriesGlobalVariables;
using M = TavikStoriesManager;
using platform::RectTransform;

namespace {

constexpr float kWindowFadeSeconds = 0.5f;
constexpr const char* kHomeScene = "stories_main";

// The manager when the loaded scenes hold one (it registers on its first Instance()); a
// screen without one, as in a test, makes none.
M* Manager() {
  if (!M::Exists() && !platform::Engine::Get().FindObjectOfType<M>()) return nullptr;
  return M::Instance();
}

void Place(RectTransform* r, float w, float h, float y) {
  if (!r) return;
  r->SetSizeDelta({w, h});
  r->SetLocalPosition({0, y, 0});
}

// Gives null for a missing object or one whose transform is not a RectTransform; Place accepts
// that and does nothing.
RectTransform* RectOf(platform::Object* o) {
  return o ? dynamic_cast<RectTransform*>(o->GetTransform()) : nullptr;
}

}  // namespace

void UICanvasAR::Describe(platform::TypeBuilder<UICanvasAR>& t) {
  using C = UICanvasAR;
  t.Field("bar", &C::bar)
      .Field("reminder", &C::reminder)
      .Field("windowsGetCubes", &C::windowsGetCubes)
      .Field("buttonGetCube", &C::buttonGetCube)
      .Field("buttonGet", &C::buttonGet)
      .Field("buttonReady", &C::buttonReady)
      .Field("cGWindows", &C::cGWindows)
      .Field("imageIndicator", &C::imageIndicator)
      .Field("trackerCamera", &C::trackerCamera)
      .Field("nextPageBtn", &C::nextPageBtn)
      .Field("previousPageBtn", &C::previousPageBtn)
      .Field("wWindows", &C::wWindows)
      .Field("hWindows", &C::hWindows)
      .Field("wButtonBar", &C::wButtonBar)
      .Field("requestingPerms", &C::requestingPerms)
      .Op("ShowWindowsGetCube", &C::ShowWindowsGetCube)
      .Op("HideWindowsFromArea", &C::HideWindowsFromArea)
      .Op("HideWindowsFromButton", &C::HideWindowsFromButton)
      .Op("ReadyGetCubes", &C::ReadyGetCubes)
      .Op("GetCubeStorie", &C::GetCubeStorie)
      .Op("GoHome", &C::GoHome)
      .Op("HideWindowsGetCube", &C::HideWindowsGetCube)
      .Op("ReviewGetCube", &C::ReviewGetCube)
      .Op("ResizeUIElements", &C::ResizeUIElements)
      .Op("GoToStorieNext", &C::GoToStorieNext)
      .Op("GoToStorieBack", &C::GoToStorieBack);
}

// ---- entry points ----------------------------------------------------------------------

void UICanvasAR::OnCreate() {
  // Skipped when coming from a story or when AR mode is already set, so uiModeAR stays false on a
  // story visit unless it was set before.
  if (G::uiModeAR || G::fromStorie) return;
  if (M* m = Manager()) m->OnlyCompanionDialogue();
  G::uiModeAR = true;
}

void UICanvasAR::OnStart() { StartSequence(StartSteps()); }

void UICanvasAR::OnDestroy() {
  // The permission window belongs to the view manager, which outlives this screen: a
  // request still waiting for its button takes the window with it.
  if (!windowWaiting_) return;
  if (UIViewManager* v = UIViewManager::instance.Get()) v->HideWindowsPermission();
  windowWaiting_ = false;
}

platform::Sequence UICanvasAR::StartSteps() {
  ResizeUIElements();
  M* m = Manager();
  if (G::fromStorie) {
    if (m) m->SetUICameraARStorieModeView();
    if (G::Exists()) {
      nextPageBtn = G::Instance()->storiesViewNextPage;
      previousPageBtn = G::Instance()->storiesViewPreviousPage;
    }
    if (platform::Button* next = nextPageBtn.Get()) {
      // Listeners from before are dropped first; otherwise one press could also run an earlier
      // handler and move more than one segment.
      next->onClick.RemoveAllListeners();
      next->onClick.AddListener(*this, [this] { GoToStorieNext(); });
    }
    if (platform::Button* back = previousPageBtn.Get()) {
      back->onClick.RemoveAllListeners();
      back->onClick.AddListener(*this, [this] { GoToStorieBack(); });
    }
  } else if (m) {
    m->SetUICameraARModeView();
    m->SetImageIndicator("normal");
  }
  if (reminder) reminder->ShowIndicatorMarker();
  if (m) m->EnableBackgroundUICameraARMode(true);
  // The volume comes back only when the sound is on: the sound button's "off" stays true.
  if (M::soundOn) GetEngine().SetListenerVolume(1);
  // Has to come before the wait below, because this is what leads to InitialiseTracker, either at
  // once or after the permission request.
  ReviewDevicePermissions();
  platform::Engine& e = GetEngine();
  // Failed ends the wait as well as Ready, so the sequence does not hang when the tracker cannot
  // start.
  co_await platform::Until([&e] {
    const auto s = e.GetService<platform::TrackingService>().GetState();
    return s == platform::TrackingService::State::Ready || s == platform::TrackingService::State::Failed;
  });
}

// ---- button handlers -------------------------------------------------------------------

void UICanvasAR::Click(int which) {
  if (!GlobalSoundsManager::Exists()) return;
  GlobalSoundsManager* sounds = GlobalSoundsManager::Instance();
  if (which == 1)
    sounds->PlayBtn1ClickSound();
  else
    sounds->PlayBtn2ClickSound();
}

void UICanvasAR::ShowWindowsGetCube() {
  Click(1);
  if (imageIndicator) imageIndicator->SetActive(true);
  // The fade is a sequence run by this component, so it is started only while the component is
  // active and enabled; the indicator is switched on regardless.
  if (cGWindows && IsActiveAndEnabled()) StartSequence(cGWindows->FadeIn(kWindowFadeSeconds));
}

void UICanvasAR::HideWindowsFromArea() {
  Click(2);
  HideWindowsGetCube();
}

void UICanvasAR::HideWindowsFromButton() {
  Click(1);
  HideWindowsGetCube();
}

void UICanvasAR::ReadyGetCubes() {
  Click(1);
  HideWindowsGetCube();
}

void UICanvasAR::GetCubeStorie() {
  Click(1);
  platform::Engine& e = GetEngine();
  const auto text = e.GetResources().Load<platform::TextAsset>("Cube/stories");
  // With exceptions turned off, malformed text parses to a discarded value, which is not an
  // object. A missing file gives a null value, so both end at the same error below.
  const nlohmann::json where = text ? nlohmann::json::parse(text->text, nullptr, false) : nlohmann::json();
  if (!where.is_object() || !where.contains("base") || !where["base"].is_string()) {
    e.GetLog().Error("<ar> the stories page is not known: the pack's Cube/stories.json is missing or has no base");
    return;
  }
  const std::string base = where["base"].get<std::string>();
  // Unlike base, page is optional: when absent or not a string, the address ends at the stories
  // folder.
  const std::string page = where.contains("page") && where["page"].is_string() ? where["page"].get<std::string>() : "";
  e.OpenWebPage(StoriesPageUrl(base, page, e.GetResources().Root(), M::LANGUAGE_APP));
}

void UICanvasAR::GoHome() {
  if (M* m = Manager()) m->LoadHomeSceneWithLoader();
}

void UICanvasAR::HideWindowsGetCube() {
  if (imageIndicator) imageIndicator->SetActive(false);
  if (cGWindows && IsActiveAndEnabled()) StartSequence(cGWindows->FadeOut(kWindowFadeSeconds, false));
}

// ---- the cube --------------------------------------------------------------------------

void UICanvasAR::SetHaveCube() {
  M::HAVE_CUBE_APP = true;
  platform::Engine::Get().Prefs().SetInt(M::HAVE_CUBE, 1);
}

// Called when a face's experience is built, which proves that the child has a cube. The first test
// makes the rest run once, until HAVE_CUBE_APP is cleared. The new lapse of 20 leaves the current
// countdown alone and counts from its next restart. From a story uiModeAR is normally false, and
// the lapse then stays as it was.
void UICanvasAR::ReviewGetCube() {
  if (M::HAVE_CUBE_APP) return;
  SetHaveCube();
  HideWindowsGetCube();
  if (buttonGetCube) buttonGetCube->SetActive(false);
  if (G::uiModeAR) TavikReminderPlayTracking::TIME_LAPSE = 20;
}

// ---- canvases --------------------------------------------------------------------------

namespace {
void SetCanvas(std::string_view name, bool on) {
  platform::Object* o = platform::Engine::Get().Find(name);
  platform::CanvasGroup* g = o ? o->GetComponent<platform::CanvasGroup>() : nullptr;
  // Without a CanvasGroup nothing changes. Hiding works through alpha and interactable alone, so
  // the object itself stays active.
  if (!g) return;
  g->alpha = on ? 1.0f : 0.0f;
  g->interactable = on;
}
}  // namespace

void UICanvasAR::ShowCanvas(std::string_view name) { SetCanvas(name, true); }
void UICanvasAR::HideCanvas(std::string_view name) { SetCanvas(name, false); }

// ---- layout ----------------------------------------------------------------------------

void UICanvasAR::ResizeUIElements() {
  const float w = UIResize::wcanvas, h = UIResize::hcanvas;
  const float barHeight = UIResize::hButtonsBar, buttonHeight = UIResize::hButtonBar;
  const bool tablet = M::IsTablet(w);
  // Position p of the table: p % of the window's height above its centre line.
  const auto at = [this](float p) { return hWindows * p / 100; };

  if (bar) bar->SetSizeDelta({w, barHeight * (tablet ? 1.95f : 1.5f)});
  wWindows = w * (tablet ? 0.7f : 0.8f);
  // Must be set before the first Place, since at() reads hWindows when called. On a non-tablet
  // canvas of 1000 by 1600 the window is 800 by 960 and sits at 96, the button width is 640, and
  // buttonGetCube goes to -384, buttonGet to -220.8 and buttonReady to -364.8.
  hWindows = h * (tablet ? 0.7f : 0.6f);
  Place(windowsGetCubes.Get(), wWindows, hWindows, at(tablet ? 5 : 10));
  wButtonBar = wWindows * (tablet ? 0.7f : 0.8f);
  Place(RectOf(buttonGetCube.Get()), tablet ? 0.7f * wButtonBar : wButtonBar, buttonHeight, at(-40));
  Place(buttonGet.Get(), wButtonBar, buttonHeight, at(-23));
  Place(buttonReady.Get(), wButtonBar, buttonHeight, at(tablet ? -35 : -38));
}

// ---- the camera permission -------------------------------------------------------------

bool UICanvasAR::HaveCameraPermision() {
  const bool granted = GetEngine().GetDevice().HasCameraPermission();
  if (UIViewManager* v = UIViewManager::instance.Get()) v->haveCameraPermission = granted;
  return granted;
}

void UICanvasAR::ReviewDevicePermissions() {
  if (HaveCameraPermision()) {
    InitialiseTracker();
    return;
  }
  // A request still under way is stopped first, so that two sequences never wait for the same
  // window and ask the device twice.
  if (request_) StopSequence(request_);
  request_ = StartSequence(RequestSteps());
}

// Shows the window, waits for its button, then asks the device. windowWaiting_ is true only during
// the wait, which tells OnDestroy whether the window must be hidden. The view manager is fetched
// anew at each check because it may disappear meanwhile.
platform::Sequence UICanvasAR::RequestSteps() {
  if (UIViewManager* v = UIViewManager::instance.Get()) v->ShowWindowsPermission();
  // The window's button hides it and sets granted. Without a window there is nothing to
  // wait for.
  windowWaiting_ = true;
  co_await platform::Until([] {
    UIViewManager* v = UIViewManager::instance.Get();
    return !v || !v->uIWindowsPermission || v->uIWindowsPermission->granted;
  });
  windowWaiting_ = false;
  requestingPerms = true;
  // The answer comes through the callback, at once where the device shows no dialog and
  // after it on a device that does; it may find this screen gone.
  const platform::Ref<UICanvasAR> self(this);
  GetEngine().GetDevice().RequestCameraPermission([self](bool granted) {
    if (self) self->OnCameraPermissionAnswer(granted);
  });
}

void UICanvasAR::OnCameraPermissionAnswer(bool granted) {
  requestingPerms = false;
  UIViewManager* v = UIViewManager::instance.Get();
  // The touch was used up by this request: a later one waits for a new touch.
  if (v && v->uIWindowsPermission) v->uIWindowsPermission->granted = false;
  if (granted) {
    InitialiseTracker();
    return;
  }
  // A refusal leads back to the home scene whether or not there is a view manager to record it.
  if (v) v->haveCameraPermission = false;
  GetEngine().LoadScene(kHomeScene);
}

void UICanvasAR::InitialiseTracker() {
  GetEngine().GetService<platform::TrackingService>().Initialise();
  // The view manager, when present, switches the camera on and records the permission; without one
  // the screen enables the camera and starts the capture itself.
  if (UIViewManager* v = UIViewManager::instance.Get()) {
    v->haveCameraPermission = true;
    v->ActiveCamera(true, trackerCamera.Get(), false);
  } else if (platform::TrackerCamera* camera = trackerCamera.Get()) {
    camera->SetEnabled(true);
    camera->StartCapture();
  }
}

// ---- from a story ----------------------------------------------------------------------

void UICanvasAR::GoToStorieNext() {
  // The index is class-wide and moves before the load, so the story view opens on the new segment:
  // from 3 it goes to 4.
  ++Tale::segment_index;
  if (M* m = Manager()) m->LoadStoryViewScene();
}

void UICanvasAR::GoToStorieBack() {
  --Tale::segment_index;
  if (M* m = Manager()) m->LoadStoryViewScene();
}

// ---- the stories page ------------------------------------------------------------------

namespace {

// A URL scheme ("https:", "file:") at the start.
bool HasScheme(std::string_view s) {
  const size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  // A scheme starts with a letter and goes on with letters, digits, '+', '-' or '.' up to the
  // first colon. So "web/a:b" has none, because of the slash. The casts matter: the character
  // tests are undefined for negative char values.
  if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// A path as the path of a file URL: what a URL may not hold escaped as %XX.
std::string EscapePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      // The high four bits give the first digit and the low four the second: a space, 32, gives 2
      // and 0, so "%20". Characters beyond ASCII are escaped byte by byte.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string UICanvasAR::StoriesPageUrl(std::string_view base, std::string_view page,
                                       const std::filesystem::path& packRoot, LANGUAGES lang) {
  std::string root;
  if (HasScheme(base)) {
    root = std::string(base);
  } else {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(packRoot / std::filesystem::path(base), ec);
    // If the absolute path cannot be found, the plain joined path is used instead of failing.
    if (ec) folder = packRoot / std::filesystem::path(base);
    root = "file://" + EscapePath(folder.lexically_normal().generic_string());
  }
  while (!root.empty() && root.back() == '/') root.pop_back();
  // Trailing slashes are gone by now, so none is doubled here. Any language other than ES gets the
  // English pages.
  return root + (lang == LANGUAGES::ES ? "/es/stories/" : "/en/stories/") + std::string(page);
}
