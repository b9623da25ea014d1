#pragma once
// Text drawn in the scene as flat glyphs in the object's XY plane (the 3D titles), not on
// a canvas. The storybook's localisation sets `text` when the language changes, as it
// does for the user interface's texts. Glyph layout is the drawing backend's: it reads
// these values every frame.

#include <string>

#include "platform/render/Renderer.h"

namespace platform {

// Which point of the text block sits on the object's origin.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
// How the lines of a block line up with each other.
enum class TextMeshAlignment { Left, Center, Right };

class TextMesh : public Renderer {
 public:
  TAVIK_COMPONENT(TextMesh, Renderer)
  static void Describe(TypeBuilder<TextMesh>& t) {
    t.Field("text", &TextMesh::text)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("color", &TextMesh::color)
        .Field("richText", &TextMesh::richText);
  }

  std::string text;           // UTF-8; '\n' breaks lines
  int fontSize = 0;           // glyph size in font pixels; 0 takes the font's own
  float characterSize = 1;    // world units per ten font pixels
  float lineSpacing = 1;      // multiple of the font's line height
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextMeshAlignment alignment = TextMeshAlignment::Center;
  Color color{1, 1, 1, 1};
  bool richText = true;       // colour markup as in the user interface's texts

 protected:
  int DefaultQueue() const override { return Material::kTransparentQueue; }
};

}  // namespace platform
