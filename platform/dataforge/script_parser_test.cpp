/*
 * Checks the script parser from four sides: a table of real script forms must parse, chosen
 * scripts must give the right tree and literal kinds, broken scripts must fail with the right
 * message, and extreme nesting must be refused. The first and third tests are driven by tables, so
 * a new case is one more row. Nothing is evaluated here; the scripts are only parsed.
 */
#include "dataforge/script_parser.h"

#include <gtest/gtest.h>

namespace {

// Every form of script and formula text the calculator writes, with the
// names filled in as the naming patterns make them.
const char* const kGoldenScripts[] = {
    // join of provider frames: link pieces, output pieces
    "JOIN(DP2,DP1,'+','+',DP2/V5,DP1/V3,\"V5_DP2\",\"=\",DP2/V6,\"V6_DP2\",DP1/V3,\"V3_DP1\")",
    "JOIN(DP3,R0_JoinDP2_DP1,'+','+',DP3/V8,R0_JoinDP2_DP1/V5_DP2,\"V8_DP3\",\"=\")",
    // sorts, with and without keys, with measure keys
    "SORT(R0Join,R0Join/ReverseIndexR0Sort_C5AC9D,'A',R0Join/V5,'D',R0Join/V9)",
    "SORT(DP1,DP1/ReverseIndexR0M5aSort_C5A,'A',DP1/DP1_MEASURE_V7)",
    "SELECTION(DP1,EQUAL(1,1))",
    // projections
    "PROJECTION(R0Sort_C5A,'D',/V5,/V9)",
    "PROJECTION(R0Sort_C5A,'D')",
    "PROJECTION(DP1,DP1/V3)",
    "PROJECTION(DP1,V3)",
    "PROJECTION(SelectionFilterVariable7,V3,V4)",
    "PROJECTION(__selectCplx1,__selectCplx1/V3)",
    "PROJECTION(R0Sort_C5A,'D',/V5,R0Sort_C5A/V6)",
    // drill and filters
    "SELECTION_EQUALS(DP1,DP1/V3,\"Paris\",DP1/V4,CAST_DATE(36000),DP1/V5,CAST_TIME(3600))",
    "SELECTION_EQUALS(DP1,DP1/V6,CAST_DATE_TIME(3600,36000),DP1/V7,PUSH_EMPTY(0),DP1/V8,12.5,DP1/V9,-3)",
    "SELECTION_EQUALS(DP1,DP1/V3,\"say \"\"hi\"\"\")",
    "SELECTION_NOT_EMPTY(R0Sort,R0Sort/V5,R0Sort/V6)",
    "JOIN_FULL(DP1,R0R0_K_FilterValue_C7)",
    "JOIN_FULL(R0R0_K_F_C7,R0R0_K_FilterValue_C7C11)",
    "SELECTION(R0Sort,GREATER_EQUAL(R0Sort/V7[],10))",
    // calculated columns
    "PUSH_CURRENT_INDEX()",
    "PROJECTOR(R0Proj_C5R0Sort/Index)",
    "R0Proj_C5C9R0Sort/P_R0Proj_C5R0Proj_C5C9R0Sort[PROJECTOR(R0Proj_C5C9R0Sort/Index)]",
    "GET_MAX_INDEX(R0Proj_C5C9R0Sort/Index)",
    "GET_MIN_INDEX(R0Sort_C5A/Index)",
    "R0R0_K_F_C7/Index1[]",
    "R0R0_K_F_C7/FilterIndex_DP1[R0R0_K_F_C7C11/Index1[]]",
    "P1/V7[N/P_P1[]]",
    "SO/Measure3[G/ReverseIndexSO[SN/Index[]]]",
    "SN/Measure4[GET_MIN_INDEX(SN/Index)]",
    "G/G_MEASURE_V7[F/Index[WithSectionsFRanking_C5T/Index[]]]",
    "R0ConstantFrame/CONSTV7[0]",
    "AGG(\"SUM\",R0Proj/V7)",
    "ADD(1,0)",
    "CTX(P/V7,'A',P/V5,L/V5[],'D',P/V6,L/V6[])",
    "IF(LESS(L/V7[],0),NEG(L/V7[]),DIV(L/V7[],MUL(2,1.5e-3)))",
    // names carrying escaped data bytes and '-'
    "SELECTION(Where_DP1_V5-a%22b%20c,EQUAL(1,1))",
};

// Checks acceptance only, not the resulting tree. EXPECT rather than ASSERT lets the loop go on
// after a failure, so one run lists every script that no longer parses.
TEST(ScriptParser, EveryGoldenScriptParses) {
  for (const char* s : kGoldenScripts) {
    TXScriptNode n;
    TXString e;
    EXPECT_TRUE(TXParseScript(s, n, e).Succeeded()) << s << ": " << e.str();
  }
}

TEST(ScriptParser, Shapes) {
  // The same node and error are reused for all parses below, so this test also depends on
  // TXParseScript clearing what the previous script left behind.
  TXScriptNode n;
  TXString e;
  ASSERT_TRUE(TXParseScript("SN/M[GET_MIN_INDEX(SN/Index)]", n, e).Succeeded());
  EXPECT_EQ(n.type, TXScriptNode::kRef);
  EXPECT_EQ(n.frame, "SN");
  EXPECT_EQ(n.column, "M");
  EXPECT_EQ(n.index, TXScriptNode::kRowExpr);
  // ASSERT, because the next lines index into args and would read past its end if it were empty.
  ASSERT_EQ(n.args.size(), 1u);
  EXPECT_EQ(n.args[0].function, "GET_MIN_INDEX");
  // Two levels down: args[0] of the reference is the row expression, and args[0] of that call is
  // SN/Index, a whole column because it has a slash and no index.
  EXPECT_TRUE(n.args[0].args[0].IsColumnArg());

  ASSERT_TRUE(TXParseScript("PROJECTION(S,'D',/V5,V6)", n, e).Succeeded());
  // S and V6 have the same shape although one names a frame and the other a column; the slash
  // alone makes /V5 a column argument, with its frame left empty.
  EXPECT_TRUE(n.args[0].IsBareName());
  EXPECT_EQ(n.args[1].literal.GetKind(), kTXValueCharacter);
  EXPECT_TRUE(n.args[2].IsColumnArg());
  EXPECT_TRUE(n.args[2].frame.empty());
  EXPECT_TRUE(n.args[3].IsBareName());

  // The whole numbers sit on the edges between kinds: -2147483648 is the lowest long, 4294967295
  // the highest unsigned long, and one more becomes a double. The quoted rows cover a doubled
  // quote, an empty text and a single character, and the last row has blanks on both sides.
  struct Lit {
    const char* text;
    TXValueKind kind;
    const char* value;
  } lits[] = {
      {"12", kTXValueLong, "12"},
      {"-2147483648", kTXValueLong, "-2147483648"},
      {"4294967295", kTXValueULong, "4294967295"},
      {"4294967296", kTXValueDouble, "4294967296"},
      {"0.1", kTXValueDouble, "0.1"},
      {"1e+21", kTXValueDouble, "1e+21"},
      {"\"a\"\"b\"", kTXValueString, "a\"b"},
      {"\"\"", kTXValueString, ""},
      {"'+'", kTXValueCharacter, "+"},
      {"  7  ", kTXValueLong, "7"},
  };
  for (const Lit& l : lits) {
    ASSERT_TRUE(TXParseScript(l.text, n, e).Succeeded()) << l.text << ": " << e.str();
    EXPECT_EQ(n.type, TXScriptNode::kLiteral);
    EXPECT_EQ(n.literal.GetKind(), l.kind) << l.text;
    // The value is compared in its text form, so one table serves all kinds; the kind itself is
    // checked on the line before.
    EXPECT_EQ(n.literal.GetText().str(), l.value);
  }
}

TEST(ScriptParser, MalformedScriptsFailWithAMessage) {
  // The message is a fragment, not the full text, so offsets can stay out of the table. Near pairs
  // show which check fires: "F/C[" ends where an expression must begin, while "F/C[1" has its
  // expression and lacks the bracket. A '$' at the start of an expression is reported as a
  // placeholder, but inside "P/V7$ROWPARAM$" it merely ends the name, so the missing separator is
  // reported.
  struct Bad {
    const char* text;
    const char* message;
  } bad[] = {
      {"", "unexpected end"},
      {"SORT(S", "expected ',' or ')'"},
      {"SORT(S,)", "expected a name"},
      {"F/", "expected a name"},
      {"F/C[", "unexpected end"},
      {"F/C[1", "expected ']'"},
      {"\"open", "unterminated text"},
      {"'ab'", "malformed character literal"},
      {"$LOCALFRAME$/$VARIABLE3$[]", "placeholder left"},
      {"CTX(P/V7$ROWPARAM$)", "expected ',' or ')'"},
      {"A(1) B", "unexpected text after"},
      {"1.", "expected digits after '.'"},
      {"12abc", "malformed number"},
      {"F/C%4", "two hex digits"},
      {"ADD(1;2)", "expected ',' or ')'"},
  };
  for (const Bad& b : bad) {
    TXScriptNode n;
    TXString e;
    EXPECT_FALSE(TXParseScript(b.text, n, e).Succeeded()) << b.text;
    EXPECT_NE(e.Find(b.message), -1) << b.text << " -> " << e.str();
    // Every failure in the table comes from the parser itself and so carries an offset; the
    // message for an overlong script has none.
    EXPECT_NE(e.Find("offset"), -1) << e.str();
  }
}

TEST(ScriptParser, DeepNestingFailsCleanly) {
  std::string deep;
  // The text is 5000 * 6 + 1 + 5000 = 35001 bytes, far below the length limit, so only the depth
  // limit can refuse it. The 201st ADD is still allowed at depth 200; its first argument would be
  // at depth 201 and stops the parse.
  for (int i = 0; i < 5000; ++i) deep += "ADD(1,";
  deep += "1";
  for (int i = 0; i < 5000; ++i) deep += ")";
  TXScriptNode n;
  TXString e;
  EXPECT_FALSE(TXParseScript(deep, n, e).Succeeded());
  EXPECT_NE(e.Find("nested too deeply"), -1);
}

}  // namespace
