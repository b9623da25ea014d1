#pragma once
// The library's books as the scenes build them (Library.cpp, ChapterList.cpp): name,
// cover, the chapter view's background, place on the shelf, whether its chapters are
// still to come, and its title in both languages.

#include <string>

#include "platform/engine/Math.h"

struct LibraryBook {
  const char* name;
  const char* cover;        // picture path
  platform::Color color;    // the chapter view's background, from the palette
  float x;                  // on the shelf, world units
  bool comingSoon;          // every chapter card locked
  struct {
    const char* en;
    const char* es;
  } title;
};

// The chapter lists open this far above their book's middle, above the bookcase and its
// wall (world units).
inline constexpr float kChapterListY = 9;

// The three books, the tale first (at the left).
extern const LibraryBook kLibraryBooks[3];

// "Prefabs/Books/<book>" and "Prefabs/Chapters/<book>".
std::string BookTemplatePath(const std::string& book);
std::string ChapterListTemplatePath(const std::string& book);
