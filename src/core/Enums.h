#pragma once
// Enumerations shared by the whole application.

#include <string>

// The languages of the book; the enumerator's name is the code of preference values and
// resource paths.
enum class LANGUAGES { EN = 0, ES = 1 };
// "EN" or "ES".
std::string LanguageCode(LANGUAGES lang);

enum class CAMERA_MODES { FRONT = 0, BACK = 1 };

// What a story segment offers: nothing, a cube experience, or the forest.
// (NULL is a macro of the C++ library, so the plain segment is NULL_.)
enum class TYPE_EXP { NULL_ = 0, AR = 1, VR = 2 };
