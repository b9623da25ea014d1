/*
 * Draws the UI canvases as textured quads gathered in the kit's batch: world canvases for one
 * camera, tested against depth as transparent things are, and screen canvases over the whole frame
 * without depth. Both entry points follow the registry's draw order and pack matrix, viewport and
 * starting clip into a Pass. Each canvas is then walked from its root, parents before children.
 * The clip is handed down by value, so a mask narrows it for its own subtree and leaves siblings
 * alone. Each pass ends by flushing the batch.
 */
#include "platform/backends/sdl/gl/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/backends/sdl/gl/TextDrawing.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/Layers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/text/FontService.h"

namespace platform {

namespace {

// Corners run bottom left, top left, top right, bottom right, on the element's own plane (z = 0),
// and reach the batch already in world space, so elements with different transforms can follow one
// another in it.
void AddQuads(RenderKit& kit, unsigned texture, const std::vector<UIQuad>& quads, const Mat4& toWorld,
              const Color& color) {
  for (const UIQuad& q : quads) {
    auto at = [&](float x, float y) { return Vec3(toWorld * Vec4(x, y, 0, 1)); };
    kit.batch.Quad(texture, {at(q.min.x, q.min.y), {q.uvMin.x, q.uvMin.y}, color},
                   {at(q.min.x, q.max.y), {q.uvMin.x, q.uvMax.y}, color},
                   {at(q.max.x, q.max.y), {q.uvMax.x, q.uvMax.y}, color},
                   {at(q.max.x, q.min.y), {q.uvMax.x, q.uvMin.y}, color});
  }
}

// The screen canvases' world to clip space: pixels from the bottom left of the frame.
Mat4 PixelsToClip(PixelSize frame) {
  // At least 1, so that an empty frame does not divide by zero. With a width of 1280, x = 0 lands
  // on -1, 640 on 0 and 1280 on 1.
  const float w = static_cast<float>(std::max(frame.width, 1)), h = static_cast<float>(std::max(frame.height, 1));
  Mat4 m(1);
  m[0][0] = 2 / w;
  m[1][1] = 2 / h;
  m[2][2] = -1.0f / 100000;  // elements may stand off their canvas's plane: never clipped
  m[3][0] = -1;
  m[3][1] = -1;
  return m;
}

}  // namespace

void CanvasRenderer::DrawWorldCanvases(const Camera& camera, const Mat4& viewProjection, const PixelRect& viewport) {
  auto* registry = engine_.FindService<CanvasRegistry>();
  if (!registry) return;
  const Pass pass{viewProjection, viewport, viewport};
  bool begun = false;
  for (Canvas* c : registry->InDrawOrder()) {
    // A world canvas is drawn only for the camera it names as its event camera; one that names
    // none is not drawn here at all.
    if (c->IsScreenCanvas() || c->EventCamera() != &camera || !CameraSees(camera, *c->GetObject())) continue;
    // The flat state is set at the first canvas that passes, so a camera that sees none leaves the
    // kit's matrix and depth setting as they were.
    if (!begun) {
      kit_.BeginFlat(viewProjection);
      kit_.SetDepth(RenderKit::Depth::Transparent);
      begun = true;
    }
    DrawCanvas(*c, pass);
  }
  kit_.batch.Flush();
}

void CanvasRenderer::DrawScreenCanvases(PixelSize frame) {
  auto* registry = engine_.FindService<CanvasRegistry>();
  if (!registry) return;
  const Pass pass{PixelsToClip(frame), {0, 0, frame.width, frame.height}, std::nullopt};
  kit_.BeginFlat(pass.toClip);
  kit_.SetDepth(RenderKit::Depth::None);
  for (Canvas* c : registry->InDrawOrder())
    if (c->IsScreenCanvas()) DrawCanvas(*c, pass);
  kit_.batch.Flush();
}

void CanvasRenderer::DrawCanvas(Canvas& canvas, const Pass& pass) {
  Walk(*canvas.GetTransform(), pass, pass.clip);
  // The walk ends with the clip of whichever element it visited last, perhaps a masked one; put
  // the pass's own back for what is drawn next.
  kit_.Clip(pass.clip);
}

void CanvasRenderer::Walk(Transform& t, const Pass& pass, std::optional<PixelRect> clip) {
  Object* o = t.GetObject();
  // Returning here drops the whole subtree, not just this element.
  if (!o->ActiveInHierarchy()) return;
  // Set again for every element, since an earlier sibling's subtree may have left a narrower clip
  // behind.
  kit_.Clip(clip);
  DrawGraphics(t, pass);
  // A mask clips what lies under it, not the element that carries it.
  if (const RectMask* mask = o->GetComponent<RectMask>(); mask && mask->IsActiveAndEnabled()) {
    if (const auto* rt = dynamic_cast<const RectTransform*>(&t)) {
      Vec3 corners[4];
      rt->GetWorldCorners(corners);
      // The clip is the box around the four projected corners, so a rotated mask clips to its
      // upright bounds, not its exact shape. The extremes start inverted so that the first corner
      // sets all four.
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      bool seen = true;
      for (const Vec3& c : corners) {
        const auto p = ToPixels(pass, c);
        // One corner behind the camera leaves no usable box: r stays empty and everything under
        // the mask is clipped away.
        if (!p) seen = false;
        if (!p) break;
        x0 = std::min(x0, p->x), y0 = std::min(y0, p->y), x1 = std::max(x1, p->x), y1 = std::max(y1, p->y);
      }
      PixelRect r{0, 0, 0, 0};
      if (seen) {
        // Both edges are rounded and the size is their difference, so masks sharing an edge meet
        // without a gap: 10.4 to 20.6 becomes x 10, width 11.
        const int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
        r = {ix0, iy0, static_cast<int>(std::lround(x1)) - ix0, static_cast<int>(std::lround(y1)) - iy0};
      }
      // Nested masks can only shrink the clip. Screen passes start with none, so there the first
      // mask is cut to the viewport instead.
      clip = clip ? Intersect(*clip, r) : Intersect(r, pass.viewport);
    }
  }
  for (int i = 0; i < t.ChildCount(); ++i) Walk(*t.GetChild(i), pass, clip);
}

void CanvasRenderer::DrawGraphics(Transform& t, const Pass& pass) {
  Object* o = t.GetObject();
  for (Graphic* g : o->GetComponents<Graphic>()) {
    if (!g->IsActiveAndEnabled()) continue;
    const Color color = g->DrawColor();
    if (color.a <= 0) continue;
    const Mat4 toWorld = t.LocalToWorldMatrix();
    if (auto* image = dynamic_cast<Image*>(g)) {
      AddQuads(kit_, kit_.textures.Get(image->sprite ? image->sprite->texture : nullptr), image->Quads(), toWorld, color);
    } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
      AddQuads(kit_, kit_.textures.Get(raw->texture), raw->Quads(), toWorld, color);
    } else if (auto* text = dynamic_cast<Text*>(g)) {
      if (text->text.empty()) continue;
      FontService& fonts = engine_.GetService<FontService>();
      Font* font = fonts.DefaultFont();
      const auto* rt = dynamic_cast<const RectTransform*>(&t);
      if (!font) {
        // No font at all (the font service logged it): the text's place as a plain
        // rectangle, so the screen still shows where it is.
        if (rt) {
          const RectTransform::Rect& r = rt->GetRect();
          AddQuads(kit_, kit_.textures.White(), {{r.Min(), r.Max(), {0, 0}, {1, 1}}}, toWorld, color);
        }
        continue;
      }
      const TextLayout& layout = text->GetLayout();
      // Glyphs carry the text's colour (or their markup's); the tint and the groups' alpha
      // come on top.
      const Color tint{g->tint.r, g->tint.g, g->tint.b, g->tint.a * CanvasGroup::Of(t).alpha};
      AddTextGlyphs(kit_, *font, fonts.Atlas(), layout, text->fontSize, PixelsPerUnit(t, pass), toWorld, tint);
    }
  }
}

