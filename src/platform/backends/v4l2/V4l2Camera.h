#pragma once
// Webcams through Video4Linux, by way of libv4l2, which converts what the camera sends
// (MJPEG, YUYV...) into RGB: 640 × 480 or the nearest size the camera offers, mmap
// streaming, continuous autofocus (V4L2_CID_FOCUS_AUTO) where the camera has it, a
// nominal field of view of 60° across. Main thread (or any one thread at a time).

#include <string>
#include <vector>

#include "platform/tracking/CameraSource.h"

namespace platform {

struct CameraDevice {
  std::string path;  // "/dev/video0"
  std::string name;  // what the driver calls it
};

// The video capture nodes of this machine, in the order of their numbers.
std::vector<CameraDevice> ListCameras();

// Whether a device may be opened: Granted when it opens, Refused when it exists but may
// not be opened (no permission, busy), Missing when there is no such device.
enum class DeviceAccess { Granted, Refused, Missing };
DeviceAccess ProbeCamera(const std::string& path, std::string& why);

class V4l2Camera final : public CameraSource {
 public:
  static constexpr int kWidth = 640, kHeight = 480;
  static constexpr float kFieldOfViewX = 60;

  explicit V4l2Camera(std::string path);
  ~V4l2Camera() override;
  std::string Name() const override { return path_; }
  // Fails (with the reason) for a node that is not a capture device, is busy, may not be
  // opened or is gone.
  bool Open(std::string& error) override;
  void Close() override;
  std::optional<CameraFrame> Take(double now, std::string& error) override;
  bool SetAutofocus(bool on) override;

 private:
  struct Buffer {
    void* start = nullptr;
    size_t length = 0;
  };
  std::string path_;
  int fd_ = -1;
  int width_ = 0, height_ = 0, stride_ = 0;
  std::vector<Buffer> buffers_;
  uint64_t count_ = 0;
};

}  // namespace platform
