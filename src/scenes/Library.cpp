// The library of "stories_main": the wall and bookcase, the three books on its middle
// plank and the camera's three views of them, in world units (the camera is
// orthographic; a size is half the height seen):
//
//   Shelf                  the wall and bookcase, behind everything, with the gallery's
//                          message (StoriesGalleryData)
//   Book_Caperucita        the tale, at the left; then Book_Soon_1 and Book_Soon_2, the
//                          books still to come. Each is tagged "gallery_book": the book's
//                          first page (the sprite the chapter view hides), its 2D box
//                          collider, MoveBooks, ZoomToBook, BookGalleryData and the
//                          animator of content/Animations/book_open.json, with
//     Cover                its cover, hinged on the spine, which that animator opens
//     button               the read button: a sprite with a collider that the zoom
//                          switches on, and ReadBookButton
//
// On the main camera: ZoomingFunctions (the views) and StoryGalleryController (the shelf
// drag). The overlay's completion opens the reader through the home camera.
//
// Templates: "Prefabs/Books/<name>", a copy of each book's cover, which the reader's
// StoryInstancer places (the tale's is the manager's initialStory).

#include <memory>
#include <string>

#include "core/HomeScene.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/TextLanguage.h"
#include "library/BookGalleryData.h"
#include "library/MoveBooks.h"
#include "library/ReadBookButton.h"
#include "library/StoriesGalleryData.h"
#include "library/StoryGalleryController.h"
#include "library/ZoomToBook.h"
#include "library/ZoomingFunctions.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Pictures.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/Library.h"
#include "ui/ScreenOverlayHelper.h"

using namespace platform;

namespace {

// ---- the camera's views ----
// The library shows the whole bookcase; the book view a book and its read button between
// the bars; the chapter view the list, which fills the screen of a tablet. At 60 frames a
// second the position move, which stops after a quarter of timeToZoom, ends within 1 % of
// its target with 2.4 s (the eased lerp's fraction reaches 0.25).
//
// The companion's box stays up over the lower part of the screen after its lines, so on a
// tablet both views look below the books: in the library (120 pixels a unit) the covers
// stand between the top bar (211 pixels) and the box's top (about 705 pixels for its two
// lines), and in the book view (200 pixels a unit) the read button's lower edge is about
// 100 pixels above the box. The three-line greeting's box (its top at about 553 pixels)
// still covers the covers' lower third. A wide phone's bars leave only a strip across the
// middle of the screen, which the books and the read button keep, and which the box covers.
struct Framing {
  Vec2 libraryPosition;
  float bookViewYFix;  // above the book's middle
};
constexpr Framing kTabletFraming{{0, -1.15f}, 0.3f};
constexpr Framing kPhoneFraming{{0, 0}, 0.9f};  // the read button in the strip's middle
constexpr float kPhoneAspect = 1.9f;            // wider screens are framed as a phone's
constexpr float kLibrarySize = 5, kBookSize = 3, kChaptersSize = 2.2f;
constexpr float kTimeToZoom = 2.4f;
constexpr float kChapterViewBelowList = 0.3f;
constexpr float kHorizontalMargin = 2;  // the drag lets the camera past the outer books by this

// ---- the books ----
constexpr Vec2 kCoverSize{3, 4};          // the covers' pictures at 60 drawing units a world unit
// On the cover's right half, clear of its edges, in its upper half, so that on a tablet
// it is clear of the companion's box; towards the camera.
constexpr Vec3 kReadButton{0.75f, 0.9f, -0.2f};
constexpr Vec2 kReadButtonSize{1.28f, 1.28f};
constexpr float kBookSlide = 5, kBookSlideTime = 0.25f;  // 5 units in 1.25 s
constexpr float kReadButtonFade = 0.5f;
// Sorting among the world's sprites: the shelf under the books, the cover over the page,
// the button over the cover.
constexpr int kShelfOrder = -10, kPageOrder = 0, kCoverOrder = 1, kButtonOrder = 2;

// ---- the chapter cards' colours (multiplying the texts and the paper) ----
const Color kNumberColor = Color::Hex(0x5A4632);        // the ink
const Color kTitleColor = Color::Hex(0x3F7D4A);         // the forest green
const Color kPaperColor{1, 1, 1, 1};                    // the paper as drawn
const Color kNumberLockedColor = Color::Hex(0xA89878);  // faded ink
const Color kTitleLockedColor = Color::Hex(0x8F8472);
const Color kPaperLockedColor = Color::Hex(0xD8D2C8);   // the paper greyed

}  // namespace

