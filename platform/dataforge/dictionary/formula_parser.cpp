/*
 * Turns the token list of a formula into a syntax tree by recursive descent, resolving names
 * against the dictionary as it goes. Precedence is the chain of calls: ParseExpr takes an If or
 * hands on to Or, And, Not, comparison, &, sums, products, signs, In and Where clauses and finally
 * operands, so what is called last binds tightest. The methods share one read position that moves
 * forward, one error and one TXFormulaInfo. A null or false result means that the error is set,
 * and callers simply return. Called names are tried as built-ins, then function variables, then
 * user functions.
 */
#include "dataforge/dictionary/internal/formula_parser.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "cubestore/user_function_host.h"
#include "dataforge/dictionary/variable_dictionnary.h"

using namespace txformula;

namespace {
// The functions declared to cubestore's user-function host.
bool HostUserFunction(std::string_view name, TXUserFunctionSignature& out) {
  // The signature is derived from the declaration: the arity is the number of declared parameters,
  // and a date result is taken as a date with time.
  const TXUserFunction* f = TXUserFunctionHost::Get().Find(name);
  if (!f) return false;
  out.m_arity = static_cast<int>(f->parameters.size());
  switch (f->result) {
    case TXUserType::kNumeric: out.m_result = kTXValueDouble; break;
    case TXUserType::kString: out.m_result = kTXValueString; break;
    case TXUserType::kDate: out.m_result = kTXValueDateTime; break;
  }
  return true;
}

// Process-wide and atomic, so it can be replaced while another thread parses. The setter turns
// null into the default, so lookups find a function here.
std::atomic<TXUserFunctionResolver> g_userFunctions{&HostUserFunction};

// ---- The vocabulary (FORMULAS.md). Keywords and names compare without case.
struct LibraryFunction {
  const char* name;    // formula name
  const char* script;  // engine function
  int arity;
  TXValueKind result;  // kTXValueEmpty: the first argument's kind
};
constexpr LibraryFunction kLibrary[] = {
    {"Upper", "UPPER", 1, kTXValueString},      {"Lower", "LOWER", 1, kTXValueString},
    {"Trim", "TRIM", 1, kTXValueString},        {"Length", "LENGTH", 1, kTXValueLong},
    {"Left", "LEFT", 2, kTXValueString},        {"Right", "RIGHT", 2, kTXValueString},
    {"Matches", "MATCHES", 2, kTXValueBoolean}, {"Abs", "ABS", 1, kTXValueEmpty},
    {"Round", "ROUND", 2, kTXValueDouble},      {"Year", "YEAR", 1, kTXValueLong},
    {"Month", "MONTH", 1, kTXValueLong},        {"Day", "DAY", 1, kTXValueLong},
};
// Aggregates stand apart from the library functions because they become nodes of their own type.
// They need no arity, since ParseCall asks for one argument for all of them.
struct Aggregate {
  const char* name;
  const char* script;
};
constexpr Aggregate kAggregates[] = {
    {"Sum", "SUM"}, {"Count", "COUNT"}, {"Average", "AVG"}, {"Min", "MIN"}, {"Max", "MAX"},
};
constexpr const char* kKeywords[] = {"If", "Then", "Else", "And", "Or", "Not", "In", "Where", "Body", "Report"};
constexpr const char* kPercentage = "Percentage";
constexpr const char* kNameOf = "NameOf";
constexpr const char* kLevelMeasure = "LevelMeasure";

// Compares byte by byte. The casts matter: names may hold UTF-8 bytes, and passing a negative char
// to tolower is undefined.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool IsKeyword(std::string_view w) {
  for (const char* k : kKeywords)
    if (SameWord(w, k)) return true;
  return false;
}

class Parser {
 public:
  Parser(const TXVariableDictionnary& dict, std::string_view text, std::vector<TXFormulaToken>& toks,
         TXFormulaError& err, TXFormulaInfo& info)
      : m_dict(dict), m_text(text), m_t(toks), m_err(err), m_info(info) {}

