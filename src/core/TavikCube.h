#pragma once
// The printed cube: the name of the marker on each face.

#include <map>
#include <string>

namespace TavikTracking {

struct TavikCube {
  std::map<char, std::string> trackables;  // face character -> marker name
  bool experienceInCube = false;           // an experience is shown on the cube
  std::string currentExpInCube;            // the name of that experience
};

}  // namespace TavikTracking
