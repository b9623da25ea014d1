#pragma once
// The registry of the storybook's scenes and object templates.
//
//   scene            builder                 what it holds
//   "stories_main"   BuildStoriesMain        the persistent "Tavik Stories" object with the
//                                            global manager and the main canvas; the library
//
// The first scene of a run is kFirstScene.

namespace platform {
class Engine;
}

inline constexpr const char* kFirstScene = "stories_main";

// Registers every scene and template with the engine.
void RegisterScenes(platform::Engine& engine);

// One builder per scene.
void BuildStoriesMain(platform::Engine& engine);
