/*
 * Parses and runs a small line-based script language whose only reach outside itself is a
 * TXScriptHost. TXRunScript gives the text to Parse, which has Tokenize split it into lines of
 * tokens and builds a Program of subs; a Runner then executes the statements from main on. Syntax
 * errors, calls to unknown subs and a lacking main are found before the first statement runs, so
 * such a script changes no document. Failures travel as exceptions that TXRunScript turns into
 * return codes. TXIsUtf8 stands apart and checks a text's encoding.
 */
#include "scripter/script_language.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <utility>

TXScriptHost::~TXScriptHost() = default;

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 127 can have where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only `a` is lowered, so `b` must be given in lower case: Same("DIM", "dim") holds, Same("dim",
// "DIM") does not.
bool Same(const std::string& a, const char* b) { return Lower(a) == b; }

// ---- Tokens ----------------------------------------------------------------

enum class Tok { kName, kNumber, kText, kPunct, kEnd };

// A default Token is of kind kEnd, which is what TokenReader hands out past the last token.
struct Token {
  Tok kind = Tok::kEnd;
  std::string text;  // the name, the text's value or the punctuation
  int64_t number = 0;
};

// A fault found where the line is not at hand; Tokenize and Parse catch it and rethrow it as a
// LineError.
struct SyntaxError {
  std::string what;
};

// The form in which an error leaves the parser or the runner; TXRunScript puts both fields into
// its message.
struct LineError {
  int line;
  std::string what;
};

// The statements of a script, one per line: CRLF, LF and CR all end a
// line, except inside a text, which may hold line ends of its own.
struct Line {
  // The line the statement starts on. A text that spans several lines does not change it, so
  // errors in that statement point to its first line.
  int number = 0;
  std::vector<Token> tokens;
};

std::vector<Line> Tokenize(const std::string& s) {
  std::vector<Line> lines;
  Line current{1, {}};
  int number = 1;
  // Lines without tokens (blank or comment only) are not stored, yet they count. The caller must
  // raise `number` first, since the next Line takes its value here.
  auto endLine = [&] {
    if (!current.tokens.empty()) lines.push_back(std::move(current));
    current = Line{number, {}};
  };
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    try {
      if (c == '\r' || c == '\n') {
        ++i;
        // CRLF is taken as one line end; otherwise every line of such a script would count twice.
        if (c == '\r' && i < s.size() && s[i] == '\n') ++i;
        ++number;
        endLine();
      } else if (c == ' ' || c == '\t') {
        ++i;
      } else if (c == '\'') {
        while (i < s.size() && s[i] != '\r' && s[i] != '\n') ++i;  // a comment to the end of the line
      } else if (std::isalpha(c) || c == '_') {
        size_t j = i;
        while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
        current.tokens.push_back({Tok::kName, s.substr(i, j - i), 0});
        i = j;
      } else if (std::isdigit(c)) {
        size_t j = i;
        int64_t v = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
          // Checked before the multiplication so that it cannot overflow. The largest value let
          // through is 922337203685477579, and with a final 9 that gives 9223372036854775799,
          // still below INT64_MAX.
          if (v > (INT64_MAX - 9) / 10) throw SyntaxError{"the number is too large"};
          v = v * 10 + (s[j] - '0');
          ++j;
        }
        // Without this, "12ab" would split into a number and a name and be reported later, less
        // clearly.
        if (j < s.size() && (std::isalpha(static_cast<unsigned char>(s[j])) || s[j] == '_'))
          throw SyntaxError{"a number runs into a name"};
        current.tokens.push_back({Tok::kNumber, s.substr(i, j - i), v});
        i = j;
      } else if (c == '"') {
        std::string value;
        size_t j = i + 1;
        // `number` moves on with line ends inside the text, so the opening line is kept for the
        // error about a lacking quote.
        const int opened = number;
        for (;;) {
          if (j >= s.size()) throw LineError{opened, "the text has no closing quote"};
          if (s[j] == '"') {
            // A doubled quote stands for one quote inside the text: "a""b" has the value a"b.
            if (j + 1 < s.size() && s[j + 1] == '"') {
              value += '"';
              j += 2;
              continue;
            }
            ++j;
            break;
          }
          // A CR directly before an LF is not counted, because the LF that follows is: CRLF inside
          // a text adds one line, as it does outside.
          if (s[j] == '\n' || (s[j] == '\r' && (j + 1 >= s.size() || s[j + 1] != '\n'))) ++number;
          value += s[j++];
        }
        current.tokens.push_back({Tok::kText, value, 0});
        i = j;
      } else if (c == '.' || c == '(' || c == ')' || c == ',' || c == '=') {
        current.tokens.push_back({Tok::kPunct, std::string(1, static_cast<char>(c)), 0});
        ++i;
      } else {
        throw SyntaxError{"unexpected character '" + std::string(1, static_cast<char>(c)) + "'"};
      }
    } catch (const SyntaxError& e) {
      throw LineError{number, e.what};
    }
  }
  // The last line may end with the script instead of a line end, so it is stored here.
  endLine();
  return lines;
}

