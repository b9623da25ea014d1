#pragma once
// Pictures as resources: textures and sprites loaded by path ("Images/UI/button_home")
// from the PNG files of the pack ("Images/UI/button_home.png").
//
// The pack's pictures are drawn as SVG in content/ and rendered by the content build at
// kPackPictureDensity pixels per drawing unit: a drawing's own size (its width and height,
// in plain user units) is its size in dp, 1/160 inch, and the pack holds it at the 3x
// density bucket (480 dpi), the densest common phone screen, so a 64-unit button becomes a
// 192-pixel PNG. Less dense screens draw it scaled down; screens above 480 dpi scale it up
// a little.
//
// Lengths of a picture are given in drawing units and scaled by kPackPictureDensity, so
// nothing authored changes when the density the pack is rendered at does. A sprite covers
// the whole picture, pivot in the middle, 100 drawing units per world unit (300 pixels),
// no border, unless a metadata file "<name>.sprite.json" lies beside "<name>.png":
//   { "pivot": [0.5, 0], "pixelsPerUnit": 100, "border": [24, 24, 24, 24] }
// every field optional: "pivot" is a fraction of the picture, "pixelsPerUnit" counts drawing
// units, "border" (left, bottom, right, top, drawing units) is what nine-slice drawing keeps
// unstretched. Metadata that cannot be used logs one error and the picture loads with the
// defaults.
//
// Main thread only.

#include <memory>
#include <string_view>

#include "platform/render/Texture.h"

namespace platform {

class Engine;

// Pixels of a pack picture per drawing unit (dp); the content build renders at this zoom.
inline constexpr float kPackPictureDensity = 3;

// Registers with the engine's resources the loaders of Texture and Sprite from ".png"
// files. Call once at start-up, before the first picture is loaded. A file that is not a
// readable PNG loads as nothing and logs one error naming it, the first time it is asked for.
void RegisterPictureLoaders(Engine& engine);

// The picture at a resource path, as a texture or as a sprite (loaded once, then shared).
// nullptr when the pack has no such picture or its file cannot be read. The first ask for a
// missing picture logs the error "picture 'PATH' is missing from the pack"; later asks for
// the same path are silent.
std::shared_ptr<Texture> LoadTexture(Engine& engine, std::string_view path);
std::shared_ptr<Sprite> LoadSprite(Engine& engine, std::string_view path);

}  // namespace platform
