#include "dataforge/dictionary/formula_compiler.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "cubestore/user_function_host.h"
#include "dataforge/dictionary/formula_lexer.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/script_quote.h"

int32_t TXDataTypeOfKind(TXValueKind kind) {
  switch (kind) {
    case kTXValueCharacter:
    case kTXValueString:
      return kTXDataText;
    case kTXValueBoolean:
    case kTXValueLong:
    case kTXValueULong:
    case kTXValueDouble:
      return kTXDataNumber;
    case kTXValueDate:
    case kTXValueTime:
    case kTXValueDateTime:
      return kTXDataDate;
    default:
      return kTXDataOther;
  }
}

TXValueKind TXKindOfDataType(int32_t dataType) {
  switch (dataType) {
    case kTXDataText:
      return kTXValueString;
    case kTXDataNumber:
      return kTXValueDouble;
    case kTXDataDate:
      return kTXValueDate;
    default:
      return kTXValueEmpty;
  }
}

namespace {
// The functions declared to cubestore's user-function host.
bool HostUserFunction(std::string_view name, TXUserFunctionSignature& out) {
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

bool IsNumericKind(TXValueKind k) {
  return k == kTXValueBoolean || k == kTXValueLong || k == kTXValueULong || k == kTXValueDouble;
}
bool IsDateKind(TXValueKind k) { return k == kTXValueDate || k == kTXValueTime || k == kTXValueDateTime; }
bool IsTextKind(TXValueKind k) { return k == kTXValueString || k == kTXValueCharacter; }

// ---- Syntax tree of the text (before code generation).
struct Ast {
  enum Type { kConst, kVar, kUnary, kBinary, kIf, kLibrary, kAggregate, kPercentage, kCall, kUserCall, kLevelMeasure } type;
  TXString op;                 // operator text, aggregate script name, library script name
  TXTypedValue value;          // kConst
  TXVariable var = 0;          // kVar, kCall
  TXValueKind libResult = kTXValueEmpty;
  std::vector<std::unique_ptr<Ast>> kids;
  int depth = 1;  // of the subtree
  int begin = 0;
  int end = 0;
  // Postfix clauses.
  bool hasIn = false;
  TXContextModifier modifier;
  struct WhereEntry {
    TXVariable var;
    TXTypedValue value;
  };
  bool hasWhere = false;
  std::vector<WhereEntry> where;
};
using AstPtr = std::unique_ptr<Ast>;

class Parser {
 public:
  Parser(const TXVariableDictionnary& dict, std::string_view text, std::vector<TXFormulaToken>& toks,
         TXFormulaError& err, TXFormulaInfo& info)
      : m_dict(dict), m_text(text), m_t(toks), m_err(err), m_info(info) {}

  AstPtr ParseFormula() {
    if (!(Peek().m_kind == TXFormulaTokenKind::kOperator && Peek().m_text == "=")) {
      return Error("a formula begins with \"=\"", Peek());
    }
    ++m_pos;
    AstPtr e = ParseExpr();
    if (!e) return nullptr;
    if (Peek().m_kind != TXFormulaTokenKind::kEnd) return Error("unexpected text after the formula", Peek());
    return e;
  }

 private:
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
  AstPtr Error(const char* message, const TXFormulaToken& at) {
    if (m_err.m_message.IsEmpty()) {
      m_err.m_message = message;
      m_err.m_begin = at.m_begin;
      m_err.m_end = at.m_kind == TXFormulaTokenKind::kEnd ? at.m_begin : at.m_end;
    }
    return nullptr;
  }
  AstPtr ErrorRange(const char* message, int b, int e) {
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
    explicit Depth(int& d) : d(d) { ++d; }
    ~Depth() { --d; }
    int& d;
  };

  AstPtr Make(Ast::Type type, int begin) {
    auto a = std::make_unique<Ast>();
    a->type = type;
    a->begin = begin;
    a->end = begin;
    return a;
  }

  AstPtr ParseExpr() {
    Depth guard(m_depth);
    if (m_depth > 200) return Error("formula nested too deeply", Peek());
    if (IsWord(Peek(), "If")) return ParseIf();
    return ParseOr();
  }

  AstPtr ParseIf() {
    int b = Peek().m_begin;
    ++m_pos;
    AstPtr c = ParseExpr();
    if (!c) return nullptr;
    if (!IsWord(Peek(), "Then")) return Error("\"Then\" expected", Peek());
    ++m_pos;
    AstPtr a = ParseExpr();
    if (!a) return nullptr;
    AstPtr n = Make(Ast::kIf, b);
    n->kids.push_back(std::move(c));
    n->kids.push_back(std::move(a));
    if (IsWord(Peek(), "Else")) {
      ++m_pos;
      AstPtr e = ParseExpr();
      if (!e) return nullptr;
      n->kids.push_back(std::move(e));
    }
    n->end = m_t[m_pos - 1].m_end;
    return Finish(std::move(n));
  }

  // Every node made from operands passes here: the depth of the tree is
  // bounded, so that no later walk over it can exhaust the stack (a chain
  // "1+1+...+1" is as deep as it is long).
  AstPtr Finish(AstPtr n) {
    int d = 0;
    for (auto& k : n->kids) d = std::max(d, k->depth);
    n->depth = d + 1;
    if (n->depth > kMaxTreeDepth) return ErrorRange("formula nested too deeply", n->begin, n->end);
    return n;
  }
  static constexpr int kMaxTreeDepth = 256;

  AstPtr Binary(const TXString& op, AstPtr l, AstPtr r) {
    AstPtr n = Make(Ast::kBinary, l->begin);
    n->end = r->end;
    n->op = op;
    n->kids.push_back(std::move(l));
    n->kids.push_back(std::move(r));
    return Finish(std::move(n));
  }

  AstPtr ParseOr() {
    AstPtr l = ParseAnd();
    while (l && IsWord(Peek(), "Or")) {
      ++m_pos;
      AstPtr r = ParseAnd();
      if (!r) return nullptr;
      l = Binary("Or", std::move(l), std::move(r));
    }
    return l;
  }
  AstPtr ParseAnd() {
    AstPtr l = ParseNot();
    while (l && IsWord(Peek(), "And")) {
      ++m_pos;
      AstPtr r = ParseNot();
      if (!r) return nullptr;
      l = Binary("And", std::move(l), std::move(r));
    }
    return l;
  }
  AstPtr ParseNot() {
    if (IsWord(Peek(), "Not")) {
      Depth guard(m_depth);
      if (m_depth > 200) return Error("formula nested too deeply", Peek());
      int b = Peek().m_begin;
      ++m_pos;
      AstPtr a = ParseNot();
      if (!a) return nullptr;
      AstPtr n = Make(Ast::kUnary, b);
      n->op = "Not";
      n->end = a->end;
      n->kids.push_back(std::move(a));
      return Finish(std::move(n));
    }
    return ParseCompare();
  }
  AstPtr ParseCompare() {
    AstPtr l = ParseConcat();
    if (!l) return nullptr;
    static const char* kOps[] = {"=", "<>", "<", "<=", ">", ">="};
    for (const char* op : kOps) {
      if (IsOp(Peek(), op)) {
        ++m_pos;
        AstPtr r = ParseConcat();
        if (!r) return nullptr;
        return Binary(op, std::move(l), std::move(r));
      }
    }
    return l;
  }
  AstPtr ParseConcat() {
    AstPtr l = ParseAdd();
    while (l && IsOp(Peek(), "&")) {
      ++m_pos;
      AstPtr r = ParseAdd();
      if (!r) return nullptr;
      l = Binary("&", std::move(l), std::move(r));
    }
    return l;
  }
  AstPtr ParseAdd() {
    AstPtr l = ParseMul();
    while (l && (IsOp(Peek(), "+") || IsOp(Peek(), "-"))) {
      TXString op = Peek().m_text;
      ++m_pos;
      AstPtr r = ParseMul();
      if (!r) return nullptr;
      l = Binary(op, std::move(l), std::move(r));
    }
    return l;
  }
  AstPtr ParseMul() {
    AstPtr l = ParseUnary();
    while (l && (IsOp(Peek(), "*") || IsOp(Peek(), "/") || IsOp(Peek(), "%"))) {
      TXString op = Peek().m_text;
      ++m_pos;
      AstPtr r = ParseUnary();
      if (!r) return nullptr;
      l = Binary(op, std::move(l), std::move(r));
    }
    return l;
  }
  AstPtr ParseUnary() {
    if (IsOp(Peek(), "-") || IsOp(Peek(), "+")) {
      Depth guard(m_depth);
      if (m_depth > 200) return Error("formula nested too deeply", Peek());
      bool neg = Peek().m_text == "-";
      int b = Peek().m_begin;
      ++m_pos;
      AstPtr a = ParseUnary();
      if (!a) return nullptr;
      if (!neg) return a;
      // A negative literal stays a literal.
      if (a->type == Ast::kConst && !a->hasIn && !a->hasWhere && IsNumericKind(a->value.GetKind())) {
        if (a->value.GetKind() == kTXValueLong)
          a->value = TXTypedValue::FromLong(-a->value.GetLong());
        else
          a->value = TXTypedValue::FromDouble(-a->value.ToDouble());
        a->begin = b;
        return a;
      }
      AstPtr n = Make(Ast::kUnary, b);
      n->op = "-";
      n->end = a->end;
      n->kids.push_back(std::move(a));
      return Finish(std::move(n));
    }
    return ParsePostfix();
  }

  AstPtr ParsePostfix() {
    AstPtr a = ParsePrimary();
    while (a) {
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
  bool ParseWhere(Ast& a) {
    if (!Expect(TXFormulaTokenKind::kOpen, "\"(\" expected after \"Where\"")) return false;
    do {
      int b = Peek().m_begin;
      TXVariable v = ParseVariableName(false);
      if (!v) return false;
      for (auto& w : a.where)
        if (w.var == v) return ErrorRange("a variable named twice in \"Where\"", b, m_t[m_pos - 1].m_end), false;
      if (!IsOp(Peek(), "=")) return Error("\"=\" expected", Peek()), false;
      ++m_pos;
      TXTypedValue value;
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
    size_t best = 0;
    TXString name;
    for (size_t k = 0; m_pos + k < m_t.size(); ++k) {
      const TXFormulaToken& w = m_t[m_pos + k];
      if (w.m_kind != TXFormulaTokenKind::kWord) break;
      if (k > 0) {
        const TXFormulaToken& prev = m_t[m_pos + k - 1];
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

  AstPtr ParsePrimary() {
    const TXFormulaToken& t = Peek();
    switch (t.m_kind) {
      case TXFormulaTokenKind::kNumber:
      case TXFormulaTokenKind::kDate:
      case TXFormulaTokenKind::kText: {
        AstPtr n = Make(Ast::kConst, t.m_begin);
        n->value = t.m_kind == TXFormulaTokenKind::kText ? TXTypedValue::FromString(t.m_text) : t.m_value;
        n->end = t.m_end;
        ++m_pos;
        return n;
      }
      case TXFormulaTokenKind::kOpen: {
        ++m_pos;
        AstPtr e = ParseExpr();
        if (!e) return nullptr;
        if (!Expect(TXFormulaTokenKind::kClose, "\")\" expected")) return nullptr;
        return e;
      }
      case TXFormulaTokenKind::kName:
        return ParseVariableLeaf();
      case TXFormulaTokenKind::kWord:
        if (Peek(1).m_kind == TXFormulaTokenKind::kOpen && Peek(1).m_begin >= t.m_end) return ParseCall();
        if (IsKeyword(t.m_text)) {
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

  AstPtr ParseVariableLeaf() {
    int b = Peek().m_begin;
    TXVariable v = ParseVariableName(true);
    if (!v) return nullptr;
    const TXVariableEntry* e = m_dict.GetEntry(v);
    AstPtr n = Make(e && e->IsFunction() ? Ast::kCall : Ast::kVar, b);
    n->var = v;
    n->end = m_t[m_pos - 1].m_end;
    return n;
  }

  bool ParseArgs(Ast& n) {
    ++m_pos;  // the "("
    if (Peek().m_kind == TXFormulaTokenKind::kClose) {
      ++m_pos;
      return true;
    }
    while (true) {
      AstPtr a = ParseExpr();
      if (!a) return false;
      n.kids.push_back(std::move(a));
      if (Peek().m_kind == TXFormulaTokenKind::kComma) {
        ++m_pos;
        continue;
      }
      return Expect(TXFormulaTokenKind::kClose, "\")\" or \",\" expected");
    }
  }

  AstPtr ParseCall() {
    const TXFormulaToken& nameTok = Peek();
    TXString name = nameTok.m_text;
    int b = nameTok.m_begin;
    int e = nameTok.m_end;
    ++m_pos;
    if (SameWord(name, kNameOf)) {
      // The variable's name as a text constant.
      ++m_pos;
      TXVariable v = ParseVariableName(false);
      if (!v) return nullptr;
      if (!Expect(TXFormulaTokenKind::kClose, "\")\" expected")) return nullptr;
      AstPtr n = Make(Ast::kConst, b);
      n->value = TXTypedValue::FromString(m_dict.GetEntry(v)->m_name);
      n->end = m_t[m_pos - 1].m_end;
      return n;
    }
    AstPtr n = Make(Ast::kLibrary, b);
    if (!ParseArgs(*n)) return nullptr;
    n->end = m_t[m_pos - 1].m_end;
    n = Finish(std::move(n));
    if (!n) return nullptr;
    auto arity = [&](size_t want) {
      if (n->kids.size() == want) return true;
      ErrorRange("wrong number of arguments", b, n->end);
      return false;
    };
    if (SameWord(name, kLevelMeasure)) {
      n->type = Ast::kLevelMeasure;
      return arity(0) ? std::move(n) : nullptr;
    }
    if (SameWord(name, kPercentage)) {
      n->type = Ast::kPercentage;
      return arity(1) ? std::move(n) : nullptr;
    }
    for (const Aggregate& a : kAggregates) {
      if (SameWord(name, a.name)) {
        n->type = Ast::kAggregate;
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
      if (fe->IsFunction() && SameWord(fe->m_name, name)) {
        n->type = Ast::kCall;
        n->var = v;
        Note(v);
        return n;
      }
    }
    if (TXUserFunctionResolver resolve = g_userFunctions.load()) {
      TXUserFunctionSignature sig;
      if (resolve(name, sig)) {
        n->type = Ast::kUserCall;
        n->op = name;
        n->libResult = sig.m_result;
        return arity(static_cast<size_t>(sig.m_arity)) ? std::move(n) : nullptr;
      }
    }
    return ErrorRange("unknown function", b, e);
  }

  const TXVariableDictionnary& m_dict;
  std::string_view m_text;
  std::vector<TXFormulaToken>& m_t;
  TXFormulaError& m_err;
  TXFormulaInfo& m_info;
  size_t m_pos = 0;
  int m_depth = 0;
};

// ---- Code generation.
struct Gen {
  // A subtree without variables, aggregates or clauses is written inline
  // (text); any other becomes a node.
  bool inlined = false;
  TXString text;
  std::unique_ptr<TXExpressionNode> node;
  TXValueKind kind = kTXValueEmpty;
};

class Generator {
 public:
  Generator(const TXVariableDictionnary& dict, TXFormulaError& err, TXFormulaInfo& info,
            std::vector<TXTypedValue>& constants)
      : m_dict(dict), m_err(err), m_info(info), m_constants(constants) {}

  bool Run(const Ast& a, Gen& out) {
    if (!Generate(a, out)) return false;
    if (out.inlined) Wrap(out);
    return true;
  }

  bool aggregates = false;
  bool usesMeasure = false;
  bool levelMeasure = false;

 private:
  bool Fail(const char* message, const Ast& a) {
    if (m_err.m_message.IsEmpty()) {
      m_err.m_message = message;
      m_err.m_begin = a.begin;
      m_err.m_end = a.end;
    }
    return false;
  }

  // Makes an inlined result a node of its own (script = the inline text).
  static void Wrap(Gen& g) {
    if (!g.inlined) return;
    g.node = std::make_unique<TXExpressionNode>();
    g.node->SetScript(g.text);
    g.node->SetValueKind(g.kind);
    g.inlined = false;
  }

  // The text a parent writes for operand `g`, adding it as an operand when
  // it is a node.
  static TXString Operand(TXExpressionNode& parent, Gen& g, bool wholeColumn = false) {
    if (g.inlined) return g.text;
    int i = parent.GetOperandCount();
    parent.AddOperand(std::move(g.node));
    return wholeColumn ? TXString::Formatted("$PREVFRAME%d$/$PREVCOLUMN%d$", i, i)
                       : TXString::Formatted("$PREVFRAME%d$/$PREVCOLUMN%d$[]", i, i);
  }

  // Builds NAME(arg,...) over generated operands: inline when all are.
  void Apply(const char* fn, std::vector<Gen>& args, TXValueKind kind, Gen& out) {
    bool allInline = std::all_of(args.begin(), args.end(), [](const Gen& g) { return g.inlined; });
    auto node = std::make_unique<TXExpressionNode>();
    TXString s = TXString(fn) + "(";
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) s += ",";
      s += Operand(*node, args[i]);
    }
    s += ")";
    out.kind = kind;
    if (allInline) {
      out.inlined = true;
      out.text = s;
      return;
    }
    node->SetScript(s);
    node->SetValueKind(kind);
    out.node = std::move(node);
  }

  bool Generate(const Ast& a, Gen& out) {
    if (!GenerateBare(a, out)) return false;
    if (a.hasIn) {
      Wrap(out);
      out.node->SetModifier(a.modifier);
      for (TXVariable v : a.modifier.GetDimensions()) out.node->GetContext().AddDimension(v);
    }
    if (a.hasWhere) {
      Wrap(out);
      auto ctx = std::make_unique<TXExpressionNode>();
      ctx->SetOwnContext(true);
      auto where = std::make_unique<TXFilterList>();
      for (const Ast::WhereEntry& w : a.where) {
        TXFilterEntry* e = where->AddEntry(w.var);
        e->AddValue(w.value);
      }
      ctx->SetWhere(std::move(where));
      TXValueKind k = out.kind;
      TXString op = Operand(*ctx, out, true);
      ctx->SetScript(TXString("CTX(") + op + "$ROWPARAM$)");
      ctx->SetValueKind(k);
      out.node = std::move(ctx);
      out.kind = k;
      out.inlined = false;
    }
    return true;
  }

  bool GenerateBare(const Ast& a, Gen& out) {
    switch (a.type) {
      case Ast::kConst: {
        out.inlined = true;
        out.kind = a.value.GetKind();
        out.text = TXString::Formatted("$CONST%u$", static_cast<unsigned>(m_constants.size()));
        m_constants.push_back(a.value);
        return true;
      }
      case Ast::kVar: {
        const TXVariableEntry* e = m_dict.GetEntry(a.var);
        out.node = std::make_unique<TXExpressionNode>();
        out.node->SetScript(TXString::Formatted("$LOCALFRAME$/$VARIABLE%u$[]", a.var));
        out.node->SetOwnVariable(a.var);
        out.kind = TXKindOfDataType(e->m_dataType);
        out.node->SetValueKind(out.kind);
        if (e->IsMeasure()) usesMeasure = true;
        return true;
      }
      case Ast::kCall: {
        std::vector<Gen> args;
        if (!GenerateAll(a, args)) return false;
        m_info.m_volatile = true;
        // The function variable by its reference number; arguments by value.
        std::vector<Gen> withRef;
        Gen ref;
        ref.inlined = true;
        ref.text = TXString::FromULong(a.var);
        withRef.push_back(std::move(ref));
        for (Gen& g : args) withRef.push_back(std::move(g));
        Apply("CALL", withRef, kTXValueEmpty, out);
        return true;
      }
      case Ast::kUserCall: {
        std::vector<Gen> args;
        if (!GenerateAll(a, args)) return false;
        m_info.m_volatile = true;
        // The function's name as a quoted script text: a name can never
        // change the script.
        std::vector<Gen> withName;
        Gen name;
        name.inlined = true;
        name.text = TXQuoteScriptText(a.op);
        withName.push_back(std::move(name));
        for (Gen& g : args) withName.push_back(std::move(g));
        Apply("CALL", withName, a.libResult, out);
        return true;
      }
      case Ast::kLevelMeasure: {
        // The level measure of a block: a measure whose value the block's
        // calculation supplies; the formula itself reads nothing.
        levelMeasure = true;
        out.node = std::make_unique<TXExpressionNode>();
        out.node->SetScript("PUSH_EMPTY(0)");
        out.kind = kTXValueDouble;
        out.node->SetValueKind(out.kind);
        return true;
      }
      case Ast::kUnary: {
        std::vector<Gen> args;
        if (!GenerateAll(a, args)) return false;
        if (a.op == "Not") {
          Apply("NOT", args, kTXValueBoolean, out);
          return true;
        }
        if (!NumberLike(args[0].kind)) return Fail("a number expected", *a.kids[0]);
        Apply("NEG", args, args[0].kind == kTXValueEmpty ? kTXValueEmpty : args[0].kind, out);
        return true;
      }
      case Ast::kBinary:
        return GenerateBinary(a, out);
      case Ast::kIf: {
        std::vector<Gen> args;
        if (!GenerateAll(a, args)) return false;
        TXValueKind k = args[1].kind;
        if (args.size() == 3) {
          if (!SameFamily(args[1].kind, args[2].kind)) k = kTXValueEmpty;
        } else {
          Gen empty;
          empty.inlined = true;
          empty.text = "PUSH_EMPTY(0)";
          args.push_back(std::move(empty));
        }
        Apply("IF", args, k, out);
        return true;
      }
      case Ast::kLibrary: {
        std::vector<Gen> args;
        if (!GenerateAll(a, args)) return false;
        Apply(a.op.c_str(), args, a.libResult == kTXValueEmpty ? args[0].kind : a.libResult, out);
        return true;
      }
      case Ast::kAggregate: {
        Gen arg;
        if (!Generate(*a.kids[0], arg)) return false;
        Wrap(arg);
        aggregates = true;
        auto node = std::make_unique<TXExpressionNode>();
        node->SetAggregates(true);
        node->SetAggregateName(a.op);
        TXValueKind k = a.op == "MIN" || a.op == "MAX" ? arg.kind : kTXValueDouble;
        if ((a.op == "SUM" || a.op == "AVG") && !NumberLike(arg.kind)) return Fail("a number expected", *a.kids[0]);
        TXString op = Operand(*node, arg, true);
        node->SetScript(TXString("AGG(\"") + a.op + "\"," + op + ")");
        node->SetValueKind(k);
        out.node = std::move(node);
        out.kind = k;
        return true;
      }
      case Ast::kPercentage: {
        // The measure in the current context divided by the same measure in
        // the context of the argument's "In" clause (the whole report when
        // there is none): the two-operand comparison form.
        const Ast& arg = *a.kids[0];
        Gen num;
        Gen den;
        if (!GenerateBare(arg, num)) return false;
        if (arg.hasWhere) return Fail("\"Where\" is not allowed here", arg);
        if (!NumberLike(num.kind)) return Fail("a number expected", arg);
        if (!GenerateBare(arg, den)) return false;
        Wrap(num);
        Wrap(den);
        TXContextModifier m = arg.hasIn ? arg.modifier : TXContextModifier::Replace({});
        den.node->SetModifier(m);
        for (TXVariable v : m.GetDimensions()) den.node->GetContext().AddDimension(v);
        aggregates = true;
        auto node = std::make_unique<TXExpressionNode>();
        node->SetAggregates(true);
        node->SetComparisonForm(true);
        node->SetFirstOperandFlag(1);
        node->AddOperand(std::move(num.node));
        node->AddOperand(std::move(den.node));
        node->SetScript("DIV($PREVFRAME0$/$PREVCOLUMN0$[],$PREVFRAME1$/$PREVCOLUMN0$[])");
        node->SetValueKind(kTXValueDouble);
        out.node = std::move(node);
        out.kind = kTXValueDouble;
        return true;
      }
    }
    return Fail("unsupported expression", a);
  }

  bool GenerateAll(const Ast& a, std::vector<Gen>& args) {
    for (auto& k : a.kids) {
      Gen g;
      if (!Generate(*k, g)) return false;
      args.push_back(std::move(g));
    }
    return true;
  }

  static bool NumberLike(TXValueKind k) { return k == kTXValueEmpty || IsNumericKind(k); }
  static bool SameFamily(TXValueKind a, TXValueKind b) {
    if (a == kTXValueEmpty || b == kTXValueEmpty) return true;
    return (IsNumericKind(a) && IsNumericKind(b)) || (IsTextKind(a) && IsTextKind(b)) ||
           (IsDateKind(a) && IsDateKind(b)) || a == b;
  }

  bool GenerateBinary(const Ast& a, Gen& out) {
    std::vector<Gen> args;
    if (!GenerateAll(a, args)) return false;
    const TXString& op = a.op;
    TXValueKind l = args[0].kind;
    TXValueKind r = args[1].kind;
    struct Map {
      const char* op;
      const char* fn;
    };
    static const Map kCompare[] = {{"=", "EQUAL"}, {"<>", "NOT_EQUAL"}, {"<", "LESS"},
                                   {"<=", "LESS_EQUAL"}, {">", "GREATER"}, {">=", "GREATER_EQUAL"}};
    for (const Map& m : kCompare) {
      if (op == m.op) {
        if (!SameFamily(l, r)) return Fail("values of different types compared", a);
        Apply(m.fn, args, kTXValueBoolean, out);
        return true;
      }
    }
    if (op == "And" || op == "Or") {
      Apply(op == "And" ? "AND" : "OR", args, kTXValueBoolean, out);
      return true;
    }
    if (op == "&") {
      Apply("CONCAT", args, kTXValueString, out);
      return true;
    }
    // Arithmetic: numbers, and a date plus or minus a number of days.
    bool dateShift = (op == "+" || op == "-") && IsDateKind(l) && NumberLike(r);
    if (!dateShift) {
      if (!NumberLike(l)) return Fail("a number expected", *a.kids[0]);
      if (!NumberLike(r)) return Fail("a number expected", *a.kids[1]);
    }
    const char* fn = op == "+" ? "ADD" : op == "-" ? "SUB" : op == "*" ? "MUL" : op == "/" ? "DIV" : "MOD";
    TXValueKind k = dateShift ? l : (l == kTXValueEmpty || r == kTXValueEmpty) ? kTXValueEmpty : kTXValueDouble;
    Apply(fn, args, k, out);
    return true;
  }

  const TXVariableDictionnary& m_dict;
  TXFormulaError& m_err;
  TXFormulaInfo& m_info;
  std::vector<TXTypedValue>& m_constants;
};

}  // namespace

void TXSetUserFunctionResolver(TXUserFunctionResolver resolver) {
  g_userFunctions.store(resolver ? resolver : &HostUserFunction);
}

TXSuccess TXCompileFormula(const TXVariableDictionnary& dict, std::string_view text, TXFormulaInfo& out,
                           TXFormulaError& err) {
  out = TXFormulaInfo();
  err.Clear();
  std::vector<TXFormulaToken> tokens;
  if (!TXTokenizeFormula(text, tokens, err).Succeeded()) return TXSuccess();
  Parser parser(dict, text, tokens, err, out);
  AstPtr ast = parser.ParseFormula();
  if (!ast) {
    out.m_dependsOn.clear();
    return TXSuccess();
  }
  std::vector<TXTypedValue> constants;
  Generator gen(dict, err, out, constants);
  Gen root;
  if (!gen.Run(*ast, root)) {
    out = TXFormulaInfo();
    return TXSuccess();
  }
  out.m_tree = std::move(root.node);
  out.m_tree->GetConstants() = std::move(constants);
  out.m_dataType = TXDataTypeOfKind(root.kind);
  out.m_role = (gen.aggregates || gen.usesMeasure || gen.levelMeasure) ? kTXRoleMeasure : kTXRoleDimension;
  bool readsData = gen.levelMeasure;
  for (TXVariable v : out.m_dependsOn) {
    const TXVariableEntry* e = dict.GetEntry(v);
    if (e && !e->IsFunction()) readsData = true;
  }
  out.m_kind = readsData ? kTXKindFormula : kTXKindConstant;
  // An aggregate of one plain measure is recorded as such (kind 7), so that
  // the aggregates placed in blocks are recognised from their entries.
  const TXExpressionNode* t = out.m_tree.get();
  if (t->Aggregates() && t->GetModifier().IsKeep() && t->GetOperandCount() >= 1) {
    const TXExpressionNode* leaf = t->GetOperand(0);
    const TXVariableEntry* me = dict.GetEntry(leaf->GetOwnVariable());
    bool plain = leaf->GetOperandCount() == 0 && leaf->GetModifier().IsKeep() && me && me->IsMeasure();
    static const struct {
      const char* name;
      int32_t code;
    } kCodes[] = {{"SUM", kTXAggSum}, {"COUNT", kTXAggCount}, {"AVG", kTXAggAverage},
                  {"MIN", kTXAggMin}, {"MAX", kTXAggMax}};
    if (plain && t->HasComparisonForm()) {
      out.m_kind = kTXKindAggregate;
      out.m_aggMeasure = leaf->GetOwnVariable();
      out.m_aggCode = kTXAggPercent;
    } else if (plain) {
      for (auto& c : kCodes) {
        if (t->GetAggregateName() == c.name) {
          out.m_kind = kTXKindAggregate;
          out.m_aggMeasure = leaf->GetOwnVariable();
          out.m_aggCode = c.code;
        }
      }
    }
  }
  return TXSuccess::Success();
}
