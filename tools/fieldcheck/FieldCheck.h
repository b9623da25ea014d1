#pragma once
// The field check: every data member of a component type is either in the type's
// description (its static Describe, which copying follows) or marked as deliberately not
// copied, with a reason, by a comment on its line, or by a comment line above it in the
// same block of lines (which marks the whole block, up to the next blank line):
//
//   Vec2 grip_{0, 0};  // not copied: where the handle was grabbed, while it is dragged
//
//   // Not copied: the layout and the inputs it was made from, made again when drawn.
//   TextLayout layout_;
//   std::string laidText_;
//
// A component type is a class whose body holds TAVIK_COMPONENT(Type, Base). Its data
// members are the non-static members declared in its body; its description is the
// body of Type::Describe, in the class or in any of the files checked, and a member is
// in it when the body names it as &Type::member (or &Alias::member).
//
// The scanner reads the sources as tokens; it does not preprocess them, so members
// declared by macros are not seen.

#include <iosfwd>
#include <string>
#include <vector>

namespace fieldcheck {

struct SourceFile {
  std::string path;
  std::string text;
};

struct Finding {
  std::string path;
  int line = 0;
  std::string component;
  std::string field;
  std::string problem;  // what is wrong, in a few words
};

struct Report {
  int components = 0;  // component types found
  int fields = 0;      // data members checked
  std::vector<Finding> findings;
};

Report Check(const std::vector<SourceFile>& files);

// "PATH:LINE: Type::field PROBLEM" lines and a summary; the command line's output.
void Print(const Report& report, std::ostream& out);

// The command line: checks every .h and .cpp file under the given folders; prints the
// findings; 0 when there are none, 1 when there are, 2 for bad arguments.
int Main(const std::vector<std::string>& folders, std::ostream& out, std::ostream& err);

}  // namespace fieldcheck
