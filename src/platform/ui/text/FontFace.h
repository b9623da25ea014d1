#pragma once
// One font file opened with FreeType. Kept apart so that FreeType's headers stay in the
// .cpp files of this folder. Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace platform {

class FontFace {
 public:
  // Opens a font file with its Unicode character map; nullptr when the file is missing or
  // is not a font FreeType can read.
  static std::unique_ptr<FontFace> Open(FT_LibraryRec_* library, const std::filesystem::path& file);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  FT_FaceRec_* Handle() const { return face_; }
  const std::filesystem::path& File() const { return file_; }
  // True when the face has a kerning table FreeType applies.
  bool HasKerning() const { return hasKerning_; }
  // The glyph of a character; 0 when the face has none.
  uint32_t GlyphIndex(char32_t c) const;

 private:
  FontFace(FT_FaceRec_* face, std::filesystem::path file);
  FT_FaceRec_* face_;
  std::filesystem::path file_;
  bool hasKerning_;
};

}  // namespace platform