  FormulaAstPtr ParseFormula() {
    if (!(Peek().m_kind == TXFormulaTokenKind::kOperator && Peek().m_text == "=")) {
      return Error("a formula begins with \"=\"", Peek());
    }
    // Skips the = and then an optional Else, so =Else(99) is read like =(99).
    ++m_pos;
    // A range grouping without ranges is its alternative alone: "=Else(99)".
    if (IsWord(Peek(), "Else")) ++m_pos;
    FormulaAstPtr e = ParseExpr();
    if (!e) return nullptr;
    if (Peek().m_kind != TXFormulaTokenKind::kEnd) return Error("unexpected text after the formula", Peek());
    return e;
  }

 private:
  // Clamps to the last token, which is the end mark, so looking ahead near the end of the text
  // gives that mark again. This needs a token list that is not empty.
  const TXFormulaToken& Peek(size_t ahead = 0) const {
    size_t i = std::min(m_pos + ahead, m_t.size() - 1);
    return m_t[i];
  }
  bool IsWord(const TXFormulaToken& t, const char* w) const {
    return t.m_kind == TXFormulaTokenKind::kWord && SameWord(t.m_text, w);
  }
  bool IsOp(const TXFormulaToken& t, const char* op) const {
    return t.m_kind == TXFormulaTokenKind::kOperator && t.m_text == op;
  }
  FormulaAstPtr Error(const char* message, const TXFormulaToken& at) {
    // The first error wins. Callers further up may report again while the parse unwinds, and the
    // innermost message and range have to survive that.
    if (m_err.m_message.IsEmpty()) {
      m_err.m_message = message;
      m_err.m_begin = at.m_begin;
      m_err.m_end = at.m_kind == TXFormulaTokenKind::kEnd ? at.m_begin : at.m_end;
    }
    return nullptr;
  }
  FormulaAstPtr ErrorRange(const char* message, int b, int e) {
    if (m_err.m_message.IsEmpty()) {
      m_err.m_message = message;
      m_err.m_begin = b;
      m_err.m_end = e;
    }
    return nullptr;
  }
  bool Expect(TXFormulaTokenKind k, const char* what) {
    if (Peek().m_kind != k) {
      Error(what, Peek());
      return false;
    }
    ++m_pos;
    return true;
  }
  // Nesting guard: a hostile text of thousands of "(" must not exhaust the
  // stack.
  struct Depth {
    // Counts a level for as long as the guard lives, so early returns give the level back too. The
    // same counter serves ParseExpr, ParseNot and ParseUnary, which makes 200 the limit for their
    // nesting taken together.
    explicit Depth(int& d) : d(d) { ++d; }
    ~Depth() { --d; }
    int& d;
  };

  FormulaAstPtr Make(FormulaAst::Type type, int begin) {
    auto a = std::make_unique<FormulaAst>();
    a->type = type;
    a->begin = begin;
    a->end = begin;
    return a;
  }

  FormulaAstPtr ParseExpr() {
    Depth guard(m_depth);
    if (m_depth > 200) return Error("formula nested too deeply", Peek());
    // If is recognised here and not among the operands. It can start a formula, a branch, an
    // argument or a parenthesis, but as an operand, as in 1 + (If ...), it needs the parentheses.
    if (IsWord(Peek(), "If")) return ParseIf();
    return ParseOr();
  }

  FormulaAstPtr ParseIf() {
    int b = Peek().m_begin;
    ++m_pos;
    FormulaAstPtr c = ParseExpr();
    if (!c) return nullptr;
    if (!IsWord(Peek(), "Then")) return Error("\"Then\" expected", Peek());
    ++m_pos;
    // The branch is a full expression, so an inner If takes the next Else: in If a Then If b Then
    // 1 Else 2 the Else belongs to b. Without an Else the node has two children instead of three.
    FormulaAstPtr a = ParseExpr();
    if (!a) return nullptr;
    FormulaAstPtr n = Make(FormulaAst::kIf, b);
    n->kids.push_back(std::move(c));
    n->kids.push_back(std::move(a));
    if (IsWord(Peek(), "Else")) {
      ++m_pos;
      FormulaAstPtr e = ParseExpr();
      if (!e) return nullptr;
      n->kids.push_back(std::move(e));
    }
    n->end = m_t[m_pos - 1].m_end;
    return Finish(std::move(n));
  }

