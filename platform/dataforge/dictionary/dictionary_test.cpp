/*
 * Exercises the variable dictionary from its entries and use counts through formulas, block
 * contexts and function variables to its stored form. Each test starts from the same four provider
 * variables, and most of them add formulas on top to watch how dependencies restrict deletion,
 * replacement and compilation. Zero is the answer for a refused creation, so many checks compare
 * against it. The current dictionary is state shared by the whole process, which the fixture
 * therefore resets before and after each test.
 */
#include <gtest/gtest.h>

#include "dataforge/dictionary/formula_compiler.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/local_result_store.h"
#include "fndkit/archive.h"
#include "fndkit/process_registry.h"

namespace {

class DictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXVariableDictionnary::ResetForTests();
    // Country, City and Revenue share the provider DP1 and Stock stands alone in DP2; the tests on
    // related variables and block contexts rely on this split.
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    city = dict.AddProviderVariable("City", kTXRoleDetail, kTXDataText, "DP1");
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    stock = dict.AddProviderVariable("Stock", kTXRoleMeasure, kTXDataNumber, "DP2");
  }
  void TearDown() override { TXVariableDictionnary::ResetForTests(); }

  TXVariableDictionnary dict;
  TXVariable country = 0, city = 0, revenue = 0, stock = 0;
};

