/*
 * Drives the formula compiler, the formula builders, the literal writer and the normalizer against
 * a small dictionary that the fixture refills before each test. Expected values name variables by
 * number, so they hold only while the fixture registers its entries in the same order. Tests of
 * sound formulas go through the Compile helper and then look at the tree, its constants and the
 * derived fields; tests of refused texts call TXCompileFormula directly and look at the error. The
 * user-function resolver is process-wide and outlives a test, so the test that replaces it also
 * restores it.
 */
#include <gtest/gtest.h>

#include "dataforge/dictionary/formula_compiler.h"
#include "dataforge/dictionary/formula_normalize.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"

namespace {

// Callback behind the PAGE entry. No test here runs a compiled tree, so the value 1 is not
// asserted anywhere; the trees just show the call as CALL(6).
void Page(TXSuccess& out, const TXArgumentList&, TXCall& call) { out = call.Push(TXTypedValue::FromDouble(1)); }

class FormulaCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Numbers are handed out in order of registration, starting at 1. The expected trees spell
    // them out, as in $VARIABLE3$ for Revenue or CALL(6) for PAGE, so a new entry belongs at the
    // end: one put in front would shift the numbers of those behind it.
    dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");        // 1
    dict.AddProviderVariable("City", kTXRoleDetail, kTXDataText, "DP1");              // 2
    dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");        // 3
    dict.AddProviderVariable("Sales Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");  // 4
    dict.AddProviderVariable("Order Date", kTXRoleDimension, kTXDataDate, "DP1");     // 5
    dict.AddFunctionVariable("PAGE", TXFunctionDefinition::Make(&Page));              // 6
    dict.AddProviderVariable(kOdd, kTXRoleDimension, kTXDataText, "DP1");             // 7
  }
  // Compiles a text that is expected to be sound. EXPECT_TRUE records a failure but lets the test
  // go on, so the returned info can hold a null m_tree; the loop over the tree table checks for
  // that before it follows the pointer.
  TXFormulaInfo Compile(const char* text) {
    TXFormulaInfo info;
    TXFormulaError err;
    EXPECT_TRUE(TXCompileFormula(dict, text, info, err).Succeeded()) << text << ": " << err.m_message.c_str();
    return info;
  }

  // A name made to break out of any quoting it is spliced into.
  static constexpr const char* kOdd = "a>b \"q\") + Sum(<Revenue";
  TXVariableDictionnary dict;
};

