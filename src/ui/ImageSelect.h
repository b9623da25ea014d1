#pragma once
// Shows on an image the sprite of a list chosen by an index that something else sets (an
// animation curve, say: the index is a field the animation reaches by name). The picture
// changes when the index changes; an index outside the list is remembered and shows
// nothing new. Main thread only.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

class ImageSelect : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(ImageSelect, platform::Behaviour)
  static void Describe(platform::TypeBuilder<ImageSelect>& t) {
    t.Field("texSet", &ImageSelect::texSet)
        .Field("tex_index", &ImageSelect::tex_index)
        .Field("last", &ImageSelect::last)
        .Field("image", &ImageSelect::image);
  }

  std::vector<std::shared_ptr<platform::Sprite>> texSet;
  int tex_index = 0;  // the entry to show
  int last = -1;      // the index last seen
  platform::Ref<platform::Image> image;

  // After animation, so that an index animated this frame shows this frame.
  void OnLateUpdate() override;
};
