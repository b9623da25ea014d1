#pragma once
// A property the harnesses check beyond "no crash": when it does not hold, the run stops as a
// crash does, so libFuzzer keeps the input and a replay fails on it.

#include <cstdio>
#include <cstdlib>

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}