const LibraryBook kLibraryBooks[3] = {
    {"Book_Caperucita", "Images/Library/cover_redcap", Color::Hex(0xEBCDC2), -4.5f, false,
     {"Little Red Riding Hood", "Caperucita Roja"}},
    {"Book_Soon_1", "Images/Library/cover_soon_1", Color::Hex(0xCFE5DF), 0, true, {"Coming soon", "Muy pronto"}},
    {"Book_Soon_2", "Images/Library/cover_soon_2", Color::Hex(0xE6D9E9), 4.5f, true, {"Coming soon", "Muy pronto"}},
};

namespace {

std::shared_ptr<Material> FadingMaterial(const std::string& name) {
  auto m = std::make_shared<Material>(name);
  m->renderQueue = Material::kTransparentQueue;
  m->SetFloat(ZoomingFunctions::kAlpha, 1);
  return m;
}

SpriteRenderer* SpritePicture(Engine& e, Object* o, const std::string& picture, int order, const std::string& material) {
  auto* s = o->AddComponent<SpriteRenderer>();
  s->sprite = LoadSprite(e, picture);
  s->sortingOrder = order;
  s->sharedMaterial = FadingMaterial(material);
  return s;
}

TextLanguage* Texts(Object* o, const std::string& en, const std::string& es) {
  auto* t = o->AddComponent<TextLanguage>();
  t->languages = {{"EN", en}, {"ES", es}};
  return t;
}

void BuildShelf(Engine& e) {
  Object* shelf = e.CreateObject("Shelf");
  shelf->GetTransform()->SetLocalPosition({0, 0, 1});
  SpritePicture(e, shelf, "Images/Library/shelf", kShelfOrder, "shelf");
  shelf->AddComponent<StoriesGalleryData>()->textLang = Texts(shelf, "Choose a story", "Elige un cuento");
}

void BuildBook(Engine& e, const LibraryBook& b) {
  Object* book = e.CreateObject(b.name);
  book->SetTag(ZoomingFunctions::kBookTag);
  book->GetTransform()->SetLocalPosition({b.x, 0, 0});
  SpritePicture(e, book, "Images/Library/book_pages", kPageOrder, b.name);
  book->AddComponent<BoxCollider2D>()->size = kCoverSize;

  // The cover hangs from the spine, its picture's pivot, so that the animator turns it open.
  Object* cover = e.CreateObject("Cover", book->GetTransform());
  cover->GetTransform()->SetLocalPosition({-kCoverSize.x / 2, 0, -0.1f});
  SpritePicture(e, cover, b.cover, kCoverOrder, std::string(b.name) + " cover");

  Object* button = e.CreateObject("button", book->GetTransform());
  button->GetTransform()->SetLocalPosition(kReadButton);
  SpritePicture(e, button, "Images/Library/button_read", kButtonOrder, std::string(b.name) + " button");
  auto* buttonCollider = button->AddComponent<BoxCollider2D>();
  buttonCollider->size = kReadButtonSize;
  buttonCollider->SetEnabled(false);
  auto* read = button->AddComponent<ReadBookButton>();
  read->color = b.color;
  read->timeToFade = kReadButtonFade;

  auto* move = book->AddComponent<MoveBooks>();
  move->limit = kBookSlide;
  move->time = kBookSlideTime;
  book->AddComponent<ZoomToBook>()->readBtn = buttonCollider;
  auto* data = book->AddComponent<BookGalleryData>();
  data->bookPrefab = BookTemplatePath(b.name);
  data->bookChaptersPrefab = ChapterListTemplatePath(b.name);
  data->textLang = Texts(book, b.title.en, b.title.es);
  book->AddComponent<Animator>()->LoadController("Animations/book_open");
}

}  // namespace