TEST_F(DictionaryTest, ReferencesAreNonZeroUniqueAndNamesAreExclusive) {
  EXPECT_NE(country, 0u);
  EXPECT_NE(country, city);
  // A taken name and an empty name are both refused with 0, and the list checked below shows that
  // neither attempt left an entry behind.
  EXPECT_EQ(dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1"), 0u);
  EXPECT_EQ(dict.AddProviderVariable("", kTXRoleDimension, kTXDataText, "DP1"), 0u);
  EXPECT_EQ(dict.FindByName("City"), city);
  EXPECT_EQ(dict.FindByName("city"), 0u);  // names compare as bytes
  EXPECT_EQ(dict.GetVariables(), (TXVariableList{country, city, revenue, stock}));
}

TEST_F(DictionaryTest, UsesAreCountedAndRefusedForUnknownVariables) {
  EXPECT_TRUE(dict.TakeUse(country));
  EXPECT_TRUE(dict.TakeUse(country));
  EXPECT_FALSE(dict.TakeUse(999));
  EXPECT_FALSE(dict.TakeUse(0));
  EXPECT_EQ(dict.GetUseCount(country), 2);
  // The two refused uses must not have reached the total: it counts only the two taken on Country.
  EXPECT_EQ(dict.GetTotalUseCount(), 2);
  EXPECT_TRUE(dict.ReleaseUse(country));
  EXPECT_TRUE(dict.ReleaseUse(country));
  EXPECT_FALSE(dict.ReleaseUse(country));  // never below zero
  EXPECT_EQ(dict.GetTotalUseCount(), 0);
}

TEST_F(DictionaryTest, DeleteRefusesUsedOrDependedOnVariablesAndRecordsRemoval) {
  TXFormulaError err;
  TXVariable f = dict.CreateFormulaVariable("=<Revenue> * 2", "Double", err);
  ASSERT_NE(f, 0u) << err.m_message.c_str();
  // The refusal comes from the dependency alone, as nobody has taken a use of Revenue.
  EXPECT_FALSE(dict.DeleteVariable(revenue));  // the formula reads it
  dict.TakeUse(f);
  EXPECT_FALSE(dict.DeleteVariable(f));
  dict.ReleaseUse(f);
  // With its use released, the formula can go, and only then does Revenue lose its last dependent.
  // Deleting in the other order would be refused.
  EXPECT_TRUE(dict.DeleteVariable(f));
  EXPECT_TRUE(dict.DeleteVariable(revenue));
  // Removals are recorded in the order in which they happened.
  EXPECT_EQ(dict.GetRemovedVariables(), (TXVariableList{f, revenue}));
  EXPECT_FALSE(dict.TakeUse(f));
  // A new variable never reuses a removed reference.
  TXVariable again = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
  EXPECT_NE(again, revenue);
  EXPECT_NE(again, f);
}

TEST_F(DictionaryTest, PlacementTests) {
  struct Case {
    TXVariable v;
    bool placeable;
  } cases[] = {{country, true}, {city, true}, {revenue, false}, {999, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(dict.MayCarryBreak(c.v), c.placeable) << c.v;
    EXPECT_EQ(dict.MayBeLevel(c.v), c.placeable) << c.v;
    EXPECT_EQ(dict.MayStandOnCrosstabAxis(c.v), c.placeable) << c.v;
  }
  // Validity counts as well as the role: the same Country passed the test above while its entry
  // was valid.
  dict.GetEntry(country)->m_valid = false;
  EXPECT_FALSE(dict.MayBeLevel(country));
}

TEST_F(DictionaryTest, ColumnNamesProviderKeysAndRelatedVariables) {
  // Index 0 gives the plain column name and index 1 adds the provider, so a reference of 5 would
  // give "V5" and "V5_DP1".
  EXPECT_EQ(dict.GetColumnName(country, 0), TXString::Formatted("V%u", country));
  EXPECT_EQ(dict.GetColumnName(country, 1), TXString::Formatted("V%u_DP1", country));
  EXPECT_EQ(dict.GetProviderFrameName(stock), "DP2");
  // The variable itself is left out, and so is Stock, which comes from the other provider.
  EXPECT_EQ(dict.GetRelatedVariables(country), (TXVariableList{city, revenue}));
  TXFormulaError err;
  TXVariable mix = dict.CreateFormulaVariable("=<Revenue> + <Stock>", "Mix", err);
  ASSERT_NE(mix, 0u);
  // A formula has no provider of its own; its keys are those of the variables it reads.
  EXPECT_EQ(dict.GetProviderKeys(mix), (std::vector<TXString>{"DP1", "DP2"}));
}

// The block contexts: which dimensions go together, what compacting drops,
// and the extra set a block's items are resolved against.
TEST_F(DictionaryTest, BlockContextsAcceptCompactAndRelateToTheExtraSet) {
  TXVariable depot = dict.AddProviderVariable("Depot", kTXRoleDimension, kTXDataText, "DP2");
  TXVariable site = dict.AddProviderVariable("Site", kTXRoleDimension, kTXDataText, "DP3");
  // Only Site names the link, yet it must count when Site is tested against a context that holds
  // Country.
  dict.GetEntry(site)->m_linked.push_back(country);  // a link between the providers
  TXCalcContext byCountry;
  byCountry.AddDimension(country);
  struct Accept {
    TXVariable v;
    bool accepted;
  } accepts[] = {{city, true}, {country, true}, {stock, false}, {site, true}, {99, false}};
  for (const Accept& a : accepts) EXPECT_EQ(dict.AcceptsTogether(byCountry, a.v), a.accepted) << a.v;
  // An empty context sets no restriction, so even a dimension of DP2 is accepted.
  EXPECT_TRUE(dict.AcceptsTogether(TXCalcContext(), depot));

  TXCalcContext withGone = byCountry;
  withGone.AddDimension(city);
  // Invalidating City changes two answers: Compact drops it from a context that already has it,
  // and AcceptsTogether, which accepted it above, now refuses it.
  dict.GetEntry(city)->m_valid = false;
  dict.Compact(withGone);
  EXPECT_EQ(withGone.GetDimensions(), TXVariableList{country});
  EXPECT_FALSE(dict.AcceptsTogether(byCountry, city));

  // The repeated Site, the invalid City and the unknown 99 fall away, while Country is added at
  // the end through Site's link.
  const TXVariableList extra = dict.FillExtraSet({site, revenue, city, site, 99});
  EXPECT_EQ(extra, (TXVariableList{site, revenue, country}));
  struct Relates {
    TXVariable v;
    bool relates;
  } relates[] = {{site, true}, {country, true}, {city, true}, {stock, false}, {depot, false}, {0, false}};
  // City relates although it is invalid and not in the set itself, since the set holds variables
  // of its provider DP1. Stock and Depot belong to DP2, from which the set holds nothing.
  for (const Relates& r : relates) EXPECT_EQ(dict.RelatesToExtraSet(r.v, extra), r.relates) << r.v;
}

TEST_F(DictionaryTest, FormulasAreFoundByTextAndLevelsFollowDependencies) {
  TXFormulaError err;
  TXVariable a = dict.CreateFormulaVariable("=<Revenue> * 2", "", err);
  ASSERT_NE(a, 0u);
  // A formula without a name is identified by its text, so asking again answers the existing
  // variable.
  EXPECT_EQ(dict.CreateFormulaVariable("=<Revenue> * 2", "", err), a);  // found, not made again
  // A name asks for a variable of its own, even though the text is already known.
  TXVariable named = dict.CreateFormulaVariable("=<Revenue> * 2", "Twice", err);
  EXPECT_NE(named, a);
  TXVariable b = dict.CreateFormulaVariable("=<Twice> + 1", "Next", err);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(dict.GetDependencyLevel(revenue), 0);
  // Reading provider variables alone does not raise the level; it rises by one when a formula
  // reads another formula, as "Next" does with "Twice".
  EXPECT_EQ(dict.GetDependencyLevel(named), 0);
  EXPECT_EQ(dict.GetDependencyLevel(b), 1);
  EXPECT_EQ(dict.GetEntry(b)->GetType(), kTXRoleMeasure);
  EXPECT_EQ(dict.GetEntry(b)->GetKind(), kTXKindFormula);
}

TEST_F(DictionaryTest, ReplaceFormulaKeepsVariableAndRefusesCycles) {
  TXFormulaError err;
  TXVariable a = dict.CreateFormulaVariable("=<Revenue>", "A", err);
  TXVariable b = dict.CreateFormulaVariable("=<A> + 1", "B", err);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(dict.ReplaceFormula(a, "=<Stock> * 3", err).Succeeded());
  EXPECT_EQ(dict.GetEntry(a)->m_formulaText, "=<Stock> * 3");
  // B reads A, so letting A read B would close a circle. The replacement above is fine because it
  // refers to Stock only.
  EXPECT_FALSE(dict.ReplaceFormula(a, "=<B> * 3", err).Succeeded());
  EXPECT_EQ(err.m_message, "the formula depends on itself");
  // The refused replacement must leave the last accepted text in place.
  EXPECT_EQ(dict.GetEntry(a)->m_formulaText, "=<Stock> * 3");
  EXPECT_FALSE(dict.ReplaceFormula(a, "=<Nope>", err).Succeeded());
  EXPECT_FALSE(dict.ReplaceFormula(country, "=1", err).Succeeded());  // not a formula
}

TEST_F(DictionaryTest, DropUnusedFormulasKeepsNamedAndUsedOnes) {
  TXFormulaError err;
  TXVariable u1 = dict.CreateFormulaVariable("=<Revenue> * 2", "", err);
  TXVariable u2 = dict.CreateFormulaVariable("=<Revenue> * 3", "", err);
  TXVariable u3 = dict.CreateFormulaVariable("=<Revenue> * 4", "", err);
  TXVariable named = dict.CreateFormulaVariable("=<Revenue> * 5", "Five", err);
  dict.TakeUse(u2);
  // Of the four formulas, the two that are both nameless and unused go. One nameless formula is
  // kept by its use, and "Five" by its name without any use.
  EXPECT_EQ(dict.DropUnusedFormulas(), 2);
  EXPECT_FALSE(dict.Contains(u1));
  EXPECT_TRUE(dict.Contains(u2));
  EXPECT_FALSE(dict.Contains(u3));
  EXPECT_TRUE(dict.Contains(named));
  dict.ReleaseUse(u2);
}

TEST_F(DictionaryTest, CurrentDictionaryIsPerProcess) {
  EXPECT_EQ(TXVariableDictionnary::GetCurrent(), nullptr);
  TXVariableDictionnary::SetCurrent(&dict);
  EXPECT_EQ(TXVariableDictionnary::GetCurrent(), &dict);
  // Under another process id no dictionary is current; once the override is taken away with 0, the
  // earlier one is found again.
  TXSetProcessIdForTests(424242);
  EXPECT_EQ(TXVariableDictionnary::GetCurrent(), nullptr);
  TXSetProcessIdForTests(0);
  EXPECT_EQ(TXVariableDictionnary::GetCurrent(), &dict);
  {
    TXVariableDictionnary other;
    // The inner dictionary takes the place of the fixture's and is destroyed at the end of this
    // block. Afterwards none is current: the earlier one does not come back by itself.
    TXVariableDictionnary::SetCurrent(&other);
  }
  // A destroyed dictionary does not stay current.
  EXPECT_EQ(TXVariableDictionnary::GetCurrent(), nullptr);
}

// A function variable delivers its value by pushing it on the call, and reports through `out`
// whether the push succeeded.
void Page(TXSuccess& out, const TXArgumentList&, TXCall& call) { out = call.Push(TXTypedValue::FromDouble(3)); }

TEST_F(DictionaryTest, StoredFormRoundTripsEntriesAndFormulas) {
  TXFormulaError err;
  TXVariable share = dict.CreateFormulaVariable("=<Revenue> / Sum(<Revenue>) In Report", "Share", err);
  // The second formula reads the first, so reading the dictionary back has to restore a dependency
  // between formulas and not just single entries.
  TXVariable later = dict.CreateFormulaVariable("=<Share> * 100", "", err);
  ASSERT_TRUE(share && later) << err.m_message.c_str();
  dict.AddFunctionVariable("PAGE", TXFunctionDefinition::Make(&Page));
  dict.GetEntry(city)->m_secondName = "Town";
  dict.GetEntry(city)->m_sortIndex = 2;
  dict.GetEntry(city)->m_sourceObjectKey = "obj.city";
  dict.RaiseDataVersion();
  // Deleted before storing so that the list of removed variables has something to carry over.
  dict.DeleteVariable(stock);

  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    ASSERT_TRUE(dict.SerializeOut(ar).Succeeded());
    ar.Flush();
  }
  std::vector<uint8_t> bytes = out.TakeData();
  TXVariableDictionnary back;
  {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in);
    ASSERT_TRUE(back.SerializeIn(ar).Succeeded());
  }
  EXPECT_EQ(back.GetVariables(), (TXVariableList{country, city, revenue, share, later}));  // no function variable
  EXPECT_EQ(back.GetEntry(city)->m_secondName, "Town");
  EXPECT_EQ(back.GetEntry(city)->GetType(), kTXRoleDetail);
  EXPECT_EQ(back.GetEntry(city)->m_sortIndex, 2);
  EXPECT_EQ(back.GetEntry(city)->m_sourceObjectKey, "obj.city");
  EXPECT_EQ(back.GetDataVersion(), dict.GetDataVersion());
  EXPECT_EQ(back.GetRemovedVariables(), (TXVariableList{stock}));
  ASSERT_NE(back.GetEntry(share)->GetExpression(), nullptr);
  // Comparing the flattened trees shows that the formula was compiled again to the same
  // expression, which its text alone would not prove.
  EXPECT_EQ(back.GetEntry(share)->GetExpression()->Flatten(), dict.GetEntry(share)->GetExpression()->Flatten());
  EXPECT_EQ(back.GetDependencyLevel(later), 1);
  // References continue after the stored ones.
  TXVariable fresh = back.AddProviderVariable("New", kTXRoleDimension, kTXDataText, "DP1");
  // Were the numbering to restart after reading, a new variable could take a reference that stored
  // formulas or the removed list already use.
  EXPECT_GT(fresh, later);

  // As a stream of its own, with its header.
  TXMemoryOutputStream own;
  ASSERT_TRUE(dict.SaveToStream(own).Succeeded());
  {
    TXMemoryInputStream in(own.TakeData());
    TXVariableDictionnary again;
    ASSERT_TRUE(again.LoadFromStream(in).Succeeded());
    EXPECT_EQ(again.GetVariables(), (TXVariableList{country, city, revenue, share, later}));
    // These bytes came straight from SerializeOut, without the header that SaveToStream puts in
    // front.
    TXMemoryInputStream wrong(bytes);  // no header: refused
    EXPECT_FALSE(again.LoadFromStream(wrong).Succeeded());
    // The dictionary had been loaded successfully just before, so a failed load empties it rather
    // than keeping the old content.
    EXPECT_TRUE(again.GetVariables().empty());
  }

  // Every truncation fails cleanly and leaves the dictionary empty.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    // The cut starts at no bytes and grows by seven each turn, staying below the full length.
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    TXMemoryInputStream in(part);
    TXArchiveIn ar(in);
    TXVariableDictionnary d;
    EXPECT_FALSE(d.SerializeIn(ar).Succeeded()) << cut;
    EXPECT_TRUE(d.GetVariables().empty());
  }
}

