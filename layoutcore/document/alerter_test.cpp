// Alerters and their manager: ids, copies, uses of variables, stored forms
// and the repair of old item styles.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"
#include "fndkit/stream.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/document/alerter_manager.h"

namespace {

// Answers 0, the position of the single item NewAlerter adds, from 10000 upwards, and 99 below.
// The alerters built there share this text, and so one formula variable in the dictionary.
constexpr const char* kFormula = "=If (<Revenue> >= 10000) Then (0) Else (99)";

// Gives each test a fresh dictionary with a measure and a formula on it, and an empty manager
// bound to that dictionary. Tests compare the dictionary's total use count with the baseline to
// see whether objects released what they took.
class AlerterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXSetVariableDictionary(nullptr);
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    TXFormulaError err;
    doubled = dict.CreateFormulaVariable("=<Revenue> * 2", "Doubled", err);
    ASSERT_NE(doubled, 0u);
    // Taken once both variables exist, so any use that comes from creating them belongs to the
    // starting level and not to the alerters.
    baseline = dict.GetTotalUseCount();
    manager.InitDictionary(&dict);
  }
  // The registry outlives a test but dict does not, and a test may leave dict set there, so the
  // pointer is cleared before the members are destroyed.
  void TearDown() override { TXSetVariableDictionary(nullptr); }

  // An alerter on Revenue with one item: >= 10000, a red back colour and
  // the replacement formula Doubled.
  TXAlerter* NewAlerter(const char* name) {
    // The caller owns the result and has to pass it to a manager or delete it. Its id is still -1
    // until AddAlerter numbers it.
    auto* a = new TXAlerter;
    EXPECT_TRUE(a->InitDictionary(&dict));
    a->SetName(name);
    a->SetDescription("big revenue");
    a->SetVariable(revenue);
    auto* item = new TXAlerterItem;
    EXPECT_TRUE(item->InitDictionary(&dict));
    item->SetKind(1);
    item->SetValueType(2);
    item->SetOperators(TXAlerterItem::kGreaterOrEqual, "10000", TXAlerterItem::kNone, "");
    TXCellStyle style;
    style.SetBackColor(TXRptColor(0xFF00, 0, 0));
    item->SetStyle(&style);
    item->SetReplacementFormula(doubled);
    a->GetItems().Add(item);
    EXPECT_TRUE(a->SetFormula(kFormula));
    return a;
  }

  std::vector<uint8_t> Saved(_TXAlerterManager& m) {
    TXMemoryOutputStream out;
    EXPECT_TRUE(m.SaveToStorage(out).Succeeded());
    return out.GetData();
  }

  // Declared before the manager so that it is destroyed after it: the alerters release their
  // variables in their destructors and need a living dictionary then.
  TXVariableDictionnary dict;
  TXVariable revenue = 0, doubled = 0;
  int baseline = 0;
  _TXAlerterManager manager;
};

