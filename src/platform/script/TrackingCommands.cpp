/*
 * Adds commands to a ScriptRunner that set the camera permission, place or hide the virtual cube,
 * and check marker status and opened web pages. Each command's check function, where it has one,
 * vets the arguments during Load; its run function then acts on the engine's device or
 * TrackingService and finishes in one call. Because none of them returns Later, a line that needs
 * frames to pass must be preceded by one such as frames or wait. The lambdas keep a reference to
 * the engine, which must outlive the runner's use of them.
 */
#include "platform/script/TrackingCommands.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/script/ScriptRunner.h"
#include "platform/tracking/TrackingService.h"
#include "internal/Arguments.h"

namespace platform {

namespace {

using Outcome = ScriptRunner::Outcome;

}  // namespace

void AddTrackingCommands(ScriptRunner& runner, Engine& engine) {
  runner.AddCommand({"camera-permission", 1, 1,
                     [](const ScriptLine& l) {
                       const std::string& a = l.args[1];
                       return a == "granted" || a == "denied" || a == "granted-on-request"
                                  ? ""
                                  : "not granted, denied or granted-on-request: \"" + a + "\"";
                     },
                     [&engine](const ScriptLine& l, bool) {
                       const std::string a = l.args[1];
                       if (a == "granted") {
                         engine.GetDevice().SetCameraPermissionRule([](bool) { return true; });
                       } else if (a == "denied") {
                         engine.GetDevice().SetCameraPermissionRule([](bool) { return false; });
                       } else {
                         // The flag is shared so that it outlives this call and all copies of the
                         // rule see the same state. A query with request false gets false until
                         // some call has passed true; from then on the answer stays true.
                         auto asked = std::make_shared<bool>(false);
                         engine.GetDevice().SetCameraPermissionRule([asked](bool request) {
                           if (request) *asked = true;
                           return *asked;
                         });
                       }
                       return Outcome::Ok();
                     },
                     true});

  runner.AddCommand({"cube-face", 1, 3,
                     [](const ScriptLine& l) -> std::string {
                       // Exactly one byte is required, because run passes only args[1][0] on.
                       if (l.args[1].size() != 1) return "not a face's letter: \"" + l.args[1] + "\"";
                       double v;
                       for (size_t i = 2; i < l.args.size(); ++i)
                         if (!ParseFloat(l.args[i], v)) return "not a number: " + Quote(l.args[i]);
                       // The distance is parsed again because v now holds the last argument: after
                       // "cube-face A 500 -20" it is -20, a tilt that is allowed to be negative.
                       if (l.args.size() > 2 && ParseFloat(l.args[2], v) && v <= 0) return "the distance must be positive";
                       return "";
                     },
                     [&engine](const ScriptLine& l, bool) {
                       double distance = TrackingService::kStartDistanceMm, tilt = 0;
                       if (l.args.size() > 2) ParseFloat(l.args[2], distance);
                       if (l.args.size() > 3) ParseFloat(l.args[3], tilt);
                       // Whether the cube has the face is known only here, so a wrong letter
                       // passes Load and fails when the line runs.
                       if (!engine.GetService<TrackingService>().ShowVirtualFace(l.args[1][0], distance, tilt))
                         return Outcome::Failed("the cube has no face \"" + l.args[1] + "\"");
                       return Outcome::Ok();
                     }});

  runner.AddCommand({"cube-away", 0, 0, {}, [&engine](const ScriptLine&, bool) {
                       engine.GetService<TrackingService>().HideVirtualCube();
                       return Outcome::Ok();
                     }});

  runner.AddCommand({"expect-marker", 2, 2,
                     [](const ScriptLine& l) {
                       return l.args[2] == "tracked" || l.args[2] == "lost" ? "" : "not tracked or lost: \"" + l.args[2] + "\"";
                     },
                     [&engine](const ScriptLine& l, bool) {
                       // Every status other than Tracked counts as lost.
                       const bool tracked = engine.GetService<TrackingService>().StatusOf(l.args[1]) == MarkerStatus::Tracked;
                       if (tracked == (l.args[2] == "tracked")) return Outcome::Ok();
                       return Outcome::Failed("the marker " + l.args[1] + " is " + (tracked ? "tracked" : "lost"));
                     }});

  // Unlike expect-log there is no cursor, so one page can satisfy several lines. A failure lists
  // every page opened, to show what was asked for instead.
  runner.AddCommand({"expect-url", 1, 1, {}, [&engine](const ScriptLine& l, bool) {
                       const auto& pages = engine.GetDevice().OpenedPages();
                       for (const std::string& p : pages)
                         if (p.find(l.args[1]) != std::string::npos) return Outcome::Ok();
                       std::string seen = pages.empty() ? "no page was opened" : "the pages opened: " + pages.front();
                       for (size_t i = 1; i < pages.size(); ++i) seen += ", " + pages[i];
                       return Outcome::Failed(seen);
                     }});
}

}  // namespace platform