// Function variables are never stored: a formula calling one does not
// compile when the dictionary is read, and compiles once the function is
// registered again.
TEST_F(DictionaryTest, AStoredFormulaCallingAFunctionCompilesOnceTheFunctionIsBack) {
  dict.AddFunctionVariable("PAGE", TXFunctionDefinition::Make(&Page));
  TXFormulaError err;
  // The formula writes the function as "Page" although it is registered as "PAGE": the case of a
  // function name does not matter here, unlike that of a variable name.
  TXVariable title = dict.CreateFormulaVariable("=Page()", "", err);
  TXVariable twice = dict.CreateFormulaVariable("=<Revenue> * 2", "", err);
  ASSERT_TRUE(title && twice) << err.m_message.c_str();
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    ASSERT_TRUE(dict.SerializeOut(ar).Succeeded());
    ar.Flush();
  }
  TXVariableDictionnary back;
  {
    TXMemoryInputStream in(out.TakeData());
    TXArchiveIn ar(in);
    // One formula that cannot compile does not fail the read; its entry stays, marked invalid,
    // beside the valid ones.
    ASSERT_TRUE(back.SerializeIn(ar).Succeeded());
  }
  ASSERT_NE(back.GetEntry(title), nullptr);
  EXPECT_FALSE(back.GetEntry(title)->m_valid);
  EXPECT_TRUE(back.GetEntry(twice)->m_valid);
  // The answer is the number of formulas that became valid in this pass, so calling it too early
  // is harmless and can be repeated.
  EXPECT_EQ(back.CompileInvalidFormulas(), 0);  // still no function of that name
  const TXVariable page = back.AddFunctionVariable("PAGE", TXFunctionDefinition::Make(&Page));
  EXPECT_EQ(back.CompileInvalidFormulas(), 1);
  EXPECT_TRUE(back.GetEntry(title)->m_valid);
  ASSERT_NE(back.GetEntry(title)->GetExpression(), nullptr);
  // The tree holds the function by reference and not by name, so the expected text is built from
  // the reference given in this dictionary; a reference of 12 would read "CALL(12)".
  EXPECT_EQ(back.GetEntry(title)->GetExpression()->Flatten(), "CALL(" + std::to_string(page) + ")");
  EXPECT_EQ(back.GetEntry(title)->m_subtype, dict.GetEntry(title)->m_subtype);  // a report constant again
}

