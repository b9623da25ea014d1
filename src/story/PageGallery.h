#pragma once
// The reader's pages' pictures: their size and their memory. Every picture is as wide as
// the screen and as tall as its drawing's proportions make it, centred (so the bars float
// over its margins on every device), and so is the frame the story's bubbles are placed
// in, so that a bubble's owner over a figure stays over it. A picture is loaded while its
// page is shown or next to the one shown and released when it is farther: fifteen
// decoded pages would hold about 90 MB. Main thread only.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"

class PageGallery : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(PageGallery, platform::Behaviour)
  static void Describe(platform::TypeBuilder<PageGallery>& t);

  // One entry per page, in reading order: the page object, its picture and the picture's
  // resource path.
  std::vector<platform::Ref<platform::Object>> pages;
  std::vector<platform::Ref<platform::Image>> pictures;
  std::vector<std::string> paths;
  // Rectangles sized like a picture (the frame of the bubbles).
  std::vector<platform::Ref<platform::RectTransform>> frames;
  float aspect = 260.0f / 640.0f;  // height ÷ width of the drawings
  int reach = 1;                   // pages on either side of the shown one kept loaded

  int shown = -1;  // the page shown at the last check, -1 none (not copied: a run)

  // The page shown now (the first active one), or -1.
  int ShownPage() const;
  // Loads the pictures within reach of page i and releases the others.
  void KeepNear(int i);

  void OnStart() override;
  // Sizes the pictures and frames to the screen, and follows the page shown.
  void OnLateUpdate() override;

 private:
  void Fit();
};
