// Canvases: the physical scale rule that tells phones from tablets, screen canvases that
// cover the screen and follow it, and world canvases whose elements take pointer events
// through their camera.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <unistd.h>

#include "platform/engine/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "ui_fixture.h"

using namespace platform;
using uitest::UiScene;

namespace {

// The storybook's rule: a main canvas wider than 250 units is a tablet.
bool IsTablet(float canvasWidth) { return canvasWidth > 250; }

struct ScreenCase {
  const char* what;
  int width, height;
  float dpi;
  float expectWidth;  // canvas units
  bool tablet;
  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.what; }
};

class CanvasScale : public testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasScale, PhysicalUnitsPutEachDeviceOnItsSideOfTheTabletLine) {
  const ScreenCase& c = GetParam();
  const platform::CanvasScale s = CanvasScaler::Compute(c.width, c.height, c.dpi);
  EXPECT_NEAR(s.width, c.expectWidth, 0.01f) << c.what;
  EXPECT_NEAR(s.height, s.width * static_cast<float>(c.height) / static_cast<float>(c.width), 0.01f) << c.what;
  EXPECT_NEAR(s.pixelsPerUnit * s.width, static_cast<float>(c.width), 0.01f) << c.what;
  EXPECT_EQ(IsTablet(s.width), c.tablet) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, CanvasScale,
    testing::Values(
        // The headless presets: a 6.1-inch phone and a 10.1-inch tablet.
        ScreenCase{"phone preset", 2340, 1080, 420, 2340.0f / 420 * 40, false},
        ScreenCase{"tablet preset", 1920, 1200, 224, 1920.0f / 224 * 40, true},
        // A 6.7-inch phone at 20:9 (about 6.1 inches wide) is still a phone.
        ScreenCase{"large phone", 3200, 1440, 525, 3200.0f / 525 * 40, false},
        // A 9-inch 4:3 tablet, 7.2 inches wide.
        ScreenCase{"9-inch tablet", 2048, 1536, 284.4f, 2048.0f / 284.4f * 40, true},
        // The line itself: exactly 6.25 inches wide is 250 units, a phone; 251 is a tablet.
        ScreenCase{"250 units", 2500, 1000, 400, 250, false},
        ScreenCase{"251 units", 2510, 1000, 400, 251, true},
        // Desktop monitors are laid out as a tablet 360 units wide and scaled up.
        ScreenCase{"desktop 27-inch", 2560, 1440, 109, 360, true},
        ScreenCase{"desktop window at 96 dpi", 1920, 1080, 96, 360, true},
        // A density the device does not report is taken as 96 dpi.
        ScreenCase{"no density", 800, 600, 0, 800.0f / 96 * 40, true},
        ScreenCase{"small window", 400, 300, 96, 400.0f / 96 * 40, false}),
    [](const testing::TestParamInfo<ScreenCase>& param) { return uitest::TestName(param.param.what); });

TEST(CanvasScaleEdges, AScreenWithNoPixelsHasNoUnits) {
  const platform::CanvasScale s = CanvasScaler::Compute(0, 0, 160);
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.height, 0);
  EXPECT_GT(s.pixelsPerUnit, 0);
}

TEST(ScreenCanvas, CoversTheScreenInUnitsAndItsWorldIsPixels) {
  UiScene ui(kPhonePreset);
  const RectTransform::Rect& r = ui.Root()->GetRect();
  EXPECT_NEAR(r.width, 2340.0f / 10.5f, 1e-3);
  EXPECT_NEAR(r.height, 1080.0f / 10.5f, 1e-3);
  EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 10.5f);
  Vec3 corners[4];
  ui.Root()->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, 0, 1e-2);
  EXPECT_NEAR(corners[0].y, 0, 1e-2);
  EXPECT_NEAR(corners[2].x, 2340, 1e-2);
  EXPECT_NEAR(corners[2].y, 1080, 1e-2);

  // A bar pinned to the top edge, 20 units high, across the whole width.
  Object* bar = ui.Element("bar", nullptr, {0, 0}, {0, 20});
  UiScene::Rect(bar)->SetAnchors({0, 1}, {1, 1});
  UiScene::Rect(bar)->SetPivot({0.5f, 1});
  UiScene::Rect(bar)->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].y, 1080 - 20 * 10.5f, 1e-2);
  EXPECT_NEAR(corners[2].x, 2340, 1e-2);
}

TEST(ScreenCanvas, PlacedUnderAMovedParentStillCoversTheScreen) {
  TestEngine e;
  Object* holder = e->CreateObject("Tavik Stories");
  holder->GetTransform()->SetLocalPosition({5, -3, 2});
  holder->GetTransform()->SetLocalScale({2, 2, 2});
  Object* c = e->CreateObject<RectTransform>("Canvas", holder->GetTransform());
  c->AddComponent<Canvas>();
  Vec3 corners[4];
  static_cast<RectTransform*>(c->GetTransform())->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, 0, 1e-2);
  EXPECT_NEAR(corners[0].y, 0, 1e-2);
  EXPECT_NEAR(corners[2].x, 1920, 1e-2);
  EXPECT_NEAR(corners[2].y, 1200, 1e-2);
}

// A device whose screen can change, as a desktop window does.
class ResizableDevice final : public Device {
 public:
  int w = 1920, h = 1200;
  float dpi = 224;
  int ScreenWidth() const override { return w; }
  int ScreenHeight() const override { return h; }
  float Dpi() const override { return dpi; }
  std::string SystemLanguage() const override { return "en"; }
};

