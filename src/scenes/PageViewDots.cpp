// The page view's indicator dots: the full one marks the page shown, the empty ones the
// others. Each is a small picture that takes no touches.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Pictures.h"
#include "platform/ui/Image.h"
#include "scenes/Scenes.h"
#include "ui/PageView.h"

using namespace platform;

namespace {
constexpr Vec2 kDotSize{6, 6};  // canvas units

void RegisterDot(Engine& engine, const char* name, const char* picture) {
  engine.RegisterTemplate(std::string(ASPageView::PageView::kDotFolder) + name,
                          [name, picture](Engine& e, Transform* parent) {
                            Object* dot = e.CreateObject<RectTransform>(name, parent);
                            static_cast<RectTransform*>(dot->GetTransform())->SetSizeDelta(kDotSize);
                            auto* img = dot->AddComponent<Image>();
                            img->sprite = LoadSprite(e, picture);
                            img->preserveAspect = true;
                            img->raycastTarget = false;
                            return dot;
                          });
}
}  // namespace

void RegisterPageViewDots(Engine& engine) {
  RegisterDot(engine, ASPageView::PageView::kFullDot, "Images/UI/PageView/dot_full");
  RegisterDot(engine, ASPageView::PageView::kEmptyDot, "Images/UI/PageView/dot_empty");
}