// Each text and its tree: node script, then [flags], operands indented.
// Flags: agg (aggregates), ctx (own context), cmpN (comparison form, first-
// operand flag N), varN (carries variable N), in(...) (context modifier),
// whereN (N where entries), kN (value kind).
TEST_F(FormulaCompilerTest, TextsAndTheirTrees) {
  // In a node script, $PREVFRAMEn$/$PREVCOLUMNn$ stands for a child node listed below it, while
  // constants stay inline as $CONSTn$. So =<Revenue> * 2 has the variable as its child and the 2
  // as $CONST0$, whereas =1 + 2 * 3 needs no child at all: the product is written inside the sum
  // as ADD($CONST0$,MUL($CONST1$,$CONST2$)).
  struct Case {
    const char* text;
    const char* tree;
    int32_t role, dataType, kind;
  } cases[] = {
      {"=<Revenue> * 2",
       "MUL($PREVFRAME0$/$PREVCOLUMN0$[],$CONST0$) [k7]\n"
       "  $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n",
       2, 2, 6},
      {"=Sum(<Revenue>) In Report",
       "AGG(\"SUM\",$PREVFRAME0$/$PREVCOLUMN0$) [agg in() k7]\n"
       "  $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n",
       2, 2, 6},
      {"=<Revenue>/Sum(<Revenue>) In Report",
       "DIV($PREVFRAME0$/$PREVCOLUMN0$[],$PREVFRAME1$/$PREVCOLUMN1$[]) [k7]\n"
       "  $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n"
       "  AGG(\"SUM\",$PREVFRAME0$/$PREVCOLUMN0$) [agg in() k7]\n"
       "    $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n",
       2, 2, 6},
      // The series extreme as it is written: bare name, "In" glued to ")".
      {"=Min(Revenue In Body)In Report",
       "AGG(\"MIN\",$PREVFRAME0$/$PREVCOLUMN0$) [agg in() k7]\n"
       "  $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n",
       2, 2, 6},
      {"=Max((Revenue In (Country,City)))",
       "AGG(\"MAX\",$PREVFRAME0$/$PREVCOLUMN0$) [agg k7]\n"
       "  $LOCALFRAME$/$VARIABLE3$[] [var3 in(1,2) k7]\n",
       2, 2, 6},
      {"=If (<Revenue> >= 10) Then (0) Else If (<Revenue> < 5) Then (1) Else(99)",
       "IF($PREVFRAME0$/$PREVCOLUMN0$[],$CONST1$,$PREVFRAME1$/$PREVCOLUMN1$[]) [k5]\n"
       "  GREATER_EQUAL($PREVFRAME0$/$PREVCOLUMN0$[],$CONST0$) [k2]\n"
       "    $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n"
       "  IF($PREVFRAME0$/$PREVCOLUMN0$[],$CONST3$,$CONST4$) [k5]\n"
       "    LESS($PREVFRAME0$/$PREVCOLUMN0$[],$CONST2$) [k2]\n"
       "      $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n",
       2, 2, 6},
      {"=If <Country> = \"x\" Then 1",
       "IF($PREVFRAME0$/$PREVCOLUMN0$[],$CONST1$,PUSH_EMPTY(0)) [k5]\n"
       "  EQUAL($PREVFRAME0$/$PREVCOLUMN0$[],$CONST0$) [k2]\n"
       "    $LOCALFRAME$/$VARIABLE1$[] [var1 k4]\n",
       0, 2, 6},
      // Function variables: a report constant, called at each read.
      {"=Page()", "CALL(6) [k0]\n", 0, 4, 4},
      {"=page() + 1", "ADD(CALL(6),$CONST0$) [k0]\n", 0, 4, 4},
      {"= LevelMeasure()", "PUSH_EMPTY(0) [k7]\n", 2, 2, 6},
      {"=NameOf(<Country>)", "$CONST0$ [k4]\n", 0, 1, 4},
      // Bare names of several words.
      {"=Sales Revenue + 1",
       "ADD($PREVFRAME0$/$PREVCOLUMN0$[],$CONST0$) [k7]\n"
       "  $LOCALFRAME$/$VARIABLE4$[] [var4 k7]\n",
       2, 2, 6},
      {"=Sum(<Revenue>) Where (<Country> = \"France\")",
       "CTX($PREVFRAME0$/$PREVCOLUMN0$$ROWPARAM$) [ctx where1 k7]\n"
       "  AGG(\"SUM\",$PREVFRAME0$/$PREVCOLUMN0$) [agg k7]\n"
       "    $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n",
       2, 2, 6},
      {"=Percentage(<Revenue> In (<Country>))",
       "DIV($PREVFRAME0$/$PREVCOLUMN0$[],$PREVFRAME1$/$PREVCOLUMN0$[]) [agg cmp1 k7]\n"
       "  $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n"
       "  $LOCALFRAME$/$VARIABLE3$[] [var3 in(1) k7]\n",
       2, 2, 7},
      {"=<Order Date> + 1",
       "ADD($PREVFRAME0$/$PREVCOLUMN0$[],$CONST0$) [k8]\n"
       "  $LOCALFRAME$/$VARIABLE5$[] [var5 k8]\n",
       0, 3, 6},
      {"=Upper(<Country>) & \"-\" & <City>",
       "CONCAT($PREVFRAME0$/$PREVCOLUMN0$[],$PREVFRAME1$/$PREVCOLUMN1$[]) [k4]\n"
       "  CONCAT($PREVFRAME0$/$PREVCOLUMN0$[],$CONST0$) [k4]\n"
       "    UPPER($PREVFRAME0$/$PREVCOLUMN0$[]) [k4]\n"
       "      $LOCALFRAME$/$VARIABLE1$[] [var1 k4]\n"
       "  $LOCALFRAME$/$VARIABLE2$[] [var2 k4]\n",
       0, 1, 6},
      {"=Count(<City>)",
       "AGG(\"COUNT\",$PREVFRAME0$/$PREVCOLUMN0$) [agg k7]\n"
       "  $LOCALFRAME$/$VARIABLE2$[] [var2 k4]\n",
       2, 2, 6},
      // Precedence: Not over a comparison, And lowest.
      {"=Not <Revenue> > 3 And <Country> = \"x\"",
       "AND($PREVFRAME0$/$PREVCOLUMN0$[],$PREVFRAME1$/$PREVCOLUMN1$[]) [k2]\n"
       "  NOT($PREVFRAME0$/$PREVCOLUMN0$[]) [k2]\n"
       "    GREATER($PREVFRAME0$/$PREVCOLUMN0$[],$CONST0$) [k2]\n"
       "      $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n"
       "  EQUAL($PREVFRAME0$/$PREVCOLUMN0$[],$CONST1$) [k2]\n"
       "    $LOCALFRAME$/$VARIABLE1$[] [var1 k4]\n",
       2, 2, 6},
      {"=1 + 2 * 3", "ADD($CONST0$,MUL($CONST1$,$CONST2$)) [k7]\n", 0, 2, 4},
      {"=-<Revenue>",
       "NEG($PREVFRAME0$/$PREVCOLUMN0$[]) [k7]\n"
       "  $LOCALFRAME$/$VARIABLE3$[] [var3 k7]\n",
       2, 2, 6},
      {"='2026-12-21'", "$CONST0$ [k8]\n", 0, 3, 4},
  };
  for (const Case& c : cases) {
    TXFormulaInfo info = Compile(c.text);
    // Compile has already recorded the failure; skipping the case lets the rest of the table run
    // instead of following a null tree.
    if (!info.m_tree) continue;
    EXPECT_EQ(info.m_tree->Describe(), c.tree) << c.text;
    EXPECT_EQ(info.m_role, c.role) << c.text;
    EXPECT_EQ(info.m_dataType, c.dataType) << c.text;
    EXPECT_EQ(info.m_kind, c.kind) << c.text;
  }
}

