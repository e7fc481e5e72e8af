// Drops onto report views: drop positions on cells of two heights, text
// dropped onto a cell through the controller (and its length limit), a
// cell dragged from one report into another's table, exchanges across
// reports refused, moved cells leaving their place, and the insertion
// trackers' cells with the mouse mode back to 0.
#include "layoutcore/interact/drag_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "mfc/ole_data_object.h"
#include "win32/clipboard.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "widgetkit/data_object.h"
#include "widgetkit/drag_drop.h"
#include "modloader/module_loader.h"
#include "widgetkit/user_agent.h"
#include "win32/gdi/paint.h"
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
  // The centre of the first place (scanning the view by rows) that shows
  // the cell; (-1, -1) when none does.
  POINT CentreOf(const TXCellFmt* cell) {
    for (int y = 0; y < m_nPixels * 15; y += 30)
      for (int x = 0; x < m_nPixels * 15; x += 30) {
        TXCellPosition hit;
        hit.SetController(controller);
        if (hit.LocatePoint(POINT{x, y}, 0) == 1 && hit.GetLastLevelModel() == cell) {
          const RECT r = hit.GetCellRectOnPage();
          return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        }
      }
    return POINT{-1, -1};
  }
  // The cells selected by clicks at their centres, the first a plain click,
  // the others with Ctrl.
  void SelectCells(const std::vector<TXCellFmt*>& cells) {
    bool first = true;
    for (TXCellFmt* c : cells) {
      const POINT centre = CentreOf(c);
      ASSERT_GE(centre.x, 0) << "a cell on the view";
      const DWORD ctrl = first ? 0 : MK_CONTROL;
      first = false;
      (void)controller->OnButtonDown(&view, centre, TXKeyState(MK_LBUTTON | ctrl));
      (void)controller->OnButtonUp(&view, centre, centre, TXKeyState(ctrl));
    }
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

// The cell of `after` that `before` lacks (the last one; null for none).
TXCellFmt* AddedCell(const std::vector<TXCellFmt*>& before, const std::vector<TXCellFmt*>& after) {
  TXCellFmt* added = nullptr;
  for (TXCellFmt* c : after)
    if (std::find(before.begin(), before.end(), c) == before.end()) added = c;
  return added;
}

// The object of a cell that shows one; null otherwise.
CTXOleClientItem* ObjectOf(TXCellFmt* cell) {
  TXValueCreator* value = cell ? cell->GetValueCreator() : nullptr;
  return value && value->GetType() == TXValueCreator::kOleObject ? value->GetOleItem() : nullptr;
}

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
  // there is no block wizard, a cancelled insert-object dialog leaves no
  // cell; one that names a file leaves a cell holding the file as object.
  const std::string objectFile =
      (std::filesystem::temp_directory_path() / ("drop_test_" + std::to_string(getpid()) + ".bin")).string();
  { std::ofstream(objectFile) << "object"; }
  const struct {
    int mode;
    size_t added;
    std::string insertObject;
  } cases[] = {{5, 1, "file:" + objectFile}, {4, 1, ""}, {7, 0, ""}, {2, 0, ""}, {5, 0, ""}};
  for (const auto& c : cases) {
    if (!c.insertObject.empty())
      TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "COleInsertDialog", IDOK, c.insertObject.c_str(), {}});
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
    if (c.mode == 5 && c.added) {
      TXCellFmt* cell = AddedCell(start, now);
      ASSERT_NE(ObjectOf(cell), nullptr);
      EXPECT_EQ(ObjectOf(cell)->GetNativeData(), (std::vector<uint8_t>{'o', 'b', 'j', 'e', 'c', 't'}));
    }
  }
  std::filesystem::remove(objectFile);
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

