#pragma once
// Which camera the AR screen uses, from the command line (Options::camera), and how the
// device answers the camera-permission question with it.

#include <ostream>

#include "app/Options.h"
#include "platform/engine/Engine.h"

// Sets up the engine's tracking service: its camera, its hand-over (lockstep on the
// simulated clock) and the device's camera permission. Without a camera, says so on
// standard error and in the log, and the virtual cube is used.
void SetUpCamera(platform::Engine& engine, const Options& options);

// Prints the capture devices, one a line ("/dev/video0  Integrated Camera"); returns 0.
int ListCamerasTo(std::ostream& out);
