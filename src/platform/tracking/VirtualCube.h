#pragma once
// The virtual cube: a software renderer that draws the six faces of the cube at a pose
// into camera frames over a background, with the blur, noise and uneven light of a real
// webcam, so that its frames go through the same detector as a camera's. It is the camera
// of the headless backend, of the tests, and of any desktop without a usable camera.
//
// Faces are drawn from their pictures (SetFacePicture); a face without one shows its tag
// alone on white. Pixels on a face's edge take 2 × 2 samples, those inside one; faces
// turned away from the camera are not drawn. Any one thread at a time.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/tracking/CameraFrame.h"
#include "platform/tracking/CubePose.h"
#include "platform/tracking/MarkerDatabase.h"

namespace platform {

// A square face picture, RGB, rows from the top; the whole 60 mm face.
struct FacePicture {
  int size = 0;
  std::vector<uint8_t> rgb;
  // The tag alone on a white face, each pixel the share of white it covers.
  static FacePicture OfTag(int id, double faceMm, double tagMm, int pixels = 256);
  // A picture of the pack (rows from the bottom, RGBA over white), resampled to pixels².
  static FacePicture FromTexture(const Texture& texture, int pixels = 256);
  // A face's picture printed over its tag in tints, as the kit prints it: the tag's dark
  // cells keep at most 15 % of the picture, its light cells at least 75 % white, so the
  // tag reads whatever the picture holds.
  static FacePicture OverTag(const FacePicture& tag, const FacePicture& picture);
};

class VirtualCubeRenderer {
 public:
  struct Look {
    double blurSigma = 0.7;     // pixels; under 0.3 is no blur
    double noiseSigma = 3;      // grey levels, every channel
    double lightFalloff = 0.3;  // how much darker the corners are than the brightest point
    bool clutter = false;       // a busy background of shapes instead of a plain wall
    uint64_t seed = 1;          // the clutter and the noise
  };

  explicit VirtualCubeRenderer(const MarkerDatabase& database, int width = 640, int height = 480,
                               float fieldOfViewX = 60);
  ~VirtualCubeRenderer();

  void SetLook(const Look& look);
  const Look& GetLook() const { return look_; }
  void SetFacePicture(char face, FacePicture picture);
  int Width() const { return width_; }
  int Height() const { return height_; }
  const Intrinsics& GetIntrinsics() const { return k_; }

  // Draws one frame: the cube at pose (none: the background alone). frameSeed varies the
  // noise from frame to frame; the same seed gives the same frame.
  void Render(const std::optional<CubePose>& pose, uint64_t frameSeed, CameraFrame& out);

 private:
  void PrepareBackground();

  MarkerDatabase database_;
  int width_, height_;
  float fieldOfViewX_;
  Intrinsics k_;
  Look look_;
  // Each face's picture and its halvings (2 × 2 box filtered), in the database's order:
  // a face is drawn from the smallest that still has a texel for each pixel it covers.
  std::array<std::vector<FacePicture>, 6> pictures_;
  bool backgroundReady_ = false;
  std::vector<uint8_t> sharp_;    // background before blur, lit
  std::vector<uint8_t> blurred_;  // the same, blurred
  std::vector<uint16_t> light_;   // per pixel, 1.0 = 256
  std::vector<int8_t> noise_;     // two frames of noise values
  std::vector<uint8_t> scratch_;
};

}  // namespace platform