TEST_F(AlerterTest, IdsComeFromTheCounterAcrossSavesAndClear) {
  EXPECT_EQ(manager.AddAlerter(nullptr), -1);
  EXPECT_EQ(manager.AddAlerter(NewAlerter("big")), 0);
  EXPECT_EQ(manager.AddAlerter(NewAlerter("huge")), 1);
  EXPECT_EQ(manager.GetAt(0)->GetId(), 1);
  EXPECT_EQ(manager.GetAt(1)->GetId(), 2);
  const std::vector<uint8_t> bytes = Saved(manager);

  _TXAlerterManager reopened;
  reopened.InitDictionary(&dict);
  TXMemoryInputStream in(bytes);
  ASSERT_TRUE(reopened.LoadFromStorage(in).Succeeded());
  ASSERT_EQ(reopened.GetAlerterCount(), 2);
  EXPECT_EQ(reopened.GetAt(0)->GetName(), "big");  // positions kept
  EXPECT_EQ(reopened.GetAt(1)->GetId(), 2);
  EXPECT_EQ(reopened.FindById(2), reopened.GetAt(1));
  EXPECT_EQ(reopened.FindByName("huge"), reopened.GetAt(1));
  EXPECT_EQ(reopened.FindById(3), nullptr);
  // The stored counter was 2, so this one gets id 3 at position 2. A bare alerter without
  // dictionary or items is enough to test numbering.
  EXPECT_EQ(reopened.AddAlerter(new TXAlerter), 2);
  EXPECT_EQ(reopened.GetAt(2)->GetId(), 3);

  // A copy advances the counter even when it is never added.
  std::unique_ptr<TXAlerter> copy(reopened.CloneWithNewId(reopened.GetAt(0)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetId(), 4);
  EXPECT_EQ(copy->GetName(), "big");
  EXPECT_EQ(reopened.GetAlerterIndex(copy.get()), -1);
  EXPECT_EQ(reopened.AddAlerter(new TXAlerter), 3);
  // Id 4 went to the copy that was never added, so position 3 holds id 5 and ids no longer follow
  // positions.
  EXPECT_EQ(reopened.GetAt(3)->GetId(), 5);

  reopened.Clear();
  EXPECT_EQ(reopened.GetAlerterCount(), 0);
  EXPECT_EQ(reopened.AddAlerter(new TXAlerter), 0);
  EXPECT_EQ(reopened.GetAt(0)->GetId(), 1);
}

// The inner block ends the life of both extra managers before the last count, and the fixture's
// manager is emptied by hand, so no alerter is left holding a use when the total is compared with
// the baseline.
TEST_F(AlerterTest, CopiesKeepIdsAndEveryUseIsBalanced) {
  {
    manager.AddAlerter(NewAlerter("big"));
    manager.AddAlerter(NewAlerter("huge"));
    manager.SetActive(0);
    manager.SetName("alerters");
    _TXAlerterManager copy;
    ASSERT_TRUE(manager.CopyTo(copy).Succeeded());
    EXPECT_EQ(copy.GetDictionary(), &dict);
    EXPECT_EQ(copy.IsActive(), 0);
    EXPECT_EQ(copy.GetName(), "alerters");
    EXPECT_EQ(copy.GetIdCounter(), 2);
    ASSERT_EQ(copy.GetAlerterCount(), 2);
    EXPECT_NE(copy.GetAt(1), manager.GetAt(1));
    EXPECT_EQ(copy.GetAt(1)->GetId(), 2);
    // Equal variables are right here, since a copy takes one more use of the same formula
    // variable. Styles must differ, because each item deletes its own.
    EXPECT_EQ(copy.GetAt(1)->GetFormulaVariable(), manager.GetAt(1)->GetFormulaVariable());
    ASSERT_EQ(copy.GetAt(1)->GetItems().GetSize(), 1);
    EXPECT_NE(copy.GetAt(1)->GetItems().GetAt(0)->GetStyle(), manager.GetAt(1)->GetItems().GetAt(0)->GetStyle());
    _TXAlerterManager assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetAt(0)->GetId(), 1);

    // Removal: a listed alerter leaves the list; an unlisted one is only deleted.
    TXAlerter* listed = copy.GetAt(0);
    copy.Remove(listed);
    EXPECT_EQ(listed, nullptr);
    EXPECT_EQ(copy.GetAlerterCount(), 1);
    // Never added to any list, so Remove finds no position and only deletes it; the count stays at
    // 1.
    TXAlerter* stranger = NewAlerter("other");
    copy.Remove(stranger);
    EXPECT_EQ(copy.GetAlerterCount(), 1);
    // After the first removal, position 0 holds the alerter named huge, whose only item is taken
    // out here.
    TXAlerterItem* item = copy.GetAt(0)->GetItems().GetAt(0);
    copy.GetAt(0)->GetItems().Remove(item);
    EXPECT_EQ(copy.GetAt(0)->GetItems().GetSize(), 0);

    // A save and a load take and drop uses as the objects come and go.
    const std::vector<uint8_t> bytes = Saved(manager);
    // The first pass replaces the clones made by the assignment, the second the alerters just
    // loaded. A replaced alerter that kept a use would show in the final count.
    for (int i = 0; i < 2; ++i) {
      TXMemoryInputStream in(bytes);
      ASSERT_TRUE(assigned.LoadFromStorage(in).Succeeded());
    }
    EXPECT_GT(dict.GetTotalUseCount(), baseline);
    manager.Clear();
  }
  EXPECT_EQ(dict.GetTotalUseCount(), baseline);
}

TEST_F(AlerterTest, ReadingRebuildsTheFormulaVariableFromItsText) {
  manager.AddAlerter(NewAlerter("big"));
  const uint32_t written = manager.GetAt(0)->GetFormulaVariable();
  ASSERT_NE(written, 0u);
  const std::vector<uint8_t> bytes = Saved(manager);
  manager.Clear();
  // Clearing the manager let go of the formula variable, so the dictionary can drop it. The load
  // must then create it from the text instead of finding it.
  ASSERT_GE(dict.DropUnusedFormulas(), 1);  // the formula variable is gone
  ASSERT_EQ(dict.FindByFormula(kFormula), 0u);

  ASSERT_TRUE([&] {
    TXMemoryInputStream in(bytes);
    return manager.LoadFromStorage(in).Succeeded();
  }());
  const TXAlerter* read = manager.GetAt(0);
  EXPECT_NE(read->GetFormulaVariable(), 0u);
  // The new variable has another number than the stored one, so the reader must have gone by the
  // formula text. The use count of 1 below is the read alerter's own.
  EXPECT_NE(read->GetFormulaVariable(), written);
  EXPECT_EQ(read->GetFormulaVariable(), dict.FindByFormula(kFormula));
  EXPECT_EQ(dict.GetUseCount(read->GetFormulaVariable()), 1);
  EXPECT_EQ(read->GetVariable(), revenue);
  EXPECT_EQ(read->GetDescription(), "big revenue");
  const TXAlerterItem* item = read->GetItems().GetAt(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetDictionary(), &dict);
  EXPECT_EQ(item->GetOperator1(), TXAlerterItem::kGreaterOrEqual);
  EXPECT_EQ(item->GetValue1(), "10000");
  EXPECT_EQ(item->GetReplacementFormula(), doubled);
  ASSERT_NE(item->GetStyle(), nullptr);
  EXPECT_TRUE(item->GetStyle()->IsDefined(kTXAttrBackColor));
  EXPECT_EQ(TXGetVariableDictionary(), nullptr);  // the reader's dictionary is put back
}