// A press on a selected cell drags it through the controller's drag part:
// the data carries the report-items marker and, under the private tag,
// the address of the session registered for the drag; without steps for
// the drag loop the part starts no drag.
TEST_F(DropTest, TheDraggedDataNamesTheRegisteredSession) {
  struct Recorder : TXDropTarget {
    DWORD OnDragEnter(HWND, const TXDataObject& data, DWORD, POINT) override {
      tags = data.GetTags();
      TXDataObject::Bytes bytes;
      if (data.GetData(kTXDragSessionTag, &bytes) && bytes.size() == sizeof address)
        std::memcpy(&address, bytes.data(), sizeof address);
      registered = reinterpret_cast<uintptr_t>(Get_GblDropTarget());
      return DROPEFFECT_COPY;
    }
    DWORD OnDragOver(HWND, const TXDataObject&, DWORD, POINT) override { return DROPEFFECT_COPY; }
    void OnDragLeave(HWND) override {}
    DWORD OnDrop(HWND, const TXDataObject&, DWORD effect, POINT) override { return effect; }
    std::vector<TXString> tags;
    uintptr_t address = 0, registered = 0;
  } recorder;
  WNDCLASS wc;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); };
  wc.lpszClassName = "RecordingCanvas";
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, "RecordingCanvas", "", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(TXDragDrop::RegisterDropTarget(window, &recorder));
  ASSERT_NE(TableCell(At(800, 450)), nullptr);
  EXPECT_EQ(controller->GetDragDropPart(nullptr), nullptr);
  // No steps: the press selects and drags nothing.
  (void)controller->OnButtonDown(&view, At(800, 450), TXKeyState(MK_LBUTTON));
  (void)controller->OnButtonUp(&view, At(800, 450), At(800, 450), TXKeyState());
  EXPECT_TRUE(recorder.tags.empty());
  TXDragDrop::ScriptDrag({{TXDragStep::Over, window, {10, 10}, 0}, {TXDragStep::Drop, window, {10, 10}, 0}});
  (void)controller->OnButtonDown(&view, At(800, 450), TXKeyState(MK_LBUTTON));
  EXPECT_FALSE(TXDragDrop::HasScript()) << "the press ran the drag";
  EXPECT_EQ(recorder.tags, (std::vector<TXString>{kTXReportItemsTag, kTXDragSessionTag}));
  EXPECT_NE(recorder.address, 0u);
  EXPECT_EQ(recorder.address, recorder.registered);
  EXPECT_EQ(Get_GblDropTarget(), nullptr);
  TXDragDrop::ResetForTests();
  DestroyWindow(window);
}

// Text dragged over the free-form report marks the section area under the
// mouse (the report's whole area, then a region's), the mark follows the
// mouse into the other area, and leaving takes the marks away (seen beside
// the drop marks, which stand at the mouse).
TEST_F(DropTest, TheAreaUnderTheMouseIsMarkedWhileADragPassesOverAFreeFormView) {
  const auto pixel = [&](POINT p) { return otherRaster->GetPixel(p.x / 15, p.y / 15); };
  // Beside the title and the region cells; each area seen 200 twips on.
  const POINT title{2700, 400}, region{2700, 750};
  const POINT titleArea{2900, 500}, regionArea{2900, 850};
  const COLORREF titleBefore = pixel(titleArea), regionBefore = pixel(regionArea);
  TXDataObject text;
  ASSERT_TRUE(text.SetText(kTXTextTag, "=1"));
  (void)otherController->OnDragEnter(&otherView, &text);
  TXDragSession* session = Get_GblDropTarget();
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(otherController->OnDragOver(&otherView, &text, title, TXDragSession::kCopy), TXDragSession::kCopy);
  EXPECT_EQ(session->m_bHoverMarksShown, 1);
  EXPECT_NE(pixel(titleArea), titleBefore);
  ASSERT_EQ(otherController->OnDragOver(&otherView, &text, region, TXDragSession::kCopy), TXDragSession::kCopy);
  EXPECT_EQ(pixel(titleArea), titleBefore) << "the old mark went";
  EXPECT_NE(pixel(regionArea), regionBefore);
  (void)otherController->OnDragLeave(&otherView, &text);
  EXPECT_EQ(Get_GblDropTarget(), nullptr);
  EXPECT_EQ(pixel(titleArea), titleBefore);
  EXPECT_EQ(pixel(regionArea), regionBefore);
}

