/*
 * Draws the picture a camera would take of the marker cube: a lit wall with clutter, the cube's
 * faces cast over it ray by ray, then blur and noise. The background, its light and the noise
 * table are built once and kept until SetLook marks them stale, so a frame costs little more than
 * the cube's box. Render starts from the blurred background, composes the sharp cube in scratch_
 * and blurs that box into the frame. sharp_ already contains the light, so light_ is applied to
 * the faces alone. The random parts come from seeds, so equal inputs repeat the same picture.
 */
#include "platform/tracking/VirtualCube.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include <glm/geometric.hpp>

#include "platform/tracking/TagImage.h"

namespace platform {

namespace {

// Rounds to the nearest value before clamping: 254.6 gives 255 and -3 gives 0. The bounds are long
// because std::clamp needs the type lround returns.
uint8_t ToByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// A small generator for the per-frame noise offset. A state of zero would stay zero.
struct XorShift {
  uint64_t s;
  uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
};

// Gaussian blur of the rectangle [x0, x1) × [y0, y1) of src into dst (both width × height
// RGB), reading src beyond the rectangle and clamping at the picture's edges.
void BlurRegion(const std::vector<uint8_t>& src, std::vector<uint8_t>& dst, int width, int height, int x0, int y0,
                int x1, int y1, double sigma) {
  // The blur is split into a horizontal and a vertical pass, with taps out to three sigma: sigma 1
  // gives r = 3 and 7 taps. Sigma must be above zero, since the weights divide by its square.
  const int r = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
  std::vector<float> kernel(static_cast<size_t>(2 * r + 1));
  float sum = 0;
  for (int i = -r; i <= r; ++i) sum += kernel[static_cast<size_t>(i + r)] = static_cast<float>(std::exp(-0.5 * i * i / (sigma * sigma)));
  // Weights that sum to 1 keep flat areas at their brightness.
  for (float& k : kernel) k /= sum;
  // The horizontal pass also covers the r rows above and below the rectangle, because the vertical
  // pass reads them. For rows 10 to 19 with r = 3 it fills rows 7 to 22, cut at the picture's
  // edges.
  const int ry0 = std::max(0, y0 - r), ry1 = std::min(height, y1 + r);
  const int w = x1 - x0;
  std::vector<float> rows(static_cast<size_t>(ry1 - ry0) * static_cast<size_t>(w) * 3);
  for (int y = ry0; y < ry1; ++y) {
    const uint8_t* line = src.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    float* out = rows.data() + static_cast<size_t>(y - ry0) * static_cast<size_t>(w) * 3;
    if (x0 - r >= 0 && x1 + r <= width) {  // away from the sides: each tap over the whole row
      const size_t n = static_cast<size_t>(w) * 3;
      std::fill(out, out + n, 0.0f);
      for (int i = 0; i <= 2 * r; ++i) {
        const float k = kernel[static_cast<size_t>(i)];
        const uint8_t* p = line + (x0 - r + i) * 3;
        for (size_t j = 0; j < n; ++j) out[j] += k * p[j];
      }
      continue;
    }
    for (int x = x0; x < x1; ++x, out += 3) {
      float a = 0, b = 0, c = 0;
      // Near the sides, pixels whose taps all lie inside the row still skip the clamping; the
      // others repeat the edge pixel.
      if (x - r >= 0 && x + r < width) {
        const uint8_t* p = line + (x - r) * 3;
        for (int i = 0; i <= 2 * r; ++i, p += 3) {
          const float k = kernel[static_cast<size_t>(i)];
          a += k * p[0], b += k * p[1], c += k * p[2];
        }
      } else {
        for (int i = -r; i <= r; ++i) {
          const int xs = std::clamp(x + i, 0, width - 1);
          const float k = kernel[static_cast<size_t>(i + r)];
          const uint8_t* p = line + xs * 3;
          a += k * p[0], b += k * p[1], c += k * p[2];
        }
      }
      out[0] = a, out[1] = b, out[2] = c;
    }
  }
  // The vertical pass a row at a time, so that the inner loop runs along memory.
  std::vector<float> acc(static_cast<size_t>(w) * 3);
  for (int y = y0; y < y1; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int i = -r; i <= r; ++i) {
      // The clamp takes effect just at the picture's top and bottom; elsewhere the rows buffer
      // already reaches r rows further.
      const int ys = std::clamp(y + i, ry0, ry1 - 1);
      const float k = kernel[static_cast<size_t>(i + r)];
      const float* row = rows.data() + static_cast<size_t>(ys - ry0) * static_cast<size_t>(w) * 3;
      for (size_t x = 0; x < acc.size(); ++x) acc[x] += k * row[x];
    }
    uint8_t* out = dst.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x0)) * 3;
    // Adding 0.5 before the cast rounds to nearest. The minimum is needed because 255 + 0.5 would
    // not fit a byte.
    for (size_t x = 0; x < acc.size(); ++x) out[x] = static_cast<uint8_t>(std::min(255.0f, acc[x] + 0.5f));
  }
}

