#pragma once
// The reader's story bubbles (StoryBubbles.cpp).

namespace platform {
class Engine;
class Object;
}  // namespace platform

struct StoryBubbles {
  platform::Object* main = nullptr;  // the narrator's bubble
  int speakers = 0;                  // the characters' bubbles made
};

// Builds every story bubble under frame, the sequencer's frame of a page's picture.
StoryBubbles BuildStoryBubbles(platform::Engine& engine, platform::Object* frame);
