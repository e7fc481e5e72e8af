// Outline panes over a report of the sample data sectioned by Region (a
// title of 400 twips, a 300-twip header per region, a 300-twip line per
// row: North 400..1900, South 1900..3400, West 3400..4900): the level
// counts, where a press in a pane goes, folding a region from its button,
// the level buttons and the scroll tip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/document/loaded_report_testing.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/dialogs/break_dlgs.h"
#include "layoutcore/interact/page_image.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "layoutcore/render/sample_report_testing.h"
#include "layoutcore/render/span_list.h"
#include "modloader/module_loader.h"
#include "raster_fixture.h"
#include "tx/report_msg.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/undo_record.h"
#include "widgetkit/user_agent.h"

namespace {

// 96 dpi: a level column of a pane is 165 twips wide.
constexpr int kStep = 165;

class OutlinePaneTest : public TXSampleReportFixture {
 protected:
  OutlinePaneTest() : TXSampleReportFixture(1310000) {}
  void SetUp() override {
    TXSampleReportFixture::SetUp();
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    UsePage(4000, 6000);
    region = BuildRegionsAndLines(Cell(vars[4], 3000, 400), Cell(vars[0], 3000, 300), Cell(vars[1], 3000, 300));
    ASSERT_NE(region, nullptr);
  }
  void TearDown() override {
    TXUserAgent::ResetForTests();
    TXSampleReportFixture::TearDown();
  }
  TXReportController* LaidOut(int continuous) {
    TXReportController* c = nullptr;
    EXPECT_TRUE(report.CreateController(&c, 0, 1, 0).Succeeded());
    if (!c) return nullptr;
    EXPECT_TRUE(c->AttachView(&window).Succeeded());
    EXPECT_TRUE(c->ChangeContinuous(continuous).Succeeded());
    EXPECT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    return c;
  }
  // The region sections of the laid-out body.
  static std::vector<TXOutlineNode*> Regions(TXReportController* c) {
    std::vector<TXOutlineNode*> out;
    TXSpanList* kids = c->GetRootItemView()->GetRowOutline()->GetChildren();
    for (int i = 0; i < kids->GetCount(); ++i) out.push_back(kids->GetAt(i));
    return out;
  }
  static int Rows(TXOutlineNode* region) { return region->GetChildren()->GetCount(); }
  // A table of Region and Country breaking on Region in the title band,
  // right of the title; null when it cannot be made.
  TXWOBTableBlockFmt* NestRegionTable() {
    TXReportFmt* root = report.GetFormatRoot();
    auto table = std::make_unique<TXWOBTableBlockFmt>();
    TXAxisEntry byRegion(-1, -1, -1, vars[0]);
    if (table->InitStructure(&report).Failed() || table->InsertColumn(-1, vars[0]).Failed() ||
        table->InsertColumn(-1, vars[1]).Failed() || table->AddBreak(0, &byRegion).Failed())
      return nullptr;
    table->SetPosition({3200, 0});
    if (root->AddCellToZone(table.get(), root->GetRowHead()->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand(), 0)
            .Failed())
      return nullptr;
    return table.release();
  }

  TXSectionFmt* region = nullptr;
};

// A table nested in the title band breaking on Region (three row sections:
// its head, the break, its lines): two more row levels below the report's
// own three; selecting the table makes them the block's.
TEST_F(OutlinePaneTest, LevelCountsSplitTheReportItsItemsAndTheCurrentBlock) {
  TXWOBTableBlockFmt* table = NestRegionTable();
  ASSERT_NE(table, nullptr);
  TXReportController* c = LaidOut(1);
  ASSERT_NE(c, nullptr);
  int16_t n[6] = {-1, -1, -1, -1, -1, -1};
  c->GetOutlineLevels(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5]);
  EXPECT_EQ(std::vector<int16_t>(n, n + 6), (std::vector<int16_t>{3, 2, 0, 1, 0, 0}));
  // A press on the table's first cell makes it the current block.
  c->OnButtonDown(&window, POINT{3250, 50}, TXKeyState(MK_LBUTTON));
  ASSERT_NE(c->GetSelection()->GetCurrentHitItem(), nullptr);
  ASSERT_EQ(c->GetSelection()->GetCurrentHitItem()->GetModelObject(), table);
  c->GetOutlineLevels(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5]);
  EXPECT_EQ(std::vector<int16_t>(n, n + 6), (std::vector<int16_t>{3, 0, 2, 1, 0, 0}));
  // The side pane shows the selected table's outline too, and only while
  // it is selected.
  TXRasterSurface side(80, 400, 96);
  CGUIView pane;
  ASSERT_TRUE(pane.AttachSurface(&side));
  ASSERT_TRUE(c->AttachOutlinePane(&pane, 0).Succeeded());
  EXPECT_TRUE(c->DrawOutlinePane(&pane, RECT{0, 0, 1200, 6000}));
  c->GetSelection()->Clear();
  EXPECT_FALSE(c->DrawOutlinePane(&pane, RECT{0, 0, 1200, 6000}));
}

