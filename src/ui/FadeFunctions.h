#pragma once
// A marker of faded sprites: it only takes its object's sprite renderer when it starts.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/render/SpriteRenderer.h"

class FadeFunctions : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(FadeFunctions, platform::Behaviour)
  static void Describe(platform::TypeBuilder<FadeFunctions>& t) { t.Field("spriteRenderer", &FadeFunctions::spriteRenderer); }
  platform::Ref<platform::SpriteRenderer> spriteRenderer;
  void OnStart() override { spriteRenderer = GetComponent<platform::SpriteRenderer>(); }
};
