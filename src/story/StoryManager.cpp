/*
 * Gathers the pages beneath its object at creation, then connects input and the manager at start.
 * Buttons and swipes all end in Turn, which moves current_page, swaps the active page and reports
 * the new one to the manager. The two page lists are filled together, so one index serves both.
 * The first page is picked by pageNumber but turning goes by position, so the page numbered 1 has
 * to sit at index current_page.
 */
#include "story/StoryManager.h"

#include <string>

#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "story/DialogueController.h"
#include "story/StoryPageController.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/ScreenOverlayHelper.h"

using platform::Object;

namespace {
// Goes depth first, a parent before its children: with A (holding A1) and B under t, the result is
// A, A1, B. t itself is not examined, so a page component on the starting object is left out.
void Collect(platform::Transform& t, std::vector<platform::Ref<StoryPageController>>& out) {
  for (int i = 0; i < t.ChildCount(); ++i) {
    platform::Transform* child = t.GetChild(i);
    if (auto* page = child->GetObject()->GetComponent<StoryPageController>()) out.emplace_back(page);
    Collect(*child, out);
  }
}
}  // namespace

void StoryManager::Describe(platform::TypeBuilder<StoryManager>& t) {
  t.Field("pages", &StoryManager::pages)
      .Field("pagesCtrl", &StoryManager::pagesCtrl)
      .Field("current_page", &StoryManager::current_page)
      .Field("previousPageBtn", &StoryManager::previousPageBtn)
      .Field("nextPageBtn", &StoryManager::nextPageBtn)
      .Field("swm", &StoryManager::swm)
      .Op("ShowNextPage", &StoryManager::ShowNextPage)
      .Op("ShowPreviousPage", &StoryManager::ShowPreviousPage)
      .Op("lockSwipe", &StoryManager::lockSwipe)
      .Op("unlockSwipe", &StoryManager::unlockSwipe);
}

void StoryManager::OnCreate() {
  // Both lists are rebuilt from the hierarchy, so entries set in the scene are dropped.
  pagesCtrl.clear();
  pages.clear();
  Collect(*GetTransform(), pagesCtrl);
  for (const auto& page : pagesCtrl) {
    pages.emplace_back(page->GetObject());
    // Pages numbered 1 are left as they are, not activated, so the first page must already be
    // active in the scene.
    if (page->pageNumber != 1) page->GetObject()->SetActive(false);
  }
}

void StoryManager::OnStart() {
  TavikStoriesManager* manager = TavikStoriesManager::Instance();
  if (manager && TavikStoriesManager::NIGHT_MODE_APP) manager->UnsetNightShift();
  // A detector set in the scene is kept; the one on this object is only the fallback.
  if (!swm) swm = GetComponent<platform::SwipeDetector>();
  if (platform::SwipeDetector* detector = swm.Get())
    detector->onSwipe.AddListener(*this, [this](platform::SwipeDirection d, float v) { OnSwipe(d, v); });
  const TavikStoriesGlobalVariables& settings = *TavikStoriesGlobalVariables::Instance();
  if (platform::Button* next = settings.storiesViewNextPage.Get()) next->onClick.AddListener(*this, [this] { ShowNextPage(); });
  if (platform::Button* back = settings.storiesViewPreviousPage.Get())
    back->onClick.AddListener(*this, [this] { ShowPreviousPage(); });
  // The listeners added above turn pages without a manager; the steps below need one.
  if (!manager) return;
  if (manager->dialogueCtrl) manager->dialogueCtrl->setLastFontSizeSliderValue();
  if (current_page >= 0 && current_page < static_cast<int>(pagesCtrl.size()))
    manager->setStoryPageController(pagesCtrl[static_cast<size_t>(current_page)].Get());
  if (manager->screenOverlayHelper) manager->screenOverlayHelper->FadeOutOverlay();
  manager->setStoryManager(this);
}

void StoryManager::OnSwipe(platform::SwipeDirection direction, float /*velocity*/) {
  if (direction == platform::SwipeDirection::Right) ShowPreviousPage();
  if (direction == platform::SwipeDirection::Left) ShowNextPage();
}

void StoryManager::LogPages() const {
  platform::Log& log = GetEngine().GetLog();
  for (const auto& p : pages) log.Info(p ? p->Name() : std::string("(no page)"));
}

void StoryManager::ShowNextPage() {
  LogPages();
  Turn(1);
}

void StoryManager::ShowPreviousPage() {
  LogPages();
  platform::Log& log = GetEngine().GetLog();
  log.Info("Pages: " + std::to_string(pages.size()));
  log.Info("Previous page");
  // Turn would refuse this step too; returning here also keeps the current-page line out of the
  // log.
  if (current_page <= 0) return;
  log.Info("Current Page: " + std::to_string(current_page));
  Turn(-1);
}

// A refused turn changes nothing: with 3 pages and current_page 2, a step of 1 gives 3 and returns
// before the shown page is hidden.
bool StoryManager::Turn(int step) {
  const int to = current_page + step;
  if (to < 0 || to >= static_cast<int>(pages.size())) return false;
  // current_page is a scene field and may start outside the list. From -1 there is nothing to
  // hide, yet a step of 1 still reaches page 0.
  if (Object* shown = current_page >= 0 && current_page < static_cast<int>(pages.size())
                          ? pages[static_cast<size_t>(current_page)].Get()
                          : nullptr)
    shown->SetActive(false);
  // Moves on before the page is looked up, so a missing page counts as a position and the next
  // turn continues past it.
  current_page = to;
  Object* page = pages[static_cast<size_t>(to)].Get();
  if (!page) return true;  // a missing page: none shows
  page->SetActive(true);
  TavikStoriesManager* manager = TavikStoriesManager::Instance();
  if (manager) {
    if (static_cast<size_t>(to) < pagesCtrl.size()) manager->setStoryPageController(pagesCtrl[static_cast<size_t>(to)].Get());
    if (manager->globalSoundsManager) manager->globalSoundsManager->PlayBookPageChangedSound();
  }
  return true;
}

void StoryManager::lockSwipe() {
  // Only the detector is switched; the page buttons still turn pages.
  if (swm) swm->SetEnabled(false);
}

void StoryManager::unlockSwipe() {
  if (swm) swm->SetEnabled(true);
}