// ---- Syntax tree -----------------------------------------------------------

struct Expr {
  // A member chain nests from the right: in Application.Documents.Count the outer node is Count,
  // its object is Documents, and that node's object is the name Application.
  enum class Kind { kText, kNumber, kName, kMember } kind = Kind::kName;
  std::string text;  // a text's value, a name, a member's name
  int64_t number = 0;
  std::unique_ptr<Expr> object;  // of a member
  // Tells f() from f, which an empty `args` alone cannot.
  bool hasArgs = false;
  std::vector<std::unique_ptr<Expr>> args;
};

// `name` is empty for kExpr. `expr` is null for kDim and for kCall, as subs take no arguments.
struct Stmt {
  enum class Kind { kDim, kSet, kCall, kExpr } kind = Kind::kExpr;
  int line = 0;
  std::string name;  // declared, assigned or called (lower case)
  std::unique_ptr<Expr> expr;
};

struct Sub {
  std::string name;
  int line = 0;
  std::vector<Stmt> body;
};

struct Program {
  std::map<std::string, Sub> subs;  // by lower-case name
};

// Reads one line's tokens from left to right. Peek and Next answer the end token once the line is
// used up, so the parse functions can look ahead without checking the length first.
class TokenReader {
 public:
  explicit TokenReader(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}
  const Token& Peek() const { return m_pos < m_tokens.size() ? m_tokens[m_pos] : m_end; }
  Token Next() { return m_pos < m_tokens.size() ? m_tokens[m_pos++] : m_end; }
  bool AtEnd() const { return m_pos >= m_tokens.size(); }
  bool IsPunct(char c) const { return Peek().kind == Tok::kPunct && Peek().text[0] == c; }
  void Expect(char c) {
    if (!IsPunct(c)) throw SyntaxError{std::string("'") + c + "' expected"};
    ++m_pos;
  }
  std::string ExpectName(const char* what) {
    if (Peek().kind != Tok::kName) throw SyntaxError{std::string(what) + " expected"};
    return Next().text;
  }
  void ExpectEnd() {
    if (!AtEnd()) throw SyntaxError{"unexpected '" + Peek().text + "'"};
  }

 private:
  std::vector<Token> m_tokens;
  size_t m_pos = 0;
  Token m_end;
};

std::unique_ptr<Expr> ParseExpr(TokenReader& r);

void ParseArgs(TokenReader& r, Expr& e) {
  r.Expect('(');
  e.hasArgs = true;
  // Empty parentheses are accepted only directly here; after a comma a value must follow, so
  // "(1,)" fails in ParseExpr at the closing parenthesis.
  if (r.IsPunct(')')) {
    r.Next();
    return;
  }
  for (;;) {
    e.args.push_back(ParseExpr(r));
    if (r.IsPunct(',')) {
      r.Next();
      continue;
    }
    r.Expect(')');
    return;
  }
}