  // Every node made from operands passes here: the depth of the tree is
  // bounded, so that no later walk over it can exhaust the stack (a chain
  // "1+1+...+1" is as deep as it is long).
  FormulaAstPtr Finish(FormulaAstPtr n) {
    // The depth is one more than that of the deepest child. Children have passed this limit
    // before, so their stored depth is enough and the subtree need not be walked again.
    int d = 0;
    for (auto& k : n->kids) d = std::max(d, k->depth);
    n->depth = d + 1;
    if (n->depth > kMaxTreeDepth) return ErrorRange("formula nested too deeply", n->begin, n->end);
    return n;
  }
  static constexpr int kMaxTreeDepth = 256;

  // Takes over both operands. The node's range runs from the start of the left one to the end of
  // the right one, so a later type error can mark the whole operation.
  FormulaAstPtr Binary(const TXString& op, FormulaAstPtr l, FormulaAstPtr r) {
    FormulaAstPtr n = Make(FormulaAst::kBinary, l->begin);
    n->end = r->end;
    n->op = op;
    n->kids.push_back(std::move(l));
    n->kids.push_back(std::move(r));
    return Finish(std::move(n));
  }

  FormulaAstPtr ParseOr() {
    FormulaAstPtr l = ParseAnd();
    // The loop makes the operator left-associative: a Or b Or c becomes (a Or b) Or c. The methods
    // for And, &, sums and products work the same way, so 1 - 2 - 3 is (1 - 2) - 3.
    while (l && IsWord(Peek(), "Or")) {
      ++m_pos;
      FormulaAstPtr r = ParseAnd();
      if (!r) return nullptr;
      l = Binary("Or", std::move(l), std::move(r));
    }
    return l;
  }
  FormulaAstPtr ParseAnd() {
    FormulaAstPtr l = ParseNot();
    while (l && IsWord(Peek(), "And")) {
      ++m_pos;
      FormulaAstPtr r = ParseNot();
      if (!r) return nullptr;
      l = Binary("And", std::move(l), std::move(r));
    }
    return l;
  }
  FormulaAstPtr ParseNot() {
    if (IsWord(Peek(), "Not")) {
      Depth guard(m_depth);
      if (m_depth > 200) return Error("formula nested too deeply", Peek());
      int b = Peek().m_begin;
      ++m_pos;
      FormulaAstPtr a = ParseNot();
      if (!a) return nullptr;
      FormulaAstPtr n = Make(FormulaAst::kUnary, b);
      n->op = "Not";
      n->end = a->end;
      n->kids.push_back(std::move(a));
      return Finish(std::move(n));
    }
    return ParseCompare();
  }
  FormulaAstPtr ParseCompare() {
    FormulaAstPtr l = ParseConcat();
    if (!l) return nullptr;
    static const char* kOps[] = {"=", "<>", "<", "<=", ">", ">="};
    // The whole operator text is compared, so the order of the list does not matter. There is no
    // loop over further comparisons: in 1 < 2 < 3 the second < is left over and ends as unexpected
    // text after the formula.
    for (const char* op : kOps) {
      if (IsOp(Peek(), op)) {
        ++m_pos;
        FormulaAstPtr r = ParseConcat();
        if (!r) return nullptr;
        return Binary(op, std::move(l), std::move(r));
      }
    }
    return l;
  }
  FormulaAstPtr ParseConcat() {
    FormulaAstPtr l = ParseAdd();
    while (l && IsOp(Peek(), "&")) {
      ++m_pos;
      FormulaAstPtr r = ParseAdd();
      if (!r) return nullptr;
      l = Binary("&", std::move(l), std::move(r));
    }
    return l;
  }
  FormulaAstPtr ParseAdd() {
    FormulaAstPtr l = ParseMul();
    while (l && (IsOp(Peek(), "+") || IsOp(Peek(), "-"))) {
      TXString op = Peek().m_text;
      ++m_pos;
      FormulaAstPtr r = ParseMul();
      if (!r) return nullptr;
      l = Binary(op, std::move(l), std::move(r));
    }
    return l;
  }
  FormulaAstPtr ParseMul() {
    FormulaAstPtr l = ParseUnary();
    while (l && (IsOp(Peek(), "*") || IsOp(Peek(), "/") || IsOp(Peek(), "%"))) {
      TXString op = Peek().m_text;
      ++m_pos;
      FormulaAstPtr r = ParseUnary();
      if (!r) return nullptr;
      l = Binary(op, std::move(l), std::move(r));
    }
    return l;
  }
  FormulaAstPtr ParseUnary() {
    // Signs recurse, so --<Revenue> gives two nested negations. Clauses are read further down and
    // bind tighter, so in -<Revenue> In Report the In belongs to the variable.
    if (IsOp(Peek(), "-") || IsOp(Peek(), "+")) {
      Depth guard(m_depth);
      if (m_depth > 200) return Error("formula nested too deeply", Peek());
      bool neg = Peek().m_text == "-";
      int b = Peek().m_begin;
      ++m_pos;
      FormulaAstPtr a = ParseUnary();
      if (!a) return nullptr;
      if (!neg) return a;
      // A negative literal stays a literal.
      if (a->type == FormulaAst::kConst && !a->hasIn && !a->hasWhere && IsNumericKind(a->value.GetKind())) {
        // Integer literals reach at most 2147483647, so the negated value still fits in 32 bits. A
        // constant with a clause is left out of the folding, since the clause belongs to the
        // operand before the sign.
        if (a->value.GetKind() == kTXValueLong)
          a->value = TXTypedValue::FromLong(-a->value.GetLong());
        else
          a->value = TXTypedValue::FromDouble(-a->value.ToDouble());
        a->begin = b;
        return a;
      }
      FormulaAstPtr n = Make(FormulaAst::kUnary, b);
      n->op = "-";
      n->end = a->end;
      n->kids.push_back(std::move(a));
      return Finish(std::move(n));
    }
    return ParsePostfix();
  }

