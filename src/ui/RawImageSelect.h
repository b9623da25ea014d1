#pragma once
// Shows on a raw image the texture of a list chosen by an index that something else sets
// (the narrator's mouth pictures, driven by its animation). The picture changes when the
// index changes; an index outside the list is remembered and shows nothing new. Main
// thread only.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Texture.h"
#include "platform/ui/RawImage.h"

class RawImageSelect : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(RawImageSelect, platform::Behaviour)
  static void Describe(platform::TypeBuilder<RawImageSelect>& t) {
    t.Field("texSet", &RawImageSelect::texSet)
        .Field("tex_index", &RawImageSelect::tex_index)
        .Field("last", &RawImageSelect::last)
        .Field("image", &RawImageSelect::image);
  }

  std::vector<std::shared_ptr<platform::Texture>> texSet;
  int tex_index = 0;  // the entry to show
  int last = -1;      // the index last seen
  platform::Ref<platform::RawImage> image;

  // After animation, so that an index animated this frame shows this frame.
  void OnLateUpdate() override;
};
