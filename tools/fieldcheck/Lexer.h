#pragma once
// The tokens of a C++ source file, enough to find classes, their members and the tables
// that describe them: identifiers, literals and punctuation with their line numbers, and
// the comments of each line. Preprocessor lines are left out.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fieldcheck {

struct Token {
  enum class Kind { Identifier, Literal, Punctuation };
  Kind kind;
  std::string text;  // "::" is one token; every other punctuation mark is one character
  int line;          // from 1

  bool Is(std::string_view s) const { return text == s; }
  bool IsIdentifier() const { return kind == Kind::Identifier; }
};

struct Lexed {
  std::vector<Token> tokens;
  std::map<int, std::string> comments;  // the text of the comments on each line
  std::set<int> commentOnlyLines;       // lines with a comment and no code
  std::set<int> codeLines;              // lines with code or a preprocessor directive
};

Lexed Lex(std::string_view source);

// The index of the bracket that closes the one at `open` ("(", "[" or "{"), or the
// number of tokens when it is not closed.
size_t MatchingClose(const std::vector<Token>& tokens, size_t open);

}  // namespace fieldcheck