std::string BookTemplatePath(const std::string& book) { return "Prefabs/Books/" + book; }
std::string ChapterListTemplatePath(const std::string& book) { return "Prefabs/Chapters/" + book; }

void RegisterBookTemplates(Engine& engine) {
  for (const LibraryBook& b : kLibraryBooks) {
    const std::string name = b.name, cover = b.cover;
    engine.RegisterTemplate(BookTemplatePath(name), [name, cover](Engine& e, Transform* parent) {
      Object* o = e.CreateObject(name, parent);
      SpritePicture(e, o, cover, kCoverOrder, name);
      return o;
    });
  }
}

void BuildLibrary(Engine& e, Camera* camera, TavikStoriesManager* manager) {
  BuildShelf(e);
  for (const LibraryBook& b : kLibraryBooks) BuildBook(e, b);
  if (manager) manager->initialStory = BookTemplatePath(kLibraryBooks[0].name);
  if (auto* s = manager ? manager->GetComponent<TavikStoriesGlobalVariables>() : nullptr) {
    s->chapterNumberNormalColor = kNumberColor;
    s->chapterTitleNormalColor = kTitleColor;
    s->chapterPageNormalColor = kPaperColor;
    s->chapterNumberLockedColor = kNumberLockedColor;
    s->chapterTitleLockedColor = kTitleLockedColor;
    s->chapterPageLockedColor = kPaperLockedColor;
  }

  const Framing& framing = camera->Aspect() > kPhoneAspect ? kPhoneFraming : kTabletFraming;
  const Vec2 libraryPosition = framing.libraryPosition;
  Object* cam = camera->GetObject();
  cam->GetTransform()->SetLocalPosition({libraryPosition.x, libraryPosition.y, cam->GetTransform()->LocalPosition().z});
  camera->orthographicSize = kLibrarySize;
  auto* gallery = cam->AddComponent<StoryGalleryController>();
  gallery->horizontalMargin = kHorizontalMargin;
  auto* zoom = cam->AddComponent<ZoomingFunctions>();
  zoom->libraryPosition = libraryPosition;
  zoom->bookViewYFix = framing.bookViewYFix;
  // The chapter view looks at the list, which opens above the bookcase: nothing else is
  // drawn there, so the background shows the book's colour. The camera looks a little
  // below the list's middle: the top bar hides in that view, the bottom one stays.
  zoom->chapterPositionFix = {-kReadButton.x, kChapterListY - kChapterViewBelowList - kReadButton.y};
  zoom->libraryViewOrthographicSize = kLibrarySize;
  zoom->bookViewOrthographicSize = kBookSize;
  zoom->chaptersViewOrthographicSize = kChaptersSize;
  zoom->timeToZoom = kTimeToZoom;
  zoom->libraryActiveIcon = LoadSprite(e, "Images/UI/button_library");
  zoom->libraryInactiveIcon = LoadSprite(e, "Images/UI/button_library_inactive");
  zoom->storyGalleryController = gallery;
  gallery->zoomingFunctions = zoom;

  // A chosen chapter fades the overlay in; its completion opens the reader. The action
  // belongs to the home camera, so it leaves with the library.
  auto* home = cam->GetComponent<TavikStoriesCameraHome>();
  // On a later visit the manager that stays is the one registered before; the copy this
  // scene brings destroys itself.
  if (TavikStoriesManager::Exists()) manager = TavikStoriesManager::Instance();
  if (manager && manager->screenOverlayHelper && home)
    manager->screenOverlayHelper->onFadeInComplete.AddListener(*home, [home] { home->FadeOutComplete(); });
}
