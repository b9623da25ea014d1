/*
 * Turns the command line into an Options value in one pass from left to right, or into an error
 * message and no value at the first argument that doesn't fit. Text is converted strictly and
 * range-checked here, and when an option is repeated the later value replaces the earlier one. The
 * pass starts at index 0, so args must not include the program's name, which would be reported as
 * an unknown option.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "platform/device/ScreenPresets.h"

namespace {

// Accepts s only when the whole of it is a number: "60fps" stops at the "f", so p falls short of
// the end and the result is false. Empty text, a leading space or plus sign, and a value too large
// for T fail as well.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

const char* UsageText() {
  return "usage: tavik [options]\n"
         "  --headless           run without a window or a sound card, on a simulated clock\n"
         "  --fullscreen         the window fills the screen (F11 toggles it)\n"
         "  --seconds S          quit after S seconds of the run's clock (simulated when headless)\n"
         "  --frame-rate N       frames a second: the steps of the simulated clock (headless or\n"
         "                       --script; default 60), or the most a window shows (default the\n"
         "                       display's refresh rate, 60 where it tells none)\n"
         "  --seed N             seed of the random source, for repeatable runs\n"
         "  --device phone|tablet  screen of a landscape phone or a 10-inch tablet (headless default\n"
         "                       tablet; a window of the device's proportions scaled to the desktop)\n"
         "  --dpi N              screen density in dots per inch\n"
         "  --data-dir DIR       folder of the settings file (default $XDG_CONFIG_HOME/tavik)\n"
         "  --resources DIR      the resource pack (default: found beside the program)\n"
         "  --script FILE        run a scripted session; exits 0 when it passes, 1 when it fails\n"
         "  --chapter N          open the story at chapter N (1 to 4) instead of the library\n"
         "  --version            the program's version\n"
         "  --help               this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the option's value so that the loop doesn't read it as an option. The next
    // argument is taken as it stands, even with a leading dash, so "--seconds -1" gets as far as
    // the range check.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return std::nullopt;
      // from_chars also reads "inf" and "nan", hence isfinite. ParseNumber has to come first,
      // since s is unset when it fails. The comma in the return fills error, then yields nullopt.
      if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) return error = "--seconds needs a number of seconds, not '" + v + "'", std::nullopt;
      o.seconds = s;
    } else if (a == "--frame-rate") {
      double r;
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, r) || !std::isfinite(r) || r < 1 || r > 1000)
        return error = "--frame-rate needs a number of frames per second from 1 to 1000, not '" + v + "'", std::nullopt;
      o.frameRate = r;
    } else if (a == "--seed") {
      uint64_t s;
      if (!value(v)) return std::nullopt;
      // s is unsigned, so "-1" fails to parse instead of wrapping round to a huge seed.
      if (!ParseNumber(v, s)) return error = "--seed needs a whole number, not '" + v + "'", std::nullopt;
      o.seed = s;
    } else if (a == "--device") {
      if (!value(v)) return std::nullopt;
      if (!platform::FindScreenPreset(v)) return error = "--device must be phone or tablet, not '" + v + "'", std::nullopt;
      o.device = v;
    } else if (a == "--dpi") {
      if (!value(v)) return std::nullopt;
      // Parsed straight into o: a rejected value doesn't get out, because o is dropped when
      // nullopt is returned. NaN would pass both range comparisons, as each is false for it, so
      // isfinite is what stops it.
      if (!ParseNumber(v, o.dpi) || !std::isfinite(o.dpi) || o.dpi < 20 || o.dpi > 2000)
        return error = "--dpi needs a density from 20 to 2000, not '" + v + "'", std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--resources") {
      if (!value(o.resources)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--chapter") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.chapter) || o.chapter < 1 || o.chapter > 4)
        return error = "--chapter needs a chapter from 1 to 4, not '" + v + "'", std::nullopt;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Reached with --help or --version too, as neither ends the pass: a bad argument after them
  // still fails.
  return o;
}
