#pragma once
// The fonts of one engine: it opens the font files once, keeps the faces, the fonts at
// every size asked for and the glyph atlas they draw into.
//
// The default font is Andika (drawn for beginning readers), with DejaVu Sans for the
// characters Andika lacks. Each is looked for in the resource pack first
// ("Fonts/Andika-Regular", "Fonts/DejaVuSans", as .ttf), then at its place on a Debian
// system. A font that is missing or unreadable logs one error and the other serves alone;
// with neither, there is no font and texts lay out with no lines. A file that exists but
// cannot be read also logs a warning naming it. Install a service with other sources
// (Engine::SetService) before any text is laid out. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/GlyphAtlas.h"

struct FT_LibraryRec_;

namespace platform {

// Where a font file is looked for: a resource path of the pack (".ttf" added), then files.
struct FontSource {
  std::string resourcePath;
  std::vector<std::filesystem::path> files;
};

// The faces of the default font, in order of preference.
struct FontSources {
  FontSource primary{"Fonts/Andika-Regular", {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf"}};
  FontSource fallback{"Fonts/DejaVuSans", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}};
};

class FontService final : public EngineService {
 public:
  // Opens the default font's faces at once (logging what is missing).
  explicit FontService(Engine& engine);
  FontService(Engine& engine, const FontSources& sources);
  ~FontService() override;

  // The font texts use; nullptr when no face could be opened.
  Font* DefaultFont() { return defaultFont_.get(); }
  // The atlas every glyph of this engine's texts is drawn into.
  GlyphAtlas& Atlas() { return atlas_; }

 private:
  // The first readable file of a source, or nullptr.
  FontFace* OpenFirst(Engine& engine, const FontSource& source);

  FT_LibraryRec_* library_ = nullptr;
  std::vector<std::unique_ptr<FontFace>> faces_;
  GlyphAtlas atlas_;
  std::unique_ptr<Font> defaultFont_;
};

}  // namespace platform