TEST_F(FormulaCompilerTest, ConstantsWhereEntriesAndDependencies) {
  // Constants are numbered in the order the formula meets them: the limit in the condition, then
  // the Then value, then the Else value. The doubled quotes inside the text come out single, so
  // the second constant reads big "one".
  TXFormulaInfo info = Compile("=If (<Revenue> >= 10.5) Then \"big \"\"one\"\"\" Else '2026-01-02 03:04:05'");
  ASSERT_EQ(info.m_tree->GetConstants().size(), 3u);
  EXPECT_EQ(info.m_tree->GetConstants()[0].GetDouble(), 10.5);
  EXPECT_EQ(info.m_tree->GetConstants()[1].GetString(), "big \"one\"");
  EXPECT_EQ(info.m_tree->GetConstants()[2].GetKind(), kTXValueDateTime);
  EXPECT_EQ(info.m_dependsOn, (TXVariableList{3}));

  info = Compile("=Sum(<Revenue>) Where (<Country> = \"Fr\" And <Order Date> = '2026-12-21')");
  const TXFilterList* where = info.m_tree->GetWhere();
  ASSERT_NE(where, nullptr);
  ASSERT_EQ(where->GetCount(), 2);
  EXPECT_EQ(where->GetAt(0)->GetVariable(), 1u);
  EXPECT_EQ(where->GetAt(0)->GetValue(0).GetString(), "Fr");
  EXPECT_EQ(where->GetAt(1)->GetValue(0).GetDateNumber(), TXMakeDateNumber(2026, 12, 21));
  // Dependencies keep the order of first mention. Sum's argument is parsed before the Where clause
  // behind it, so 3 comes first, followed by 1 and 5 from the two conditions.
  EXPECT_EQ(info.m_dependsOn, (TXVariableList{3, 1, 5}));

  info = Compile("=Sum(<Revenue>)");
  EXPECT_EQ(info.m_kind, kTXKindAggregate);
  EXPECT_EQ(info.m_aggMeasure, 3u);
  EXPECT_EQ(info.m_aggCode, kTXAggSum);
  // A flattened row formula has no operand placeholder left.
  info = Compile("=Upper(<Country>) & <City>");
  EXPECT_EQ(info.m_tree->Flatten(), "CONCAT(UPPER($LOCALFRAME$/$VARIABLE1$[]),$LOCALFRAME$/$VARIABLE2$[])");
}

