#pragma once
// The virtual cube as a camera source.

#include <optional>
#include <string>

#include "platform/tracking/CameraSource.h"
#include "platform/tracking/VirtualCube.h"

namespace platform {

// The virtual cube as a camera: 30 frames a second of the renderer at the pose the
// pointer (or a script) gives it.
class VirtualCamera final : public CameraSource {
 public:
  static constexpr double kFramesPerSecond = 30;

  explicit VirtualCamera(const MarkerDatabase& database, const CubePose& start);
  std::string Name() const override { return "virtual cube"; }
  bool Open(std::string&) override { return true; }
  void Close() override {}
  std::optional<CameraFrame> Take(double now, std::string& error) override;
  bool IsVirtual() const override { return true; }

  // Where the cube is; nullopt takes it out of view.
  void SetPose(const std::optional<CubePose>& pose) { pose_ = pose; }
  const std::optional<CubePose>& Pose() const { return pose_; }
  VirtualCubeRenderer& Renderer() { return renderer_; }

 private:
  VirtualCubeRenderer renderer_;
  std::optional<CubePose> pose_;
  bool started_ = false;
  double start_ = 0;
  long long lastSlot_ = -1;
  uint64_t count_ = 0;
};

}  // namespace platform