TEST_F(DictionaryTest, FunctionVariablesFromDefinitionRecords) {
  TXFunctionDefinition bad;  // kind 0
  EXPECT_EQ(dict.AddFunctionVariable("X", bad), 0u);
  TXVariable page = dict.AddFunctionVariable("PAGE", TXFunctionDefinition::Make(&Page));
  ASSERT_NE(page, 0u);
  EXPECT_EQ(dict.AddFunctionVariable("PAGE", TXFunctionDefinition::Make(&Page)), 0u);
  TXSuccess ok;
  TXTypedValue v = dict.CallFunction(page, {}, nullptr, &ok);
  EXPECT_TRUE(ok.Succeeded());
  EXPECT_EQ(v.ToDouble(), 3.0);
  // Calling a variable that is no function gives an error value as its result.
  EXPECT_EQ(dict.CallFunction(country, {}, nullptr).GetErrorCode(), kTXErrorCannotCompute);

  // A formula calling it runs in the engine against the current dictionary.
  TXFormulaInfo info;
  TXFormulaError err;
  ASSERT_TRUE(TXCompileFormula(dict, "=PAGE()", info, err).Succeeded()) << err.m_message.c_str();
  EXPECT_TRUE(info.m_volatile);
  TXLocalResultStore store;
  TXFrame* f = store.CreateFrame(TXFrameRequest("K"));
  // One row is enough for the column to have a value at index 0.
  ASSERT_TRUE(f->SetRowCount(1).Succeeded());
  TXColumn* c = f->CreateColumn(TXColumnRequest("P", 8, 0, 0, 1, 0));
  // Must be set before the formula is evaluated: the flattened text carries only the function's
  // reference, which has a meaning in this dictionary alone.
  TXVariableDictionnary::SetCurrent(&dict);
  ASSERT_TRUE(c->GetFormula()->SetText(info.m_tree->Flatten()).Succeeded()) << f->GetLastError().str();
  EXPECT_EQ(c->GetValue(0).ToDouble(), 3.0);
  TXVariableDictionnary::SetCurrent(nullptr);
}

}  // namespace