// The rectangle excludes x1 and y1 and is clipped to the picture, so callers may pass boxes that
// hang over an edge or lie wholly outside, which draw nothing.
void FillRect(std::vector<uint8_t>& img, int width, int height, int x0, int y0, int x1, int y1, const uint8_t* c) {
  x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(width, x1), y1 = std::min(height, y1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) std::memcpy(&img[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3], c, 3);
}

// A busy background: boxes, discs, bars and black-bordered squares of random cells, the
// kind of shapes a detector could mistake for a tag.
void DrawClutter(std::vector<uint8_t>& img, int width, int height, uint64_t seed) {
  // One generator feeds every choice in turn, so adding, dropping or reordering a draw changes all
  // the shapes after it for the same seed.
  std::mt19937_64 rng(seed);
  auto uni = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  for (int n = 0; n < 90; ++n) {
    uint8_t c[3] = {static_cast<uint8_t>(uni(0, 255)), static_cast<uint8_t>(uni(0, 255)), static_cast<uint8_t>(uni(0, 255))};
    const int kind = uni(0, 3), cx = uni(0, width), cy = uni(0, height), s = uni(8, 120);
    if (kind == 0) {
      FillRect(img, width, height, cx - s / 2, cy - s / 3, cx + s / 2, cy + s / 3, c);
    } else if (kind == 1) {
      // A disc of diameter s writes its pixels directly, so its box is clipped here. With s = 40
      // the test is a squared distance below 400, a radius of 20.
      for (int y = std::max(0, cy - s / 2); y < std::min(height, cy + s / 2); ++y)
        for (int x = std::max(0, cx - s / 2); x < std::min(width, cx + s / 2); ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < s * s / 4)
            std::memcpy(&img[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3], c, 3);
    } else if (kind == 2) {
      const bool across = uni(0, 1) == 0;
      if (across)
        FillRect(img, width, height, cx - s, cy, cx + s, cy + uni(2, 8), c);
      else
        FillRect(img, width, height, cx, cy - s, cx + uni(2, 8), cy + s, c);
    } else {
      // A square with a black border and random cells inside, on white.
      const int cell = std::max(2, s / 10);
      const uint8_t white[3] = {235, 235, 235}, black[3] = {20, 20, 20};
      // The square is 10 cells wide: a white ring, a black ring one cell thick, then 6 × 6 inner
      // cells that start black and turn white by chance. With s = 50 a cell is 5 pixels and the
      // whole square 50.
      FillRect(img, width, height, cx, cy, cx + 10 * cell, cy + 10 * cell, white);
      FillRect(img, width, height, cx + cell, cy + cell, cx + 9 * cell, cy + 9 * cell, black);
      for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
          if (uni(0, 1))
            FillRect(img, width, height, cx + (2 + i) * cell, cy + (2 + j) * cell, cx + (3 + i) * cell, cy + (3 + j) * cell,
                     white);
    }
  }
}

}  // namespace