  FormulaAstPtr ParsePostfix() {
    FormulaAstPtr a = ParsePrimary();
    while (a) {
      // In and Where may follow in either order, once each. Parentheses leave no node behind, so
      // (<Revenue> In Body) In Report counts as a second In on the same node and is refused.
      if (IsWord(Peek(), "In")) {
        if (a->hasIn) return Error("a second \"In\" clause", Peek());
        ++m_pos;
        if (!ParseContext(a->modifier)) return nullptr;
        a->hasIn = true;
        a->end = m_t[m_pos - 1].m_end;
      } else if (IsWord(Peek(), "Where")) {
        if (a->hasWhere) return Error("a second \"Where\" clause", Peek());
        ++m_pos;
        if (!ParseWhere(*a)) return nullptr;
        a->hasWhere = true;
        a->end = m_t[m_pos - 1].m_end;
      } else {
        break;
      }
    }
    return a;
  }

  // context := "Body" | "Report" | variable | "(" variable { "," variable } ")"
  bool ParseContext(TXContextModifier& out) {
    // Body and Report are tested before the dictionary, so a variable with such a name has to be
    // written in < and > here. Body keeps the surrounding context, while Report replaces it with
    // an empty one.
    if (IsWord(Peek(), "Body")) {
      ++m_pos;
      out = TXContextModifier::Keep();
      return true;
    }
    if (IsWord(Peek(), "Report")) {
      ++m_pos;
      out = TXContextModifier::Replace({});
      return true;
    }
    TXVariableList dims;
    if (Peek().m_kind == TXFormulaTokenKind::kOpen) {
      ++m_pos;
      // The loop condition also steps over the comma, so a list that ends in a comma fails on the
      // missing variable.
      do {
        TXVariable v = ParseVariableName(true);
        if (!v) return false;
        dims.push_back(v);
      } while (Peek().m_kind == TXFormulaTokenKind::kComma && ++m_pos);
      if (!Expect(TXFormulaTokenKind::kClose, "\")\" expected")) return false;
    } else {
      TXVariable v = ParseVariableName(true);
      if (!v) return false;
      dims.push_back(v);
    }
    out = TXContextModifier::Replace(dims);
    return true;
  }

