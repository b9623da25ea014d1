#pragma once
// Floats as text: one form for the log, the settings file and the storybook's reports.

#include <string>

namespace platform {

// The shortest text that reads back as the same float: "160", "160.5", "0.1", "222.85715",
// "1e-07", "-0", "inf", "nan". Independent of the locale.
std::string ShortestText(float v);

}  // namespace platform