// Paints the tag centred on a white square face, working in millimetres so that the result does
// not depend on how cells and pixels line up.
FacePicture FacePicture::OfTag(int id, double faceMm, double tagMm, int pixels) {
  FacePicture f;
  f.size = pixels;
  f.rgb.assign(static_cast<size_t>(pixels) * static_cast<size_t>(pixels) * 3, 255);
  const TagImage tag = MakeTagImage(id);
  // A tag image without cells leaves the face plain white.
  if (tag.cells == 0) return f;
  // tagMm spans borderCells, which may be fewer than the image's cells. With tagMm 40, borderCells
  // 8, 10 cells and a 60 mm face, a cell is 5 mm, the image 50 mm and the offset 5 mm.
  const double cellMm = tagMm / tag.borderCells, offset = (faceMm - cellMm * tag.cells) / 2;
  const double texel = faceMm / pixels;
  // Each pixel is the exact share of white it covers (a box filter of the printed tag), so
  // edges land where they are at any size.
  auto overlap = [](double a0, double a1, double b0, double b1) { return std::max(0.0, std::min(a1, b1) - std::max(a0, b0)); };
  for (int y = 0; y < pixels; ++y)
    for (int x = 0; x < pixels; ++x) {
      const double x0 = x * texel - offset, x1 = x0 + texel, y0 = y * texel - offset, y1 = y0 + texel;
      double white = texel * texel;  // outside the tag's cells the face is white
      // These are the cells the pixel touches, measured from the image's own corner. A pixel in
      // the white margin gets an empty range or zero overlap and stays white.
      const int cx0 = std::max(0, static_cast<int>(std::floor(x0 / cellMm))), cx1 = std::min(tag.cells - 1, static_cast<int>(std::floor(x1 / cellMm)));
      const int cy0 = std::max(0, static_cast<int>(std::floor(y0 / cellMm))), cy1 = std::min(tag.cells - 1, static_cast<int>(std::floor(y1 / cellMm)));
      for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
          if (tag.pixels[static_cast<size_t>(cy * tag.cells + cx)] < 128)
            white -= overlap(x0, x1, cx * cellMm, (cx + 1) * cellMm) * overlap(y0, y1, cy * cellMm, (cy + 1) * cellMm);
      // The remaining white area sets the grey. A 0.5 mm pixel covers 0.25 square mm; with 0.05 of
      // that under dark cells, 0.20 is left and the value is 204.
      std::memset(&f.rgb[(static_cast<size_t>(y) * static_cast<size_t>(pixels) + static_cast<size_t>(x)) * 3],
                  ToByte(255 * white / (texel * texel)), 3);
    }
  return f;
}

// Scales a texture to a square face picture, turning its rows from bottom-up to top-down and
// laying transparent parts over white.
FacePicture FacePicture::FromTexture(const Texture& texture, int pixels) {
  FacePicture f;
  f.size = pixels;
  f.rgb.assign(static_cast<size_t>(pixels) * static_cast<size_t>(pixels) * 3, 255);
  const int tw = texture.Width(), th = texture.Height();
  // An empty texture, or one whose pixel buffer does not match its size, gives a white face
  // instead of a read out of bounds.
  if (tw <= 0 || th <= 0 || texture.Pixels().size() != static_cast<size_t>(tw) * static_cast<size_t>(th) * 4) return f;
  // Each output pixel averages the texture's pixels it covers (a box filter).
  for (int y = 0; y < pixels; ++y)
    for (int x = 0; x < pixels; ++x) {
      // The maximum keeps at least one source pixel when enlarging, so n is not zero below. When
      // shrinking 100 pixels to 40, output pixel 1 averages source pixels 2 to 4.
      const int sx0 = x * tw / pixels, sx1 = std::max(sx0 + 1, (x + 1) * tw / pixels);
      const int sy0 = y * th / pixels, sy1 = std::max(sy0 + 1, (y + 1) * th / pixels);
      double acc[3] = {0, 0, 0};
      int n = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx, ++n) {
          const uint8_t* p = &texture.Pixels()[(static_cast<size_t>(th - 1 - sy) * static_cast<size_t>(tw) + static_cast<size_t>(sx)) * 4];
          const double a = p[3] / 255.0;
          // Alpha 0 counts as white, whatever colour is stored under it.
          for (int c = 0; c < 3; ++c) acc[c] += p[c] * a + 255 * (1 - a);
        }
      for (int c = 0; c < 3; ++c)
        f.rgb[(static_cast<size_t>(y) * static_cast<size_t>(pixels) + static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)] = ToByte(acc[c] / n);
    }
  return f;
}

// Tints the tag with the picture while keeping its pattern: dark pixels end at 38 or below and
// light ones at 191 or above, whatever the picture holds. Pictures of different sizes cannot be
// paired byte by byte, so the tag is returned unchanged.
FacePicture FacePicture::OverTag(const FacePicture& tag, const FacePicture& picture) {
  if (tag.size != picture.size) return tag;
  FacePicture f = tag;
  for (size_t i = 0; i < f.rgb.size(); ++i) {
    const double p = picture.rgb[i];
    f.rgb[i] = tag.rgb[i] < 128 ? ToByte(0.15 * p) : ToByte(0.75 * 255 + 0.25 * p);
  }
  return f;
}

