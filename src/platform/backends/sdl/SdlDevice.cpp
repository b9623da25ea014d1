/*
 * Hands a web page to the desktop's browser; a scripted session reports success without opening
 * anything.
 */
#include "platform/backends/sdl/SdlDevice.h"

#include <SDL.h>

namespace platform {

bool SdlDevice::OpenPage(const std::string& url, std::string& error) {
  if (scripted_) return true;
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

}  // namespace platform
