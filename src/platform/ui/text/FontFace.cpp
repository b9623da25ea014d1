/*
 * Owns one FreeType face: Open hands out an object only for a scalable face with its Unicode map
 * selected, so GlyphIndex can pass code points straight through, and the destructor releases the
 * face.
 */
#include "platform/ui/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform {

std::unique_ptr<FontFace> FontFace::Open(FT_LibraryRec_* library, const std::filesystem::path& file) {
  if (!library) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) return nullptr;
  // Without a Unicode map the characters of a text cannot be found in it.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(face)) {
    // No FontFace owns the handle yet, so a rejected face must be released here.
    FT_Done_Face(face);
    return nullptr;
  }
  return std::unique_ptr<FontFace>(new FontFace(face, file));
}

FontFace::FontFace(FT_FaceRec_* face, std::filesystem::path file)
    : face_(face), file_(std::move(file)), hasKerning_(FT_HAS_KERNING(face)) {}

FontFace::~FontFace() { FT_Done_Face(face_); }

uint32_t FontFace::GlyphIndex(char32_t c) const { return FT_Get_Char_Index(face_, c); }

}  // namespace platform