TEST_F(AlerterTest, DamagedStreamsFailCleanly) {
  manager.AddAlerter(NewAlerter("big"));
  manager.AddAlerter(NewAlerter("huge"));
  const std::vector<uint8_t> bytes = Saved(manager);
  _TXAlerterManager noDictionary;
  TXMemoryInputStream whole(bytes);
  EXPECT_TRUE(noDictionary.LoadFromStorage(whole).Failed());
  EXPECT_EQ(noDictionary.GetAlerterCount(), 0);

  const int uses = dict.GetTotalUseCount();
  // Tries every proper prefix of the stream, from no bytes to all but the last, so a cut falls
  // inside each field once.
  for (size_t n = 0; n < bytes.size(); ++n) {
    _TXAlerterManager target;
    target.InitDictionary(&dict);
    // Something to lose: a failed load must leave this alerter and the counter at 1, where an
    // empty target could not show that the old list survived.
    target.AddAlerter(new TXAlerter);
    TXMemoryInputStream cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    EXPECT_TRUE(target.LoadFromStorage(cut).Failed()) << n;
    EXPECT_EQ(target.GetAlerterCount(), 1) << n;
    EXPECT_EQ(target.GetIdCounter(), 1) << n;
  }
  EXPECT_EQ(dict.GetTotalUseCount(), uses);  // nothing half-read keeps a use

  // A counter below the ids it lists would give an id twice.
  std::vector<uint8_t> low = bytes;
  // The counter drops from 2 to 1 while the second alerter still has id 2. Accepting that would
  // give id 2 to the next alerter as well.
  low[0] = 1;  // the counter is the first field
  _TXAlerterManager target;
  target.InitDictionary(&dict);
  TXMemoryInputStream lowIn(low);
  EXPECT_TRUE(target.LoadFromStorage(lowIn).Failed());
}

// Item styles read from archives up to 1.013 get their fill pattern again
// from their colour flags; from 1.014 on (and header-less streams) they
// keep it. A, B: the fore and back colour bits; F, K: the colours set.
TEST_F(AlerterTest, OldItemStylesAreRepairedUpTo1013) {
  // In these rows the repaired pattern is 1 where b is set without k, 2 where a is set without f,
  // and 0 otherwise. With protect the pattern counts as defined and stays 7.
  struct Case {
    bool a, b, f, k, protect;
    int repaired;
  } cases[] = {
      {false, false, false, false, false, 0}, {false, false, true, true, false, 0},
      {false, true, false, false, false, 1},  {false, true, true, true, false, 0},
      {true, false, false, false, false, 2},  {true, true, false, true, false, 2},
      {true, false, true, false, false, 0},   {true, true, true, false, false, 1},
      {true, true, true, true, false, 0},     {false, true, false, false, true, 7},
  };
  for (const Case& c : cases) {
    for (double version : {1.013, 1.014}) {
      SCOPED_TRACE(testing::Message() << c.a << c.b << c.f << c.k << c.protect << " " << version);
      TXAlerterItem item;
      ASSERT_TRUE(item.InitDictionary(&dict));
      TXCellStyle style;
      if (c.f) style.SetForeColor(TXRptColor(1, 2, 3));
      if (c.k) style.SetBackColor(TXRptColor(4, 5, 6));
      // The flags are set after the colours because setting a colour marks its attribute as
      // defined. This order allows rows where flag and colour disagree, such as a without f.
      style.SetDefined(kTXAttrForeColor, c.a);
      style.SetDefined(kTXAttrBackColor, c.b);
      style.SetPattern(7);
      style.SetDefined(kTXAttrPattern, c.protect);
      item.SetStyle(&style);
      TXMemoryOutputStream out;
      {
        TXArchiveOut ar(out, version);
        ar.WriteObject(&item);
      }
      // The item is read straight from an archive, without a manager to set the registry, so the
      // test provides the dictionary itself.
      TXSetVariableDictionary(&dict);
      TXMemoryInputStream in(out.GetData());
      TXArchiveIn ar(in, version);
      TXAlerterItem* read = nullptr;
      ASSERT_TRUE(ar.ReadObjectAs(read, true));
      std::unique_ptr<TXAlerterItem> held(read);
      ASSERT_NE(read->GetStyle(), nullptr);
      // The limit lies between the two tested versions, which avoids comparing doubles for
      // equality: 1.013 expects the repaired pattern, 1.014 the written 7.
      EXPECT_EQ(read->GetStyle()->GetPattern(), version < 1.0135 ? c.repaired : 7);
    }
  }
}

}  // namespace