// The selected table's Region level is the pane's column R + I + 1 (the
// table's levels start at column 3): a press released on the same run's
// button folds that region of the table, one released on another run none.
TEST_F(OutlinePaneTest, ABlockLevelOfThePaneFoldsARunOfTheSelectedTable) {
  TXWOBTableBlockFmt* table = NestRegionTable();
  ASSERT_NE(table, nullptr);
  TXReportController* c = LaidOut(1);
  ASSERT_NE(c, nullptr);
  c->OnButtonDown(&window, POINT{3250, 50}, TXKeyState(MK_LBUTTON));
  TXViewItem* item = c->GetSelection()->GetCurrentHitItem();
  if (auto* piece = dynamic_cast<TXSubView*>(item)) item = piece->GetElementView();
  auto* layout = dynamic_cast<TXBlockLayout*>(item);
  ASSERT_NE(layout, nullptr) << (item ? item->GetItemKind() : -1);
  POINT at{0, 0};
  (void)layout->GetPieceOrigin(&at);
  std::vector<int32_t> runs;  // the starts of the Region runs
  for (int i = 0; i < layout->GetRowCount(); ++i)
    if (layout->GetEntry(1, i)->GetDepth() == 1 && layout->GetEntry(1, i)->IsHeader())
      runs.push_back(layout->GetEntry(1, i)->position);
  ASSERT_EQ(runs.size(), 3u);
  TXRecordingSurface side(80, 400, 96);
  CGUIView pane;
  ASSERT_TRUE(pane.AttachSurface(&side));
  ASSERT_TRUE(c->AttachOutlinePane(&pane, 0).Succeeded());
  TXSectionFmt* byRegion = table->GetRowHead()->GetNext();
  const int x = 4 * kStep + kStep / 2;
  const POINT first{x, at.y + runs[0] + 10}, second{x, at.y + runs[1] + 10};
  EXPECT_EQ(c->OnPaneButtonDown(&pane, first), 1);
  EXPECT_EQ(c->OnPaneButtonUp(&pane, second, first), 1);
  EXPECT_FALSE(byRegion->HasStateMap());
  EXPECT_EQ(c->OnPaneButtonDown(&pane, first), 1);
  EXPECT_EQ(c->OnPaneDrag(&pane, second, first, first), 1);
  EXPECT_EQ(c->OnPaneDrag(&pane, first, first, second), 1);
  EXPECT_EQ(c->OnPaneButtonUp(&pane, first, first), 1);
  EXPECT_TRUE(byRegion->HasStateMap());
  EXPECT_EQ(table->GetChangeLevel(), TXBlockFmt::kLevelGeometry);
}

// A root view that records the outline presses it gets.
class RecordingView : public TXItemView {
 public:
  TXSuccess DrawContent(CGUIView*, const RECT&) override { return TXSuccess::Success(); }
  TXSuccess MeasureContent(SIZE, SIZE*, void*, int) override { return TXSuccess::Failure(); }
  TXSuccess ResetSize() override { return TXSuccess::Success(); }
  TXSuccess LayoutContent(CGUIView*) override { return TXSuccess::Success(); }
  TXSuccess InvalidateLayout() override { return TXSuccess::Success(); }
  int OutlineBarPress(int axis, int, CGUIView*, POINT, int level) override {
    presses.push_back({axis, level});
    return 1;
  }
  std::vector<std::pair<int, int>> presses;
};

