/*
 * Remembers the last index and swaps the raw image's texture only when it changes.
 */
#include "ui/RawImageSelect.h"

void RawImageSelect::OnLateUpdate() {
  if (tex_index == last) return;
  last = tex_index;
  if (tex_index < 0 || tex_index >= static_cast<int>(texSet.size())) return;
  if (platform::RawImage* img = image.Get()) img->texture = texSet[static_cast<size_t>(tex_index)];
}
