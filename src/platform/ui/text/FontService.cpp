/*
 * Starts FreeType, opens up to two faces and builds the default font from those that opened, in
 * order of preference. Failures are logged and leave a shorter list or no font at all, so
 * construction still completes. The font holds plain pointers to faces kept here, and the faces
 * depend on the library, which fixes the order of teardown.
 */
#include "platform/ui/text/FontService.h"

#include <system_error>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/ui/text/FontFace.h"

namespace platform {

FontService::FontService(Engine& engine) : FontService(engine, FontSources{}) {}

FontService::FontService(Engine& engine, const FontSources& sources) {
  Log& log = engine.GetLog();
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    log.Error("<ui> the font engine could not start: texts show nothing");
    return;
  }
  // Must be set before OpenFirst, which reads the member; if FreeType failed to start it stays
  // null and the destructor skips the shutdown.
  library_ = library;
  FontFace* primary = OpenFirst(engine, sources.primary);
  FontFace* fallback = OpenFirst(engine, sources.fallback);
  const std::string p = "\"" + sources.primary.resourcePath + "\"", f = "\"" + sources.fallback.resourcePath + "\"";
  std::vector<FontFace*> chain;
  if (primary) chain.push_back(primary);
  if (fallback) chain.push_back(fallback);
  if (!primary && !fallback) {
    log.Error("<ui> no font could be read (" + p + ", " + f + "): texts show nothing");
    return;
  }
  if (!primary) log.Error("<ui> font " + p + " is missing or unreadable: " + f + " is used instead");
  if (!fallback) log.Error("<ui> fallback font " + f + " is missing or unreadable: characters " + p + " lacks show as boxes");
  // With the primary missing, the fallback is first in the list, so it gives the font its name and
  // counts as its own face.
  defaultFont_ = std::make_unique<Font>(primary ? sources.primary.resourcePath : sources.fallback.resourcePath,
                                        std::move(chain), atlas_);
}

FontService::~FontService() {
  // Sizes before faces, faces before the library that made them.
  defaultFont_.reset();
  faces_.clear();
  if (library_) FT_Done_FreeType(library_);
}

FontFace* FontService::OpenFirst(Engine& engine, const FontSource& source) {
  std::vector<std::filesystem::path> candidates;
  if (!source.resourcePath.empty())
    if (auto inPack = engine.GetResources().Find(source.resourcePath, {".ttf"})) candidates.push_back(*inPack);
  candidates.insert(candidates.end(), source.files.begin(), source.files.end());
  for (const auto& file : candidates) {
    if (auto face = FontFace::Open(library_, file)) {
      faces_.push_back(std::move(face));
      // The pointer is to the heap object, so it survives faces_ growing when the next source is
      // opened.
      return faces_.back().get();
    }
    // The error_code overload keeps a file system error from throwing; a file that is simply
    // absent is passed over without a warning.
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
      engine.GetLog().Warning("<ui> font file \"" + file.string() + "\" is not a font that can be read");
  }
  return nullptr;
}

}  // namespace platform
