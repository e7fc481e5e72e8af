// The formula reader: references in order, substitutions in the output,
// unknown names and faulty texts as errors.
#include <gtest/gtest.h>

#include "dataforge/dictionary/formula_reader.h"
#include "dataforge/dictionary/variable_dictionnary.h"

namespace {

// The cases share one loop: read a reference, note its variable, rename it N1, N2 and so on. The
// numbers in the output then show both the order of reading and the spans replaced.
TEST(FormulaReaderTest, ReadsAndSubstitutesEveryReference) {
  TXVariableDictionnary dict;
  const TXVariable revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
  const TXVariable sales = dict.AddProviderVariable("Sales Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
  // A closing bracket inside a name has to be written twice in the formula text, as in <a>>b>.
  const TXVariable odd = dict.AddProviderVariable("a>b", kTXRoleMeasure, kTXDataNumber, "DP1");
  struct Case {
    const char* text;
    std::vector<TXVariable> refs;
    TXFormulaReader::Token last;
    // Null for the error cases, where the output is not compared.
    const char* output;  // each reference renamed "N<k>"
  } cases[] = {
      {"=Sum(<Revenue>) / 2", {revenue}, TXFormulaReader::kEnd, "=Sum(<N1>) / 2"},
      {"=Sales Revenue + Revenue", {sales, revenue}, TXFormulaReader::kEnd, "=<N1> + <N2>"},
      {"=<a>>b> * 3", {odd}, TXFormulaReader::kEnd, "=<N1> * 3"},
      {"=If (<Revenue> >= 10) Then (0) Else (1)", {revenue}, TXFormulaReader::kEnd,
       "=If (<N1> >= 10) Then (0) Else (1)"},
      {"=<Missing> + 1", {}, TXFormulaReader::kError, nullptr},
      {"=\"open", {}, TXFormulaReader::kError, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TXFormulaReader reader(dict, c.text);
    std::vector<TXVariable> refs;
    int k = 0;
    while (reader.Next() == TXFormulaReader::kVariable) {
      refs.push_back(reader.GetVariable());
      reader.Substitute(TXString(("N" + std::to_string(++k)).c_str()));
    }
    // Exact equality also catches a function or keyword wrongly reported as a reference, such as
    // Sum or Then.
    EXPECT_EQ(refs, c.refs);
    EXPECT_EQ(reader.GetLast(), c.last);
    EXPECT_EQ(reader.Next(), c.last);  // stays at the end
    if (c.output) {
      EXPECT_EQ(reader.GetOutputText(), c.output);
    }
  }
  EXPECT_TRUE(TXFormulaReader(dict, "=nameof(<Revenue>)").CallsFunction("NameOf"));
  // Without an opening parenthesis the word is no call, while the check above matches although the
  // case differs.
  EXPECT_FALSE(TXFormulaReader(dict, "=NameOf + 1").CallsFunction("NameOf"));
}

}  // namespace