// Reads a text, a number, or a name followed by any number of members. Texts and numbers return at
// once, so a member after them is left unread and the caller rejects it.
std::unique_ptr<Expr> ParseExpr(TokenReader& r) {
  auto e = std::make_unique<Expr>();
  const Token t = r.Next();
  switch (t.kind) {
    case Tok::kText:
      e->kind = Expr::Kind::kText;
      e->text = t.text;
      return e;
    case Tok::kNumber:
      e->kind = Expr::Kind::kNumber;
      e->number = t.number;
      return e;
    case Tok::kName:
      e->kind = Expr::Kind::kName;
      e->text = t.text;
      break;
    default:
      throw SyntaxError{t.kind == Tok::kEnd ? "a value expected" : "unexpected '" + t.text + "'"};
  }
  if (r.IsPunct('(')) ParseArgs(r, *e);
  while (r.IsPunct('.')) {
    r.Next();
    auto m = std::make_unique<Expr>();
    m->kind = Expr::Kind::kMember;
    m->text = r.ExpectName("a member name");
    // The chain read so far becomes the object of the new member, which makes the last member the
    // root of the tree.
    m->object = std::move(e);
    if (r.IsPunct('(')) ParseArgs(r, *m);
    e = std::move(m);
  }
  return e;
}

// "application" is not in the list because statements may begin with it; the places that declare,
// set or define names test for it separately.
bool IsKeyword(const std::string& name) {
  static const char* const kWords[] = {"sub", "end", "dim", "set", "as"};
  const std::string l = Lower(name);
  return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* k) { return l == k; });
}

// One statement inside a sub.
Stmt ParseStatement(TokenReader& r, int line) {
  Stmt s;
  s.line = line;
  const Token first = r.Peek();
  if (first.kind == Tok::kName && Same(first.text, "dim")) {
    r.Next();
    s.kind = Stmt::Kind::kDim;
    s.name = r.ExpectName("a variable name");
    if (IsKeyword(s.name) || Same(s.name, "application")) throw SyntaxError{"'" + s.name + "' cannot be declared"};
    if (!r.AtEnd()) {
      if (r.Peek().kind != Tok::kName || !Same(r.Peek().text, "as")) throw SyntaxError{"'as' expected"};
      r.Next();
      (void)r.ExpectName("a type name");  // types are not checked: a value has the type it has
    }
    r.ExpectEnd();
    s.name = Lower(s.name);
    return s;
  }
  if (first.kind == Tok::kName && Same(first.text, "set")) {
    r.Next();
    // A Set needs no Dim before it: the runner creates the variable on assignment.
    s.kind = Stmt::Kind::kSet;
    s.name = r.ExpectName("a variable name");
    if (IsKeyword(s.name) || Same(s.name, "application")) throw SyntaxError{"'" + s.name + "' cannot be set"};
    s.name = Lower(s.name);
    r.Expect('=');
    s.expr = ParseExpr(r);
    r.ExpectEnd();
    return s;
  }
  if (first.kind != Tok::kName) throw SyntaxError{"a statement expected"};
  if (IsKeyword(first.text)) throw SyntaxError{"'" + first.text + "' is out of place"};
  // The whole expression is read before deciding: a bare name is a sub call, a member chain is a
  // method call or property read.
  s.expr = ParseExpr(r);
  if (s.expr->kind == Expr::Kind::kName) {
    // A sub's name on its own line (or with empty parentheses) calls it.
    if (!s.expr->args.empty()) throw SyntaxError{"subs take no arguments"};
    r.ExpectEnd();
    s.kind = Stmt::Kind::kCall;
    s.name = Lower(s.expr->text);
    s.expr.reset();
    return s;
  }
  // A method call may give its arguments without parentheses.
  if (!r.AtEnd()) {
    // Arguments come either in parentheses or after a space, not both: SaveAs("a") "b" is refused,
    // while SaveAs "a" is accepted.
    if (s.expr->hasArgs) throw SyntaxError{"unexpected '" + r.Peek().text + "'"};
    s.expr->hasArgs = true;
    for (;;) {
      s.expr->args.push_back(ParseExpr(r));
      if (r.AtEnd()) break;
      r.Expect(',');
    }
  }
  s.kind = Stmt::Kind::kExpr;
  return s;
}

