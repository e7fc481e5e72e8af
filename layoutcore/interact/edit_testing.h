#pragma once
// Test fixture of the editing commands: the sample report with a
// controller that has a view, a table over chosen sample variables, the
// computed rows read back through the text export, and the check that a
// command leaves no pending user action and one undo step exactly when it
// changed the report.
//
//   class MyTest : public TXEditFixture { MyTest() : TXEditFixture(970000) {} };
//   TXWOBTableBlockFmt* t = AddTable({1, 4});     // Country, Revenue
//   ClickCell(vars[4], 0);                         // the first Revenue cell
//   ExpectOneStep(changed, [&] { return controller->OnCommand(35015); });

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/render/cell_position.h"
#include "layoutcore/render/report_writer_testing.h"
#include "layoutcore/render/sample_report_testing.h"
#include "layoutcore/render/text_writer.h"
#include "widgetkit/key_state.h"
#include "widgetkit/undo_record.h"

class TXEditFixture : public TXSampleReportFixture {
 protected:
  explicit TXEditFixture(pid_t firstPid) : TXSampleReportFixture(firstPid) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    UsePage(11906, 16838);
    ASSERT_TRUE(report.CreateController(&controller, 0, 1, 0).Succeeded());
    ASSERT_TRUE(controller->AttachView(&window).Succeeded());
    controller->SetHasWindow(true);  // kept user actions go to its undo list
  }
  // A table with a column per listed sample variable (indexes into vars,
  // or variables themselves when `direct`), without sections.
  TXWOBTableBlockFmt* AddTable(std::initializer_list<uint32_t> columns, bool direct = false) {
    TXArrayULong sections, list;
    for (uint32_t c : columns) list.Add(direct ? c : vars[c]);
    return report.BuildTableBlock(sections, list, POINT{150, 150}, nullptr, nullptr, nullptr, 1);
  }
  // The report laid out and written as text: one row of fields per line.
  std::vector<std::vector<std::string>> Rows() {
    (void)report.UpdateLayout(nullptr);  // a failed layout shows as missing rows
    TXTextWriter text;
    text.Write(controller, controller->GetRootItemView());
    return TXTextRows(text.GetText());
  }
  // The field `column` of every row after the first (the header).
  std::vector<std::string> Column(size_t column) {
    std::vector<std::string> out;
    const auto rows = Rows();
    for (size_t i = 1; i < rows.size(); ++i) out.push_back(column < rows[i].size() ? rows[i][column] : "");
    return out;
  }
  // Runs the command; afterwards no user action is pending, and the undo
  // list grew by one exactly when `changed`. Answers the command's result.
  int ExpectOneStep(bool changed, const std::function<int()>& command) {
    const int before = controller->GetUndoList().GetUndoCount();
    const int result = command();
    EXPECT_EQ(report.GetUserAction(), nullptr) << "a user action was left open";
    EXPECT_EQ(controller->GetUndoList().GetUndoCount(), before + (changed ? 1 : 0));
    return result;
  }

  // Clicks the n-th cell (top to bottom) showing the variable in the
  // table's first piece; false when there is none.
  bool ClickCell(uint32_t variable, int n, uint32_t keys = 0) {
    TXViewItem* piece = nullptr;
    controller->GetRootItemView()->GetOutlineHelper()->ForEach([&](TXReportPage* zone) {
      for (int i = 0; i < zone->GetItemCount(); ++i)
        if (!piece && zone->GetItem(i)->GetItemKind() == 3) piece = zone->GetItem(i);
    });
    if (!piece) return false;
    TXSelectionController* s = controller->GetSelection();
    std::vector<const TXCellFmt*> seen;
    for (int y = 20; y < piece->GetHeight(); y += 60)
      for (int x = 20; x < piece->GetWidth(); x += 150) {
        const POINT at{200 + piece->GetX() + x, 200 + piece->GetY() + y};
        TXCellPosition hit;
        s->Clear();
        (void)controller->OnButtonDown(&window, at, TXKeyState(MK_LBUTTON));
        std::vector<TXFirst*> objects;
        (void)s->CollectSelectedObjects(objects);
        auto* cell = objects.size() == 1 ? dynamic_cast<const TXCellFmt*>(objects[0]) : nullptr;
        if (!cell || cell->GetVariable() != variable || std::count(seen.begin(), seen.end(), cell)) continue;
        if (static_cast<int>(seen.size()) == n) {
          if (keys) {  // the final click with the keys asked for, after the earlier selection
            s->Clear();
            for (const POINT& p : held) (void)controller->OnButtonDown(&window, p, TXKeyState(MK_LBUTTON | MK_CONTROL));
            (void)controller->OnButtonDown(&window, at, TXKeyState(MK_LBUTTON | keys));
          }
          held.push_back(at);
          return true;
        }
        seen.push_back(cell);
      }
    return false;
  }

  TXReportController* controller = nullptr;
  std::vector<POINT> held;  // the clicks that made the selection
};
