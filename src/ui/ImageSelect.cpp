/*
 * Remembers the last index and swaps the image's sprite only when it changes.
 */
#include "ui/ImageSelect.h"

void ImageSelect::OnLateUpdate() {
  if (tex_index == last) return;
  last = tex_index;
  if (tex_index < 0 || tex_index >= static_cast<int>(texSet.size())) return;
  if (platform::Image* img = image.Get()) img->sprite = texSet[static_cast<size_t>(tex_index)];
}
