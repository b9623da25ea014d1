#pragma once
// A camera's screen effects (CameraEffects.h: colour correction, screen overlay) applied
// to its finished picture. What the effects make of every colour is worked out with the
// effects' own ApplyScreenEffects into a colour cube of 33 steps a side, again only when
// one of their values changed; the picture is then looked up in it, pixel by pixel, on the
// graphics card. Effects that change no colour (a night overlay of intensity 0 by day)
// cost nothing: when the cube is the identity, the picture is left as it is. Needs the
// context current.

#include <vector>

#include "platform/backends/sdl/gl/RenderKit.h"

namespace platform {

class Object;

class ScreenEffects {
 public:
  static constexpr int kCubeSize = 33;

  explicit ScreenEffects(RenderKit& kit);
  ~ScreenEffects();
  ScreenEffects(const ScreenEffects&) = delete;
  ScreenEffects& operator=(const ScreenEffects&) = delete;

  // True when the camera's object has an enabled effect.
  static bool Any(const Object& camera);
  // Applies the camera's effects to its viewport of the frame being drawn.
  void Apply(const Object& camera, const PixelRect& viewport);

 private:
  // The effects' values, to tell when the cube must be worked out again.
  static std::vector<float> Signature(const Object& camera);
  void BuildCube(const Object& camera);

  RenderKit& kit_;
  unsigned cube_ = 0, picture_ = 0, vao_ = 0, vbo_ = 0;
  int pictureW_ = 0, pictureH_ = 0;
  std::vector<float> signature_;
  bool cubeBuilt_ = false;
  bool identity_ = false;  // the cube maps every colour to itself
};

}  // namespace platform
