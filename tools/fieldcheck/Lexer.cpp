/*
 * Turns C++ source text into tokens, with the comments and line numbers kept beside them. Lex
 * makes a Lexer for one source; Run repeats Step until the text is used up, and Step chooses a
 * reader by the next character or two. The readers share the position, the line counter and the
 * flag that says whether the current line has code yet. MatchingClose works afterwards, on the
 * finished tokens.
 */
#include "Lexer.h"

#include <cctype>

namespace fieldcheck {
namespace {

bool IdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  Lexed Run() {
    while (i_ < s_.size()) Step();
    // Moves the result out, so a Lexer can run only once. The tokens hold copies of their text and
    // may outlive the source.
    return std::move(out_);
  }

 private:
  // Gives '\0' past the end, so look-ahead needs no bounds check of its own.
  char At(size_t k) const { return k < s_.size() ? s_[k] : '\0'; }

  void Newline() {
    ++line_;
    lineHasCode_ = false;
  }

  void Comment(std::string_view text) {
    std::string& c = out_.comments[line_];
    if (!c.empty()) c += ' ';
    c += text;
    if (!lineHasCode_) out_.commentOnlyLines.insert(line_);
  }

  void Emit(Token::Kind kind, std::string text, int line) {
    out_.tokens.push_back({kind, std::move(text), line});
    out_.codeLines.insert(line);
    lineHasCode_ = true;
  }

  void Step() {
    const char c = s_[i_];
    if (c == '\n') {
      Newline();
      ++i_;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i_;
    } else if (c == '/' && At(i_ + 1) == '/') {
      const size_t end = s_.find('\n', i_);
      const size_t stop = end == std::string_view::npos ? s_.size() : end;
      Comment(s_.substr(i_ + 2, stop - i_ - 2));
      i_ = stop;
    } else if (c == '/' && At(i_ + 1) == '*') {
      BlockComment();
    } else if (c == '#' && !lineHasCode_) {
      Directive();
    } else if (c == '"' || ((c == 'R' || c == 'u' || c == 'U' || c == 'L') && RawOrPrefixedString())) {
      // Tried before identifiers; otherwise the prefix of u8"x" would become an identifier token.
      String();
    } else if (c == '\'') {
      Quoted('\'');
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && std::isdigit(static_cast<unsigned char>(At(i_ + 1))))) {
      Number();
    } else if (IdentifierStart(c)) {
      const size_t start = i_;
      while (IdentifierPart(At(i_))) ++i_;
      Emit(Token::Kind::Identifier, std::string(s_.substr(start, i_ - start)), line_);
    } else if (c == ':' && At(i_ + 1) == ':') {
      Emit(Token::Kind::Punctuation, "::", line_);
      i_ += 2;
    } else {
      Emit(Token::Kind::Punctuation, std::string(1, c), line_);
      ++i_;
    }
  }

  void BlockComment() {
    const size_t start = i_ + 2;
    const size_t end = s_.find("*/", start);
    const size_t stop = end == std::string_view::npos ? s_.size() : end;
    // Done before the loop moves line_ on, so the whole text is stored under the comment's first
    // line.
    Comment(s_.substr(start, stop - start));
    for (size_t k = i_; k < stop; ++k) {
      if (s_[k] != '\n') continue;
      Newline();
      out_.comments[line_];  // the comment's later lines are not blank
      out_.commentOnlyLines.insert(line_);
    }
    i_ = end == std::string_view::npos ? s_.size() : end + 2;
  }

  // A line from '#' to its end, continued lines included.
  void Directive() {
    out_.codeLines.insert(line_);
    while (i_ < s_.size() && s_[i_] != '\n') {
      if (s_[i_] == '\\' && At(i_ + 1) == '\n') {
        Newline();
        ++i_;
      }
      ++i_;
    }
  }

  // True when a string literal with a prefix (u8"", L"", R"()") starts here.
  bool RawOrPrefixedString() const {
    size_t k = i_;
    auto prefix = [](char c) { return c == 'u' || c == '8' || c == 'U' || c == 'L' || c == 'R'; };
    while (k < s_.size() && k < i_ + 3 && prefix(s_[k])) ++k;
    return k > i_ && At(k) == '"' && (k == i_ || !IdentifierPart(At(i_ - 1)));
  }

  void String() {
    // Taken before the scan: a raw string can cross lines, and its token carries the line it
    // starts on.
    const int line = line_;
    const size_t start = i_;
    while (s_[i_] != '"') ++i_;
    if (i_ > start && s_[i_ - 1] == 'R') {
      // R"delimiter( ... )delimiter"
      const size_t open = s_.find('(', i_);
      const std::string close = ")" + std::string(s_.substr(i_ + 1, open - i_ - 1)) + "\"";
      const size_t end = s_.find(close, open);
      const size_t stop = end == std::string_view::npos ? s_.size() : end + close.size();
      for (size_t k = i_; k < stop; ++k)
        if (s_[k] == '\n') Newline();
      i_ = stop;
    } else {
      Quoted('"');
    }
    Emit(Token::Kind::Literal, std::string(s_.substr(start, i_ - start)), line);
  }

  void Quoted(char quote) {
    const int line = line_;
    // An unescaped newline ends the scan, so a missing closing quote does not swallow the lines
    // after it. A backslash takes the next character with it, which keeps \" from ending the
    // string.
    const size_t start = i_++;
    while (i_ < s_.size() && s_[i_] != quote && s_[i_] != '\n') i_ += s_[i_] == '\\' ? 2 : 1;
    if (i_ < s_.size() && s_[i_] == quote) ++i_;
    // String emits the double-quoted ones itself, because only it knows where a prefix began.
    if (quote == '\'') Emit(Token::Kind::Literal, std::string(s_.substr(start, i_ - start)), line);
  }

  // Digits, digit separators, exponents with their signs, suffixes.
  void Number() {
    // Reads 1'000 and 1.5e-3 as one literal each: a quote counts only before a letter, digit or
    // underscore, a sign only after an exponent letter.
    const size_t start = i_;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (IdentifierPart(c) || c == '.') {
        ++i_;
      } else if (c == '\'' && IdentifierPart(At(i_ + 1))) {
        ++i_;
      } else if ((c == '+' || c == '-') && (At(i_ - 1) == 'e' || At(i_ - 1) == 'E' || At(i_ - 1) == 'p' ||
                                            At(i_ - 1) == 'P')) {
        ++i_;
      } else {
        break;
      }
    }
    Emit(Token::Kind::Literal, std::string(s_.substr(start, i_ - start)), line_);
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
  bool lineHasCode_ = false;
  Lexed out_;
};

}  // namespace

Lexed Lex(std::string_view source) { return Lexer(source).Run(); }

// Counts the three bracket kinds together, without checking that they pair up. In f ( a [ 0 ] )
// with open = 1 the depth goes 1, 2, 1, 0 and the result is 6. Brackets inside literals do not
// count, since a literal is one token that includes its quotes.
size_t MatchingClose(const std::vector<Token>& tokens, size_t open) {
  int depth = 0;
  for (size_t k = open; k < tokens.size(); ++k) {
    const std::string& t = tokens[k].text;
    if (t == "(" || t == "[" || t == "{") {
      ++depth;
    } else if (t == ")" || t == "]" || t == "}") {
      if (--depth == 0) return k;
    }
  }
  return tokens.size();
}

}  // namespace fieldcheck
