#pragma once
// The interface sounds of the book, made from nothing but the recipes in Sounds.cpp:
// two button clicks, the book opening, the chapter change, three page turns and the
// unlock chime. Each is mono at kRate, short and quiet (peaks well below full scale).

#include <string>
#include <string_view>
#include <vector>

namespace sfx {

// The names the pack knows them by ("Sounds/UI/" + name).
const std::vector<std::string>& SoundNames();

// The samples of the named sound; empty for an unknown name.
std::vector<float> Synthesise(std::string_view name);

}  // namespace sfx
