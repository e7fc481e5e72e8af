/*
 * Turns a syntax tree whose names are already resolved into a tree of expression nodes, each
 * carrying a script with placeholders for constants, variables and operands. GenerateFormula runs
 * one Generator over the tree: Generate handles a subtree together with its "In" and "Where"
 * clauses and calls GenerateBare for the expression itself, which recurses into the children.
 * Every step hands back a Gen, either inline text that the parent copies into its script or a node
 * that the parent takes over as an operand. Constants, flags and the first error are gathered in
 * the Generator during the walk, and the constants end up on the root node.
 */
#include "dataforge/dictionary/internal/formula_codegen.h"

#include <algorithm>
#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/script_quote.h"

using namespace txformula;

namespace {

// The result of generating one subtree. Either text is valid (inlined true) or node is, while kind
// applies to both. An empty kind means that the type is not known at compile time; the type checks
// let it pass instead of reporting an error.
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

  // The root must be a node even for a formula such as =2+3, whose result is the inline text
  // ADD($CONST0$,$CONST1$), because GenerateFormula dereferences the root node to store the
  // constants.
  bool Run(const FormulaAst& a, Gen& out) {
    if (!Generate(a, out)) return false;
    if (out.inlined) Wrap(out);
    return true;
  }

  // Set when the construct occurs at any depth and not cleared during the walk, so they describe
  // the whole formula once Run has returned.
  bool aggregates = false;
  bool usesMeasure = false;
  bool levelMeasure = false;

 private:
  // Keeps only the first error, so err must be empty when generation starts. The result is always
  // false, which lets callers write "return Fail(...)".
  bool Fail(const char* message, const FormulaAst& a) {
    if (m_err.m_message.IsEmpty()) {
      m_err.m_message = message;
      m_err.m_begin = a.begin;
      m_err.m_end = a.end;
    }
    return false;
  }

  // Makes an inlined result a node of its own (script = the inline text).
  static void Wrap(Gen& g) {
    // A result that is already a node is left alone, so callers can wrap without testing first.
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
    // Inline arguments take no operand position. In ADD(2,<Revenue>) the variable is therefore
    // operand 0 although it is the second argument. The position must be read before AddOperand
    // raises the count.
    int i = parent.GetOperandCount();
    // Ownership moves to the parent, so a Gen holding a node can serve as an operand only once.
    parent.AddOperand(std::move(g.node));
    return wholeColumn ? TXString::Formatted("$PREVFRAME%d$/$PREVCOLUMN%d$", i, i)
                       : TXString::Formatted("$PREVFRAME%d$/$PREVCOLUMN%d$[]", i, i);
  }

  // Builds NAME(arg,...) over generated operands: inline when all are.
  void Apply(const char* fn, std::vector<Gen>& args, TXValueKind kind, Gen& out) {
    // A single node among the arguments makes the result a node. 2*3 stays the inline text
    // MUL($CONST0$,$CONST1$), while <Revenue>*3 becomes a node with the script
    // MUL($PREVFRAME0$/$PREVCOLUMN0$[],$CONST0$). When all are inline, the node made below
    // receives no operands and is discarded.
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

  // The order of the clauses matters: "In" modifies the expression's own node first, then "Where"
  // puts a new context node around the result, so the filter encloses the modified expression.
  // Each clause forces a node, since inline text has nowhere to keep a modifier or a filter.
  bool Generate(const FormulaAst& a, Gen& out) {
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
      // This list is not bound to a dictionary, so it takes no uses. AddEntry can then answer null
      // only for variable 0, and the code relies on each where entry having a resolved variable.
      auto where = std::make_unique<TXFilterList>();
      for (const FormulaAst::WhereEntry& w : a.where) {
        TXFilterEntry* e = where->AddEntry(w.var);
        e->AddValue(w.value);
      }
      ctx->SetWhere(std::move(where));
      TXValueKind k = out.kind;
      TXString op = Operand(*ctx, out, true);
      // The script becomes CTX($PREVFRAME0$/$PREVCOLUMN0$$ROWPARAM$): the filtered expression is
      // the only operand and is passed as a whole column.
      ctx->SetScript(TXString("CTX(") + op + "$ROWPARAM$)");
      ctx->SetValueKind(k);
      out.node = std::move(ctx);
      out.kind = k;
      out.inlined = false;
    }
    return true;
  }

