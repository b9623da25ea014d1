#pragma once
// The textures of the frame on the graphics card: each engine texture is uploaded the
// first time it is drawn and again whenever its Version() changes (a raw image the
// drawing canvas paints every frame), and freed once the engine texture is gone.
//
// A texture that cannot be drawn (no pixels, pixels that do not match its size, larger
// than the card takes) draws as a plain rectangle of its colour: the white texture is
// handed out instead, and one error is logged for it, once. Needs the context current.
//
// A picture that never changes and has no transparent pixel is known as opaque: drawn
// at full colour it covers what is under it, so it can be drawn without blending (on a
// software renderer, a full-screen picture's blending is a good share of the frame).

#include <cstdint>
#include <map>
#include <memory>

#include "platform/engine/Log.h"
#include "platform/render/Texture.h"

namespace platform {

class GlTextures {
 public:
  explicit GlTextures(Log& log);
  ~GlTextures();
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  // The card's texture of t, up to date; the white texture when t is empty or cannot be
  // drawn.
  unsigned Get(const std::shared_ptr<Texture>& t);
  // A 1 × 1 opaque white texture: what plain colours are drawn with.
  unsigned White() const { return white_; }
  // Whether the card's texture `id` (from Get) is a picture without transparent pixels
  // (the white texture is); false for textures that change.
  bool IsOpaque(unsigned id) const;
  // Frees the card's copies of textures that no longer exist. Once a frame.
  void Sweep();

 private:
  struct Entry {
    std::weak_ptr<Texture> texture;
    unsigned id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    bool mipmapped = false;
    bool opaque = false;   // a picture that never changed, every pixel's alpha full
    bool refused = false;  // cannot be drawn: logged once, drawn white
  };
  void Upload(Entry& e, const Texture& t);

  Log& log_;
  unsigned white_ = 0;
  int maxSize_ = 0;
  std::map<const Texture*, Entry> entries_;
  std::map<unsigned, bool> opaque_;  // by the card's id, for IsOpaque
};

}  // namespace platform