namespace {

TEST_F(DictionaryTest, TemporaryVariablesAreOneAtATimeAndLeaveNoTrace) {
  TXFormulaError err;
  TXVariable kept = dict.CreateFormulaVariable("=<Revenue> * 2", "", err);
  ASSERT_TRUE(dict.OpenForTemporaryVariable().Succeeded());
  // The text equals that of the formula above on purpose, to show that a temporary variable is
  // made anew and not looked up.
  TXVariable t = dict.CreateTemporaryVariable("=<Revenue> * 2", true, true, true, err);
  ASSERT_NE(t, 0u);
  EXPECT_NE(t, kept);  // never the variable found by its text
  // The three switches are stored as one bit each, so all of them set gives 1 + 2 + 4 = 7.
  EXPECT_EQ(dict.GetEntry(t)->m_flags, 7);
  EXPECT_EQ(dict.FindByFormula("=<Revenue> * 2"), kept);
  // While the temporary variable exists, the dictionary can neither be opened for another nor
  // create one.
  EXPECT_FALSE(dict.OpenForTemporaryVariable().Succeeded());
  EXPECT_EQ(dict.CreateTemporaryVariable("=1", true, true, true, err), 0u);
  EXPECT_EQ(dict.CreateTemporaryVariable("=<Nope>", true, true, true, err), 0u);
  EXPECT_TRUE(dict.DeleteVariable(t));
  // Unlike an ordinary deletion, this one leaves no entry in the removed list.
  EXPECT_TRUE(dict.GetRemovedVariables().empty());
  EXPECT_TRUE(dict.OpenForTemporaryVariable().Succeeded());
  // The same call failed above while the place was taken. Now the dictionary is open, so the
  // failure can only come from the name, as the message confirms.
  EXPECT_EQ(dict.CreateTemporaryVariable("=<Nope>", true, true, true, err), 0u);
  EXPECT_EQ(err.m_message, "unknown variable");
}


// Only a formula that reads the level measure within a larger formula, or
// through the formulas it uses, needs a block's level measure; the level
// measure itself and plain measures do not.
TEST_F(DictionaryTest, TheLevelMeasureIsNeededOnlyByTheFormulasThatReadIt) {
  TXFormulaError err;
  const TXVariable level = dict.CreateFormulaVariable("= LevelMeasure()", "", err);
  const TXVariable share = dict.CreateFormulaVariable("=<Revenue> / LevelMeasure()", "Share", err);
  // Having a name makes no difference: a formula that is nothing but the level measure stays
  // excluded.
  const TXVariable named = dict.CreateFormulaVariable("= LevelMeasure()", "Level", err);
  const TXVariable twice = dict.CreateFormulaVariable("=<Level> * 2", "Twice", err);
  // Reaches the level measure over two steps, Twice and then Level, so the test has to follow
  // dependencies all the way down.
  const TXVariable further = dict.CreateFormulaVariable("=<Twice> + <Revenue>", "Further", err);
  const TXVariable plain = dict.CreateFormulaVariable("=<Revenue> * 2", "Double", err);
  const struct {
    TXVariable v;
    bool excluded;
  } cases[] = {{revenue, true}, {country, true}, {level, true},  {named, true}, {plain, true},
               {share, false},  {twice, false},  {further, false}, {0, true}};
  // The answer is inverted against the need: true means that no level measure is required, which
  // also holds for reference 0.
  for (const auto& c : cases) EXPECT_EQ(dict.IsExcludedFromLevelMeasure(c.v), c.excluded) << c.v;
}

}  // namespace
