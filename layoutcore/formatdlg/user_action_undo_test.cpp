#include "layoutcore/formatdlg/user_action_undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "widgetkit/undo_record.h"

namespace {

// The text colours of the cells (0 red component for an undefined colour)
// and the names of the alerters: what an undo must bring back.
struct Shown {
  std::vector<uint16_t> reds;
  std::vector<std::string> alerters;
  bool operator==(const Shown&) const = default;
};

Shown Read(const LoadedSalesReport& sales) {
  Shown s;
  for (TXCellFmt* c : sales.TableCells()) s.reds.push_back(c->GetCellStyle() ? c->GetCellStyle()->GetTextColor().GetRed() : 0);
  _TXAlerterManager* m = sales.report->GetAlerterManager();
  for (int i = 0; m && i < m->GetAlerterCount(); ++i) s.alerters.push_back(m->GetAt(i)->GetName().str());
  return s;
}

TEST(UserActionUndoThroughTheLoader, UndoAndRedoSwapStylesAndAlerters) {
  LoadedSalesReport sales;
  ASSERT_TRUE(sales.Ready());
  _TXReport* r = sales.report;
  const uint16_t green[3] = {0, 0xFFFF, 0};
  const TXVariable revenue = r->GetVariableDictionary()->FindByName("Revenue");
  auto addAlerter = [&](const char* name) {
    return sales.document.sheet.alerters.AddConditionAlerter(name, revenue, 2, "10000",
                                                             "=If (<Revenue> >= 10000) Then (0) Else (99)", green);
  };
  ASSERT_GE(addAlerter("Before"), 0);
  ASSERT_FALSE(sales.TableCells().empty());
  const Shown before = Read(sales);

  // The action: the first cell turns red and an alerter is added.
  r->RunUserAction(21070);
  TXCellFmt* first = sales.TableCells()[0];
  ASSERT_NE(first->GetCellStyle(), nullptr);
  first->GetCellStyle()->SetTextColor(TXRptColor(0xFFFF, 0, 0));
  ASSERT_GE(addAlerter("During"), 0);
  r->EndUserAction(1);
  const Shown after = Read(sales);
  ASSERT_NE(after, before);

  TXUndoList& undo = sales.controller->GetUndoList();
  ASSERT_EQ(undo.GetUndoCount(), 1);
  EXPECT_EQ(undo.GetUndoRecord()->GetDescription(), "Format cells");
  EXPECT_EQ(undo.GetUndoRecord()->HasDescription(), 1);
  r->SetModified(0);
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(Read(sales), before);
  EXPECT_EQ(r->IsModified(), 1);
  EXPECT_EQ(r->GetFormatRoot()->GetReport(), r);
  ASSERT_TRUE(undo.Redo());
  EXPECT_EQ(Read(sales), after);  // the alerters of the action come back too
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(Read(sales), before);
  EXPECT_FALSE(undo.Undo());  // nothing older
  EXPECT_TRUE(undo.Redo());

  // A record without a description answers 0; a new action drops the redo.
  TXUserActionUndo unnamed(r->GetFormatRoot(), "");
  EXPECT_EQ(unnamed.HasDescription(), 0);
  ASSERT_TRUE(undo.Undo());
  r->RunUserAction(21070);
  r->EndUserAction(1);
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_EQ(undo.GetUndoCount(), 1);
}

TEST(UserActionUndoTest, RecordOverNoReportKeepsNothing) {
  TXUserActionUndo record(nullptr, "Nothing");
  EXPECT_EQ(record.GetReport(), nullptr);
  EXPECT_EQ(record.GetKeptRoot(), nullptr);
  record.Undo();  // nothing to swap
  EXPECT_EQ(record.IsModified(), 0);
}

}  // namespace