  // where := "(" variable "=" literal { "And" variable "=" literal } ")"
  bool ParseWhere(FormulaAst& a) {
    if (!Expect(TXFormulaTokenKind::kOpen, "\"(\" expected after \"Where\"")) return false;
    do {
      int b = Peek().m_begin;
      // The dependency is noted further down, once the whole condition has been read. The search
      // below refuses a second condition on the same variable.
      TXVariable v = ParseVariableName(false);
      if (!v) return false;
      for (auto& w : a.where)
        if (w.var == v) return ErrorRange("a variable named twice in \"Where\"", b, m_t[m_pos - 1].m_end), false;
      if (!IsOp(Peek(), "=")) return Error("\"=\" expected", Peek()), false;
      ++m_pos;
      TXTypedValue value;
      // A minus sign is accepted in front of a number alone; before a text or a date it ends in
      // the error below.
      bool neg = false;
      if (IsOp(Peek(), "-")) {
        neg = true;
        ++m_pos;
      }
      const TXFormulaToken& t = Peek();
      if (t.m_kind == TXFormulaTokenKind::kNumber) {
        value = neg ? (t.m_value.GetKind() == kTXValueLong ? TXTypedValue::FromLong(-t.m_value.GetLong())
                                                           : TXTypedValue::FromDouble(-t.m_value.ToDouble()))
                    : t.m_value;
      } else if (!neg && t.m_kind == TXFormulaTokenKind::kText) {
        value = TXTypedValue::FromString(t.m_text);
      } else if (!neg && t.m_kind == TXFormulaTokenKind::kDate) {
        value = t.m_value;
      } else {
        return Error("a number, text or date expected", t), false;
      }
      ++m_pos;
      a.where.push_back({v, value});
      Note(v);
    } while (IsWord(Peek(), "And") && ++m_pos);
    return Expect(TXFormulaTokenKind::kClose, "\")\" expected");
  }

  // Keeps m_dependsOn free of duplicates and in order of first mention.
  void Note(TXVariable v) {
    if (std::find(m_info.m_dependsOn.begin(), m_info.m_dependsOn.end(), v) == m_info.m_dependsOn.end())
      m_info.m_dependsOn.push_back(v);
  }

  // A variable: <name> or the longest run of bare words (single blanks
  // between) that the dictionary knows. Answers 0 with an error.
  TXVariable ParseVariableName(bool noteIt) {
    const TXFormulaToken& t = Peek();
    TXVariable v = 0;
    if (t.m_kind == TXFormulaTokenKind::kName) {
      v = m_dict.FindByName(t.m_text);
      if (!v) return Error("unknown variable", t), 0;
      ++m_pos;
    } else if (t.m_kind == TXFormulaTokenKind::kWord) {
      size_t words = MatchBareName(v);
      if (!words) return Error("unknown variable", t), 0;
      m_pos += words;
    } else {
      return Error("a variable expected", t), 0;
    }
    if (noteIt) Note(v);
    return v;
  }

  size_t MatchBareName(TXVariable& v) {
    // Tries ever longer runs and remembers the last one that matched, without stopping at a miss:
    // for Sales Revenue the word Sales is unknown, but both words together are found, giving 2. In
    // Revenue In Body the match stays at 1, so the In is left for the clause. v is unchanged when
    // nothing matches.
    size_t best = 0;
    TXString name;
    for (size_t k = 0; m_pos + k < m_t.size(); ++k) {
      const TXFormulaToken& w = m_t[m_pos + k];
      if (w.m_kind != TXFormulaTokenKind::kWord) break;
      if (k > 0) {
        const TXFormulaToken& prev = m_t[m_pos + k - 1];
        // A distance of one byte could also be a tab or a line break, so the byte itself is
        // checked as well.
        if (w.m_begin != prev.m_end + 1 || m_text[static_cast<size_t>(prev.m_end)] != ' ') break;
        name += " ";
      }
      name += w.m_text;
      TXVariable found = m_dict.FindByName(name);
      if (found) {
        best = k + 1;
        v = found;
      }
    }
    return best;
  }