class Resized : public Behaviour {
 public:
  TAVIK_COMPONENT(Resized, Behaviour)
  int changes = 0;
  void OnRectTransformDimensionsChange() override { ++changes; }
};

TEST(ScreenCanvas, FollowsTheScreenWhenItChanges) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tavik-ui-canvas-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    EngineServices s;
    auto device = std::make_unique<ResizableDevice>();
    ResizableDevice* screen = device.get();
    s.device = std::move(device);
    s.store = std::make_unique<Store>(dir / "settings.json");
    s.resources = std::make_unique<Resources>(TAVIK_PACK_DIR);
    s.logOutput = nullptr;
    Engine e(std::move(s));
    Object* c = e.CreateObject<RectTransform>("Canvas");
    c->AddComponent<Canvas>();
    Object* full = e.CreateObject<RectTransform>("full", c->GetTransform());
    auto* fullRect = static_cast<RectTransform*>(full->GetTransform());
    fullRect->SetAnchors({0, 0}, {1, 1});
    fullRect->SetSizeDelta({0, 0});
    auto* watcher = full->AddComponent<Resized>();
    e.Frame(1.0 / 60);
    EXPECT_EQ(watcher->changes, 0);

    screen->w = 2000;  // the window grows, the density stays
    e.Frame(1.0 / 60);
    EXPECT_EQ(watcher->changes, 1);
    EXPECT_NEAR(fullRect->GetRect().width, 2000.0f / 5.6f, 1e-3);
    Vec3 corners[4];
    fullRect->GetWorldCorners(corners);
    EXPECT_NEAR(corners[2].x, 2000, 1e-2);

    // Past the widest layout the units grow instead: one change, both sides.
    screen->w = 4000;
    screen->h = 2000;
    e.Frame(1.0 / 60);
    EXPECT_EQ(watcher->changes, 2);
    EXPECT_NEAR(fullRect->GetRect().width, 360, 1e-3);
    EXPECT_NEAR(fullRect->GetRect().height, 180, 1e-3);
    fullRect->GetWorldCorners(corners);
    EXPECT_NEAR(corners[2].y, 2000, 1e-2);
  }
  fs::remove_all(dir);
}

TEST(WorldCanvas, ItsElementsTakeTapsThroughTheCamera) {
  UiScene ui;
  Object* camObject = ui.engine().CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->GetTransform()->SetLocalPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;

  // A chapter list hung under a book, 200 × 100 units, a hundredth of a world unit each,
  // built as a scene builds it.
  Object* card = nullptr;
  Canvas* listCanvas = nullptr;
  ui.engine().Build([&] {
    Object* book = ui.engine().CreateObject("Book");
    book->GetTransform()->SetLocalPosition({2, 1, 0});
    Object* list = ui.engine().CreateObject<RectTransform>("Chapters", book->GetTransform());
    listCanvas = list->AddComponent<Canvas>();
    listCanvas->renderMode = Canvas::RenderMode::WorldSpace;
    UiScene::Rect(list)->SetSizeDelta({200, 100});
    list->GetTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    card = ui.Panel("Card", list, {50, 0}, {40, 40});
  });
  auto* button = card->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  // The card's centre is at world (2.5, 1): on a 1920 × 1200 screen seeing 16 × 10 units.
  const Vec2 at = UiScene::ScreenOf(card);
  EXPECT_NEAR(at.x, 960 + 2.5f * 120, 0.5f);
  EXPECT_NEAR(at.y, 600 + 1 * 120, 0.5f);
  EXPECT_EQ(ui.engine().GetService<EventSystem>().Raycast(at).graphic.Get(), card->GetComponent<Image>());
  EXPECT_FALSE(ui.engine().GetService<EventSystem>().Raycast(at + Vec2(40, 0)));
  ui.FingerTap(at);
  EXPECT_EQ(clicks, 1);

  // Zooming the camera in moves the card on the screen; taps follow it.
  cam->orthographicSize = 2.5f;
  const Vec2 zoomed = UiScene::ScreenOf(card);
  EXPECT_NEAR(zoomed.x, 960 + 2.5f * 240, 0.5f);
  ui.FingerTap(at);
  EXPECT_EQ(clicks, 1);
  ui.FingerTap(zoomed);
  EXPECT_EQ(clicks, 2);

  // A screen canvas lies over every world canvas, whatever the sorting orders.
  listCanvas->sortingOrder = 100;
  ui.Panel("Cover", nullptr, {0, 0}, {400, 400});
  ui.FingerTap(zoomed);
  EXPECT_EQ(clicks, 2);
}

TEST(CanvasOrder, AHigherSortingOrderLiesOnTop) {
  UiScene ui;
  Object* under = ui.Panel("under", nullptr, {0, 0}, {50, 50});
  Object* otherCanvas = ui.engine().CreateObject<RectTransform>("Popup canvas");
  auto* popup = otherCanvas->AddComponent<Canvas>();
  Object* over = ui.Panel("over", otherCanvas, {0, 0}, {50, 50});
  auto& events = ui.engine().GetService<EventSystem>();
  const Vec2 at = UiScene::ScreenOf(under);
  // Equal orders: the canvas enabled later lies on top.
  EXPECT_EQ(events.Raycast(at).graphic->GetObject(), over);
  popup->sortingOrder = -1;
  EXPECT_EQ(events.Raycast(at).graphic->GetObject(), under);
  ASSERT_EQ(events.RaycastAll(at).size(), 2u);
  EXPECT_EQ(events.RaycastAll(at)[1].graphic->GetObject(), over);
  popup->SetEnabled(false);
  EXPECT_EQ(events.RaycastAll(at).size(), 1u);
}

}  // namespace