// Rows have three section levels (R = 3) and two item levels (I = 2, the
// nested table's); columns one section level. Down the side column R is an
// item level; across the top it is still a section level.
TEST_F(OutlinePaneTest, APressGoesToTheSectionOfItsColumnAndItemColumnsIgnoreIt) {
  ASSERT_NE(NestRegionTable(), nullptr);
  TXReportController* c = LaidOut(1);
  ASSERT_NE(c, nullptr);
  auto* view = new RecordingView();
  c->SetRootItemView(view);
  TXRecordingSurface side(60, 400, 96), top(400, 60, 96);
  CGUIView vertical, horizontal;
  ASSERT_TRUE(vertical.AttachSurface(&side));
  ASSERT_TRUE(horizontal.AttachSurface(&top));
  ASSERT_TRUE(c->AttachOutlinePane(&vertical, 0).Succeeded());
  ASSERT_TRUE(c->AttachOutlinePane(&horizontal, 1).Succeeded());
  struct Case {
    bool top;
    int column;
    int level;  // -1: nobody gets the press
  } cases[] = {
      {false, 0, 0}, {false, 2, 2}, {false, 3, -1},  // column R = 3 is one of the table's item levels
      {false, 4, -1},
      {false, 5, -1},                                // a block level without a selected block
      {true, 0, 0},  {true, 1, 1},                   // column R = 1 across the top: a section
      {true, 2, -1},
  };
  for (const Case& k : cases) {
    view->presses.clear();
    const int across = k.column * kStep + kStep / 2;
    const POINT p = k.top ? POINT{500, across} : POINT{across, 500};
    const int taken = c->OnPaneButtonDown(k.top ? &horizontal : &vertical, p);
    if (k.level < 0) {
      EXPECT_EQ(taken, 0) << k.top << " " << k.column;
      EXPECT_TRUE(view->presses.empty()) << k.top << " " << k.column;
    } else {
      EXPECT_EQ(taken, 1) << k.top << " " << k.column;
      EXPECT_EQ(view->presses, (std::vector<std::pair<int, int>>{{k.top ? 1 : 0, k.level}})) << k.column;
    }
  }
  EXPECT_EQ(c->OnPaneButtonDown(&window, POINT{10, 10}), 0);  // not a pane of the controller
  EXPECT_TRUE(c->DetachOutlinePane(&vertical));
  EXPECT_FALSE(c->DetachOutlinePane(&vertical));
  EXPECT_EQ(c->GetAxisListCount(0), 0);
  EXPECT_EQ(c->GetAxisListCount(1), 1);
}

// Distinct runs of inked pixel rows in the left 200 pixels: one per line
// of text on a printed page.
int TextLines(const TXRasterSurface& s) {
  int lines = 0;
  bool inked = false;
  for (int y = 0; y < s.Height(); ++y) {
    bool any = false;
    for (int x = 0; x < 200 && !any; ++x) any = s.GetPixel(x, y) != RGB(255, 255, 255);
    if (any && !inked) ++lines;
    inked = any;
  }
  return lines;
}

