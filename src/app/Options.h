#pragma once
// The command line of the storybook.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
  bool headless = false;
  bool fullscreen = false;        // the window fills the screen (the desktop backend)
  std::optional<double> seconds;  // quit after this much time of the run's clock
  // Frames a second: the simulated clock's steps (headless or scripted; 60 when not
  // given), or the most a window shows (the display's refresh rate when not given).
  std::optional<double> frameRate;
  std::optional<uint64_t> seed;
  std::string device;             // screen preset; "": the backend's own (headless: tablet)
  float dpi = 0;                  // 0: the device's own
  std::string dataDir;            // where the settings live; "" for the XDG default
  std::string resources;          // the resource pack; "" to look beside the program
  std::string script;             // a scripted session to run
  int chapter = 0;                // 1 to 4: open the reader at this chapter; 0: the library
  bool help = false;
  bool version = false;
};

// Parses argv. On a bad command line returns nullopt and sets error to a clear message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The text of --help.
const char* UsageText();