  bool GenerateBare(const FormulaAst& a, Gen& out) {
    switch (a.type) {
      case FormulaAst::kConst: {
        out.inlined = true;
        out.kind = a.value.GetKind();
        // The number is the constant's index, so it is taken before the push: the first constant
        // is $CONST0$. Numbering runs over the whole formula, not per node.
        out.text = TXString::Formatted("$CONST%u$", static_cast<unsigned>(m_constants.size()));
        m_constants.push_back(a.value);
        return true;
      }
      case FormulaAst::kVar: {
        // The entry is used without a null test: the variable must exist in this dictionary, as it
        // does when the tree was resolved against the same one.
        const TXVariableEntry* e = m_dict.GetEntry(a.var);
        out.node = std::make_unique<TXExpressionNode>();
        out.node->SetScript(TXString::Formatted("$LOCALFRAME$/$VARIABLE%u$[]", a.var));
        out.node->SetOwnVariable(a.var);
        out.kind = TXKindOfDataType(e->m_dataType);
        out.node->SetValueKind(out.kind);
        if (e->IsMeasure()) usesMeasure = true;
        return true;
      }
      case FormulaAst::kCall: {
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
        // With function variable 12 and one constant argument this gives CALL(12,$CONST0$). The
        // result kind is left empty because a function variable declares none here.
        Apply("CALL", withRef, kTXValueEmpty, out);
        return true;
      }
      case FormulaAst::kUserCall: {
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
      // Counts as a number for type checks, and its flag later gives the formula the measure role.
      case FormulaAst::kLevelMeasure: {
        // The level measure of a block: a measure whose value the block's
        // calculation supplies; the formula itself reads nothing.
        levelMeasure = true;
        out.node = std::make_unique<TXExpressionNode>();
        out.node->SetScript("PUSH_EMPTY(0)");
        out.kind = kTXValueDouble;
        out.node->SetValueKind(out.kind);
        return true;
      }
      case FormulaAst::kUnary: {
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
      case FormulaAst::kBinary:
        return GenerateBinary(a, out);
      case FormulaAst::kIf: {
        std::vector<Gen> args;
        if (!GenerateAll(a, args)) return false;
        // The children are the condition, the value when true and optionally the value when false.
        // Branches of different families are no error but make the result kind empty; within one
        // family the first branch decides.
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
      case FormulaAst::kLibrary: {
        std::vector<Gen> args;
        if (!GenerateAll(a, args)) return false;
        // An empty libResult means that the function returns the kind of its first argument, so
        // such a function needs at least one argument.
        Apply(a.op.c_str(), args, a.libResult == kTXValueEmpty ? args[0].kind : a.libResult, out);
        return true;
      }
      case FormulaAst::kAggregate: {
        Gen arg;
        if (!Generate(*a.kids[0], arg)) return false;
        // An aggregate reads its argument as a column, so even a constant argument has to become
        // an operand node.
        Wrap(arg);
        aggregates = true;
        auto node = std::make_unique<TXExpressionNode>();
        node->SetAggregates(true);
        node->SetAggregateName(a.op);
        // MIN and MAX keep the argument's kind, so they work on texts and dates too; the other
        // aggregates give a number. Only SUM and AVG insist on a numeric argument.
        TXValueKind k = a.op == "MIN" || a.op == "MAX" ? arg.kind : kTXValueDouble;
        if ((a.op == "SUM" || a.op == "AVG") && !NumberLike(arg.kind)) return Fail("a number expected", *a.kids[0]);
        TXString op = Operand(*node, arg, true);
        node->SetScript(TXString("AGG(\"") + a.op + "\"," + op + ")");
        node->SetValueKind(k);
        out.node = std::move(node);
        out.kind = k;
        return true;
      }
      case FormulaAst::kPercentage: {
        // The measure in the current context divided by the same measure in
        // the context of the argument's "In" clause (the whole report when
        // there is none): the two-operand comparison form.
        const FormulaAst& arg = *a.kids[0];
        Gen num;
        Gen den;
        // GenerateBare skips the argument's "In" clause, which must apply to the denominator
        // alone; it is added to den below.
        if (!GenerateBare(arg, num)) return false;
        if (arg.hasWhere) return Fail("\"Where\" is not allowed here", arg);
        if (!NumberLike(num.kind)) return Fail("a number expected", arg);
        // The argument is generated a second time because each node has a single owner. Its
        // constants are stored twice as well: for <Revenue>*2 the numerator uses $CONST0$ and the
        // denominator $CONST1$, both holding 2.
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
    // Every case above returns, so this is reached only by a node type without a case.
    return Fail("unsupported expression", a);
  }

  // Works from left to right, which numbers the constants in operand order. On failure args may be
  // partly filled and must not be used.
  bool GenerateAll(const FormulaAst& a, std::vector<Gen>& args) {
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

  bool GenerateBinary(const FormulaAst& a, Gen& out) {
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
    // A comparison needs both sides in the same family; an empty kind on either side is accepted
    // and left to evaluation.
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
    // Only a date on the left can be shifted: a number plus a date goes through the number checks
    // like any other arithmetic.
    if (!dateShift) {
      if (!NumberLike(l)) return Fail("a number expected", *a.kids[0]);
      if (!NumberLike(r)) return Fail("a number expected", *a.kids[1]);
    }
    // Any operator not matched so far becomes MOD, so a new binary operator must be handled before
    // this line.
    const char* fn = op == "+" ? "ADD" : op == "-" ? "SUB" : op == "*" ? "MUL" : op == "/" ? "DIV" : "MOD";
    // A shifted date keeps its kind, an operand of unknown kind makes the result unknown, and
    // everything else is a double, even when both operands are whole numbers.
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

namespace txformula {

bool GenerateFormula(const TXVariableDictionnary& dict, const FormulaAst& ast, TXFormulaError& err,
                     TXFormulaInfo& info, FormulaCode& out) {
  std::vector<TXTypedValue> constants;
  Generator gen(dict, err, info, constants);
  Gen root;
  // On failure out is left untouched, but info may already have been marked volatile.
  if (!gen.Run(ast, root)) return false;
  out.m_tree = std::move(root.node);
  // Constant numbers are unique over the whole tree, so one list on the root serves every node's
  // placeholders.
  out.m_tree->GetConstants() = std::move(constants);
  out.m_kind = root.kind;
  out.m_aggregates = gen.aggregates;
  out.m_usesMeasure = gen.usesMeasure;
  out.m_levelMeasure = gen.levelMeasure;
  return true;
}

}  // namespace txformula
