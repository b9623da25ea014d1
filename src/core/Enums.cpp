/*
 * Gives a language's two-letter code; any value but ES yields EN.
 */
#include "core/Enums.h"

std::string LanguageCode(LANGUAGES lang) { return lang == LANGUAGES::ES ? "ES" : "EN"; }
