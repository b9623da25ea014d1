#pragma once
// A camera made of picture files: one PNG or JPEG file, or a folder of them, played in
// the order of their names at 30 frames a second, looping, so that photos of a printed
// cube and frames recorded elsewhere go through the same detector as a webcam's. The
// pictures are read when it opens; one that cannot be read is left out with its reason
// in Skipped().

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tracking/CameraSource.h"

namespace platform {

// Reads a PNG or JPEG file into a frame (its time and index left at 0); false with the
// reason in error.
bool ReadPictureFrame(const std::filesystem::path& file, CameraFrame& frame, std::string& error);
// Whether the name ends in .png, .jpg or .jpeg (any case).
bool IsPictureFile(const std::filesystem::path& file);

class PictureCamera final : public CameraSource {
 public:
  static constexpr double kFramesPerSecond = 30;

  explicit PictureCamera(std::filesystem::path path, float fieldOfViewX = 60);
  std::string Name() const override { return path_.string(); }
  // Fails when the path is neither a picture nor a folder holding at least one that reads.
  bool Open(std::string& error) override;
  void Close() override;
  // The picture due at `now` (counted from the first Take), when it differs from the last
  // one taken.
  std::optional<CameraFrame> Take(double now, std::string& error) override;
  const std::vector<std::string>& Skipped() const { return skipped_; }

 private:
  std::filesystem::path path_;
  float fieldOfViewX_;
  std::vector<CameraFrame> pictures_;
  std::vector<std::string> skipped_;
  bool started_ = false;
  double start_ = 0;
  long long lastSlot_ = -1;
  uint64_t count_ = 0;
};

}  // namespace platform
