#pragma once
// The script runner's commands of the camera and the cube (see ScriptRunner.h):
//
//   camera-permission granted|denied|granted-on-request
//                            before the first frame: how the device answers about the
//                            camera (granted-on-request: refused until it is asked for,
//                            granted from the request on)
//   cube-face FACE [DISTANCE_MM [TILT_DEG]]
//                            the virtual cube shows FACE (a face's letter in the marker
//                            database) to the camera, its centre DISTANCE_MM ahead (350),
//                            turned TILT_DEG about the vertical (0)
//   cube-away                the virtual cube leaves the camera's view
//   expect-marker NAME tracked|lost
//                            the tracking status of the marker NAME now
//   expect-url TEXT          a web page asked for so far contains TEXT

namespace platform {

class Engine;
class ScriptRunner;

void AddTrackingCommands(ScriptRunner& runner, Engine& engine);

}  // namespace platform
