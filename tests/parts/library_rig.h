#pragma once
// A small library shelf for the library's tests: a main orthographic camera with the
// camera moves and the shelf drag, books side by side on one row, each with its cover
// (a sprite whose material has "_Alpha"), collider, slides, tap, data, cover animator
// and read button "button"; the settings holder's colours; the top bar's animator; the
// library button; the title; the companion's text; the screen overlay; and two chapter list
// templates of two cards on a world canvas, one open and one locked.
//
// Build() makes the shelf; set class-wide values or options before it. Pointers are fed
// at world points through the camera, as a finger would.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "library/BookGalleryData.h"
#include "library/MoveBooks.h"
#include "library/ReadBookButton.h"
#include "library/StoriesChapterController.h"
#include "library/StoryChapters.h"
#include "library/StoryGalleryController.h"
#include "library/ViewLibraryBooks.h"
#include "library/ZoomToBook.h"
#include "library/ZoomingFunctions.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "story/DialogueController.h"
#include "platform/ui_fixture.h"
#include "support/TestEngine.h"
#include "ui/ScreenOverlayHelper.h"
#include "ui/TitleAdapter.h"
#include "ui/UIResize.h"

namespace librarytest {

using namespace platform;

constexpr const char* kOpenList = "Prefabs/Chapters/Open";
constexpr const char* kLockedList = "Prefabs/Chapters/Locked";
constexpr float kBookSpacing = 4;
constexpr float kTitleIconWidth = 30;
constexpr Vec3 kCameraStart{0, 0, -10};
constexpr Vec3 kButtonOffset{0, -1.5f, -0.1f};  // the read button, below the cover, in front of it

inline const Color kDay{0.95f, 0.92f, 0.85f, 1};
inline const Color kNight{0.10f, 0.12f, 0.25f, 1};
inline const Color kBookColor{0.80f, 0.35f, 0.30f, 1};

class LibraryRig {
 public:
  struct Options {
    int books = 3;                 // at x = 0, 4, 8 ...
    // Called on each book once it is made, before the camera is (to take parts away).
    std::function<void(Object& book, int i)> adjustBook;
    bool night = false;
    Color placed = Color::Hex(0x8A5A3C);  // the camera's background as the scene places it
    float timeToZoom = 2.4f;
    float bookSize = 3, chaptersSize = 2.2f;
    std::vector<std::string> lists;  // each book's chapter template; kOpenList when missing
  };

  LibraryRig() : LibraryRig(Options{}) {}
  explicit LibraryRig(Options o) : options(std::move(o)) { RegisterLists(); }

  TestEngine& test() { return e_; }
  Engine& engine() { return *e_; }
  Input& input() { return e_->GetService<Input>(); }
  void Frames(int n) { e_.Frames(n); }
  void Seconds(double s) { e_.Seconds(s); }