  FormulaAstPtr ParsePrimary() {
    const TXFormulaToken& t = Peek();
    switch (t.m_kind) {
      case TXFormulaTokenKind::kNumber:
      case TXFormulaTokenKind::kDate:
      case TXFormulaTokenKind::kText: {
        FormulaAstPtr n = Make(FormulaAst::kConst, t.m_begin);
        n->value = t.m_kind == TXFormulaTokenKind::kText ? TXTypedValue::FromString(t.m_text) : t.m_value;
        n->end = t.m_end;
        ++m_pos;
        return n;
      }
      case TXFormulaTokenKind::kOpen: {
        // The inner expression is returned as it is. Grouping shows in the shape of the tree
        // alone, and a clause after the parenthesis lands on the inner node.
        ++m_pos;
        FormulaAstPtr e = ParseExpr();
        if (!e) return nullptr;
        if (!Expect(TXFormulaTokenKind::kClose, "\")\" expected")) return nullptr;
        return e;
      }
      case TXFormulaTokenKind::kName:
        return ParseVariableLeaf();
      case TXFormulaTokenKind::kWord:
        // A word followed by an opening parenthesis is a call, with or without blanks between,
        // even when the dictionary holds a variable of that name.
        if (Peek(1).m_kind == TXFormulaTokenKind::kOpen && Peek(1).m_begin >= t.m_end) return ParseCall();
        if (IsKeyword(t.m_text)) {
          // A keyword still works as a bare name when the dictionary knows a name beginning with
          // it; otherwise the message names the keyword rather than an unknown variable.
          TXVariable v = 0;
          if (!MatchBareName(v)) return Error("misplaced keyword", t);
        }
        return ParseVariableLeaf();
      case TXFormulaTokenKind::kEnd:
        return Error("unexpected end of formula", t);
      default:
        return Error("an operand expected", t);
    }
  }

  FormulaAstPtr ParseVariableLeaf() {
    int b = Peek().m_begin;
    TXVariable v = ParseVariableName(true);
    if (!v) return nullptr;
    // A function variable written without parentheses becomes the same kind of node as its call.
    const TXVariableEntry* e = m_dict.GetEntry(v);
    FormulaAstPtr n = Make(e && e->IsFunction() ? FormulaAst::kCall : FormulaAst::kVar, b);
    n->var = v;
    n->end = m_t[m_pos - 1].m_end;
    return n;
  }

  bool ParseArgs(FormulaAst& n) {
    // Expects the position to be on the opening parenthesis. An empty list leaves no children;
    // after a comma another argument is required, so f(1,) is refused.
    ++m_pos;  // the "("
    if (Peek().m_kind == TXFormulaTokenKind::kClose) {
      ++m_pos;
      return true;
    }
    while (true) {
      FormulaAstPtr a = ParseExpr();
      if (!a) return false;
      n.kids.push_back(std::move(a));
      if (Peek().m_kind == TXFormulaTokenKind::kComma) {
        ++m_pos;
        continue;
      }
      return Expect(TXFormulaTokenKind::kClose, "\")\" or \",\" expected");
    }
  }