Program Parse(const std::string& text) {
  Program p;
  // Points to `current` while a sub is being read and is null between subs.
  Sub* open = nullptr;
  std::string openKey;
  Sub current;
  int lastLine = 1;
  for (const Line& l : Tokenize(text)) {
    lastLine = l.number;
    try {
      TokenReader r(l.tokens);
      const Token first = r.Peek();
      if (first.kind == Tok::kName && Same(first.text, "sub")) {
        r.Next();
        if (open) throw SyntaxError{"sub inside sub " + open->name};
        // Starts from an empty Sub, because the previous one was moved into the program at its
        // 'end sub'.
        current = Sub{};
        current.name = r.ExpectName("a sub name");
        if (IsKeyword(current.name) || Same(current.name, "application"))
          throw SyntaxError{"'" + current.name + "' cannot name a sub"};
        if (r.IsPunct('(')) {
          r.Next();
          r.Expect(')');
        }
        r.ExpectEnd();
        current.line = l.number;
        openKey = Lower(current.name);
        // The key is in lower case, so "Report" and "REPORT" are the same sub and the second is
        // refused.
        if (p.subs.count(openKey)) throw SyntaxError{"sub " + current.name + " is defined twice"};
        open = &current;
        continue;
      }
      if (first.kind == Tok::kName && Same(first.text, "end")) {
        r.Next();
        if (r.Peek().kind != Tok::kName || !Same(r.Peek().text, "sub")) throw SyntaxError{"'end sub' expected"};
        r.Next();
        r.ExpectEnd();
        if (!open) throw SyntaxError{"'end sub' without sub"};
        p.subs.emplace(openKey, std::move(current));
        open = nullptr;
        continue;
      }
      if (!open) throw SyntaxError{"statements belong inside a sub"};
      current.body.push_back(ParseStatement(r, l.number));
    } catch (const SyntaxError& e) {
      throw LineError{l.number, e.what};
    }
  }
  if (open) throw LineError{open->line, "sub " + open->name + " has no 'end sub'"};
  // Runs after all subs are read, so a sub may call one defined further down.
  for (const auto& [key, sub] : p.subs)
    for (const Stmt& s : sub.body)
      if (s.kind == Stmt::Kind::kCall && !p.subs.count(s.name)) throw LineError{s.line, "there is no sub " + s.name};
  if (!p.subs.count("main")) throw LineError{lastLine, "there is no sub main"};
  return p;
}

// ---- Running ---------------------------------------------------------------

struct Value {
  // What an expression yields. A document is held as the host's pointer and is not owned, so
  // copying a value to another variable refers to the same document.
  enum class Kind { kEmpty, kNumber, kText, kApplication, kDocuments, kDocument } kind = Kind::kEmpty;
  int64_t number = 0;
  std::string text;
  void* document = nullptr;
};

// Thrown by Application.Quit to leave all nested subs at once; it carries no message because it is
// not an error.
struct Quit {};

const char* KindName(Value::Kind k) {
  switch (k) {
    case Value::Kind::kEmpty: return "an empty value";
    case Value::Kind::kNumber: return "a number";
    case Value::Kind::kText: return "a text";
    case Value::Kind::kApplication: return "Application";
    case Value::Kind::kDocuments: return "Documents";
    case Value::Kind::kDocument: return "a document";
  }
  return "a value";
}

// Executes a parsed program. It holds references to the program and the host, so both must outlive
// it.
class Runner {
 public:
  Runner(const Program& program, TXScriptHost& host) : m_program(program), m_host(host) {}

  // Runs one sub. The name must be a lower-case key of the program, which Parse has checked for
  // each call statement. `line` is the caller's line, used when nesting goes too deep.
  void Call(const std::string& name, int line, int depth) {
    if (depth > kTXScriptMaxDepth)
      throw LineError{line, "calls nest deeper than " + std::to_string(kTXScriptMaxDepth)};
    const Sub& sub = m_program.subs.at(name);
    // Each call starts with no variables, so a sub sees neither its caller's variables nor those
    // of its own earlier calls.
    std::map<std::string, Value> locals;
    for (const Stmt& s : sub.body) {
      // The count covers the whole run, not one sub. The depth limit alone would not bound the
      // work: of ten subs that each call the next twice, the tenth runs 512 times.
      if (++m_steps > kTXScriptMaxSteps) throw LineError{s.line, "the script runs too long"};
      switch (s.kind) {
        case Stmt::Kind::kDim:
          // A second Dim of the same name empties the variable again.
          locals[s.name] = Value{};
          break;
        case Stmt::Kind::kSet:
          locals[s.name] = Eval(*s.expr, locals, s.line);
          break;
        case Stmt::Kind::kCall:
          Call(s.name, s.line, depth + 1);
          break;
        case Stmt::Kind::kExpr:
          (void)Eval(*s.expr, locals, s.line);
          break;
      }
    }
  }