// North's button sits in the vertical pane's column 1 at North's start (400
// twips down the body, below the page's 200-twip gap: 600 on the screen).
TEST_F(OutlinePaneTest, APaneButtonFoldsARegionAndThePrintedPageDropsItsRows) {
  TXReportController* c = LaidOut(0);
  ASSERT_NE(c, nullptr);
  TXRasterSurface side(40, 500, 96);
  CGUIView pane;
  ASSERT_TRUE(pane.AttachSurface(&side));
  ASSERT_TRUE(c->AttachOutlinePane(&pane, 0).Succeeded());
  EXPECT_EQ(pane.GetScrollSize().cx, TXReportController::kPaneThickness);
  // The pane shows a button per region; the title section has no break.
  EXPECT_FALSE(c->DrawOutlinePane(&pane, RECT{0, 0, 600, 7500}));
  EXPECT_LT(TXInkBounds(side).left, TXInkBounds(side).right);

  TXRasterSurface before(267, 400, 96);
  CGUIView paper;
  ASSERT_TRUE(paper.AttachSurface(&before));
  ASSERT_TRUE(c->PrintPage(&paper, 1).Succeeded());
  EXPECT_EQ(TextLines(before), 16);  // the title, three headers, twelve rows

  const POINT north{kStep + kStep / 2, 650}, south{kStep + kStep / 2, 2150};
  // Pressed on North and released on South: neither folds.
  EXPECT_EQ(c->OnPaneButtonDown(&pane, north), 1);
  EXPECT_EQ(c->OnPaneDrag(&pane, south, north, north), 1);
  EXPECT_EQ(c->OnPaneButtonUp(&pane, south, north), 1);
  EXPECT_EQ(report.GetFormatRoot()->GetChangeLevel(), 0);
  // Pressed and released on North's button: North folds.
  EXPECT_EQ(c->OnPaneButtonDown(&pane, north), 1);
  EXPECT_EQ(c->OnPaneButtonUp(&pane, north, north), 1);
  EXPECT_EQ(report.GetFormatRoot()->GetChangeLevel(), TXBlockFmt::kLevelGeometry);
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  std::vector<int> rows;
  for (TXOutlineNode* r : Regions(c)) rows.push_back(Rows(r));
  EXPECT_EQ(rows, (std::vector<int>{0, 4, 4}));

  TXRasterSurface after(267, 400, 96);
  CGUIView paper2;
  ASSERT_TRUE(paper2.AttachSurface(&after));
  ASSERT_TRUE(c->PrintPage(&paper2, 1).Succeeded());
  EXPECT_EQ(TextLines(after), 12);  // North's four rows are gone
}

// The demo's folded page: North folded from its button leaves the title,
// the three headers and eight rows.
TEST_F(OutlinePaneTest, TheFoldedPagePictureLosesTheFirstSectionsRows) {
  TXString why;
  std::unique_ptr<TXRasterSurface> page = TXRenderFoldedPage(&report, 96, why);
  ASSERT_NE(page, nullptr) << why.str();
  EXPECT_EQ(TextLines(*page), 12);
  EXPECT_EQ(report.GetControllerCount(), 0);
  region->GetGenerators().RemoveAllVariables();  // no break: nothing to fold
  EXPECT_EQ(TXRenderFoldedPage(&report, 96, why), nullptr);
  EXPECT_EQ(why, "the report has no section to fold");
}

TEST_F(OutlinePaneTest, TheStructureDisplayDrawsBracketsWithoutButtons) {
  auto polygons = [](const TXRecordingSurface& s) {
    int n = 0;
    for (const TXGdiCall& call : s.Calls()) n += call.name == "Polygon";
    return n;
  };
  for (int mode : {0, 2}) {
    TXReportController* c = LaidOut(1);
    ASSERT_NE(c, nullptr);
    c->SetDisplayMode(mode);
    ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
    TXRecordingSurface side(40, 500, 96);
    CGUIView pane;
    ASSERT_TRUE(pane.AttachSurface(&side));
    ASSERT_TRUE(c->AttachOutlinePane(&pane, 0).Succeeded());
    (void)c->DrawOutlinePane(&pane, RECT{0, 0, 600, 7500});
    if (mode == 0) EXPECT_EQ(polygons(side), 3 + 12) << "a button per region and per row";
    else EXPECT_EQ(polygons(side), 0);
    EXPECT_FALSE(side.Calls().empty());
  }
}

