#pragma once
// Helpers of the text tests: the fonts, a passage with the characters Spanish needs, FreeType
// asked directly (what the layout must agree with), and a fixture that makes texts on rects.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Text.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/Utf8.h"
#include "support/TestEngine.h"

namespace text_test {

using namespace platform;

inline const std::filesystem::path kAndika = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
inline const std::filesystem::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Our own passage, with the characters Spanish needs.
inline const std::string kPassage =
    "La niña caminó por el sendero del bosque con su cesta de pan y miel. ¿Adónde vas tan sola?, le preguntó "
    "un lobo de orejas largas. ¡A casa de mi abuelita, que está enferma!, respondió ella con una sonrisa.";

// The font file the engine reads: the pack's copy when there is one, else the system's.
inline std::filesystem::path FileOf(Engine& e, const std::string& resource, const std::filesystem::path& system) {
  auto inPack = e.GetResources().Find(resource, {".ttf"});
  return inPack ? *inPack : system;
}

// FreeType asked directly, at one pixel size: what the layout must agree with.
class FreeTypeReference {
 public:
  FreeTypeReference(const std::filesystem::path& file, int pixelSize) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    EXPECT_EQ(FT_New_Face(library_, file.c_str(), 0, &face_), 0) << file;
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
  }
  ~FreeTypeReference() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FreeTypeReference(const FreeTypeReference&) = delete;
  FreeTypeReference& operator=(const FreeTypeReference&) = delete;

  bool Has(char32_t c) const { return FT_Get_Char_Index(face_, c) != 0; }
  float Advance(char32_t c) const {
    EXPECT_EQ(FT_Load_Char(face_, c, FT_LOAD_DEFAULT), 0);
    return static_cast<float>(face_->glyph->advance.x) / 64;
  }
  // The width of one line of text: advances, plus kerning where the face has a table.
  float Width(const std::string& utf8) const {
    const std::vector<char32_t> cs = DecodeUtf8(utf8);
    float w = 0;
    for (size_t i = 0; i < cs.size(); ++i) {
      w += Advance(cs[i]);
      if (i > 0 && FT_HAS_KERNING(face_)) {
        FT_Vector k{0, 0};
        FT_Get_Kerning(face_, FT_Get_Char_Index(face_, cs[i - 1]), FT_Get_Char_Index(face_, cs[i]),
                       FT_KERNING_DEFAULT, &k);
        w += static_cast<float>(k.x) / 64;
      }
    }
    return w;
  }
  float Ascender() const { return static_cast<float>(face_->size->metrics.ascender) / 64; }
  float Descender() const { return static_cast<float>(face_->size->metrics.descender) / 64; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

inline int ErrorCount(TestEngine& e) {
  return static_cast<int>(std::count_if(e.Log().Entries().begin(), e.Log().Entries().end(),
                                        [](const LogEntry& l) { return l.level == LogLevel::Error; }));
}

// A text on its own rect, its size given; vertical overflow so that a rect of no height
// shows every line, as the bubbles use it.
class TextTest : public ::testing::Test {
 protected:
  Text* MakeText(const std::string& s, float width, int size = 16, float height = 0) {
    Object* o = e->CreateObject<RectTransform>("label");
    auto* rt = static_cast<RectTransform*>(o->GetTransform());
    rt->SetSizeDelta({width, height});
    auto* t = o->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->verticalOverflow = VerticalOverflow::Overflow;
    return t;
  }
  static RectTransform* RectOf(Text* t) { return static_cast<RectTransform*>(t->GetTransform()); }
  // The shown characters of each line.
  static std::vector<std::string> Lines(const TextLayout& l) {
    std::vector<std::string> out;
    for (const TextLine& line : l.lines) {
      std::string s;
      for (int i = line.begin; i < line.end; ++i) AppendUtf8(l.text.chars[static_cast<size_t>(i)], s);
      out.push_back(s);
    }
    return out;
  }
  std::filesystem::path Andika() { return FileOf(*e, "Fonts/Andika-Regular", kAndika); }
  std::filesystem::path DejaVu() { return FileOf(*e, "Fonts/DejaVuSans", kDejaVu); }

  TestEngine e;
};

}  // namespace text_test