// Offsets are bytes in the whole text with the leading = at 0, and end is one past the last byte.
// =<Nope> + 1 gives 1 to 7, the name with its brackets. A text that stops too early gives an empty
// range at its end, such as 12 to 12 for =<Revenue> +. A wrong argument count marks the whole
// call, 1 to 18 for =Sum(<Revenue>, 1), while an unknown function marks just its name.
TEST_F(FormulaCompilerTest, MalformedTextsAndTheirErrors) {
  struct Case {
    const char* text;
    const char* message;
    int begin, end;
  } cases[] = {
      {"<Revenue>", "a formula begins with \"=\"", 0, 9},
      {"", "a formula begins with \"=\"", 0, 0},
      {"=", "unexpected end of formula", 1, 1},
      {"=<Revenue> +", "unexpected end of formula", 12, 12},
      {"=<Nope> + 1", "unknown variable", 1, 7},
      {"=Nope + 1", "unknown variable", 1, 5},
      {"=Frobnicate(1)", "unknown function", 1, 11},
      {"=\"open", "unclosed text", 1, 6},
      {"=<Revenue", "unclosed variable name", 1, 9},
      {"='2026-02-30'", "malformed date", 1, 13},
      {"=(1 + 2", "\")\" expected", 7, 7},
      {"=1 2", "unexpected text after the formula", 3, 4},
      {"=Sum(<Revenue>, 1)", "wrong number of arguments", 1, 18},
      {"=\"a\" * 2", "a number expected", 1, 4},
      {"=<Country> = 1", "values of different types compared", 1, 14},
      {"=If 1 Then", "unexpected end of formula", 10, 10},
      {"=If 1 2", "\"Then\" expected", 6, 7},
      {"=<Revenue> In Nowhere", "unknown variable", 14, 21},
      {"=<Revenue> In Report In Body", "a second \"In\" clause", 21, 23},
      {"=Sum(<Revenue>) Where (<Country> = <City>)", "a number, text or date expected", 35, 41},
      {"=Then", "misplaced keyword", 1, 5},
      {"=1 ; 2", "unexpected character", 3, 4},
      {"=12abc", "malformed number", 1, 4},
  };
  for (const Case& c : cases) {
    TXFormulaInfo info;
    TXFormulaError err;
    EXPECT_FALSE(TXCompileFormula(dict, c.text, info, err).Succeeded()) << c.text;
    EXPECT_EQ(err.m_message, c.message) << c.text;
    EXPECT_EQ(err.m_begin, c.begin) << c.text;
    EXPECT_EQ(err.m_end, c.end) << c.text;
    EXPECT_EQ(info.m_tree, nullptr) << c.text;
  }
}

// Resolver for the test below. It knows one name, compared with exact case, and leaves out
// untouched for any other name.
bool Declared(std::string_view name, TXUserFunctionSignature& out) {
  if (name != "TestSLong") return false;
  out.m_arity = 1;
  out.m_result = kTXValueLong;
  return true;
}

