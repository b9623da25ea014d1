#pragma once
// The language selectors' shared flag: set when the child picks another language, read
// and cleared by the story reader, which then reads its passage again in the new
// language. One copy per process.

class LanguageSelector {
 public:
  static inline bool changeLanguage = false;
  static void ResetClassWideState() { changeLanguage = false; }
};
