/*
 * Tests the quoting helpers twice over: first their exact output, then their effect, by parsing
 * and running scripts that contain awkward data texts. The second test needs the parser and a
 * result store, since it compares both the shape of the tree and the rows selected.
 */
#include "dataforge/script_quote.h"

#include <gtest/gtest.h>

#include "dataforge/script_parser.h"
#include "dataforge/frames_testing.h"

namespace {

using namespace dftest;

TEST(ScriptQuote, TextsAndNames) {
  EXPECT_EQ(TXQuoteScriptText("Paris").str(), "\"Paris\"");
  EXPECT_EQ(TXQuoteScriptText("").str(), "\"\"");
  EXPECT_EQ(TXQuoteScriptText("a\"b").str(), "\"a\"\"b\"");
  EXPECT_EQ(TXQuoteScriptName("Paris_1").str(), "Paris_1");
  EXPECT_EQ(TXQuoteScriptName("a b/c\"%-").str(), "a%20b%2Fc%22%25%2D");
  // Escaping works on bytes, so one accented letter in UTF-8 becomes two escapes.
  EXPECT_EQ(TXQuoteScriptName("\xC3\xA9").str(), "%C3%A9");
  struct Lit {
    V v;
    const char* text;
  } lits[] = {
      {E(), "PUSH_EMPTY(0)"},
      {S("x\"y"), "\"x\"\"y\""},
      {V::FromCharacter('\''), "\"'\""},
      {V::FromDate(36000), "CAST_DATE(36000)"},
      {V::FromTime(3600), "CAST_TIME(3600)"},
      {V::FromDateTime(36000, 3600), "CAST_DATE_TIME(3600,36000)"},
      {V::FromBoolean(true), "1"},
      {L(-4), "-4"},
      {D(0.1), "0.1"},
      {V::FromError(16), "PUSH_EMPTY(0)"},
  };
  for (const Lit& l : lits) EXPECT_EQ(TXMakeScriptLiteral(l.v).str(), l.text);
}

// Hostile data texts go into scripts only through the helpers: the script
// keeps its shape and selects exactly the rows holding that text.
TEST(ScriptQuote, NoDataValueChangesAScript) {
  const char* hostile[] = {
      "a\",x/y)",
      "1,2",
      "a\"),SELECTION(DP,EQUAL(1,1",
      "\"",
      "\"\"",
      ",DP/V1,PUSH_EMPTY(0)",
      "$LOCALFRAME$",
      "x')",
      "\n\t ",
  };
  TXLocalResultStore store;
  std::vector<V> values;
  for (const char* h : hostile) values.push_back(S(h));
  // A row that no script asks for, so a filter that let everything through would be noticed.
  values.push_back(S("other"));
  TXFrame* dp = store.CreateFrame(TXFrameRequest("DP"));
  EXPECT_TRUE(dp->SetRowCount(static_cast<int64_t>(values.size())).Succeeded());
  TXColumn* c = dp->CreateColumn(TXColumnRequest("V1", 8, 2, 0, 1, 0));
  // Row r holds hostile[r]; the check on Index below relies on this order.
  for (size_t r = 0; r < values.size(); ++r) EXPECT_TRUE(c->SetValue(static_cast<int64_t>(r), values[r]).Succeeded());
  int i = 0;
  for (const char* h : hostile) {
    const std::string script = "SELECTION_EQUALS(DP,DP/V1," + TXQuoteScriptText(h).str() + ")";
    TXScriptNode n;
    TXString e;
    ASSERT_TRUE(TXParseScript(script, n, e).Succeeded()) << script;
    // A text that broke out of its quotes would change the number of arguments.
    ASSERT_EQ(n.args.size(), 3u) << script;
    // All derived frames live in one store, so each round uses its own name.
    const std::string name = "X" + std::to_string(i);
    TXFrame* x = Derived(store, name.c_str(), script);
    EXPECT_EQ(Texts(x, "Index"), Strings{std::to_string(i)}) << script;
    // The same text in a frame name is one name token.
    const std::string framed = "SELECTION(Where_V1-" + TXQuoteScriptName(h).str() + ",EQUAL(1,1))";
    ASSERT_TRUE(TXParseScript(framed, n, e).Succeeded()) << framed << ": " << e.str();
    // The parser keeps escapes undecoded, so the column must equal the quoted form.
    EXPECT_EQ(n.args[0].column, "Where_V1-" + TXQuoteScriptName(h).str());
    ++i;
  }
}

}  // namespace
