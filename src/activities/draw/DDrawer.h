#pragma once
// The drawing engine's component. Only its class-wide stroke cancel is declared here so
// far, for the multi-finger drag of the picture; the drawing engine builds the rest of
// the class.

class DDrawer {
 public:
  // Set by the multi-finger drag so that the stroke in progress is withdrawn; read once a
  // frame by the painting state and cleared at the next pointer-down. Main thread only.
  static inline bool cancel_stroke = false;
};