 private:
  [[noreturn]] static void Fail(int line, const std::string& what) { throw LineError{line, what}; }

  std::vector<Value> EvalArgs(const Expr& e, std::map<std::string, Value>& locals, int line) {
    std::vector<Value> v;
    for (const auto& a : e.args) v.push_back(Eval(*a, locals, line));
    return v;
  }

  // Both bounds are inclusive, and the message follows them: 0 and 0 gives "takes no arguments", 1
  // and 3 gives "takes 1 to 3 arguments".
  static void CountArgs(const std::string& member, const std::vector<Value>& args, size_t least, size_t most,
                        int line) {
    if (args.size() >= least && args.size() <= most) return;
    if (most == 0) Fail(line, member + " takes no arguments");
    if (least == most) Fail(line, member + " takes " + std::to_string(least) + (least == 1 ? " argument" : " arguments"));
    Fail(line, member + " takes " + std::to_string(least) + " to " + std::to_string(most) + " arguments");
  }

  // Numbers are not converted to text, so a script must write a path or name in quotes.
  static std::string TextArg(const std::string& member, const Value& v, int line) {
    if (v.kind != Value::Kind::kText) Fail(line, member + " needs a text, not " + KindName(v.kind));
    return v.text;
  }

  // Returns the value of an expression or throws a LineError; reaching Application.Quit throws
  // Quit instead.
  Value Eval(const Expr& e, std::map<std::string, Value>& locals, int line) {
    switch (e.kind) {
      case Expr::Kind::kText: {
        Value v;
        v.kind = Value::Kind::kText;
        v.text = e.text;
        return v;
      }
      case Expr::Kind::kNumber: {
        Value v;
        v.kind = Value::Kind::kNumber;
        v.number = e.number;
        return v;
      }
      case Expr::Kind::kName: {
        if (e.hasArgs) Fail(line, e.text + " cannot be called with arguments");
        if (Same(e.text, "application")) {
          if (!m_host.HasApplication()) Fail(line, "there is no application");
          Value v;
          v.kind = Value::Kind::kApplication;
          return v;
        }
        // Variables are stored in lower case, so the lookup must lower the name too.
        auto it = locals.find(Lower(e.text));
        if (it == locals.end()) Fail(line, e.text + " is not declared");
        return it->second;
      }
      case Expr::Kind::kMember:
        break;
    }
    // The object comes first, then the arguments, and only then is the member looked up. Anything
    // opened on the way stays open even if the member turns out not to exist.
    const Value object = Eval(*e.object, locals, line);
    const std::vector<Value> args = EvalArgs(e, locals, line);
    const std::string& m = e.text;
    switch (object.kind) {
      case Value::Kind::kApplication:
        if (Same(m, "documents")) {
          CountArgs(m, args, 0, 0, line);
          Value v;
          v.kind = Value::Kind::kDocuments;
          return v;
        }
        if (Same(m, "quit")) {
          CountArgs(m, args, 0, 0, line);
          throw Quit{};
        }
        Fail(line, "Application has no member " + m);
      case Value::Kind::kDocuments:
        return Documents(m, args, line);
      case Value::Kind::kDocument:
        return Document(object.document, m, args, line);
      default:
        Fail(line, std::string(KindName(object.kind)) + " has no member " + m);
    }
  }

