#pragma once
// Pictures: textures (32-bit RGBA pixels) and sprites (a rectangle of a texture with a
// pivot, a size in world units and borders for nine-slice drawing). Resources
// "Images/..." load as textures or sprites from the PNG files of the pack.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

class Texture {
 public:
  Texture(int width, int height);  // filled with transparent black
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Rows from the bottom up, 4 bytes a pixel (R, G, B, A).
  std::vector<uint8_t>& Pixels() { return pixels_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Marks the pixels as changed, so the renderer uploads them again before drawing.
  void Apply() { ++version_; }
  uint64_t Version() const { return version_; }
  std::string name;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

struct Sprite {
  std::shared_ptr<Texture> texture;
  Vec4 rect{0, 0, 0, 0};     // x, y, width, height in texture pixels
  Vec2 pivot{0.5f, 0.5f};    // fraction of the rect
  float pixelsPerUnit = 100;  // world units of a sprite renderer
  Vec4 border{0, 0, 0, 0};   // left, bottom, right, top in pixels: the parts nine-slice keeps
  std::string name;
};

}  // namespace platform
