// Drops onto report views: drop positions on cells of two heights, text
// dropped onto a cell through the controller (and its length limit), a
// cell dragged from one report into another's table, exchanges across
// reports refused, moved cells leaving their place, and the insertion
// trackers' cells with the mouse mode back to 0.
#include "layoutcore/interact/drag_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "layoutcore/interact/drop_target.h"
#include "layoutcore/interact/insert_tracker.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/report_drop_target.h"
#include "layoutcore/interact/nested_table_testing.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "widgetkit/data_object.h"
#include "widgetkit/drag_drop.h"
#include "modloader/module_loader.h"
#include "widgetkit/user_agent.h"
#include "win32/window.h"

namespace {

TEST(DropPositionTest, TheBandsNearTheEdgesAreAQuarterOrAThirdAndAtMost57) {
  const struct {
    RECT rect;
    POINT point;
    int code;
  } cases[] = {
      {{0, 0, 1000, 80}, {500, 19}, 4},  {{0, 0, 1000, 80}, {500, 20}, 0},  {{0, 0, 1000, 80}, {500, 61}, 8},
      {{0, 0, 1000, 80}, {500, 60}, 0},  {{0, 0, 1000, 400}, {500, 56}, 4}, {{0, 0, 1000, 400}, {500, 57}, 0},
      {{0, 0, 1000, 400}, {500, 344}, 8}, {{0, 0, 1000, 400}, {944, 200}, 2}, {{0, 0, 1000, 400}, {943, 200}, 0},
      {{0, 0, 1000, 400}, {56, 200}, 1}, {{0, 0, 1000, 400}, {57, 200}, 0}, {{0, 0, 90, 400}, {61, 10}, 6},
      {{0, 0, 1000, 400}, {2000, 10}, 0},  // in no rectangle
  };
  for (const auto& c : cases)
    EXPECT_EQ(TXItemView::GetDropPosition({c.rect}, c.point), c.code) << c.point.x << "," << c.point.y;
}

// The sample table, and a second report over the same data with a
// free-form title cell showing Revenue.
class DropTest : public TXNestedTableFixture {
 protected:
  DropTest() : TXNestedTableFixture(954000, 400) {}
  void SetUp() override {
    TXNestedTableFixture::SetUp();
    selection = controller->GetSelection();
    ASSERT_TRUE(other.InitNew(data.DataManager(), &sheet).Succeeded());
    TXReportFmt* root = other.GetFormatRoot();
    auto* page = new TXReportPageFmt();
    TXPageSetupRecord setup;
    setup.m_nPaperWidth = 11906;
    setup.m_nPaperHeight = 16838;
    setup.m_nMarginTop = setup.m_nMarginBottom = setup.m_nMarginLeft = setup.m_nMarginRight = 0;
    page->SetPageSetup(setup);
    root->SetPageFormat(page);
    revenue = Cell(vars[4], 2000, 400);
    ASSERT_NE(BuildRegionsAndLines(revenue, Cell(vars[0], 2000, 300), Cell(vars[1], 3000, 300), root), nullptr);
    otherRaster = std::make_unique<TXRasterSurface>(300, 300, 96);
    otherView.AttachSurface(otherRaster.get());
    otherView.SetVisibleRect(RECT{0, 0, 4500, 4500});
    ASSERT_TRUE(other.CreateController(&otherController, 0, 1, 0).Succeeded());
    ASSERT_TRUE(otherController->AttachView(&otherView).Succeeded());
    ASSERT_TRUE(other.UpdateLayout(nullptr).Succeeded());
  }
  void TearDown() override {
    delete Get_GblDropTarget();
    Set_GblDropTarget(nullptr);
    TXNestedTableFixture::TearDown();
  }
  // The table's cell under the point, selected.
  TXCellFmt* TableCell(POINT p) {
    (void)controller->OnButtonDown(&view, p, TXKeyState(MK_LBUTTON));
    (void)controller->OnButtonUp(&view, p, p, TXKeyState());
    const TXCellPosition* hit = selection->GetCount() == 1 ? selection->GetEntryHit(0) : nullptr;
    return hit ? dynamic_cast<TXCellFmt*>(hit->GetLastLevelModel()) : nullptr;
  }
  // An item drag of the other report's Revenue title, registered.
  TXItemDragSession* DragRevenue() {
    TXSelectionController* from = otherController->GetSelection();
    const POINT p{1000 + 200, 400};
    (void)otherController->OnButtonDown(&otherView, p, TXKeyState(MK_LBUTTON));
    (void)otherController->OnButtonUp(&otherView, p, p, TXKeyState());
    EXPECT_TRUE(from->IsSelected(revenue));
    auto* session = new TXItemDragSession();
    session->Init(from);
    Set_GblDropTarget(session);
    return session;
  }

