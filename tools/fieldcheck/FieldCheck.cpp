/*
 * Reports the data members of component classes that copying would drop: those neither named in
 * the class's Describe nor marked "not copied:" with a reason. Check lexes all files and gathers
 * the out-of-line Describe bodies first. For each TAVIK_COMPONENT( it then finds the enclosing
 * class, lets BodyReader split the body into declarations, and judges each member found. All of
 * this works on tokens and the shape of declarations, without parsing C++ fully. Main collects the
 * files, prints the report and turns it into an exit status.
 */
#include "FieldCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "Lexer.h"

namespace fieldcheck {
namespace {

// Comments are lower-cased before the search, so this text has to stay in lower case.
constexpr std::string_view kMarker = "not copied:";

using Tokens = std::vector<Token>;

// The line is that of the name itself, which is where a finding points. markerHasReason means
// something only when markedNotCopied is set.
struct Member {
  std::string name;
  int line = 0;
  bool markedNotCopied = false;
  bool markerHasReason = false;
};

// An empty set in described differs from nullopt: the first is a Describe that names nothing, the
// second no Describe at all, and the two lead to different findings. The file is borrowed from the
// caller's list.
struct Component {
  std::string name;
  const SourceFile* file = nullptr;
  int line = 0;
  std::vector<Member> members;
  std::optional<std::set<std::string>> described;  // nullopt: no Describe found
};

struct LexedFile {
  const SourceFile* source;
  Lexed lexed;
};

// Digits and underscores count as well, but a single letter does not, so a template parameter such
// as T is not taken for a macro.
bool IsMacroName(const Token& t) {
  if (!t.IsIdentifier() || t.text.size() < 2) return false;
  return std::all_of(t.text.begin(), t.text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

// "<" is left out because it may also be a comparison; the readers below count angle brackets
// themselves.
bool IsOpen(const Token& t) { return t.Is("(") || t.Is("[") || t.Is("{"); }

// The names that the body of a description mentions as &Qualifier::name.
void CollectDescribed(const Tokens& t, size_t begin, size_t end, std::set<std::string>& out) {
  for (size_t k = begin; k + 1 < end; ++k) {
    if (!t[k].Is("&")) continue;
    size_t j = k + 1;
    // For &Door::open the walk sets last to "Door", then to "open", and stops there, so "open" is
    // recorded. A plain &value meets no "::" and is ignored.
    std::string last;
    bool qualified = false;
    while (j < end && t[j].IsIdentifier()) {
      last = t[j].text;
      if (j + 1 < end && t[j + 1].Is("::")) {
        qualified = true;
        j += 2;
      } else {
        break;
      }
    }
    if (qualified && !last.empty()) out.insert(last);
  }
}

// The member is changed only when the marker is found, so a false result lets the caller try
// another line.
bool HasMarker(const Lexed& lexed, int line, Member& m) {
  auto it = lexed.comments.find(line);
  if (it == lexed.comments.end()) return false;
  std::string text = it->second;
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  const size_t at = text.find(kMarker);  // "Not copied:" too
  if (at == std::string::npos) return false;
  m.markedNotCopied = true;
  // Spaces, tabs and full stops are no reason: "not copied: ." counts as marked but without one.
  m.markerHasReason = text.find_first_not_of(" \t.", at + kMarker.size()) != std::string::npos;
  return true;
}

// The marker applies to a declaration when a comment on one of its lines holds it, or a
// comment line above it in the same block of lines (no blank line between, nor the
// class's opening line).
void ReadMarker(const Lexed& lexed, int firstLine, int lastLine, int floorLine, Member& m) {
  // The declaration's own lines come first, so a marker beside it wins over one above it.
  for (int line = firstLine; line <= lastLine; ++line)
    if (HasMarker(lexed, line, m)) return;
  // Lines of code are passed over on the way up, so one comment line can mark a whole run of
  // declarations below it. A marker at the end of another declaration's line is not picked up,
  // because only lines holding nothing but a comment are tried.
  for (int line = firstLine - 1; line > floorLine; --line) {
    const bool comment = lexed.commentOnlyLines.count(line) > 0;
    if (!comment && !lexed.codeLines.count(line)) return;  // a blank line ends the block
    if (comment && HasMarker(lexed, line, m)) return;
  }
}

// One declaration of a class body: its tokens at the body's level, nested brackets
// standing as their opening token (whose index in the file is kept).
struct Statement {
  std::vector<size_t> at;  // indices into the file's tokens
};

// The range must start right after the body's "{", since the constructor takes the floor line from
// the token before it. The reader keeps references into the lexed file, which has to outlive it.
class BodyReader {
 public:
  BodyReader(const Lexed& lexed, size_t begin, size_t end)
      : lexed_(lexed), t_(lexed.tokens), i_(begin), end_(end), floorLine_(lexed.tokens[begin - 1].line) {}

  // Adds the data members to c, and sets inlineDescribe to the indices of the braces when the body
  // defines Describe itself. Access labels, macro calls and stray semicolons are removed first, so
  // that ReadStatement starts on a real declaration.
  void Read(Component& c, std::optional<std::pair<size_t, size_t>>& inlineDescribe) {
    while (i_ < end_) {
      const Token& tok = t_[i_];
      if ((tok.Is("public") || tok.Is("private") || tok.Is("protected")) && i_ + 1 < end_ && t_[i_ + 1].Is(":")) {
        i_ += 2;
        continue;
      }
      // A macro call need not end in ";". Left in place, its "(" would look like a parameter list
      // and the declaration after it would be read as part of a function.
      if (IsMacroName(tok) && i_ + 1 < end_ && t_[i_ + 1].Is("(")) {
        i_ = MatchingClose(t_, i_ + 1) + 1;
        if (i_ < end_ && t_[i_].Is(";")) ++i_;
        continue;
      }
      if (tok.Is(";")) {
        ++i_;
        continue;
      }
      ReadStatement(c, inlineDescribe);
    }
  }

 private:
  // Reads one declaration up to its ';', or to the end of a function's body.
  void ReadStatement(Component& c, std::optional<std::pair<size_t, size_t>>& inlineDescribe) {
    Statement s;
    int angle = 0;
    bool initialiser = false;        // an '=' or a braced initialiser was seen at the top
    bool function = false;           // a parameter list was seen before any initialiser
    bool constructorInits = false;   // a ':' after the parameter list (member initialisers)
    std::optional<size_t> params;    // the parameter list's '('
    bool sawOperator = false;
    while (i_ < end_) {
      const Token& tok = t_[i_];
      if (tok.Is(";")) {
        ++i_;
        break;
      }
      if (tok.Is("operator")) sawOperator = true;  // its "<" or "()" is a name, not brackets
      // After a ":" a brace that follows a name initialises a member. In "A() : x_{1} {}" the
      // first brace follows x_ and is stepped over; the second follows the bracket standing for
      // {1}, so it opens the body. A word such as noexcept before the brace does not count as a
      // name.
      if (tok.Is("{") && function && !(constructorInits && Previous(s).IsIdentifier() && !IsQualifier(Previous(s)))) {
        // The body of a function: the declaration ends with it.
        const size_t close = MatchingClose(t_, i_);
        if (params && FunctionName(s, *params) == "Describe") inlineDescribe = {{i_, close}};
        i_ = close + 1;
        return;
      }
      // Angle brackets are counted only up to the parameter list or initialiser, and "<" only
      // after a name or "::". In "std::function<void(int)> f;" the "(" is thus inside the angles
      // and f remains a data member.
      if (!initialiser && !function && !sawOperator) {
        if (tok.Is("<") && !s.at.empty() && (Previous(s).IsIdentifier() || Previous(s).Is("::"))) ++angle;
        else if (tok.Is(">") && angle > 0) --angle;
      }
      // An "=" after a parameter list, as in "= default" or "= 0", leaves the declaration a
      // function.
      if (tok.Is("=") && angle == 0 && !function) initialiser = true;
      if (tok.Is(":") && function && angle == 0) constructorInits = true;
      // In "int n = f(3);" the initialiser has been seen by now, so this "(" does not turn n into
      // a function.
      if (tok.Is("(") && angle == 0 && !initialiser && !function) {
        function = true;
        params = i_;
      }
      if (tok.Is("{") && !function && angle == 0) initialiser = true;
      s.at.push_back(i_);
      // Only the opening bracket is kept and its contents are jumped over, so a ";" or "," inside
      // them cannot end or split the declaration.
      i_ = IsOpen(tok) ? MatchingClose(t_, i_) + 1 : i_ + 1;
    }
    if (!function) AddMembers(s, c);
  }

  const Token& Previous(const Statement& s) const {
    static const Token none{Token::Kind::Punctuation, "", 0};
    return s.at.empty() ? none : t_[s.at.back()];
  }

  static bool IsQualifier(const Token& t) {
    return t.Is("const") || t.Is("override") || t.Is("final") || t.Is("noexcept") || t.Is("volatile") ||
           t.Is("mutable");
  }

  // The name is the last identifier before the "(", so return types and qualifiers in front of it
  // are overwritten on the way.
  std::string FunctionName(const Statement& s, size_t params) const {
    std::string name;
    for (size_t k : s.at) {
      if (k >= params) break;
      if (t_[k].IsIdentifier()) name = t_[k].text;
    }
    return name;
  }

  // The data members a declaration declares: one per declarator ("float a = 0, b = 1;").
  void AddMembers(const Statement& s, Component& c) const {
    if (s.at.empty()) return;
    // One of these words at the declaration's own level drops it whole: a static is not part of
    // the object being copied, and a nested type or an alias is not data.
    static const std::set<std::string> kNotData = {"static", "typedef", "using", "friend", "operator",
                                                   "template", "enum", "class", "struct", "union",
                                                   "static_assert", "virtual", "namespace", "~"};
    for (size_t k : s.at)
      if (kNotData.count(t_[k].text)) return;
    const int firstLine = t_[s.at.front()].line;
    // When the last token stands for a bracket, the declaration ends on the line of its closing
    // partner, so a marker beside the end of a long initialiser still counts.
    const size_t lastIndex = s.at.back();
    const int lastLine = t_[IsOpen(t_[lastIndex]) ? MatchingClose(t_, lastIndex) : lastIndex].line;

    std::string name;
    int line = 0;
    int angle = 0;
    bool inInitialiser = false;
    // In "float a = 0, b = 1;" name is first "float", then "a"; the "=" stops further changes, the
    // comma records a, and the call after the loop records b. Both share the declaration's lines,
    // so one marker covers them both.
    auto finish = [&] {
      if (name.empty()) return;
      Member m{name, line};
      ReadMarker(lexed_, firstLine, lastLine, floorLine_, m);
      c.members.push_back(m);
      name.clear();
    };
    for (size_t k : s.at) {
      const Token& tok = t_[k];
      if (tok.Is("<") && k > 0 && (t_[k - 1].IsIdentifier() || t_[k - 1].Is("::"))) {
        ++angle;
      } else if (tok.Is(">") && angle > 0) {
        --angle;
      } else if (angle == 0 && tok.Is(",")) {
        finish();
        inInitialiser = false;
      } else if (angle == 0 && (tok.Is("=") || tok.Is("{") || tok.Is(":"))) {
        inInitialiser = true;
      } else if (angle == 0 && !inInitialiser && tok.IsIdentifier() && !IsQualifier(tok)) {
        name = tok.text;
        line = tok.line;
      }
    }
    finish();
  }

  const Lexed& lexed_;
  const Tokens& t_;
  size_t i_;
  size_t end_;
  int floorLine_;  // the line of the body's '{'
};

// The class whose body holds the token at `inside`: its name and the indices of its
// braces, or nullopt when the token is not directly in a class body.
struct ClassBody {
  std::string name;
  size_t open, close;
};

std::optional<ClassBody> EnclosingClass(const Tokens& t, size_t inside) {
  int depth = 0;
  size_t open = 0;
  bool found = false;
  // The index is tested before it is lowered, so the walk starts at the token before `inside` and
  // ends at 0 without wrapping. Finished blocks raise and lower depth; the first "{" met at depth
  // 0 is the enclosing one.
  for (size_t k = inside; k-- > 0;) {
    if (t[k].Is("}")) {
      ++depth;
    } else if (t[k].Is("{")) {
      if (depth == 0) {
        open = k;
        found = true;
        break;
      }
      --depth;
    }
  }
  if (!found) return std::nullopt;
  // The head: back to the end of the previous declaration.
  size_t head = open;
  while (head > 0 && !t[head - 1].Is(";") && !t[head - 1].Is("{") && !t[head - 1].Is("}")) --head;
  // The head of a function or namespace holds neither "class" nor "struct", so the result there is
  // nullopt.
  for (size_t k = head; k < open; ++k) {
    if (t[k].Is("template") && k + 1 < open && t[k + 1].Is("<")) {
      // Skips the parameter list, whose "class T" names no class.
      int angle = 0;
      for (k = k + 1; k < open; ++k) {
        if (t[k].Is("<")) ++angle;
        if (t[k].Is(">") && --angle == 0) break;
      }
      continue;
    }
    if ((t[k].Is("class") || t[k].Is("struct")) && k + 1 < open) {
      size_t n = k + 1;
      while (n < open && t[n].Is("[")) n = MatchingClose(t, n) + 1;  // attributes
      if (n < open && t[n].IsIdentifier()) return ClassBody{t[n].text, open, MatchingClose(t, open)};
    }
  }
  return std::nullopt;
}

// Out-of-line descriptions: NAME::Describe(...) { ... } anywhere in the files.
void FindDescriptions(const LexedFile& f, std::map<std::string, std::set<std::string>>& out) {
  const Tokens& t = f.lexed.tokens;
  // Written as k + 3 < size because size() - 3 would wrap round for a file with fewer than three
  // tokens.
  for (size_t k = 0; k + 3 < t.size(); ++k) {
    if (!(t[k].IsIdentifier() && t[k + 1].Is("::") && t[k + 2].Is("Describe") && t[k + 3].Is("("))) continue;
    size_t j = MatchingClose(t, k + 3) + 1;
    while (j < t.size() && !t[j].Is("{") && !t[j].Is(";")) ++j;
    // Stopping at ";" means a call or declaration, which has no body to read.
    if (j >= t.size() || !t[j].Is("{")) continue;
    // The map entry is made even when the body names no member, so an empty Describe still counts
    // as found. The key is the name just before "::Describe", without outer scopes.
    CollectDescribed(t, j, MatchingClose(t, j), out[t[k].text]);
  }
}

}  // namespace

Report Check(const std::vector<SourceFile>& files) {
  std::vector<LexedFile> lexed;
  lexed.reserve(files.size());
  for (const SourceFile& f : files) lexed.push_back({&f, Lex(f.text)});

  // All files are searched before any class is judged, because a class in a header may have its
  // Describe in a source file that comes later.
  std::map<std::string, std::set<std::string>> outOfLine;
  for (const LexedFile& f : lexed) FindDescriptions(f, outOfLine);

  Report report;
  for (const LexedFile& f : lexed) {
    const Tokens& t = f.lexed.tokens;
    for (size_t k = 0; k + 1 < t.size(); ++k) {
      if (!(t[k].Is("TAVIK_COMPONENT") && t[k + 1].Is("("))) continue;
      const auto body = EnclosingClass(t, k);
      // A TAVIK_COMPONENT( outside any class body, such as in the macro's own definition, is
      // passed over and not counted.
      if (!body) continue;
      Component c{body->name, f.source, t[k].line, {}, std::nullopt};
      std::optional<std::pair<size_t, size_t>> inlineDescribe;
      BodyReader(f.lexed, body->open + 1, body->close).Read(c, inlineDescribe);
      // A Describe written in the class takes precedence over one found by name elsewhere.
      if (inlineDescribe) {
        c.described.emplace();
        CollectDescribed(t, inlineDescribe->first, inlineDescribe->second, *c.described);
      } else if (auto it = outOfLine.find(c.name); it != outOfLine.end()) {
        c.described = it->second;
      }
      ++report.components;
      for (const Member& m : c.members) {
        ++report.fields;
        const bool described = c.described && c.described->count(m.name) > 0;
        auto find = [&](std::string problem) {
          report.findings.push_back({f.source->path, m.line, c.name, m.name, std::move(problem)});
        };
        // The branches exclude one another, so a member gets at most one finding. A marker with a
        // reason on an undescribed member gives none, as does a described member without a marker.
        if (m.markedNotCopied && !m.markerHasReason) {
          find("is marked \"not copied:\" without a reason");
        } else if (m.markedNotCopied && described) {
          find("is described but marked \"not copied\"");
        } else if (!m.markedNotCopied && !c.described) {
          find("is not copied: " + c.name + " has no Describe; describe it, or mark it \"// not copied: REASON\"");
        } else if (!m.markedNotCopied && !described) {
          find("is not in " + c.name + "::Describe, so copying the object drops it; describe it, or mark it "
               "\"// not copied: REASON\"");
        }
      }
    }
  }
  return report;
}

// Findings come one per line as path:line, followed by a summary that is printed even when there
// are none, ending for example in "1 finding" or "0 findings".
void Print(const Report& report, std::ostream& out) {
  for (const Finding& f : report.findings)
    out << f.path << ':' << f.line << ": " << f.component << "::" << f.field << ' ' << f.problem << '\n';
  auto count = [](size_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
  };
  out << count(report.components, "component type", "component types") << ", "
      << count(report.fields, "data member", "data members") << ", "
      << count(report.findings.size(), "finding", "findings") << '\n';
}

int Main(const std::vector<std::string>& folders, std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  if (folders.empty()) {
    err << "usage: tavik_fieldcheck FOLDER...\n";
    return 2;
  }
  std::vector<fs::path> paths;
  for (const std::string& folder : folders) {
    std::error_code ec;
    // With the error code, a path that does not exist gives false instead of an exception. The
    // first bad folder ends the run before any file is read.
    if (!fs::is_directory(folder, ec)) {
      err << "tavik_fieldcheck: not a folder: " << folder << '\n';
      return 2;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const auto ext = entry.path().extension();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) paths.push_back(entry.path());
    }
  }
  // Directory order is unspecified, so sorting keeps the report the same from run to run.
  std::sort(paths.begin(), paths.end());
  std::vector<SourceFile> files;
  for (const fs::path& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    // Inserting an empty file's buffer sets the stream's fail bit, but str() still returns the
    // empty text, so such a file is checked like the others.
    text << in.rdbuf();
    files.push_back({p.string(), text.str()});
  }
  const Report report = Check(files);
  Print(report, out);
  // Findings give 1, which a build step can treat as failure and tell apart from the 2 of a wrong
  // call.
  return report.findings.empty() ? 0 : 1;
}

}  // namespace fieldcheck