// Marks are inverted: a drag that passes over the free-form view and leaves
// it leaves every pixel as it was, whichever marks it drew on its way
// (beside the title, on the title cell, into a region's area).
TEST_F(DropTest, ADragThatLeavesTheViewTakesAllItsMarksAway) {
  const auto pixels = [&] {
    std::vector<COLORREF> all;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x) all.push_back(otherRaster->GetPixel(x, y));
    return all;
  };
  const std::vector<COLORREF> before = pixels();
  const std::vector<std::vector<POINT>> paths = {
      {{2600, 300}, {2700, 750}}, {{2600, 300}, {2610, 310}}, {{1200, 400}, {2600, 300}}, {{2600, 300}, {1200, 400}}};
  for (const std::vector<POINT>& path : paths) {
    TXDataObject text;
    ASSERT_TRUE(text.SetText(kTXTextTag, "=1"));
    (void)otherController->OnDragEnter(&otherView, &text);
    for (POINT p : path)
      ASSERT_EQ(otherController->OnDragOver(&otherView, &text, p, TXDragSession::kCopy), TXDragSession::kCopy);
    (void)otherController->OnDragLeave(&otherView, &text);
    EXPECT_TRUE(pixels() == before) << "from " << path[0].x << "," << path[0].y;
  }
}

// The highlight of a section area of the free-form report: every instance
// of the section (one per region, merged where they touch), to the page's
// right edge when drawn for a window; a table's block wherever it stands.
TEST_F(DropTest, AnAreasHighlightCoversEveryInstanceOfItsSection) {
  TXCellPosition area;
  area.SetController(otherController);
  ASSERT_EQ(area.LocatePoint(POINT{2700, 750}, 0), 1);
  ASSERT_FALSE(area.IsNested());
  const RECT zone = area.GetLevel0().m_zoneRect;
  const std::vector<TXMergedRectEntry> bare = area.BuildCellRects(nullptr, otherView.GetVisibleRect());
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].clipped.top, zone.top + area.GetPageOrigin().y);
  EXPECT_GT(bare[0].clipped.bottom - bare[0].clipped.top, 2 * (zone.bottom - zone.top)) << "more than one region";
  const std::vector<TXMergedRectEntry> wide = area.BuildCellRects(&otherView, otherView.GetVisibleRect());
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0].clipped.right, 200 + 11906);  // the page's right edge
  EXPECT_GT(wide[0].clipped.right, bare[0].clipped.right);
  // Nested: the table's piece.
  ASSERT_NE(TableCell(At(800, 450)), nullptr);
  const std::vector<TXMergedRectEntry> block = selection->GetEntryHit(0)->BuildCellRects(&view, view.GetVisibleRect());
  ASSERT_EQ(block.size(), 1u);
  EXPECT_EQ(block[0].clipped.left, 200 + piece->GetX());
  EXPECT_EQ(block[0].clipped.top, 200 + piece->GetY());
  EXPECT_TRUE(TXCellPosition().BuildCellRects(&view, view.GetVisibleRect()).empty());
}

TEST_F(DropTest, SeveralCellsDragOnlyAsAWholeLine) {
  TXCellFmt* country = TableCell(At(800, 450));
  ASSERT_NE(country, nullptr);
  const std::vector<TXCellFmt*> line = TXItemView::CellsOfLine(country);
  ASSERT_EQ(line.size(), 3u);
  // The caption over the line's first cell, in the zone above.
  TXSectionCapItemFmt* above = nullptr;
  int crossed = 0;
  ASSERT_TRUE(country->GetOwnerFormat()->GetPreviousCell(line[0], above, crossed).Succeeded());
  auto* caption = dynamic_cast<TXCellFmt*>(above);
  ASSERT_NE(caption, nullptr);
  const struct {
    std::vector<TXCellFmt*> cells;
    bool draggable;
    int kind;
  } cases[] = {
      {{line[1]}, true, 0},
      {{line[0], line[1], line[2]}, true, 2},
      {{line[2], line[0], line[1]}, true, 2},  // in the block's order whatever the order of selection
      {{line[0], line[1]}, false, 0},          // not the whole line
      {{caption, line[0]}, false, 0},          // a column of two zones
  };
  for (const auto& c : cases) {
    SelectCells(c.cells);
    ASSERT_EQ(selection->GetCount(), static_cast<int>(c.cells.size()));
    int kind = -1;
    EXPECT_EQ(TXItemView::CanDragSelection(*selection, &kind), c.draggable) << c.cells.size();
    if (c.draggable) {
      EXPECT_EQ(kind, c.kind);
    }
  }
}

