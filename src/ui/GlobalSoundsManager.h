#pragma once
// The global sound manager on the persistent object: button, book, chapter and page
// sounds and the unlock effect. Its singleton creation step is what keeps the persistent
// object alive across scene loads and removes the copy a reload of the first scene brings.

#include "core/Singleton.h"

class GlobalSoundsManager : public Singleton<GlobalSoundsManager> {
 public:
  TAVIK_COMPONENT(GlobalSoundsManager, Singleton<GlobalSoundsManager>)
};