TEST_F(OutlinePaneTest, ALevelButtonFoldsEveryRegionAndBadLevelsChangeNothing) {
  TXReportController* c = LaidOut(1);
  ASSERT_NE(c, nullptr);
  c->SetHasWindow(true);  // a shown view keeps the user actions
  struct Case {
    int level, kind;
    bool changes;
  } cases[] = {
      {1, 0, true},    // the Region level: every region folds
      {9, 0, false},   // past the last section
      {-1, 0, false},
      {0, 1, false},   // kind 1 without a current block
  };
  for (const Case& k : cases) {
    const int actions = c->GetUndoList().GetUndoCount();
    EXPECT_EQ(c->OnOutlineButton(k.level, 0, k.kind).Succeeded(), k.changes) << k.level;
    EXPECT_EQ(c->GetUndoList().GetUndoCount(), actions + (k.changes ? 1 : 0)) << k.level;
  }
  EXPECT_TRUE(region->GetFlags() & TXSectionFmt::kCollapsedBit);
  ASSERT_TRUE(report.UpdateLayout(nullptr).Succeeded());
  std::vector<int> rows;
  for (TXOutlineNode* r : Regions(c)) rows.push_back(Rows(r));
  EXPECT_EQ(rows, (std::vector<int>{0, 0, 0}));
  // In the structure display a section level button does nothing.
  c->SetDisplayMode(2);
  EXPECT_FALSE(c->OnOutlineButton(1, 0, 0).Succeeded());
}

// The level buttons of the current block fold its break when the break
// has a band; in the structure display they open the level dialog.
TEST_F(OutlinePaneTest, ABlockLevelButtonFoldsABreakWithABandOrAsksForItsLevel) {
  TXWOBTableBlockFmt* table = NestRegionTable();
  ASSERT_NE(table, nullptr);
  TXReportController* c = LaidOut(1);
  ASSERT_NE(c, nullptr);
  c->SetHasWindow(true);
  c->OnButtonDown(&window, POINT{3250, 50}, TXKeyState(MK_LBUTTON));
  ASSERT_EQ(c->GetSelection()->GetCurrentHitItem()->GetModelObject(), table);
  TXBreakDescrList* breaks = table->GetBreakList(0);
  ASSERT_EQ(breaks->GetSize(), 2);  // the table's own, then Region
  constexpr uint32_t kBands = TXBreakDescriptor::kHeaderBand | TXBreakDescriptor::kFooterBand;
  constexpr uint32_t kFolded = 1u << 2;
  ASSERT_NE(breaks->GetAt(1)->m_nFlags & kBands, 0u);
  int asked = 0;
  struct Case {
    const char* what;
    int level, axis, mode;
    bool bands;
    const char* answer;  // the level dialog's: "ok", "cancel" or none
    bool changes;
  } cases[] = {
      {"folds", 1, 0, 0, true, nullptr, true},
      {"unfolds", 1, 0, 0, true, nullptr, true},
      {"no band", 1, 0, 0, false, nullptr, false},
      {"past the last break", 2, 0, 0, true, nullptr, false},
      {"no second axis", 0, 1, 0, true, nullptr, false},
      {"dialog cancelled", 1, 0, 2, true, "cancel", false},
      {"dialog confirmed", 1, 0, 2, true, "ok", true},
  };
  for (const Case& k : cases) {
    TXBreakDescriptor* brk = breaks->GetAt(1);
    if (!k.bands) brk->m_nFlags &= ~kBands;
    else brk->m_nFlags |= TXBreakDescriptor::kHeaderBand;
    const uint32_t folded = brk->m_nFlags & kFolded;
    c->SetDisplayMode(k.mode);
    if (k.answer) {
      const bool ok = std::string(k.answer) == "ok";
      TXUserAgent::Get().ScriptDialog(TXDialog20522::kTemplateId, [ok, &asked](TXDialogDriver& d) {
        ++asked;
        EXPECT_FALSE(d.Find(TXDialog20522::kPosition)->IsEnabled());  // the range is 1 to 1
        EXPECT_EQ(d.Find(TXDialog20522::kPosition)->GetValue(), 1);
        if (ok) d.PressOK();
        else d.PressCancel();
      });
    }
    const int actions = c->GetUndoList().GetUndoCount();
    EXPECT_EQ(c->OnOutlineButton(k.level, k.axis, 1).Succeeded(), k.changes) << k.what;
    EXPECT_EQ(c->GetUndoList().GetUndoCount(), actions + (k.changes ? 1 : 0)) << k.what;
    ASSERT_EQ(breaks->GetSize(), 2) << k.what;
    const bool toggled = (breaks->GetAt(1)->m_nFlags & kFolded) != folded;
    EXPECT_EQ(toggled, k.changes && k.mode == 0) << k.what;
  }
  EXPECT_EQ(asked, 2);
}