TEST_F(DropTest, ACellDroppedBesideATableCellMakesANewCellOrLineForIt) {
  TXCellFmt* country = TableCell(At(800, 450));
  ASSERT_NE(country, nullptr);
  TXReportBlockFmt* table = country->GetOwnerFormat();
  const size_t width = TXItemView::CellsOfLine(country).size();
  const RECT r = selection->GetEntryRect(0);
  const POINT right{r.right - 5, (r.top + r.bottom) / 2};
  DragRevenue();
  ASSERT_EQ(controller->OnDragOver(&view, nullptr, right, TXDragSession::kCopy), TXDragSession::kCopy);
  EXPECT_EQ(Get_GblDropTarget()->m_nLastCode, 2);
  ASSERT_EQ(controller->OnDrop(&view, nullptr, right, TXDragSession::kCopy), TXDragSession::kCopy);
  const std::vector<TXCellFmt*> line = TXItemView::CellsOfLine(country);
  ASSERT_EQ(line.size(), width + 1);
  const auto at = std::find(line.begin(), line.end(), country);
  ASSERT_NE(at + 1, line.end());
  EXPECT_EQ((*(at + 1))->GetVariable(), vars[4]) << "the new cell after the target shows the dragged variable";
  EXPECT_NE(country->GetVariable(), vars[4]) << "the target keeps its own";
  // Below the cell: a new line of the zone, the new cell under the target.
  TXReportZoneAltFmt* place = country->m_pZoneAlt;
  const int lines = place->GetLineCount();
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  FindPiece();
  TXCellFmt* again = TableCell(At(800, 450));
  ASSERT_EQ(again, country);
  const RECT s = selection->GetEntryRect(0);
  const POINT bottom{(s.left + s.right) / 2, s.bottom - 3};
  delete Get_GblDropTarget();
  DragRevenue();
  ASSERT_EQ(controller->OnDragOver(&view, nullptr, bottom, TXDragSession::kCopy), TXDragSession::kCopy);
  EXPECT_EQ(Get_GblDropTarget()->m_nLastCode, 8);
  ASSERT_EQ(controller->OnDrop(&view, nullptr, bottom, TXDragSession::kCopy), TXDragSession::kCopy);
  EXPECT_EQ(place->GetLineCount(), lines + 1);
  TXSectionCapItemFmt* under = nullptr;
  ASSERT_TRUE(table->GetCellBelowInAlternative(country, under).Succeeded());
  auto* made = dynamic_cast<TXCellFmt*>(under);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetVariable(), vars[4]);
  EXPECT_EQ(made->GetHeight(), revenue->GetHeight()) << "the new line takes the dragged cell's height";
}

TEST_F(DropTest, FreeDropsMakeANewCellOrMoveTheDraggedCellInItsPlace) {
  std::vector<TXCellFmt*> before;
  other.GetFormatRoot()->CollectCells(before, false);
  // Outside text on an empty place: a new cell of the default size.
  TXDataObject text;
  ASSERT_TRUE(text.SetText(kTXTextTag, "=<Units>"));
  const POINT empty{2600, 300};  // the title band, right of the title
  (void)otherController->OnDragEnter(&otherView, &text);
  ASSERT_EQ(otherController->OnDragOver(&otherView, &text, empty, TXDragSession::kCopy), TXDragSession::kCopy);
  ASSERT_EQ(otherController->OnDrop(&otherView, &text, empty, TXDragSession::kCopy), TXDragSession::kCopy);
  std::vector<TXCellFmt*> after;
  other.GetFormatRoot()->CollectCells(after, false);
  ASSERT_EQ(after.size(), before.size() + 1);
  TXCellFmt* made = AddedCell(before, after);
  ASSERT_NE(made, nullptr);
  TXString formula;
  made->GetFormulaText(formula, 0, 0);
  EXPECT_NE(formula.str().find("Units"), std::string::npos) << formula.str();
  EXPECT_EQ(made->GetWidth(), 1600);
  EXPECT_EQ(made->GetHeight(), 300);
  // The Revenue title moved inside its own place goes by the mouse's way.
  ASSERT_TRUE(other.UpdateLayout(nullptr).Succeeded());
  TXItemDragSession* session = DragRevenue();
  const TXModelPoint was = revenue->m_position;
  const POINT grabbed{1200, 400}, dropped{1300, 460};
  const RECT r = otherController->GetSelection()->GetEntryRect(0);
  session->m_grabOffset = POINT{grabbed.x - r.left, grabbed.y - r.top};
  ASSERT_EQ(otherController->OnDragOver(&otherView, nullptr, dropped, TXDragSession::kMove), TXDragSession::kMove);
  ASSERT_EQ(otherController->OnDrop(&otherView, nullptr, dropped, TXDragSession::kMove), TXDragSession::kMove);
  EXPECT_EQ(revenue->m_position.x, was.x + 100);
  EXPECT_EQ(revenue->m_position.y, was.y + 60);
}


