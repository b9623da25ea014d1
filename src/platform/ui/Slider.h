#pragma once
// Sliders: a value between a minimum and a maximum, shown by a fill and a handle, changed
// by dragging the handle (or pressing the bar, which moves the handle there).
//
// The value is always kept within the range (the smaller of minValue and maxValue to the
// larger); with wholeNumbers it is also rounded to a whole number, half away from zero,
// and stays inside the range. Changing the range or wholeNumbers keeps the value to the
// new rule. onValueChanged runs with the new value whenever the value changes, whoever
// changes it, except through SetValueWithoutNotify.

#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace platform {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  TAVIK_COMPONENT(Slider, Selectable)
  static void Describe(TypeBuilder<Slider>& t);

  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // moved to the value inside its parent (the slide area)
  Direction direction = Direction::LeftToRight;
  UIEvent<float> onValueChanged;

  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as a fraction of the range (0 at the minimum; 0 when the range is empty).
  float NormalizedValue() const;
  void SetNormalizedValue(float n);

  void OnCreate() override;
  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void ShowValue();
  // Moves the value to the pointer (minus the grip offset on the handle).
  void FollowPointer(const PointerEventData& e);
  RectTransform* SlideArea() const;
  int Axis() const;
  bool Reversed() const;

  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  Vec2 grip_{0, 0};  // where the handle was grabbed, from its centre (not copied: a drag's)
};

}  // namespace platform