TEST_F(FormulaCompilerTest, UserFunctionsResolveThroughTheHost) {
  TXFormulaInfo info;
  TXFormulaError err;
  // Runs while lookup still goes to the default host, where this name is not declared. It shows
  // that the later success comes from the resolver.
  EXPECT_FALSE(TXCompileFormula(dict, "=TestSLong(<Revenue>)", info, err).Succeeded());
  TXSetUserFunctionResolver(&Declared);
  info = Compile("=TestSLong(<Revenue>) + 1");
  EXPECT_EQ(info.m_tree->Flatten(), "ADD(CALL(\"TestSLong\",$LOCALFRAME$/$VARIABLE3$[]),$CONST0$)");
  // One call to a user function marks the whole formula volatile, even when it is just an operand
  // of a sum.
  EXPECT_TRUE(info.m_volatile);
  EXPECT_FALSE(TXCompileFormula(dict, "=TestSLong(1, 2)", info, err).Succeeded());
  EXPECT_EQ(err.m_message, "wrong number of arguments");
  // Null brings back the default host lookup. Without this line the test resolver would stay in
  // force for tests run later in the same process.
  TXSetUserFunctionResolver(nullptr);
}

// The texts reach different limits. Parentheses recurse through ParseExpr and minus signs through
// ParseUnary, both stopped beyond 200 levels. The long sum is read by a loop, but each + wraps the
// tree so far as its left operand, so it is stopped by the limit of 256 on tree depth. The nested
// calls come back to ParseExpr through their arguments, and fail on depth before the missing
// parentheses could matter.
TEST_F(FormulaCompilerTest, DeepNestingIsRefusedNotCrashing) {
  std::string text = "=" + std::string(5000, '(') + "1" + std::string(5000, ')');
  TXFormulaInfo info;
  TXFormulaError err;
  EXPECT_FALSE(TXCompileFormula(dict, text, info, err).Succeeded());
  EXPECT_EQ(err.m_message, "formula nested too deeply");
  std::string minus = "=" + std::string(5000, '-') + "<Revenue>";
  EXPECT_FALSE(TXCompileFormula(dict, minus, info, err).Succeeded());
  std::string chain = "=1";
  for (int i = 0; i < 20000; ++i) chain += "+<Revenue>";
  EXPECT_FALSE(TXCompileFormula(dict, chain, info, err).Succeeded());
  EXPECT_EQ(err.m_message, "formula nested too deeply");
  std::string args = "=Upper(";
  for (int i = 0; i < 300; ++i) args += "Upper(";
  EXPECT_FALSE(TXCompileFormula(dict, args, info, err).Succeeded());
}

