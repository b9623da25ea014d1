// tavik_fieldcheck FOLDER...: checks that every data member of every component type in the
// .h and .cpp files under the folders is in its type's Describe or marked
// "// not copied: REASON" (see FieldCheck.h). Prints what it finds; exits 1 if anything.

#include <iostream>
#include <string>
#include <vector>

#include "FieldCheck.h"

int main(int argc, char** argv) {
  return fieldcheck::Main(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