TEST_F(DropTest, EmbeddedObjectsDropIntoCellsAndReportDocumentsAreRefused) {
  const auto object = [](std::vector<uint8_t> native, SIZE himetric, const char* file) {
    TXDataObject data;
    if (!native.empty()) (void)data.SetFormatData(kTXEmbeddedObjectFormat, native);
    if (himetric.cx || himetric.cy)
      (void)data.SetFormatData(kTXObjectDescriptorFormat, TXWriteObjectDescriptor({himetric, TXString("Picture")}));
    if (file) (void)data.SetFormatData(kTXFileNameFormat, std::vector<uint8_t>(file, file + strlen(file)));
    return data;
  };
  std::vector<TXCellFmt*> before;
  other.GetFormatRoot()->CollectCells(before, false);
  // An object on a free place: a new cell of the descriptor's size, a zero
  // height taken as 300.
  const TXDataObject embedded = object({1, 2, 3}, SIZE{2540, 0}, nullptr);
  const POINT empty{2600, 300};
  (void)otherController->OnDragEnter(&otherView, &embedded);
  ASSERT_NE(dynamic_cast<TXObjectDropSession*>(Get_GblDropTarget()), nullptr);
  EXPECT_TRUE(Get_GblDropTarget()->AcceptsEffect(TXDragSession::kLink)) << "objects may link";
  ASSERT_EQ(otherController->OnDragOver(&otherView, &embedded, empty, TXDragSession::kCopy), TXDragSession::kCopy);
  ASSERT_EQ(otherController->OnDrop(&otherView, &embedded, empty, TXDragSession::kCopy), TXDragSession::kCopy);
  std::vector<TXCellFmt*> after;
  other.GetFormatRoot()->CollectCells(after, false);
  ASSERT_EQ(after.size(), before.size() + 1);
  TXCellFmt* made = AddedCell(before, after);
  ASSERT_NE(ObjectOf(made), nullptr);
  EXPECT_EQ(ObjectOf(made)->GetNativeData(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(made->GetWidth(), 1440);
  EXPECT_EQ(made->GetHeight(), 300);
  // A file with the link effect (Ctrl+Shift) onto a table cell: a linked
  // object keeping only the path.
  TXCellFmt* country = TableCell(At(800, 450));
  ASSERT_NE(country, nullptr);
  const RECT r = selection->GetEntryRect(0);
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  const TXDataObject file = object({}, SIZE{0, 0}, "/data/logo.bmp");
  (void)controller->OnDragEnter(&view, &file);
  ASSERT_EQ(controller->OnDragOver(&view, &file, centre, TXDragSession::kLink), TXDragSession::kLink);
  ASSERT_EQ(controller->OnDrop(&view, &file, centre, TXDragSession::kLink), TXDragSession::kLink);
  ASSERT_NE(ObjectOf(country), nullptr);
  EXPECT_EQ(ObjectOf(country)->GetLinkPath().str(), "/data/logo.bmp");
  EXPECT_TRUE(ObjectOf(country)->GetNativeData().empty());
  // A report document is never taken: no session, no mark, no change.
  for (const char* refused : {"/data/sales.rep", "/data/SALES.REP"}) {
    const TXDataObject document = object({}, SIZE{0, 0}, refused);
    (void)controller->OnDragEnter(&view, &document);
    EXPECT_EQ(Get_GblDropTarget(), nullptr) << refused;
    EXPECT_EQ(controller->OnDragOver(&view, &document, centre, TXDragSession::kLink), 0);
  }
  EXPECT_EQ(ObjectOf(country)->GetLinkPath().str(), "/data/logo.bmp");
  // A picture alone becomes a static object; data with nothing to make
  // one of is no object session.
  TXDataObject picture;
  ASSERT_TRUE(picture.SetFormatData(COleDataObject::FormatName(CF_DIB), {9, 9}));
  TXObjectDropSession session;
  ASSERT_TRUE(session.Init(selection, &view, &picture));
  ASSERT_TRUE(session.DropOnCell(&picture, country, false));
  ASSERT_NE(ObjectOf(country), nullptr);
  EXPECT_TRUE(ObjectOf(country)->IsStatic());
  TXDataObject nothing;
  ASSERT_TRUE(nothing.SetText(kTXTextTag, "text only"));
  EXPECT_FALSE(TXObjectDropSession().Init(selection, &view, &nothing));
}

TEST_F(DropTest, TwoCellsExchangedTradeTheirVariables) {
  TXCellFmt* country = TableCell(At(800, 450));
  ASSERT_NE(country, nullptr);
  const std::vector<TXCellFmt*> line = TXItemView::CellsOfLine(country);
  ASSERT_EQ(line.size(), 3u);
  const uint32_t a = line[0]->GetVariable(), c = line[2]->GetVariable();
  ASSERT_NE(a, c);
  TXCellPlace origin, far;
  TXReportBlockFmt* table = country->GetOwnerFormat();
  ASSERT_TRUE(table->LocateCell(origin, country).Succeeded());
  ASSERT_TRUE(table->LocateCell(far, line[2]).Succeeded());
  const RECT r = selection->GetEntryRect(0);
  const POINT onto{r.left + far.xOffset - origin.xOffset + line[2]->GetWidth() / 2, (r.top + r.bottom) / 2};
  ASSERT_EQ(TableCell(At(800, 450)), line[0]);
  auto* session = new TXItemDragSession();
  session->Init(selection);
  Set_GblDropTarget(session);
  ASSERT_EQ(controller->OnDragOver(&view, nullptr, onto, TXDragSession::kExchange), TXDragSession::kExchange);
  ASSERT_EQ(controller->OnDrop(&view, nullptr, onto, TXDragSession::kExchange), TXDragSession::kExchange);
  EXPECT_EQ(line[0]->GetVariable(), c);
  EXPECT_EQ(line[2]->GetVariable(), a);
}

TEST_F(DropTest, ABlockDroppedOnItsOwnPlaceMovesByTheMousesWay) {
  TXSetAltKeyReaderForTests([] { return true; });
  const POINT grab = At(800, 450);
  (void)controller->OnButtonDown(&view, grab, TXKeyState(MK_LBUTTON));
  (void)controller->OnButtonUp(&view, grab, grab, TXKeyState());
  TXSetAltKeyReaderForTests(nullptr);
  ASSERT_EQ(selection->GetCount(), 1);
  ASSERT_EQ(selection->GetEntryKind(0), 2);
  auto* table = dynamic_cast<TXBlockFmt*>(selection->GetEntryHit(0)->GetLevel0().m_pModel);
  ASSERT_NE(table, nullptr);
  const TXModelPoint was = table->m_position;
  auto* session = new TXItemDragSession();
  session->Init(selection);
  session->m_nDragKind = 3;
  session->m_grabOffset = selection->GetEntryHit(0)->GetLevel0().m_hitOffset;
  Set_GblDropTarget(session);
  const POINT to{grab.x + 300, grab.y + 150};
  EXPECT_EQ(controller->OnDragOver(&view, nullptr, to, TXDragSession::kCopy), TXDragSession::kMove) << "a block only moves";
  EXPECT_EQ(controller->OnDrop(&view, nullptr, to, TXDragSession::kMove), TXDragSession::kMove);
  EXPECT_EQ(table->m_position.x, was.x + 300);
  EXPECT_EQ(table->m_position.y, was.y + 150);
  // Another report's view refuses the block.
  EXPECT_EQ(otherController->OnDragOver(&otherView, nullptr, POINT{2600, 300}, TXDragSession::kMove), 0);
}

// A selected area of a section band shows the section's label; hiding it
// repaints the label's box and leaves every pixel as it was.
std::function<void()> g_repaint;

std::vector<COLORREF> PixelsOf(const TXRasterSurface& raster) {
  std::vector<COLORREF> out;
  for (int y = 0; y < raster.Height(); ++y)
    for (int x = 0; x < raster.Width(); ++x) out.push_back(raster.GetPixel(x, y));
  return out;
}

TEST_F(DropTest, ASelectedSectionShowsItsLabelAndHidingLeavesEveryPixel) {
  WNDCLASS wc;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
    PAINTSTRUCT ps;
    (void)BeginPaint(h, &ps);
    if (g_repaint) g_repaint();
    EndPaint(h, &ps);
    return 0;
  };
  wc.lpszClassName = "LabelCanvas";
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, "LabelCanvas", "", WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  otherView.SetWindow(window);
  g_repaint = [&] { (void)otherController->Draw(&otherView, RECT{0, 0, 4500, 4500}); };
  g_repaint();
  const std::vector<COLORREF> before = PixelsOf(*otherRaster);
  // Right of the Region cell, in the Region section's band (600 to 900).
  TXSelectionController* into = otherController->GetSelection();
  const POINT area{2500, 700};
  (void)otherController->OnButtonDown(&otherView, area, TXKeyState(MK_LBUTTON));
  (void)otherController->OnButtonUp(&otherView, area, area, TXKeyState());
  ASSERT_EQ(into->GetCount(), 1);
  ASSERT_EQ(into->GetEntryHit(0)->GetLastLevelModel(), nullptr) << "an area";
  // The label's text, 200 twips right of the area's corner, on its line.
  const TXCellPosition& hit = into->GetCurrentHit();
  const RECT zone = hit.GetLevel0().m_zoneRect;
  const POINT corner{zone.left + hit.GetPageOrigin().x, zone.top + hit.GetPageOrigin().y};
  int dark = 0;
  for (int x = (corner.x + 200) / 15; x < (corner.x + 200) / 15 + 60; ++x)
    for (int y = corner.y / 15 - 8; y <= corner.y / 15 + 8; ++y)
      if (otherRaster->GetPixel(x, y) != before[static_cast<size_t>(y * otherRaster->Width() + x)]) ++dark;
  EXPECT_GT(dark, 20) << "the label is shown";
  // A click on the desk: the marks and the label go.
  (void)otherController->OnButtonDown(&otherView, POINT{50, 50}, TXKeyState(MK_LBUTTON));
  EXPECT_EQ(into->GetCount(), 0);
  EXPECT_EQ(PixelsOf(*otherRaster), before);
  g_repaint = nullptr;
  otherView.SetWindow(nullptr);
  DestroyWindow(window);
}

// A run of two cells down the Country column, chosen by clicks, dragged by
// a press on one of them and dropped onto the Revenue column: each
// Revenue cell of the run's lines takes the Country cell's content.
TEST_F(DropTest, AColumnRunChosenByClicksDropsOntoAnotherColumn) {
  TXCellFmt* country = TableCell(At(800, 450));
  ASSERT_NE(country, nullptr);
  TXReportZoneAltFmt* place = country->m_pZoneAlt;
  // A second line under the first, of copies of its cells.
  const std::vector<TXCellFmt*> line = TXItemView::CellsOfLine(country);
  ASSERT_EQ(line.size(), 3u);
  int position = 0, at = 0;
  ASSERT_TRUE(place->FindCell(country, position, at).Succeeded());
  ASSERT_TRUE(place->AddLine(at + 1).Succeeded());
  std::vector<TXCellFmt*> second;
  for (size_t i = 0; i < line.size(); ++i) {
    TXCellFmt* copy = line[i]->Clone(true);
    ASSERT_TRUE(place->PutCell(copy, static_cast<int>(i), at + 1).Succeeded());
    second.push_back(copy);
  }
  TXReportBlockFmt* table = country->GetOwnerFormat();
  ASSERT_TRUE(table->Relayout().Succeeded());
  table->FitSectionsToCells();
  TXBlockFmt::PropagateChangeLevel(table, 6);
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  FindPiece();
  SelectCells({line[1], second[1]});
  ASSERT_EQ(selection->GetCount(), 2);
  int kind = -1;
  ASSERT_TRUE(TXItemView::CanDragSelection(*selection, &kind));
  ASSERT_EQ(kind, 1);
  WNDCLASS wc;
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); };
  wc.lpszClassName = "RunCanvas";
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, "RunCanvas", "", WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  view.SetWindow(window);
  TXReportDropTarget target(controller, &view);
  ASSERT_TRUE(TXDragDrop::RegisterDropTarget(window, &target));
  // Onto the middle of the first line's Revenue cell (no beside code), as a copy.
  const POINT from = CentreOf(line[1]), onto = CentreOf(line[2]);
  ASSERT_GE(onto.x, 0);
  const POINT pixel{onto.x / 15, onto.y / 15};
  TXDragDrop::ScriptDrag({{TXDragStep::Over, window, pixel, MK_CONTROL}, {TXDragStep::Drop, window, pixel, MK_CONTROL}});
  (void)controller->OnButtonDown(&view, from, TXKeyState(MK_LBUTTON));
  EXPECT_FALSE(TXDragDrop::HasScript()) << "the press ran the drag";
  for (TXCellFmt* revenueCell : {line[2], second[2]}) {
    uint32_t shown = 0;
    ASSERT_TRUE(revenueCell->TryGetVariable(shown));
    EXPECT_EQ(shown, vars[1]);
  }
  uint32_t kept = 0;
  EXPECT_TRUE(line[1]->TryGetVariable(kept) && kept == vars[1]) << "a copy keeps the run";
  TXDragDrop::ResetForTests();
  view.SetWindow(nullptr);
  DestroyWindow(window);
}

