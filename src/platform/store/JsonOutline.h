#pragma once
// A quick look at a JSON text in one pass, without recursion and without building anything,
// so that it is safe on any input however deep: how deeply it nests and, for the outermost
// object, where each member's key and value are written and which numbers are too large for
// a double (a JSON parser refuses the whole text for one of those).
//
// The depth is right for any text. The rest describes the text only when a JSON parser
// accepts it once its overflowing numbers are replaced by 0 (see WithoutOverflows); for other
// texts it may be anything.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct JsonOutline {
  struct Member {
    std::string_view key;       // the key as written, quotes and escapes included
    std::string_view value;     // the value as written, without the blanks around it
    std::string_view overflow;  // the first number in the value too large for a double; empty when none
  };
  // Nested deeper than the limit given: the scan stopped there, and the rest is empty.
  bool tooDeep = false;
  // The members of the outermost object, in the order written (a key may come twice).
  std::vector<Member> members;
  // Every number too large for a double, in the order written.
  std::vector<std::string_view> overflows;
};

// Scans `text`. Objects and arrays count one level each: {"a": [1]} is 2 deep.
JsonOutline OutlineJson(std::string_view text, int maxDepth);

// `text` (the text scanned for `outline`) with each overflowing number replaced by 0.
std::string WithoutOverflows(std::string_view text, const JsonOutline& outline);

}  // namespace platform