VirtualCubeRenderer::VirtualCubeRenderer(const MarkerDatabase& database, int width, int height, float fieldOfViewX)
    : database_(database),
      width_(width),
      height_(height),
      fieldOfViewX_(fieldOfViewX),
      k_(Intrinsics::ForFrame(width, height, fieldOfViewX)) {
  // Each marker that has a slot in pictures_ starts with its printed tag. Render depends on this,
  // as it reads the first level of a face without checking that there is one.
  for (size_t i = 0; i < database_.markers.size() && i < pictures_.size(); ++i)
    SetFacePicture(database_.markers[i].face, FacePicture::OfTag(database_.markers[i].id, database_.faceMm, database_.tagMm));
}

VirtualCubeRenderer::~VirtualCubeRenderer() = default;

void VirtualCubeRenderer::SetLook(const Look& look) {
  look_ = look;
  // The cached background is rebuilt by the next Render, so several changes between frames cost
  // one rebuild.
  backgroundReady_ = false;
}

// Replaces a face's picture and rebuilds its chain of halved copies, from which Render picks one
// near the size on screen to avoid shimmer. An empty picture is ignored, so the former one stays.
void VirtualCubeRenderer::SetFacePicture(char face, FacePicture picture) {
  for (size_t i = 0; i < database_.markers.size() && i < pictures_.size(); ++i) {
    if (database_.markers[i].face != face || picture.size <= 0) continue;
    auto& levels = pictures_[i];
    levels.assign(1, std::move(picture));
    // Halving goes on until a level is smaller than 32: 256 gives 128, 64, 32 and 16.
    while (levels.back().size >= 32) {
      // `big` refers into levels, so it must not be used after the push_back below, which may move
      // the elements.
      const FacePicture& big = levels.back();
      FacePicture half;
      half.size = (big.size + 1) / 2;
      half.rgb.resize(static_cast<size_t>(half.size) * static_cast<size_t>(half.size) * 3);
      for (int y = 0; y < half.size; ++y)
        for (int x = 0; x < half.size; ++x)
          for (int c = 0; c < 3; ++c) {
            int sum = 0;
            for (int k = 0; k < 4; ++k) {
              // The bits of k choose one pixel of a 2 × 2 block. Odd sizes round up and repeat the
              // last row and column: 33 gives 17, whose last pixel would read index 33 and is held
              // at 32.
              const int sx = std::min(2 * x + (k & 1), big.size - 1), sy = std::min(2 * y + (k >> 1), big.size - 1);
              sum += big.rgb[(static_cast<size_t>(sy) * static_cast<size_t>(big.size) + static_cast<size_t>(sx)) * 3 + static_cast<size_t>(c)];
            }
            half.rgb[(static_cast<size_t>(y) * static_cast<size_t>(half.size) + static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)] =
                static_cast<uint8_t>((sum + 2) / 4);
          }
      levels.push_back(std::move(half));
    }
  }
}

