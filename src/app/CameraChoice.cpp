#include "app/CameraChoice.h"

#include <filesystem>
#include <iostream>

#include "platform/backends/v4l2/V4l2Camera.h"
#include "platform/tracking/PictureCamera.h"
#include "platform/tracking/TrackingService.h"

namespace fs = std::filesystem;

void SetUpCamera(platform::Engine& engine, const Options& options) {
  auto& tracking = engine.GetService<platform::TrackingService>();
  const bool simulated = options.headless || !options.script.empty();
  tracking.SetLockstep(simulated);
  std::string choice = options.camera;
  if (choice.empty() && simulated) choice = "virtual";
  if (choice == "virtual") return;  // always granted, the default camera
  std::error_code ec;
  if (platform::IsPictureFile(choice) || fs::is_directory(choice, ec)) {
    tracking.SetCameraFactory([choice](const platform::MarkerDatabase&, platform::Engine&) {
      return std::make_unique<platform::PictureCamera>(choice);
    });
    return;
  }
  // A device: the one named, or the first capture device when the camera starts. Without
  // any, the virtual cube, said once on standard error and in the log.
  auto device = [choice]() -> std::string {
    if (!choice.empty()) return choice;
    const auto cameras = platform::ListCameras();
    return cameras.empty() ? std::string() : cameras.front().path;
  };
  tracking.SetCameraFactory([device](const platform::MarkerDatabase&,
                                     platform::Engine& e) -> std::unique_ptr<platform::CameraSource> {
    const std::string path = device();
    if (path.empty()) {
      const char* line = "no camera found: showing the virtual cube (--camera DEVICE chooses one)";
      std::cerr << line << "\n";
      e.GetLog().Info(line);
      return nullptr;
    }
    return std::make_unique<platform::V4l2Camera>(path);
  });
  // Granted when the device opens, or when there is none (the virtual cube takes over);
  // refused when it is there but may not be opened. Every question tries again.
  engine.GetDevice().SetCameraPermissionRule([device](bool) {
    const std::string path = device();
    std::string why;
    return path.empty() || platform::ProbeCamera(path, why) != platform::DeviceAccess::Refused;
  });
}

int ListCamerasTo(std::ostream& out) {
  const auto cameras = platform::ListCameras();
  if (cameras.empty()) out << "no camera found\n";
  for (const auto& c : cameras) out << c.path << "  " << c.name << "\n";
  return 0;
}
