/*
 * Keeps a copy of each texture on the card, found by address and renewed when its version changes.
 * Get returns an id that can always be bound: the texture's own, or a white pixel for null and for
 * pictures Upload refuses. Upload also records whether a picture is fully opaque, which IsOpaque
 * reports by id so that a caller can draw it without blending. Sweep drops the copies whose
 * texture is gone.
 */
#include "platform/backends/sdl/gl/GlTextures.h"

#include <epoxy/gl.h>

#include <string>

namespace platform {

namespace {

std::string Named(const Texture& t) { return t.name.empty() ? std::string("(unnamed)") : t.name; }

// Alpha sits at bytes 3, 7, 11 and so on; the scan stops at the first one below 255.
bool NoTransparentPixel(const Texture& t) {
  const auto& px = t.Pixels();
  for (size_t i = 3; i < px.size(); i += 4)
    if (px[i] != 255) return false;
  return true;
}

}  // namespace

GlTextures::GlTextures(Log& log) : log_(log) {
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter wants mipmaps, and without them this texture would be incomplete
  // and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextures::~GlTextures() {
  for (auto& [key, e] : entries_)
    if (e.id) glDeleteTextures(1, &e.id);
  glDeleteTextures(1, &white_);
}

bool GlTextures::IsOpaque(unsigned id) const {
  if (id == white_) return true;
  // An unknown id counts as not opaque, so it is blended, which is correct for any picture.
  const auto it = opaque_.find(id);
  return it != opaque_.end() && it->second;
}

unsigned GlTextures::Get(const std::shared_ptr<Texture>& t) {
  if (!t) return white_;
  auto it = entries_.find(t.get());
  // An address seen before may now hold another texture: the old one is gone.
  if (it != entries_.end() && it->second.texture.lock() != t) {
    if (it->second.id) glDeleteTextures(1, &it->second.id);
    // The driver may hand a deleted id out again, so its opacity must not outlive it.
    opaque_.erase(it->second.id);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) it = entries_.emplace(t.get(), Entry{t, 0, 0, 0, 0, false, false}).first;
  Entry& e = it->second;
  if (e.version != t->Version()) Upload(e, *t);
  return e.refused ? white_ : e.id;
}

void GlTextures::Upload(Entry& e, const Texture& t) {
  e.version = t.Version();
  // Widened before multiplying so that large sides do not overflow an int; 64x64 expects 16384
  // bytes. Sizes of zero or less are caught first below, before this value is compared.
  const size_t expected = static_cast<size_t>(t.Width()) * static_cast<size_t>(t.Height()) * 4;
  std::string problem;
  if (t.Width() <= 0 || t.Height() <= 0)
    problem = "it has no pixels";
  else if (t.Pixels().size() != expected)
    problem = "it holds " + std::to_string(t.Pixels().size()) + " bytes for " + std::to_string(t.Width()) + "x" +
              std::to_string(t.Height()) + " pixels";
  else if (t.Width() > maxSize_ || t.Height() > maxSize_)
    problem = "it is larger than the " + std::to_string(maxSize_) + " pixels a side the graphics card takes";
  if (!problem.empty()) {
    // Logged once until a good upload clears refused. An id from an earlier upload is kept for
    // that moment, but Get returns white meanwhile.
    if (!e.refused) log_.Error("texture '" + Named(t) + "' cannot be drawn (" + problem + "): drawn as a plain rectangle");
    e.refused = true;
    return;
  }
  e.refused = false;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!e.id) {
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A picture that has never changed is drawn smaller than it is (the pack holds the
    // densest phone's pictures): mipmaps keep it smooth. One that changes (a painting,
    // the glyph pages) would pay for them on every change.
    e.mipmapped = t.Version() == 1;
  } else {
    // From the second upload on, mipmaps stay off for good. The filter set at the end then reads
    // only the full-size level, so the outdated smaller ones are never seen.
    glBindTexture(GL_TEXTURE_2D, e.id);
    e.mipmapped = false;
  }
  // The same size reuses the storage on the card. A new entry is 0x0, so its first upload always
  // allocates.
  if (e.width == t.Width() && e.height == t.Height()) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.Width(), t.Height(), GL_RGBA, GL_UNSIGNED_BYTE, t.Pixels().data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.Pixels().data());
    e.width = t.Width();
    e.height = t.Height();
  }
  // Checked once, on a picture's first upload: a texture that changes is never opaque.
  e.opaque = e.mipmapped && NoTransparentPixel(t);
  opaque_[e.id] = e.opaque;
  if (e.mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, e.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
}

// Call it only when no quads wait in a batch, since they may still name an id deleted here.
void GlTextures::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      opaque_.erase(it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
