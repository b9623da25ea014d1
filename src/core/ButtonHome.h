#pragma once
// The reader's home button: it leaves the reader or the forest for the library, and the
// AR camera for the library through the loader. Elsewhere it only logs an error.

#include "platform/engine/Component.h"

class ButtonHome : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(ButtonHome, platform::Behaviour)
  static void Describe(platform::TypeBuilder<ButtonHome>& t) { t.Op("GoHome", &ButtonHome::GoHome); }

  void GoHome();
};