// Builds what stays the same from frame to frame: the light, the sharp and blurred backgrounds and
// the noise table.
void VirtualCubeRenderer::PrepareBackground() {
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  light_.resize(n);
  const double lx = 0.35 * width_, ly = 0.3 * height_;
  // Distances are scaled by the one to the bottom right corner, the farthest from the light's
  // centre, so d2 runs from 0 to 1.
  const double far2 = (width_ - lx) * (width_ - lx) + (height_ - ly) * (height_ - ly);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const double d2 = ((x - lx) * (x - lx) + (y - ly) * (y - ly)) / far2;
      // The light is fixed point, with 256 as full brightness. A falloff of 0.3 gives about 179 at
      // the far corner; one above 1 would go negative there, which uint16_t cannot hold.
      light_[static_cast<size_t>(y * width_ + x)] = static_cast<uint16_t>(std::lround(256 * (1 - look_.lightFalloff * d2)));
    }
  sharp_.assign(n * 3, 0);
  for (size_t i = 0; i < n; ++i) {  // a plain warm grey wall
    sharp_[i * 3] = 168, sharp_[i * 3 + 1] = 160, sharp_[i * 3 + 2] = 150;
  }
  if (look_.clutter) DrawClutter(sharp_, width_, height_, look_.seed);
  // The light is applied after the clutter, so wall and shapes darken alike: 168 under a light of
  // 179 becomes 117.
  for (size_t i = 0; i < n; ++i)
    for (size_t c = 0; c < 3; ++c) sharp_[i * 3 + c] = static_cast<uint8_t>((sharp_[i * 3 + c] * light_[i]) >> 8);
  blurred_ = sharp_;
  // Render uses the same 0.3 limit. The two must agree, or the cube's box would differ in
  // sharpness from the background around it.
  if (look_.blurSigma >= 0.3) BlurRegion(sharp_, blurred_, width_, height_, 0, 0, width_, height_, look_.blurSigma);
  // Noise for two frames' worth of values; each frame reads it from a random offset.
  noise_.resize(look_.noiseSigma > 0 ? n * 3 * 2 : 0);
  std::mt19937_64 rng(look_.seed * 0x9E3779B97F4A7C15ull + 7);
  std::normal_distribution<double> normal(0, look_.noiseSigma);
  // The clamp keeps each value within int8_t. With noiseSigma 0 the table is empty and Render
  // skips the noise.
  for (int8_t& v : noise_) v = static_cast<int8_t>(std::clamp(std::lround(normal(rng)), -127L, 127L));
  backgroundReady_ = true;
}