TEST_F(OutlinePaneTest, TheScrollTipNamesTheRegionAtThePosition) {
  for (int continuous : {1, 0}) {
    TXReportController* c = LaidOut(continuous);
    ASSERT_NE(c, nullptr);
    TXString text;
    const int32_t gap = continuous ? 0 : 200;  // the page's gap above its body
    struct Case {
      int32_t y;
      const char* tip;
    } cases[] = {{500, "Region: North"}, {1950, "Region: South"}, {4800, "Region: West"}, {100, "Region: "}};
    for (const Case& k : cases) {
      ASSERT_TRUE(c->GetScrollTipText(text, k.y + gap, 0)) << k.y;
      EXPECT_EQ(text, k.tip) << continuous << " " << k.y;
    }
    ASSERT_TRUE(c->GetScrollTipText(text, 0, 1));
    EXPECT_EQ(text, "Region: XXXXX");  // as long as "North" and "South"
  }
}

TEST(OutlinePaneTip, AReportWithoutSectionBreaksHasNoTip) {
  TXReportController controller;
  TXString text;
  EXPECT_FALSE(controller.GetScrollTipText(text, 0, 0));
}

// 501 regions, the last one with the longest name: the tip's template is
// sized on the first 500.
class ManyRegionsTest : public OutlinePaneTest {
 protected:
  txfixture::Rows SampleRows() override {
    txfixture::Rows rows;
    for (int i = 0; i < 501; ++i) {
      const std::string name = i == 500 ? "a region with a long name" : "R" + std::to_string(1000 + i);
      rows.push_back({txfixture::S(name.c_str()), txfixture::S("C"), txfixture::S("P"), txfixture::S("Q1"),
                      txfixture::N(1), txfixture::N(1)});
    }
    return rows;
  }
};

TEST_F(ManyRegionsTest, TheTipTemplateIsSizedOnTheFirst500Sections) {
  TXReportController* c = LaidOut(1);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(Regions(c).size(), 501u);
  TXString text;
  ASSERT_TRUE(c->GetScrollTipText(text, 0, 1));
  EXPECT_EQ(text, "Region: XXXXX");
}

// The program's road: a report of the REPORT engine that the module loader
// started folds a region from a pane button of its controller.
TEST_F(OutlinePaneTest, AReportOfTheLoadedEngineFoldsFromItsPane) {
  TXLoadedReport engine;
  TXReportInterface* loaded = engine.Get();
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(loaded->InitNew(data.DataManager(), &sheet).Succeeded());
  ASSERT_NE(BuildRegionsAndLines(Cell(vars[4], 3000, 400), Cell(vars[0], 3000, 300), Cell(vars[1], 3000, 300),
                                 loaded->GetFormatRoot()),
            nullptr);
  TXReportController* c = nullptr;
  ASSERT_TRUE(loaded->CreateController(&c, 0, 0, 0).Succeeded());  // continuous
  ASSERT_TRUE(c->AttachView(&window).Succeeded());
  ASSERT_TRUE(loaded->UpdateLayout(nullptr).Succeeded());
  TXString text;
  ASSERT_TRUE(c->GetScrollTipText(text, 500, 0));
  EXPECT_EQ(text, "Region: North");
  TXRecordingSurface side(40, 400, 96);
  CGUIView pane;
  ASSERT_TRUE(pane.AttachSurface(&side));
  ASSERT_TRUE(c->AttachOutlinePane(&pane, 0).Succeeded());
  const POINT south{kStep + kStep / 2, 1950};
  EXPECT_EQ(c->OnPaneButtonDown(&pane, south), 1);
  EXPECT_EQ(c->OnPaneButtonUp(&pane, south, south), 1);
  ASSERT_TRUE(loaded->UpdateLayout(nullptr).Succeeded());
  std::vector<int> rows;
  for (TXOutlineNode* r : Regions(c)) rows.push_back(Rows(r));
  EXPECT_EQ(rows, (std::vector<int>{4, 0, 4}));
  // The pane follows the shorter report: 400 + 3 x 300 + 8 x 300.
  EXPECT_EQ(pane.GetScrollSize(), (SIZE{TXReportController::kPaneThickness, 3700}));
}

}  // namespace