  Value Documents(const std::string& m, const std::vector<Value>& args, int line) {
    Value v;
    if (Same(m, "count")) {
      CountArgs(m, args, 0, 0, line);
      v.kind = Value::Kind::kNumber;
      v.number = m_host.GetDocumentCount();
      return v;
    }
    if (Same(m, "item")) {
      CountArgs(m, args, 1, 1, line);
      if (args[0].kind != Value::Kind::kNumber) Fail(line, "Item needs a number, not " + std::string(KindName(args[0].kind)));
      const int count = m_host.GetDocumentCount();
      const int64_t n = args[0].number;
      // Scripts count from 1, the host from 0: with three documents, Item(3) asks for index 2. The
      // range is checked in 64 bits before the cast to int, so a huge number cannot wrap round to
      // a valid index.
      if (n < 1 || n > count)
        Fail(line, "Item(" + std::to_string(n) + "): " +
                       (count == 0 ? std::string("no document is open") : "the documents are 1 to " + std::to_string(count)));
      v.kind = Value::Kind::kDocument;
      v.document = m_host.GetDocument(static_cast<int>(n - 1));
      // The host may still answer null for an index in range.
      if (!v.document) Fail(line, "Item(" + std::to_string(n) + ") is not open");
      return v;
    }
    if (Same(m, "open")) {
      CountArgs(m, args, 1, 1, line);
      const std::string path = TextArg(m, args[0], line);
      TXString why;
      v.kind = Value::Kind::kDocument;
      v.document = m_host.OpenDocument(path, why);
      if (!v.document) Fail(line, "Open cannot open " + path + (why.IsEmpty() ? std::string() : ": " + why.str()));
      return v;
    }
    Fail(line, "Documents has no member " + m);
  }

  Value Document(void* document, const std::string& m, const std::vector<Value>& args, int line) {
    struct Method {
      const char* name;
      TXScriptHost::DocumentMethod method;
      size_t least, most;
    };
    // The names must be in lower case for Same to match. The two numbers are the fewest and most
    // arguments; CallDocument relies on them when it reads its first argument.
    static const Method kMethods[] = {
        {"refresh", TXScriptHost::DocumentMethod::kRefresh, 0, 0},
        {"print", TXScriptHost::DocumentMethod::kPrint, 0, 0},
        {"exporthtml", TXScriptHost::DocumentMethod::kExportHtml, 1, 3},
        {"saveas", TXScriptHost::DocumentMethod::kSaveAs, 1, 1},
        {"save", TXScriptHost::DocumentMethod::kSave, 0, 0},
        {"close", TXScriptHost::DocumentMethod::kClose, 0, 0},
    };
    const Method* found = nullptr;
    for (const Method& k : kMethods)
      if (Same(m, k.name)) found = &k;
    if (!found) Fail(line, "a document has no member " + m);
    CountArgs(m, args, found->least, found->most, line);
    std::vector<TXString> texts;
    for (const Value& a : args) texts.emplace_back(TextArg(m, a, line));
    // A variable keeps its pointer after the document is closed, so this is asked before every
    // call and the host is never given a closed document to work on.
    if (!m_host.IsOpen(document)) Fail(line, m + ": the document is closed");
    TXString why;
    if (m_host.CallDocument(document, found->method, texts, why).Failed())
      Fail(line, m + " failed" + (why.IsEmpty() ? std::string() : ": " + why.str()));
    // Methods give no result: after Set x = doc.Save, x is empty.
    return Value{};
  }

  const Program& m_program;
  TXScriptHost& m_host;
  int64_t m_steps = 0;
};

}  // namespace

// Returns 0 when main ends, 2015 when the script quits and 7 on an error. `message` is filled only
// for 7. Statements that ran before an error are not undone.
int TXRunScript(const TXString& text, TXScriptHost& host, TXString& message) {
  message.Empty();
  try {
    const Program program = Parse(text.str());
    Runner runner(program, host);
    // Main counts as depth 1. The lookup cannot miss, because Parse refuses a script without main.
    runner.Call("main", program.subs.at("main").line, 1);
    return 0;
  } catch (const Quit&) {
    return 2015;
  } catch (const LineError& e) {
    message = TXString::Formatted("line %d: %s", e.line, e.what);
    return 7;
  }
}

// True when each byte belongs to a well-formed UTF-8 sequence; an empty text passes. The lead byte
// gives the number of bytes that follow, and `i` moves on by whole sequences.
bool TXIsUtf8(const TXString& text) {
  const std::string& s = text.str();
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      // A continuation byte with no lead byte before it, or a lead byte from 0xF8 up.
      return false;
    }
    // The last byte needed is at i + extra, so a sequence cut off by the end of the text is
    // refused before any byte is read past it.
    if (i + static_cast<size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
      cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest code point that needs each length, indexed by `extra`. Longer forms than
    // necessary are refused: C0 AF decodes to 0x2F, which is below 0x80. Surrogates and values
    // above 0x10FFFF are refused as well.
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}