  // Makes the shelf and runs one frame (the components start).
  LibraryRig& Build() {
    TavikStoriesManager::NIGHT_MODE_APP = options.night;
    Object* settingsObject = e_->CreateObject("Settings");
    settings = settingsObject->AddComponent<TavikStoriesGlobalVariables>();
    settings->storySceneBGColor = kDay;
    settings->storySceneNightBGColor = kNight;
    settings->chapterNumberNormalColor = Color::Hex(0x333333);
    settings->chapterTitleNormalColor = Color::Hex(0x444444);
    settings->chapterPageNormalColor = Color::Hex(0xFFFFFF);
    settings->chapterNumberLockedColor = Color::Hex(0x999999);
    settings->chapterTitleLockedColor = Color::Hex(0xAAAAAA);
    settings->chapterPageLockedColor = Color::Hex(0xBBBBBB);
    manager = TavikStoriesManager::Instance();

    Object* canvasObject = e_->CreateObject<RectTransform>("MainCanvas");
    canvasObject->AddComponent<Canvas>();
    Object* top = Element("topBar", canvasObject, {0, 540}, {1920, 100});
    topBar = top->AddComponent<Animator>();
    topBar->LoadController("Animations/top_bar");
    Object* libraryButton = Element("buttonLibrary", top, {-860, 0}, {80, 80});
    libraryBtn = libraryButton->AddComponent<Image>();
    libraryButton->AddComponent<Button>();
    viewLibrary = libraryButton->AddComponent<ViewLibraryBooks>();
    Object* titleFrame = Element("homeTitle", top, {0, 0}, {kTitleIconWidth, 40});
    titleFrame->AddComponent<CanvasGroup>();
    Object* titleIcon = Element("icon", titleFrame, {0, 0}, {30, 30});
    Object* titleText = Element("text", titleFrame, {0, 0}, {30, 30});
    title = titleFrame->AddComponent<TitleAdapter>();
    title->cgroup = titleFrame->GetComponent<CanvasGroup>();
    title->icon = titleIcon->AddComponent<Image>();
    title->text = titleText->AddComponent<Text>();
    title->text->text = "My stories";
    title->text->color.a = 0;  // the icon look, as the chapter view left it
    title->iconWidth = kTitleIconWidth;
    settings->homeTitleAdapter = title;
    UIResize::wcanvas = 300;
    settings->UITop = topBar;
    settings->homeLibraryBtn = libraryBtn;
    Object* dialogueObject = Element("dialogue", canvasObject, {0, -500}, {600, 100});
    companionText = dialogueObject->AddComponent<Text>();
    dialogue = dialogueObject->AddComponent<DialogueController>();
    dialogue->dialogueText = companionText;
    manager->dialogueCtrl = dialogue;
    Object* overlayObject = Element("overlay", canvasObject, {800, -450}, {100, 100});
    overlayObject->AddComponent<RawImage>();
    overlay = overlayObject->AddComponent<ScreenOverlayHelper>();
    manager->screenOverlayHelper = overlay;

    for (int i = 0; i < options.books; ++i) AddBook(i);

    Object* camObject = e_->CreateObject("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->GetTransform()->SetPosition(kCameraStart);
    cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->backgroundColor = options.placed;
    gallery = camObject->AddComponent<StoryGalleryController>();
    zoom = camObject->AddComponent<ZoomingFunctions>();
    zoom->libraryPosition = {0, 0};
    zoom->bookViewYFix = -0.5f;
    zoom->chapterPositionFix = {0, 0.5f};
    zoom->libraryViewOrthographicSize = 5;
    zoom->bookViewOrthographicSize = options.bookSize;
    zoom->chaptersViewOrthographicSize = options.chaptersSize;
    zoom->timeToZoom = options.timeToZoom;
    zoom->libraryActiveIcon = activeIcon;
    zoom->libraryInactiveIcon = inactiveIcon;
    zoom->storyGalleryController = gallery;
    gallery->zoomingFunctions = zoom;
    libraryBtn->sprite = inactiveIcon;  // as the chapter view left it
    Frames(1);
    return *this;
  }

  // ---- the shelf ----
  Object* Book(int i) const { return books.at(static_cast<size_t>(i)); }
  Object* ButtonOf(int i) const { return Book(i)->GetTransform()->Find("button")->GetObject(); }
  ReadBookButton* ReadButton(int i) const { return ButtonOf(i)->GetComponent<ReadBookButton>(); }
  Collider* ButtonCollider(int i) const { return ButtonOf(i)->GetComponent<Collider>(); }
  float BookAlpha(int i) const {
    return Book(i)->GetComponent<SpriteRenderer>()->GetMaterial()->GetFloat(ZoomingFunctions::kAlpha);
  }
  Vec3 CameraPosition() const { return cam->GetTransform()->Position(); }
  // The chapter lists alive now.
  std::vector<StoryChapters*> Lists() { return e_->FindObjectsOfType<StoryChapters>(true); }

  // ---- pointers, at world points ----
  Vec2 Screen(Vec3 world) const {
    const Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  void Down(Vec3 world) { input().QueueMouseDown(Screen(world)); Frames(1); }
  void Move(Vec3 world) { input().QueueMouseMove(Screen(world)); Frames(1); }
  void Up(Vec3 world) { input().QueueMouseUp(Screen(world)); Frames(1); }
  void Tap(Vec3 world) { Down(world); Up(world); }
  void TapScreen(Vec2 screen) {
    input().QueueMouseDown(screen);
    Frames(1);
    input().QueueMouseUp(screen);
    Frames(1);
  }
  // A click on the library button, through the user interface.
  void ClickLibraryButton() { TapScreen(uitest::UiScene::ScreenOf(libraryBtn->GetObject())); }
  void TapBook(int i) { Tap(Book(i)->GetTransform()->Position()); }
  void TapReadButton(int i) { Tap(ButtonOf(i)->GetTransform()->Position()); }
  // Into the book view of book i, then the chapter view, each move run to its end.
  void OpenBook(int i) { TapBook(i); Seconds(3); }
  void OpenChapters(int i) { OpenBook(i); TapReadButton(i); Seconds(3); }

  Options options;
  TavikStoriesGlobalVariables* settings = nullptr;
  TavikStoriesManager* manager = nullptr;
  Camera* cam = nullptr;
  ZoomingFunctions* zoom = nullptr;
  StoryGalleryController* gallery = nullptr;
  Animator* topBar = nullptr;
  Image* libraryBtn = nullptr;
  TitleAdapter* title = nullptr;
  ViewLibraryBooks* viewLibrary = nullptr;
  Text* companionText = nullptr;
  DialogueController* dialogue = nullptr;
  ScreenOverlayHelper* overlay = nullptr;
  std::vector<Object*> books;
  std::shared_ptr<Sprite> activeIcon = std::make_shared<Sprite>(), inactiveIcon = std::make_shared<Sprite>();

 private:
  Object* Element(const std::string& name, Object* parent, Vec2 at, Vec2 size) {
    Object* o = e_->CreateObject<RectTransform>(name, parent->GetTransform());
    static_cast<RectTransform*>(o->GetTransform())->SetSizeDelta(size);
    static_cast<RectTransform*>(o->GetTransform())->SetAnchoredPosition(at);
    return o;
  }

  void AddBook(int i) {
    Object* b = e_->CreateObject("Book_" + std::to_string(i));
    b->SetTag(ZoomingFunctions::kBookTag);
    b->GetTransform()->SetPosition({kBookSpacing * static_cast<float>(i), 0, 0});
    auto* cover = b->AddComponent<SpriteRenderer>();
    cover->sprite = std::make_shared<Sprite>();
    cover->sharedMaterial = std::make_shared<Material>("cover");
    cover->sharedMaterial->SetFloat(ZoomingFunctions::kAlpha, 1);
    b->AddComponent<BoxCollider2D>()->size = {2, 3};
    b->AddComponent<MoveBooks>();
    auto* data = b->AddComponent<BookGalleryData>();
    data->bookPrefab = "Prefabs/Books/" + b->Name();
    data->bookChaptersPrefab = static_cast<size_t>(i) < options.lists.size() ? options.lists[static_cast<size_t>(i)]
                                                                             : std::string(kOpenList);
    b->AddComponent<Animator>()->LoadController("Animations/book_open");

    Object* button = e_->CreateObject("button", b->GetTransform());
    button->GetTransform()->SetLocalPosition(kButtonOffset);
    button->AddComponent<SpriteRenderer>()->sprite = std::make_shared<Sprite>();
    auto* buttonCollider = button->AddComponent<BoxCollider2D>();
    buttonCollider->size = {1, 0.8f};
    buttonCollider->SetEnabled(false);
    auto* read = button->AddComponent<ReadBookButton>();
    read->color = kBookColor;
    read->timeToFade = 0.5f;
    b->AddComponent<ZoomToBook>()->readBtn = buttonCollider;
    books.push_back(b);
    if (options.adjustBook) options.adjustBook(*b, i);
  }

  // Two cards side by side on a world canvas four units wide, in front of the book.
  void RegisterLists() {
    for (const bool locked : {false, true}) {
      e_->RegisterTemplate(locked ? kLockedList : kOpenList, [locked](Engine& e, Transform* parent) {
        Object* root = e.CreateObject<RectTransform>("Chapters", parent);
        auto* rt = static_cast<RectTransform*>(root->GetTransform());
        rt->SetSizeDelta({4, 3});
        rt->SetLocalPosition({0, 0, -0.5f});
        root->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
        root->AddComponent<CanvasGroup>();
        auto* list = root->AddComponent<StoryChapters>();
        for (int n = 1; n <= 2; ++n) {
          Object* card = e.CreateObject<RectTransform>("Chapter_" + std::to_string(n), root->GetTransform());
          auto* crt = static_cast<RectTransform*>(card->GetTransform());
          crt->SetSizeDelta({1.6f, 2.4f});
          crt->SetAnchoredPosition({n == 1 ? -0.9f : 0.9f, 0});
          card->AddComponent<Image>();
          card->AddComponent<Button>();
          auto* c = card->AddComponent<StoriesChapterController>();
          c->chapterNumberInt = n;
          c->isLocked = locked;
          c->storyChapters = list;
          for (const char* label : {StoriesChapterController::kNumber, StoriesChapterController::kTitle}) {
            Object* l = e.CreateObject<RectTransform>(label, card->GetTransform());
            auto* text = l->AddComponent<Text>();
            text->raycastTarget = false;
          }
        }
        return root;
      });
    }
  }

  TestEngine e_;
};

}  // namespace librarytest