  FormulaAstPtr ParseCall() {
    const TXFormulaToken& nameTok = Peek();
    TXString name = nameTok.m_text;
    int b = nameTok.m_begin;
    int e = nameTok.m_end;
    ++m_pos;
    // Handled before the arguments are parsed, because its argument is a variable and not an
    // expression. The result is a plain constant, so no dependency on that variable is noted.
    if (SameWord(name, kNameOf)) {
      // The variable's name as a text constant.
      ++m_pos;
      TXVariable v = ParseVariableName(false);
      if (!v) return nullptr;
      if (!Expect(TXFormulaTokenKind::kClose, "\")\" expected")) return nullptr;
      FormulaAstPtr n = Make(FormulaAst::kConst, b);
      n->value = TXTypedValue::FromString(m_dict.GetEntry(v)->m_name);
      n->end = m_t[m_pos - 1].m_end;
      return n;
    }
    // Arguments are read before the name is resolved, so a fault inside them is reported ahead of
    // an unknown function. The node type is provisional and is changed below when the name turns
    // out to be something other than a library function.
    FormulaAstPtr n = Make(FormulaAst::kLibrary, b);
    if (!ParseArgs(*n)) return nullptr;
    n->end = m_t[m_pos - 1].m_end;
    n = Finish(std::move(n));
    if (!n) return nullptr;
    // A wrong count marks the whole call from name to closing parenthesis, unlike an unknown
    // function, which marks just the name.
    auto arity = [&](size_t want) {
      if (n->kids.size() == want) return true;
      ErrorRange("wrong number of arguments", b, n->end);
      return false;
    };
    if (SameWord(name, kLevelMeasure)) {
      n->type = FormulaAst::kLevelMeasure;
      return arity(0) ? std::move(n) : nullptr;
    }
    if (SameWord(name, kPercentage)) {
      n->type = FormulaAst::kPercentage;
      return arity(1) ? std::move(n) : nullptr;
    }
    for (const Aggregate& a : kAggregates) {
      if (SameWord(name, a.name)) {
        n->type = FormulaAst::kAggregate;
        n->op = a.script;
        return arity(1) ? std::move(n) : nullptr;
      }
    }
    for (const LibraryFunction& f : kLibrary) {
      if (SameWord(name, f.name)) {
        n->op = f.script;
        n->libResult = f.result;
        return arity(static_cast<size_t>(f.arity)) ? std::move(n) : nullptr;
      }
    }
    // A function variable of the dictionary (document keywords and the like).
    for (TXVariable v : m_dict.GetVariables()) {
      const TXVariableEntry* fe = m_dict.GetEntry(v);
      // Built-ins were tried before, so an entry named like one of them is not reached by a call.
      // The first match in the dictionary's order is taken and noted as a dependency.
      if (fe->IsFunction() && SameWord(fe->m_name, name)) {
        n->type = FormulaAst::kCall;
        n->var = v;
        Note(v);
        return n;
      }
    }
    // Loaded once into a local, so the test and the call use the same resolver even if it is
    // replaced meanwhile.
    if (TXUserFunctionResolver resolve = g_userFunctions.load()) {
      TXUserFunctionSignature sig;
      if (resolve(name, sig)) {
        n->type = FormulaAst::kUserCall;
        n->op = name;
        n->libResult = sig.m_result;
        return arity(static_cast<size_t>(sig.m_arity)) ? std::move(n) : nullptr;
      }
    }
    return ErrorRange("unknown function", b, e);
  }

  // The references and the text view belong to the caller and must outlive the parser. The text is
  // needed beside the tokens to see which blank separates two words.
  const TXVariableDictionnary& m_dict;
  std::string_view m_text;
  std::vector<TXFormulaToken>& m_t;
  TXFormulaError& m_err;
  TXFormulaInfo& m_info;
  size_t m_pos = 0;
  int m_depth = 0;
};

}  // namespace

void TXSetUserFunctionResolver(TXUserFunctionResolver resolver) {
  g_userFunctions.store(resolver ? resolver : &HostUserFunction);
}

namespace txformula {

// The tokens must come from the same text, since positions in one are used to read the other. On
// failure info may already list variables noted before the fault.
FormulaAstPtr ParseFormula(const TXVariableDictionnary& dict, std::string_view text,
                           std::vector<TXFormulaToken>& tokens, TXFormulaError& err, TXFormulaInfo& info) {
  return Parser(dict, text, tokens, err, info).ParseFormula();
}

bool SameWordNoCase(std::string_view a, std::string_view b) { return SameWord(a, b); }

// The call flag picks the word list: keywords without it, built-in functions with it. Function
// variables and user functions are not covered, and out is left untouched when the answer is
// false.
bool CanonicalWord(std::string_view word, bool call, TXString& out) {
  auto take = [&](const char* name) {
    if (!SameWord(word, name)) return false;
    out = name;
    return true;
  };
  if (!call) {
    for (const char* k : kKeywords)
      if (take(k)) return true;
    return false;
  }
  if (take(kPercentage) || take(kNameOf) || take(kLevelMeasure)) return true;
  for (const Aggregate& a : kAggregates)
    if (take(a.name)) return true;
  for (const LibraryFunction& f : kLibrary)
    if (take(f.name)) return true;
  return false;
}

}  // namespace txformula