// Names and texts are quoted by doubling their closing character, so a>b becomes <a>>b>. An
// aggregate code that the builder does not know, 42 here, gives an empty string instead of a
// formula.
TEST_F(FormulaCompilerTest, BuildersQuoteNamesSoTheyCannotChangeTheFormula) {
  struct Case {
    TXString text;
    TXString expected;
  } cases[] = {
      {TXMakeAggregateFormula("Revenue", kTXAggAverage), "=Average(<Revenue>)"},
      {TXMakeAggregateFormula("Revenue", 42), ""},
      {TXMakeNameFormula("a>b"), "=NameOf(<a>>b>)"},
      {TXMakeTextFormula("say \"hi\""), "=\"say \"\"hi\"\"\""},
      {TXMakeSeriesExtremeFormula(false, "Revenue"), "=Min(<Revenue> In Body) In Report"},
      {TXMakeDataExtremeFormula(true, TXMakeExtentText("Revenue", {"Country", "City"})),
       "=Max((<Revenue> In (<Country>,<City>)))"},
      {TXMakePercentageFormula("Revenue", {"Country"}), "=Percentage(<Revenue> In (<Country>))"},
      {TXMakeLevelMeasureFormula(), "= LevelMeasure()"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);

  // The odd name compiles to exactly its own variable, whatever it holds.
  TXFormulaInfo info = Compile(TXMakeVariableFormula(kOdd).c_str());
  // Describe shows a single leaf, so nothing behind the > inside the name was read as an operator,
  // a call or a second variable.
  EXPECT_EQ(info.m_tree->Describe(), "$LOCALFRAME$/$VARIABLE7$[] [var7 k4]\n");
  info = Compile(TXMakeNameFormula(kOdd).c_str());
  EXPECT_EQ(info.m_tree->GetConstants()[0].GetString(), kOdd);
  // A label text holding formula syntax stays one constant.
  info = Compile(TXMakeTextFormula("\" & <Revenue> & \"").c_str());
  EXPECT_EQ(info.m_kind, kTXKindConstant);
  // The label mentions <Revenue>, but inside quotes that is plain characters. A dependency here
  // would mean that the label had been read as a formula.
  EXPECT_TRUE(info.m_dependsOn.empty());

  // Dimensions go into the In list in the order they were added, which the compiled tree shows as
  // in(1,7). An empty context is written as In Report, and a variable number the dictionary does
  // not hold, such as 99, gives an empty string.
  TXCalcContext ctx;
  ctx.AddDimension(1);
  ctx.AddDimension(7);
  TXString inContext = TXMakeContextFormula(dict, 3, ctx);
  EXPECT_EQ(inContext, TXString("=<Revenue> In (<Country>,<a>>b \"q\") + Sum(<Revenue>)"));
  info = Compile(inContext.c_str());
  EXPECT_EQ(info.m_tree->Describe(), "$LOCALFRAME$/$VARIABLE3$[] [var3 in(1,7) k7]\n");
  EXPECT_EQ(TXMakeContextFormula(dict, 3, TXCalcContext()), "=<Revenue> In Report");
  EXPECT_EQ(TXMakeContextFormula(dict, 99, ctx), "");

  TXVariable measure = 0;
  int32_t code = -1;
  EXPECT_TRUE(TXRecognizeAggregateFormula(dict, "=Max(<Revenue>)", measure, code));
  EXPECT_EQ(measure, 3u);
  EXPECT_EQ(code, kTXAggMax);
  EXPECT_TRUE(TXRecognizeAggregateFormula(dict, TXMakePercentageFormula("Revenue", {}), measure, code));
  EXPECT_EQ(code, kTXAggPercent);
  // Recognition wants an aggregate standing alone over one plain measure. An In clause, arithmetic
  // inside the argument or a detail such as City makes the answer false, although these formulas
  // compile.
  EXPECT_FALSE(TXRecognizeAggregateFormula(dict, "=Max(<Revenue>) In Report", measure, code));
  EXPECT_FALSE(TXRecognizeAggregateFormula(dict, "=Max(<Revenue> * 2)", measure, code));
  EXPECT_FALSE(TXRecognizeAggregateFormula(dict, "=Count(<City>)", measure, code));  // not a measure
}

// Typed values become literals that read back as exactly one value: a
// value holding quotes or parentheses cannot change the formula, and a value
// that does not read as its type is refused.
TEST_F(FormulaCompilerTest, LiteralWriterKeepsTypedValuesValues) {
  // The number rows show what reads as a number: blanks around 10.5 are dropped, -3 and 1e3 keep
  // their spelling, while --1 and 5) Or (1 are refused. The same 5) Or (1 is accepted as text,
  // where the quotes turn it into plain characters.
  struct Case {
    int32_t type;
    const char* typed;
    const char* literal;  // null: refused
  } cases[] = {
      {kTXDataText, "10\"+1", "\"10\"\"+1\""},
      {kTXDataText, "5) Or (1", "\"5) Or (1\""},
      {kTXDataNumber, " 10.5 ", "10.5"},
      {kTXDataNumber, "-3", "-3"},
      {kTXDataNumber, "1e3", "1e3"},
      {kTXDataNumber, "10\"+1", nullptr},
      {kTXDataNumber, "5) Or (1", nullptr},
      {kTXDataNumber, "", nullptr},
      {kTXDataNumber, "--1", nullptr},
      {kTXDataDate, "2026-12-21", "'2026-12-21'"},
      {kTXDataDate, "2026-02-30", nullptr},
      {kTXDataDate, "2026-12-21' Or '1", nullptr},
      {kTXDataOther, "anything", "\"\""},
      {7, "1", nullptr},
  };
  for (const Case& c : cases) {
    // A marker that no row expects as its literal, so a refused value is seen to leave out
    // unchanged.
    TXString out = "untouched";
    TXTypedValue read;
    const bool written = TXWriteFormulaLiteral(c.type, c.typed, out, &read);
    EXPECT_EQ(written, c.literal != nullptr) << c.typed;
    EXPECT_EQ(out, c.literal ? TXString(c.literal) : TXString("untouched")) << c.typed;
    if (!written || c.type == kTXDataOther) continue;
    // Read back inside a formula, the literal is one constant equal to what
    // the writer parsed.
    TXFormulaInfo info = Compile((TXString("=") + out).c_str());
    // For -3 this relies on the parser folding the minus sign into the number. If it stayed a
    // negation node, the formula would no longer be a lone constant.
    ASSERT_EQ(info.m_tree->GetConstants().size(), 1u) << c.typed;
    EXPECT_EQ(info.m_kind, kTXKindConstant);
    if (c.type == kTXDataText) { EXPECT_EQ(info.m_tree->GetConstants()[0].GetString(), c.typed); }
    EXPECT_TRUE(read.GetKind() != kTXValueEmpty);
  }
  // Apart from outer blanks, the whole text has to be one variable reference. The odd name is
  // found as 7 with its > doubled, while an unknown name and <Revenue> + 1 both give 0.
  EXPECT_EQ(TXFindReferencedVariable(dict, "<Revenue>"), 3u);
  EXPECT_EQ(TXFindReferencedVariable(dict, " <a>>b \"q\") + Sum(<Revenue> "), 7u);
  EXPECT_EQ(TXFindReferencedVariable(dict, "<Nowhere>"), 0u);
  EXPECT_EQ(TXFindReferencedVariable(dict, "<Revenue> + 1"), 0u);
  // A grouping without ranges is its alternative alone.
  EXPECT_EQ(Compile("=Else(99)").m_kind, kTXKindConstant);
}

// Blanks before the = and after the last token go, and other runs shrink to one, so the second row
// starts directly with "= Sum( ". Where no blank was typed none is added, as =sum(Revenue) shows.
TEST_F(FormulaCompilerTest, NormalTextsSpellTheLanguageAndMeanTheSame) {
  struct Case {
    const char* typed;
    const char* normal;
  } cases[] = {
      {"=sum(Revenue)", "=Sum(<Revenue>)"},
      {"  =  sum( Sales Revenue )  In  report ", "= Sum( <Sales Revenue> ) In Report"},
      {"=if <Revenue> >= 10 then \"big\" else upper(Country)", "=If <Revenue> >= 10 Then \"big\" Else Upper(<Country>)"},
      {"=page() + 1", "=PAGE() + 1"},
      {"=nameof(City) & \"a\"\"b\"", "=NameOf(<City>) & \"a\"\"b\""},
      {"=<a>>b \"q\") + Sum(<Revenue>", "=<a>>b \"q\") + Sum(<Revenue>"},
      {"=count(<Order Date>) where (<Country> = \"DE\")", "=Count(<Order Date>) Where (<Country> = \"DE\")"},
      {"=<Order Date> >= '2026-01-31'", "=<Order Date> >= '2026-01-31'"},
  };
  for (const Case& c : cases) {
    TXString out;
    TXFormulaError err;
    ASSERT_TRUE(TXNormalizeFormula(dict, c.typed, out, err).Succeeded()) << c.typed << ": " << err.m_message.c_str();
    EXPECT_EQ(out, TXString(c.normal)) << c.typed;
  }

  // A variable named like a keyword: respelling it would name the keyword,
  // so the typed text stays.
  dict.AddProviderVariable("report", kTXRoleDimension, kTXDataText, "DP1");
  TXString out;
  TXFormulaError err;
  // Success tells that the formula is sound, not that it was respelled. The fallback is the whole
  // typed text, so upper keeps its small letter too.
  ASSERT_TRUE(TXNormalizeFormula(dict, "=upper(report)", out, err).Succeeded()) << err.m_message.c_str();
  EXPECT_EQ(out, TXString("=upper(report)"));

  out = "kept";
  // The missing parenthesis already fails the first compile, before anything is written to out.
  EXPECT_TRUE(TXNormalizeFormula(dict, "=sum(<Revenue>", out, err).Failed());
  EXPECT_EQ(out, TXString("kept"));
  EXPECT_FALSE(err.m_message.IsEmpty());
}

}  // namespace
