#pragma once
// A source of camera frames: a webcam, pictures played from files, or the virtual cube.
// The tracking service opens one, takes frames from it once an engine frame on the main
// thread, and closes it; a source is used from one thread at a time.

#include <memory>
#include <optional>
#include <string>

#include "platform/tracking/CameraFrame.h"

namespace platform {

class CameraSource {
 public:
  virtual ~CameraSource() = default;
  // What the source is, for messages: "/dev/video0", "virtual cube", a file's path.
  virtual std::string Name() const = 0;
  // Starts capture. False with the reason in error (which names nothing: the caller
  // says which source it was) when the source cannot be used.
  virtual bool Open(std::string& error) = 0;
  virtual void Close() = 0;
  // The newest frame not yet taken, at the engine time now; nullopt when there is none
  // new. Never waits. A source that stops working (unplugged) sets error and returns
  // nullopt; it gives nothing more until opened again.
  virtual std::optional<CameraFrame> Take(double now, std::string& error) = 0;
  // Asks for continuous autofocus where the camera offers it; false where it does not.
  virtual bool SetAutofocus(bool /*on*/) { return false; }
  // True for the virtual cube, which the pointer turns.
  virtual bool IsVirtual() const { return false; }
};

}  // namespace platform
