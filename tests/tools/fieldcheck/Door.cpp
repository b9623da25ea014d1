/*
 * Describes openAngle and Open; Open copies the angle into swing_.
 */
#include "Door.h"

void Door::Describe(platform::TypeBuilder<Door>& t) {
  t.Field("openAngle", &Door::openAngle).Op("Open", &Door::Open);
}

void Door::Open() { swing_ = openAngle; }