std::optional<Vec2> CanvasRenderer::ToPixels(const Pass& pass, const Vec3& world) const {
  const Vec4 c = pass.toClip * Vec4(world, 1);
  // At or behind the camera's plane the division would blow up or mirror the point. The screen
  // matrix leaves w at 1, so this concerns world canvases.
  if (c.w <= 1e-6f) return std::nullopt;
  const float nx = c.x / c.w, ny = c.y / c.w;
  return Vec2(static_cast<float>(pass.viewport.x) + (nx + 1) / 2 * static_cast<float>(pass.viewport.width),
              static_cast<float>(pass.viewport.y) + (ny + 1) / 2 * static_cast<float>(pass.viewport.height));
}

// Projects the element's origin and one unit along each of its axes, and takes the longer step: an
// element scaled by 2 across and 1 up on a screen canvas gives 2.
float CanvasRenderer::PixelsPerUnit(const Transform& t, const Pass& pass) const {
  const Mat4 m = t.LocalToWorldMatrix();
  const auto o = ToPixels(pass, Vec3(m * Vec4(0, 0, 0, 1)));
  const auto x = ToPixels(pass, Vec3(m * Vec4(1, 0, 0, 1)));
  const auto y = ToPixels(pass, Vec3(m * Vec4(0, 1, 0, 1)));
  if (!o || !x || !y) return 1;
  return std::max(glm::length(*x - *o), glm::length(*y - *o));
}

}  // namespace platform