// Projects the cube, composes and blurs the part of the picture it covers, and adds noise last so
// that the blur does not soften it. Without a pose the frame is the background with noise.
void VirtualCubeRenderer::Render(const std::optional<CubePose>& pose, uint64_t frameSeed, CameraFrame& out) {
  if (!backgroundReady_) PrepareBackground();
  out.width = width_;
  out.height = height_;
  out.fieldOfViewX = fieldOfViewX_;
  out.rgb = blurred_;

  // Each face seen: for a ray d = (dx, dy, 1) through the picture, the face's plane is
  // met at d * plane / (n . d), whose place across the face is a = (s (d . right) -
  // centre . right) / face + 0.5 and up it b likewise: three dot products linear in dx, dy.
  struct Face {
    // The face's normal, right and up axes in the camera's frame.
    float n[3], r[3], u[3];
    // The dot products of the face's centre with those three axes, worked out once so that a ray
    // needs no vector to the centre.
    float plane, cr, cu;
    int x0, y0, x1, y1;  // its box in the picture
    float margin;        // a pixel's reach on the face, as a fraction of it, with room
    const FacePicture* picture;
  };
  std::vector<Face> faces;
  int x0 = width_, y0 = height_, x1 = 0, y1 = 0;
  bool inFront = pose.has_value();
  if (pose) {
    const double h = database_.faceMm / 2;
    for (int i = 0; i < 8; ++i) {
      const glm::dvec3 corner((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h);
      // One corner less than 1 mm ahead of the camera drops the whole cube, because projection
      // divides by depth.
      if (pose->Apply(corner).z < 1) inFront = false;
    }
    for (size_t i = 0; inFront && i < database_.markers.size() && i < pictures_.size(); ++i) {
      const MarkerInfo& m = database_.markers[i];
      // Faces turned away are left out. A cube is convex, so the remaining ones do not cover each
      // other, and no depth sorting is needed.
      if (FaceSteepness(*pose, m, database_.faceMm) >= 90) continue;
      const glm::dvec3 n = pose->rotation * m.normal, c = pose->Apply(m.Centre(database_.faceMm));
      const glm::dvec3 r = pose->rotation * m.Right(), u = pose->rotation * m.up;
      Face f;
      for (int k = 0; k < 3; ++k)
        f.n[k] = static_cast<float>(n[k]), f.r[k] = static_cast<float>(r[k]), f.u[k] = static_cast<float>(u[k]);
      f.plane = static_cast<float>(glm::dot(n, c));
      f.cr = static_cast<float>(glm::dot(c, r));
      f.cu = static_cast<float>(glm::dot(c, u));
      // The box starts inside out, so the first corner sets all four limits.
      f.x0 = width_, f.y0 = height_, f.x1 = 0, f.y1 = 0;
      std::array<glm::dvec2, 4> corners;
      for (int k = 0; k < 4; ++k) {
        const glm::dvec3 corner = m.Centre(database_.faceMm) + m.Right() * ((k & 1) ? h : -h) + m.up * ((k & 2) ? h : -h);
        const glm::dvec2 p = corners[static_cast<size_t>(k)] = Project(k_, *pose, corner);
        // A pixel of room on each side keeps partly covered edge pixels inside the box.
        f.x0 = std::min(f.x0, static_cast<int>(std::floor(p.x)) - 1), f.x1 = std::max(f.x1, static_cast<int>(std::ceil(p.x)) + 1);
        f.y0 = std::min(f.y0, static_cast<int>(std::floor(p.y)) - 1), f.y1 = std::max(f.y1, static_cast<int>(std::ceil(p.y)) + 1);
      }
      f.x0 = std::max(0, f.x0), f.y0 = std::max(0, f.y0), f.x1 = std::min(width_, f.x1), f.y1 = std::min(height_, f.y1);
      x0 = std::min(x0, f.x0), y0 = std::min(y0, f.y0), x1 = std::max(x1, f.x1), y1 = std::max(y1, f.y1);
      // Its shortest and longest sides on the screen choose the margin and the picture.
      double shortest = 1e9, longest = 0;
      // Bit 0 of a corner's number is right and bit 1 is up, so the outline runs 0, 1, 3, 2; the
      // pair 0 and 3 would be a diagonal.
      for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 3}, std::pair{3, 2}, std::pair{2, 0}}) {
        const double len = glm::length(corners[static_cast<size_t>(a)] - corners[static_cast<size_t>(b)]);
        shortest = std::min(shortest, len), longest = std::max(longest, len);
      }
      // Two screen pixels as a fraction of the shortest side: 0.02 for 100 pixels. Under 4 pixels
      // the margin passes 0.5, so every pixel of the face takes four samples. The lower limit of 1
      // avoids dividing by zero for a face seen edge-on.
      f.margin = static_cast<float>(2 / std::max(shortest, 1.0));
      const auto& levels = pictures_[i];
      // Picks the smallest level that is still at least as large as the longest side: for 50
      // pixels and levels 256, 128, 64, 32 and 16 it takes 64.
      size_t level = 0;
      while (level + 1 < levels.size() && levels[level + 1].size >= longest) ++level;
      f.picture = &levels[level];
      faces.push_back(f);
    }
  }
  if (inFront && !faces.empty() && x0 < x1 && y0 < y1) {
    // The sharp scene over the cube's box, then blurred into the frame. Only the rows
    // the blur reads are copied from the sharp background.
    const int margin = look_.blurSigma >= 0.3 ? 2 * static_cast<int>(std::ceil(3 * look_.blurSigma)) : 0;
    scratch_.resize(sharp_.size());
    const size_t rowBytes = static_cast<size_t>(width_) * 3;
    // The final blur writes r rows beyond the box and reads r rows beyond those, hence a margin of
    // twice r: 6 rows for sigma 1. Other rows of scratch_ may hold an earlier frame.
    const int r0 = std::max(0, y0 - margin), r1 = std::min(height_, y1 + margin);
    std::memcpy(scratch_.data() + static_cast<size_t>(r0) * rowBytes, sharp_.data() + static_cast<size_t>(r0) * rowBytes,
                static_cast<size_t>(r1 - r0) * rowBytes);
    const float inv = static_cast<float>(1 / database_.faceMm);
    const float fx = static_cast<float>(1 / k_.fx), fy = static_cast<float>(1 / k_.fy);
    const float cx = static_cast<float>(k_.cx), cy = static_cast<float>(k_.cy);
    // One sample of the faces along a ray: adds the colour and returns the face hit, with
    // where on it (a, b), or nullptr.
    auto sample = [&](float dx, float dy, float* acc, float& a, float& b) -> const Face* {
      for (const Face& f : faces) {
        const float den = f.n[0] * dx + f.n[1] * dy + f.n[2];
        // A ray that runs along the plane or meets it from behind is skipped, which also keeps the
        // division below away from zero.
        if (den >= 0) continue;
        const float t = f.plane / den;
        a = (t * (f.r[0] * dx + f.r[1] * dy + f.r[2]) - f.cr) * inv + 0.5f;
        b = (t * (f.u[0] * dx + f.u[1] * dy + f.u[2]) - f.cu) * inv + 0.5f;
        if (a < 0 || a >= 1 || b < 0 || b >= 1) continue;
        // Bilinear sample of the picture (rows from the top).
        const int sz = f.picture->size;
        // Texel centres lie at half positions, hence the -0.5: a = 0.5 on a 64 pixel picture gives
        // 31.5, midway between texels 31 and 32.
        const float u = std::clamp(a * static_cast<float>(sz) - 0.5f, 0.0f, static_cast<float>(sz - 1));
        const float v = std::clamp((1 - b) * static_cast<float>(sz) - 0.5f, 0.0f, static_cast<float>(sz - 1));
        const int u0 = static_cast<int>(u), v0 = static_cast<int>(v);
        // On the last column or row the step to the neighbour is zero, so the sample does not read
        // past the picture.
        const int du = u0 + 1 < sz ? 3 : 0;
        const size_t dv = v0 + 1 < sz ? static_cast<size_t>(sz) * 3 : 0;
        const float fu = u - static_cast<float>(u0), fv = v - static_cast<float>(v0);
        const uint8_t* p = f.picture->rgb.data() + (static_cast<size_t>(v0) * static_cast<size_t>(sz) + static_cast<size_t>(u0)) * 3;
        for (int c = 0; c < 3; ++c)
          acc[c] += (p[c] * (1 - fu) + p[c + du] * fu) * (1 - fv) + (p[c + dv] * (1 - fu) + p[c + dv + du] * fu) * fv;
        return &f;
      }
      return nullptr;
    };
    constexpr float kSub[2] = {0.25f, 0.75f};
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
        float acc[3] = {0, 0, 0};
        int hits = 0;
        float a = 0, b = 0;
        // The ray goes through the pixel's centre. Its y is negated because picture rows run down
        // while the face's up axis points up.
        const float cxp = (static_cast<float>(x) + 0.5f - cx) * fx, cyp = -(static_cast<float>(y) + 0.5f - cy) * fy;
        // A pixel well inside a face takes one sample; one on an edge takes four.
        if (const Face* f = sample(cxp, cyp, acc, a, b);
            f && a > f->margin && a < 1 - f->margin && b > f->margin && b < 1 - f->margin) {
          // One sample counts as four, so both branches hand on sums of the same scale.
          for (float& v : acc) v *= 4;
          hits = 4;
        } else {
          // The centre sample may already have added its colour, so the sum is cleared before the
          // four samples.
          acc[0] = acc[1] = acc[2] = 0;
          for (float sy : kSub)
            for (float sx : kSub)
              hits += sample((static_cast<float>(x) + sx - cx) * fx, -(static_cast<float>(y) + sy - cy) * fy, acc, a, b) != nullptr;
        }
        if (hits == 0) continue;
        const float light = static_cast<float>(light_[at]) / 256.0f;
        // Samples that missed the cube are filled from the background. Three hits summing to 600
        // under half light, over a background of 100, give (300 + 100) / 4 = 100.
        for (size_t c = 0; c < 3; ++c)
          scratch_[at * 3 + c] = ToByte((acc[c] * light + static_cast<float>((4 - hits) * sharp_[at * 3 + c])) / 4);
      }
    if (look_.blurSigma >= 0.3) {
      const int r = static_cast<int>(std::ceil(3 * look_.blurSigma));
      // The region grows by r on each side because the cube's blurred edge spills that far beyond
      // its box.
      BlurRegion(scratch_, out.rgb, width_, height_, std::max(0, x0 - r), std::max(0, y0 - r), std::min(width_, x1 + r),
                 std::min(height_, y1 + r), look_.blurSigma);
    } else {
      for (int y = y0; y < y1; ++y) {
        const size_t row = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x0)) * 3;
        std::memcpy(out.rgb.data() + row, scratch_.data() + row, static_cast<size_t>(x1 - x0) * 3);
      }
    }
  }
  if (!noise_.empty()) {
    XorShift rng{(frameSeed + 1) * 0x9E3779B97F4A7C15ull ^ look_.seed};
    const size_t n = out.rgb.size();
    // The table holds twice a frame's values, so an offset below n leaves a full frame's worth
    // after it.
    const int8_t* noise = noise_.data() + rng.Next() % (noise_.size() - n);
    uint8_t* p = out.rgb.data();
    for (size_t i = 0; i < n; ++i) {
      // The sum is taken as int, so 250 + 10 reaches 260 and is held at 255 instead of wrapping
      // round.
      const int v = p[i] + noise[i];
      p[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
  }
}

}  // namespace platform
