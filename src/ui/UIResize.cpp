#include "ui/UIResize.h"

#include "core/TavikStoriesManager.h"

void UIResize::OnCreate() {
  if (TavikStoriesManager* m = manager.Get()) m->ReviewPreferences();
}
