#pragma once
// Places a copy of the book the library selected into the story scene when it starts, at
// (1, 1, 1) with no rotation (nothing without a selected book), then sets the reader's
// view and shows the top bar. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

class StoryInstancer : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(StoryInstancer, platform::Behaviour)
  static void Describe(platform::TypeBuilder<StoryInstancer>&) {}

  void OnStart() override;
  // The copy placed, if any.
  platform::Object* Placed() const { return placed_.Get(); }

 private:
  platform::Ref<platform::Object> placed_;  // not copied: a run
};