TEST_F(DropTest, AWholeLineDroppedBelowALineIsCopiedIntoANewLine) {
  TXCellFmt* country = TableCell(At(800, 450));
  ASSERT_NE(country, nullptr);
  const RECT r = selection->GetEntryRect(0);
  const std::vector<TXCellFmt*> line = TXItemView::CellsOfLine(country);
  ASSERT_EQ(line.size(), 3u);
  TXReportZoneAltFmt* place = country->m_pZoneAlt;
  const int lines = place->GetLineCount();
  SelectCells(line);
  int kind = -1;
  ASSERT_TRUE(TXItemView::CanDragSelection(*selection, &kind));
  ASSERT_EQ(kind, 2);
  auto* session = new TXItemDragSession();
  session->Init(selection);
  session->m_nDragKind = kind;
  Set_GblDropTarget(session);
  // Under the line's middle cell, near its bottom: below.
  TXCellPlace origin, middle;
  TXReportBlockFmt* table = country->GetOwnerFormat();
  ASSERT_TRUE(table->LocateCell(origin, country).Succeeded());
  ASSERT_TRUE(table->LocateCell(middle, line[1]).Succeeded());
  const POINT bottom{r.left + middle.xOffset - origin.xOffset + line[1]->GetWidth() / 2, r.bottom - 3};
  ASSERT_EQ(controller->OnDragOver(&view, nullptr, bottom, TXDragSession::kCopy), TXDragSession::kCopy);
  EXPECT_EQ(session->m_nLastCode, 8);
  ASSERT_EQ(controller->OnDrop(&view, nullptr, bottom, TXDragSession::kCopy), TXDragSession::kCopy);
  ASSERT_EQ(place->GetLineCount(), lines + 1);
  int position = 0, at = 0;
  ASSERT_TRUE(place->FindCell(country, position, at).Succeeded());
  ASSERT_EQ(place->GetCellCount(at + 1), 3);
  for (int i = 0; i < 3; ++i) {
    auto* copy = dynamic_cast<TXCellFmt*>(place->GetCell(i, at + 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, line[static_cast<size_t>(i)]) << "a clone";
    EXPECT_EQ(copy->GetVariable(), line[static_cast<size_t>(i)]->GetVariable()) << i;
  }
  // Lines go only into tables and crosstabs: the other report refuses.
  EXPECT_EQ(otherController->OnDragOver(&otherView, nullptr, POINT{1200, 400}, TXDragSession::kCopy), 0);
}

}  // namespace
