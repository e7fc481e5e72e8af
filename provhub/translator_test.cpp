// The formula translator and the readers' small rules, as data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "provhub/conversion_context.h"
#include "provhub/file_header.h"
#include "provhub/formula_translator.h"
#include "provhub/migration_agent.h"
#include "provhub/variable_registry.h"
#include "v3reader/read_string.h"

namespace {

// Runs the formula translator and the readers' small rules over tables of inputs and compares the
// outcome with the expected one. Tests that look names up start from this fixture: a registry with
// three variables at indexes 0 to 2 and a vocabulary in mode 1. They lex or translate a formula
// and check the tokens, the new text or the counts left on the variable. Each such test builds its
// own fixture, so added variables and renames stay inside it. The other tests call the function
// under test directly.
struct Fixture {
  Fixture() {
    // The names go straight into the records, so the indexes are rebuilt after the last one.
    // Revenue lands at index 0, which the rename test relies on.
    for (const char* name : {"Revenue", "Sales Revenue", "Region"}) registry.GetOrCreate(registry.NextIndex())->name = name;
    registry.RebuildIndexes();
    vocabulary.SetMode(1);
  }
  TX31VariableRegistry registry;
  TX31FormulaVocabulary vocabulary;
};

TEST(Translator, TokensAndErrorKinds) {
  Fixture f;
  // In "12," no digit follows the comma, so it stays an integer and a comma, while "1,5" is one
  // real. An exponent needs its sign: 3e+2 is a real, 3e2 an error of kind 1. The blank inside
  // Sales Revenue does not end the name.
  const struct {
    const char* text;
    std::vector<int> tokens;
    int errorKind;  // of the last error token
  } cases[] = {
      {"1,5", {k31Real}, 0},
      {"12,", {k31Integer, k31Comma}, 0},
      {"3e+2 4E-1", {k31Real, k31Real}, 0},
      {"3e2", {k31Error}, 1},
      {"\"open", {k31Error}, 2},
      {"#", {k31Error}, 3},
      {"Nowhere", {k31Error}, 4},
      {"<Revenue>", {k31Variable}, 0},
      {"<Nowhere>", {k31Error}, 4},
      {"Revenue", {k31Variable}, 0},
      {"Sales Revenue * 2", {k31Variable, k31Times, k31Integer}, 0},
      {"Sum(Revenue)", {k31Aggregate, k31Open, k31Variable, k31Close}, 0},
      {"Upper(Region)", {k31Function, k31Open, k31Variable, k31Close}, 0},
      {"If Revenue > 1 Then 2", {23, k31Variable, k31Greater, k31Integer, 24, k31Integer}, 0},
      {"2B 1S", {k31LevelMark, k31LevelMark}, 0},
      {"a<=b<>c>=d<e", {k31Error, k31LessEqual, k31Error, k31NotEqual, k31Error, k31GreaterEqual, k31Error, k31Less, k31Error}, 4},
      {"% & + - / =", {k31Percent, k31Concat, k31Plus, k31Minus, k31Divide, k31Equal}, 0},
      {"", {}, 0},
  };
  // Lexing goes on after an error token: in a<=b<>c>=d<e the five unknown names give five errors
  // and the four operators between them are still found.
  for (const auto& c : cases) {
    TX31Lexer lx(c.text, f.vocabulary, f.registry);
    std::vector<int> got;
    // Reading stops at the end token or once 20 tokens are kept, so a lexer that did not reach the
    // end would fail the comparison instead of looping.
    for (int t; (t = Tokenize31Formula(lx, 0)) != k31End && got.size() < 20;) got.push_back(t);
    EXPECT_EQ(got, c.tokens) << c.text;
    // A kind of 0 means no error token is expected; the token list has already settled that, so
    // m_errorKind is not looked at.
    if (c.errorKind) {
      EXPECT_EQ(lx.m_errorKind, c.errorKind) << c.text;
    }
  }
}

// The mode decides which names are read: in mode 0 Somme is an aggregate and Sum an error,
// although the token test reads Sum in mode 1.
TEST(Translator, OldNamesReadOnlyInModeZero) {
  Fixture f;
  f.vocabulary.SetMode(0);
  TX31Lexer old("Somme(Revenue)", f.vocabulary, f.registry);
  EXPECT_EQ(Tokenize31Formula(old, 0), k31Aggregate);
  EXPECT_EQ(old.m_token, "Sum");  // written under its current name
  TX31Lexer current("Sum(Revenue)", f.vocabulary, f.registry);
  EXPECT_EQ(Tokenize31Formula(current, 0), k31Error);
}

TEST(Translator, TokenNamesReplaceThePlaceholders) {
  // The second string is a run of triples: offset, length, token table index. "0,3,0," replaces
  // three characters at 0 with the name of entry 0, Sum. Offsets count in the formula as it was
  // stored: in "0,1,1,7,1,2," the second @ is still found at 7 although Count has already made the
  // text four characters longer.
  const struct {
    const char* formula;
    const char* triples;
    const char* expected;
  } cases[] = {
      {"XXX(Revenue, 0)", "0,3,0,", "Sum(Revenue, 0)"},
      {"@(a) + @(b)", "0,1,1,7,1,2,", "Count(a) + Average(b)"},
      {"@(a)", "0,1,93,", "S(a)"},              // a constant's name
      {"@(a)", "0,1,x,", "@(a)"},               // a number that does not convert ends the walk
      {"@(a)", "0,9,0,", "@(a)"},               // past the formula
      {"@(a)", "0,1,97,", "@(a)"},              // past the table
      {"abc", "", "abc"},
  };
  for (const auto& c : cases) {
    TX31Variable v;
    v.kind = 2;
    v.formula = c.formula;
    v.second = c.triples;
    Insert31TokenNames(v);
    EXPECT_EQ(v.formula, c.expected) << c.formula;
  }
  // Pins the end of the table: entry 96 still carries a name id, and entry 97 has category -1, so
  // the index 97 used above names nothing.
  EXPECT_EQ(kTX31TokenTable[96].nameId, 28469);
  EXPECT_EQ(kTX31TokenTable[97].category, -1);
}

TEST(Translator, LevelsBecomeContextsOfTheAggregates) {
  Fixture f;
  // Stands in for a report's levels: level 0 is the whole report and any other level the Region
  // break. The first argument is ignored.
  TX31TranslationContext levels{[](uint16_t, int level) {
                                  return level == 0 ? TXString("In Report") : TXString("In (<Region>)");
                                },
                                TXString(), {}};
  // The level argument leaves the call and comes back as the context after it: Sum(Revenue, 1)
  // asks for level 1 and gets In (<Region>). Without levels the argument is still removed. An
  // unknown name is kept in angle brackets and does not stop the translation.
  const struct {
    const char* formula;
    bool withLevels;
    const char* expected;
    int aggregates;
  } cases[] = {
      {"Sum(Revenue, 0)", true, "=Sum(<Revenue>) In Report", 1},
      {"Sum(Revenue, 1)", true, "=Sum(<Revenue>) In (<Region>)", 1},
      {"Sum(Revenue, 1)", false, "=Sum(<Revenue>)", 1},
      {"Revenue * 0.1", true, "=<Revenue> * 0.1", 0},
      {"Max(Revenue) - Min(Revenue)", true, "=Max(<Revenue>) - Min(<Revenue>)", 2},
      {"Upper(Nowhere)", true, "=Upper(<Nowhere>)", 0},
  };
  for (const auto& c : cases) {
    TX31Variable v;
    v.kind = 2;
    v.formula = c.formula;
    TXString out;
    Translate31Formula(c.withLevels ? &levels : nullptr, f.registry, v, f.vocabulary, out, 0);
    EXPECT_EQ(out, c.expected) << c.formula;
    EXPECT_EQ(v.aggregateCount, c.aggregates) << c.formula;
    EXPECT_EQ(v.aggregated, c.aggregates > 0) << c.formula;
  }
}

TEST(Translator, RenamesFollowTheReferences) {
  Fixture f;
  TX31Variable* margin = f.registry.GetOrCreate(f.registry.NextIndex());
  margin->name = "Margin";
  margin->kind = 2;
  margin->formula = "Revenue * 2 + <Revenue>";
  f.registry.RebuildIndexes();
  // No RebuildIndexes follows, so the lookups below also need the registry to keep up with a
  // rename by itself. The formula still holds the old name at this point; the next call rewrites
  // both its bare and its bracketed reference.
  f.registry.Rename(0, "R2_Revenue");
  Rename31InFormulas(f.registry, f.vocabulary, "Revenue", "R2_Revenue");
  EXPECT_EQ(margin->formula, "<R2_Revenue> * 2 + <R2_Revenue>");
  EXPECT_EQ(f.registry.Find("r2_revenue"), 0);
  EXPECT_EQ(f.registry.Find("Revenue"), -1);
}

TEST(Translator, FormulaLevelFollowsReferencedVariables) {
  Fixture f;
  TX31Variable* a = f.registry.GetOrCreate(3);
  a->name = "A";
  a->formula = "Sum(Revenue 2B)";
  TX31Variable* b = f.registry.GetOrCreate(4);
  b->name = "B";
  b->formula = "A + 1S + B";  // refers to itself: followed once
  f.registry.RebuildIndexes();
  // Starting from -1 shows that both levels were really found: section 1 stands in B's own
  // formula, and break 2 is reached through the reference to A.
  int16_t section = -1, brk = -1;
  int32_t first = -1;
  Find31FormulaLevel(f.registry, f.vocabulary, 4, section, brk, first);
  EXPECT_EQ(section, 1);
  EXPECT_EQ(brk, 2);
}

TEST(Readers, HeadersAreChecked) {
  auto field = [](char tag, const std::string& data) { return std::string("\x1F") + tag + data; };
  // The same style version 1.5 is refused for type 0 and accepted for type 170. Version 2.2 passes
  // where 2.1 does not, and an empty name is refused. A version placed after the & field comes too
  // late to count.
  const struct {
    std::string bytes;
    int32_t type;
    bool accepted;
  } cases[] = {
      {field('$', "S") + field('"', "2.2") + field('(', "1.0"), 0, true},
      {field('$', "S") + field('"', "2.2") + field('(', "1.5"), 0, false},
      {field('$', "S") + field('"', "2.2") + field('(', "1.5"), 170, true},
      {field('$', "S") + field('"', "2.1") + field('(', "1.0"), 0, false},
      {field('$', "") + field('"', "3.1") + field('(', "1.0"), 0, false},
      {field('$', "S") + field('&', "") + field('"', "3.1"), 170, false},  // after the end of the header
      {field('$', "S") + field('"', "x"), 170, false},
  };
  for (const auto& c : cases) {
    TXReadString r(500);
    r.OpenBytes({reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()});
    TX31FileHeader h;
    h.ReadFrom(r, c.type);
    TXString name;
    EXPECT_EQ(h.Check(name).Succeeded(), c.accepted) << c.bytes;
    // The refused headers share one error id, whatever the cause.
    if (!c.accepted) {
      EXPECT_EQ(h.GetErrorId(), 19695);
    }
  }
}

TEST(Readers, TablesOfTheBuilders) {
  EXPECT_EQ(Map31BorderStyle(127), 0);
  EXPECT_EQ(Map31BorderStyle(2), 1);
  EXPECT_EQ(Map31BorderStyle(9), 10);
  uint16_t rgb[3] = {1, 2, 3};
  EXPECT_FALSE(Map31ColourIndex(16, rgb));
  EXPECT_FALSE(Map31ColourIndex(-1, rgb));
  EXPECT_TRUE(Map31ColourIndex(14, rgb));
  EXPECT_EQ(rgb[0], 0xC000);
  EXPECT_EQ(Map31BuiltinFormat(17), 21);
  EXPECT_EQ(Map31BuiltinFormat(18), 0);
  EXPECT_EQ(Map31ColumnType(1), 2);
  EXPECT_EQ(Map31ColumnType(3), 1);
  EXPECT_EQ(Map31ColumnType(2), 0);
}

TEST(Readers, FilterConditions) {
  // The connective is 0 for a single comparison, 1 for And, 2 for Or. The kind decides how a value
  // is written: quoted text for 0, a number for 1, a date for 2. One unusable half empties the
  // whole condition, as the last case shows.
  const struct {
    int16_t op1;
    const char* v1;
    int16_t connective, op2;
    const char* v2;
    int16_t kind;
    const char* expected;
  } cases[] = {
      {5, "0", 0, 0, "", 1, "=( <Revenue>  > 0 )"},
      {1, "10", 2, 6, "20", 1, "=( <Revenue>  < 10 ) Or ( <Revenue>  >= 20 )"},
      {3, "North", 1, 4, "South", 0, "=( <Revenue>  = \"North\" ) And ( <Revenue>  != \"South\" )"},
      {7, "ab", 0, 0, "", 0, "=Matches(<Revenue> ,\"ab*\")"},
      {8, "ab", 0, 0, "", 0, "=Matches(<Revenue> ,\"*ab*\")"},
      {9, "ab", 0, 0, "", 0, "=Matches(<Revenue> ,\"*ab\")"},
      // A value cannot change the formula: quotes are doubled, and a
      // number that is not one gives no condition.
      {3, "a\" Or \"1", 0, 0, "", 0, "=( <Revenue>  = \"a\"\" Or \"\"1\" )"},
      {3, "5) or (1", 0, 0, "", 1, ""},
      {12, "1", 0, 0, "", 1, ""},
      // Dates are read in the day/month/year form and written as the
      // formula's date literal; a date that names no day gives no condition.
      {5, "25/12/1996", 0, 0, "", 2, "=( <Revenue>  > '1996-12-25' )"},
      {6, "1/2/1997", 2, 1, "31/1/1996 08:30", 2,
       "=( <Revenue>  >= '1997-02-01' ) Or ( <Revenue>  < '1996-01-31 08:30:00' )"},
      {3, "31/04/1997", 0, 0, "", 2, ""},
      {3, "1997-02-01", 0, 0, "", 2, ""},
      {3, "01/02/1997' ) Or ( '1", 0, 0, "", 2, ""},
      {3, "01/02/1997 25:00", 0, 0, "", 2, ""},
      {5, "01/02/1997", 1, 1, "x", 2, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Build31Condition("Revenue", c.op1, c.v1, c.connective, c.op2, c.v2, c.kind), c.expected) << c.v1;
}

TEST(Readers, ListValuesByKind) {
  const struct {
    const char* text;
    int16_t kind;
    bool read;
    TXTypedValue value;
  } cases[] = {
      {"North", 0, true, TXTypedValue::FromString("North")},
      {"12.5", 1, true, TXTypedValue::FromDouble(12.5)},
      {"12x", 1, false, {}},
      // A date keeps its day: the six characters after it are dropped.
      {"25/12/1996000000", 2, true, TXTypedValue::FromDate(TXMakeDateNumber(1996, 12, 25))},
      {"25/12/1996", 2, false, {}},
      {"31/04/1997000000", 2, false, {}},
      {"anything", 3, true, TXTypedValue::Empty()},
      {"1", 4, true, TXTypedValue::FromBoolean(true)},
      {"0", 4, true, TXTypedValue::FromBoolean(false)},
      {"x", 7, false, {}},
  };
  for (const auto& c : cases) {
    // The preset string makes a successful call that writes nothing fail, which matters for kind
    // 3, whose result is an empty value.
    TXTypedValue v = TXTypedValue::FromString("unset");
    EXPECT_EQ(Make31ListValue(c.text, c.kind, v), c.read) << c.text;
    if (c.read) {
      EXPECT_TRUE(TXTypedValue::Equals(v, c.value) && v.GetKind() == c.value.GetKind()) << c.text;
    }
  }
}

TEST(Translator, OlderFilesRewriteArgumentsAndKeywords) {
  TX31FormulaKeywords keywords;
  // With oldArguments set, the words after the function name become a bracketed list and the level
  // letters change: 2r turns into 2B. The function keeps its old name and gains its capital; rank
  // functions also set mark to 2.
  const struct {
    const char* formula;
    int32_t oldArguments;
    const char* expected;
    int32_t mark;
  } cases[] = {
      {"somme Revenue 2r", 1, "Somme(Revenue,2B)", 0},
      {"Somme Revenue (1 s)", 1, "Somme(Revenue,(1 S))", 0},
      {"rang(Revenue)", 0, "Rang(Revenue)", 2},
      {"Classement(Revenue)", 0, "Classement(Revenue)", 2},
      {"Upper(Region)", 0, "Upper(Region)", 0},
  };
  for (const auto& c : cases) {
    TX31Variable v;
    v.kind = 2;
    v.formula = c.formula;
    v.oldArguments = c.oldArguments;
    Translate31OldFormula(v, keywords);
    EXPECT_EQ(v.formula, c.expected) << c.formula;
    EXPECT_EQ(v.mark, c.mark) << c.formula;
  }
}

// The order is by character code, so the lower-case e02 comes after M10 and not beside E01.
TEST(Readers, SortedReportFileNames) {
  std::vector<TXString> names = {"SALES.M10", "SALES.e02", "SALES.G01", "SALES.E01"};
  Sort31FileNames(names);
  EXPECT_EQ(names, (std::vector<TXString>{"SALES.E01", "SALES.G01", "SALES.M10", "SALES.e02"}));
}

}  // namespace