  TXSelectionController* selection = nullptr;
  _TXReport other;
  TXCellFmt* revenue = nullptr;
  std::unique_ptr<TXRasterSurface> otherRaster;
  CGUIView otherView;
  TXReportController* otherController = nullptr;
};

TEST_F(DropTest, ACellDraggedFromAnotherReportIntoTheTableCopiesItsContent) {
  TXCellFmt* country = TableCell(At(800, 450));
  ASSERT_NE(country, nullptr);
  const RECT r = selection->GetEntryRect(0);
  const int32_t w = country->GetWidth(), h = country->GetHeight();
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  DragRevenue();
  EXPECT_EQ(controller->OnDragOver(&view, nullptr, centre, TXDragSession::kCopy), TXDragSession::kCopy);
  EXPECT_EQ(controller->OnDrop(&view, nullptr, centre, TXDragSession::kCopy), TXDragSession::kCopy);
  uint32_t shown = 0;
  ASSERT_TRUE(country->TryGetVariable(shown));
  EXPECT_EQ(shown, vars[4]);
  EXPECT_EQ(country->GetWidth(), w) << "the target keeps its size";
  EXPECT_EQ(country->GetHeight(), h);
  EXPECT_TRUE(revenue->TryGetVariable(shown)) << "a copy leaves the source";
  // An exchange across the two reports is refused and marks nothing.
  EXPECT_EQ(controller->OnDragOver(&view, nullptr, centre, TXDragSession::kExchange), 0);
  EXPECT_EQ(Get_GblDropTarget()->m_nLastCode, TXDragSession::kNoMark);
  EXPECT_EQ(controller->OnDrop(&view, nullptr, centre, TXDragSession::kExchange), 0);
  // The item drag never links.
  EXPECT_EQ(controller->OnDragOver(&view, nullptr, centre, TXDragSession::kLink), 0);
}

TEST_F(DropTest, TextDroppedOnACellBecomesItsFormulaUpToItsLengthLimit) {
  TXCellFmt* country = TableCell(At(800, 450));
  ASSERT_NE(country, nullptr);
  const RECT r = selection->GetEntryRect(0);
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  TXDataObject text;
  ASSERT_TRUE(text.SetText(kTXTextTag, "=<Units>"));
  (void)controller->OnDragEnter(&view, &text);
  ASSERT_NE(Get_GblDropTarget(), nullptr);
  EXPECT_TRUE(Get_GblDropTarget()->IsExternalData());
  EXPECT_EQ(controller->OnDragOver(&view, &text, centre, TXDragSession::kLink), 0) << "text does not link";
  EXPECT_EQ(controller->OnDragOver(&view, &text, centre, TXDragSession::kCopy), TXDragSession::kCopy);
  EXPECT_EQ(controller->OnDrop(&view, &text, centre, TXDragSession::kCopy), TXDragSession::kCopy);
  EXPECT_EQ(Get_GblDropTarget(), nullptr) << "the view's session ends with the drop";
  TXString formula;
  country->GetFormulaText(formula, 0, 0);
  EXPECT_NE(formula.str().find("Units"), std::string::npos) << formula.str();
  // 65533 bytes are taken, one more is refused and leaves the cell.
  for (size_t length : {size_t{65533}, size_t{65534}}) {
    TXDataObject big;
    const std::string units = "<Units>";
    ASSERT_TRUE(big.SetText(kTXTextTag, TXString("=" + std::string(length - 1 - units.size(), ' ') + units)));
    TXTextDropSession session;
    session.Init(selection, &view);
    const int32_t w = country->GetWidth();
    EXPECT_EQ(session.DropOnCell(&big, country, false), length == 65533) << length;
    EXPECT_EQ(country->GetWidth(), w);
    TXString now;
    country->GetFormulaText(now, 0, 0);
    EXPECT_EQ(now.str().size() == 65533, true) << length;
  }
}

TEST_F(DropTest, AMovedCellLeavesAnEmptyCellOfItsSizeInATableAndNothingInFreeForm) {
  TXCellFmt* country = TableCell(At(800, 450));
  ASSERT_NE(country, nullptr);
  const int32_t w = country->GetWidth(), h = country->GetHeight();
  ASSERT_TRUE(TXItemView::ClearMovedCell(country->GetOwnerFormat(), country));
  EXPECT_EQ(country->GetWidth(), w);
  EXPECT_EQ(country->GetHeight(), h);
  uint32_t shown = 0;
  EXPECT_FALSE(country->TryGetVariable(shown));
  TXReportZoneAltFmt* place = revenue->m_pZoneAlt;
  ASSERT_NE(place, nullptr);
  std::vector<TXCellFmt*> before, after;
  other.GetFormatRoot()->CollectCells(before, false);
  ASSERT_TRUE(TXItemView::ClearMovedCell(revenue->GetOwnerFormat(), revenue));
  other.GetFormatRoot()->CollectCells(after, false);
  EXPECT_EQ(after.size() + 1, before.size()) << "removed";
  EXPECT_EQ(std::find(after.begin(), after.end(), revenue), after.end());
  revenue = nullptr;
}

TEST_F(DropTest, InsertionsEndInMouseModeZeroAndACancelledPictureLeavesNoCell) {
  TXSelectionController* into = otherController->GetSelection();
  // Mode 4 adds a cell; the picture chooser answers cancel (its default),
  // there is no block wizard, embedded objects are not inserted: nothing.
  const struct {
    int mode;
    size_t added;
  } cases[] = {{4, 1}, {7, 0}, {2, 0}, {5, 0}};
  for (const auto& c : cases) {
    (void)otherController->OnButtonDown(&otherView, POINT{50, 50}, TXKeyState(MK_LBUTTON));  // nothing selected
    std::vector<TXCellFmt*> start;
    other.GetFormatRoot()->CollectCells(start, false);
    into->SetMouseMode(c.mode);
    const POINT from{3000, 1500}, to{4200, 1900};  // an empty place of the body
    (void)otherController->OnButtonDown(&otherView, from, TXKeyState(MK_LBUTTON));
    ASSERT_NE(dynamic_cast<TXInsertTracker*>(into->GetTracker()), nullptr) << c.mode;
    (void)otherController->OnButtonUp(&otherView, from, to, TXKeyState());
    EXPECT_EQ(into->GetMouseMode(), 0) << c.mode;
    std::vector<TXCellFmt*> now;
    other.GetFormatRoot()->CollectCells(now, false);
    EXPECT_EQ(now.size(), start.size() + c.added) << "mode " << c.mode;
  }
}

// The shipped configuration serves "DOCWIZ_ADDBLOCK": mode 1 makes a table
// of the variables chosen in the wizard, a cancelled wizard makes nothing.
TEST_F(DropTest, TheConfiguredBlockWizardMakesABlockOfTheChosenVariables) {
  std::ifstream shipped(TXModuleLoader::DefaultConfigurationPath().str());
  ASSERT_TRUE(shipped.good());
  std::string line, wizardLine;
  while (std::getline(shipped, line))
    if (line.rfind("DOCWIZ_ADDBLOCK", 0) == 0) wizardLine = line;
  ASSERT_FALSE(wizardLine.empty());
  TXModuleLoader loader;
  ASSERT_TRUE(loader.ParseConfiguration(wizardLine + "\n").Succeeded());
  ASSERT_TRUE(loader.Start().Succeeded());
  ASSERT_TRUE(loader.IsServed("DOCWIZ_ADDBLOCK"));
  TXSelectionController* into = otherController->GetSelection();
  const auto blocks = [&] {
    std::vector<TXBlockFmt*> found;
    other.GetFormatRoot()->CollectBlocks(found, false);
    return found.size();
  };
  // Each insertion on another empty place (the title band's right part
  // after the first), away from the blocks made.
  const auto insert = [&](int mode) {
    (void)otherController->OnButtonDown(&otherView, POINT{50, 50}, TXKeyState(MK_LBUTTON));
    into->SetMouseMode(mode);
    const POINT from = mode == 1 ? POINT{3000, 1500} : POINT{2600, 300};
    const POINT to{from.x + 1200, from.y + 250};
    (void)otherController->OnButtonDown(&otherView, from, TXKeyState(MK_LBUTTON));
    (void)otherController->OnButtonUp(&otherView, from, to, TXKeyState());
    EXPECT_EQ(into->GetMouseMode(), 0) << mode;
  };
  const size_t before = blocks();
  TXScriptedAnswer answer;
  answer.kind = TXQuestionKind::OutsideDialog;
  answer.className = "TXAddBlockWizard";
  answer.answer = 1;
  answer.textAnswer = "Region\nRevenue\nNoSuchName";
  TXUserAgent::Get().Script(answer);
  insert(1);
  ASSERT_EQ(blocks(), before + 1);
  insert(2);  // nothing scripted: the wizard's default is cancel
  EXPECT_EQ(blocks(), before + 1);
  loader.Stop();
  insert(3);  // no wizard at all
  EXPECT_EQ(blocks(), before + 1);
}

// Views in windows with their drop targets: a press on the selected
// Revenue title of the other report drags it through the platform's drag
// loop into the table, a Ctrl drag copying it.
TEST_F(DropTest, TheDragLoopCarriesACellFromOneReportViewIntoAnother) {
  WNDCLASS wc;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); };
  wc.lpszClassName = "DropCanvas";
  RegisterClass(&wc);
  HWND tableWindow = CreateWindowEx(0, "DropCanvas", "", WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  HWND otherWindow = CreateWindowEx(0, "DropCanvas", "", WS_VISIBLE, 500, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  view.SetWindow(tableWindow);
  otherView.SetWindow(otherWindow);
  TXReportDropTarget tableTarget(controller, &view), otherTarget(otherController, &otherView);
  ASSERT_TRUE(TXDragDrop::RegisterDropTarget(tableWindow, &tableTarget));
  ASSERT_TRUE(TXDragDrop::RegisterDropTarget(otherWindow, &otherTarget));
  TXCellFmt* country = TableCell(At(800, 450));
  ASSERT_NE(country, nullptr);
  const RECT r = selection->GetEntryRect(0);
  // The cell's centre in the table window's pixels (96 dpi: 15 twips each).
  const POINT centre{(r.left + r.right) / 2 / 15, (r.top + r.bottom) / 2 / 15};
  const POINT title{1200, 400};
  (void)otherController->OnButtonDown(&otherView, title, TXKeyState(MK_LBUTTON));
  (void)otherController->OnButtonUp(&otherView, title, title, TXKeyState());
  ASSERT_TRUE(otherController->GetSelection()->IsSelected(revenue));
  TXDragDrop::ScriptDrag({{TXDragStep::Over, otherWindow, {80, 26}, MK_CONTROL},
                          {TXDragStep::Over, tableWindow, centre, MK_CONTROL},
                          {TXDragStep::Drop, tableWindow, centre, MK_CONTROL}});
  (void)otherController->OnButtonDown(&otherView, title, TXKeyState(MK_LBUTTON));
  EXPECT_FALSE(TXDragDrop::HasScript()) << "the press ran the drag";
  EXPECT_EQ(Get_GblDropTarget(), nullptr) << "the session ends with the drag";
  uint32_t shown = 0;
  ASSERT_TRUE(country->TryGetVariable(shown));
  EXPECT_EQ(shown, vars[4]);
  EXPECT_TRUE(revenue->TryGetVariable(shown)) << "a copy keeps the source";
  EXPECT_EQ(TXReportDropTarget::FromDropEffect(TXReportDropTarget::ToDropEffect(TXDragSession::kExchange)),
            TXDragSession::kExchange);
  TXDragDrop::ResetForTests();
  view.SetWindow(nullptr);
  otherView.SetWindow(nullptr);
}

}  // namespace
