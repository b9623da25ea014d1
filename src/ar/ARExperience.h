#pragma once
// The base of the experiences shown on a face of the cube: the story scenes and the
// companion. It adds nothing to the toolkit yet; what the cube's handlers need of it is
// that destroying a face's experience finds every one of them by this type.

#include "ar/Experience.h"

class ARExperience : public Experience {
 public:
  TAVIK_COMPONENT(ARExperience, Experience)
  static void Describe(platform::TypeBuilder<ARExperience>&) {}
};
