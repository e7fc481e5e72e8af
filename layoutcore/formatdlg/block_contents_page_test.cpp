// The contents page over blocks of the sample report (the report engine
// loaded by the module loader), worked through the Format sheet as a user
// would: tree and list actions, the popup and scripted drags.
#include "layoutcore/formatdlg/block_contents_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/block_variables.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/formatdlg/block_format_target.h"
#include "layoutcore/formatdlg/format_fixture_testing.h"
#include "layoutcore/formatdlg/graph_edit_target.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/tree_items.h"
#include "widgetkit/undo_record.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"

namespace {

// Tree order of a fresh page over a table of three columns: the three
// headers' items, the body's variables last.
constexpr int kFirstHeader = 0, kSecondHeader = 1, kBodyHeader = 2, kFirstColumn = 3;

class ContentsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sales.Ready());
    dict = sales.report->GetDataManager()->GetDictionary();
    country = dict->FindByName("Country");
    product = dict->FindByName("Product");
    revenue = dict->FindByName("Revenue");
    ASSERT_TRUE(country && product && revenue);
    TXArrayULong none, columns;
    for (uint32_t v : {country, product, revenue}) columns.Add(v);
    table = sales.report->BuildTableBlock(none, columns, POINT{150, 6000}, nullptr, nullptr, nullptr, 1);
    ASSERT_NE(table, nullptr);
    table->SetName("Orders");
    ASSERT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
  }
  void TearDown() override { TXWidgetKit::ResetForTests(); }

  // The table named "Orders" in the report's format now.
  TXWOBTableBlockFmt* Orders() const {
    std::vector<TXBlockFmt*> blocks;
    sales.report->GetFormatRoot()->CollectBlocks(blocks, true);
    for (TXBlockFmt* b : blocks)
      if (b->GetName() == TXString("Orders")) return dynamic_cast<TXWOBTableBlockFmt*>(b);
    return nullptr;
  }
  static std::vector<uint32_t> Columns(const TXWOBTableBlockFmt* t) {
    std::vector<uint32_t> out;
    if (t) t->CollectColumns(out);
    return out;
  }
  // The exported report's line that names the three variables, as its cells.
  std::vector<std::string> HeaderLine() {
    sales.controller->SetHasWindow(false);
    const std::string file = ::testing::TempDir() + "contents-page.txt";
    EXPECT_TRUE(sales.report->SaveAsText(TXString(file)).Succeeded());
    sales.controller->SetHasWindow(true);
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> cells;
      for (size_t start = 0, end; start <= line.size(); start = end + 1) {
        end = std::min(line.find('\t', start), line.size());
        if (end > start) cells.push_back(line.substr(start, end - start));
      }
      if (cells.size() == 3 && (cells[0] == "Country" || cells[0] == "Product")) return cells;
    }
    return {};
  }
  int RunSheet(TXFormatTarget& target, std::function<void(TXDialogDriver&, TXFormatSheet&)> drive) {
    TXFormatSheet sheet(nullptr, nullptr, 0);
    EXPECT_TRUE(sheet.BuildPages("Format Table", &target).Succeeded());
    TXUserAgent::Get().ScriptDialogClass("TXFormatSheet", [&](TXDialogDriver& d) {
      for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (sheet.GetPage(i) == sheet.GetFormatPage(TXFormatPageKind::BlockContents)) { EXPECT_TRUE(d.SelectPage(i)); }
      drive(d, sheet);
    });
    sales.report->RunUserAction(21069);
    const int result = sheet.DoModal();
    sales.report->EndUserAction(0);
    return result;
  }
  static TXBlockContentsPage* Page(TXFormatSheet& sheet) {
    return dynamic_cast<TXBlockContentsPage*>(sheet.GetFormatPage(TXFormatPageKind::BlockContents));
  }
  // The left view's row of a variable.
  static int RowOf(TXDialogDriver& d, uint32_t v) {
    TXControl* list = d.Find(1000);
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (static_cast<uint32_t>(list->GetItemData(i)) == v) return i;
    return -1;
  }
  static bool MessageShown(uint32_t textId) {
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
      if (r.question.kind == TXQuestionKind::MessageBox && r.question.templateId == static_cast<int>(textId))
        return true;
    return false;
  }

  LoadedSalesReport sales;
  TXVariableDictionnary* dict = nullptr;
  uint32_t country = 0, product = 0, revenue = 0;
  TXWOBTableBlockFmt* table = nullptr;
};

// One selected table: its tabs and key; Product moved above Country with
// the up button and OK gives the columns Product, Country, Revenue and the
// computed report follows; Undo gives the old structure back.
TEST_F(ContentsPageTest, MovingProductAboveCountryReordersTheTableAndUndoes) {
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  EXPECT_EQ(HeaderLine(), (std::vector<std::string>{"Country", "Product", "Revenue"}));
  std::vector<TXString> tabs;
  TXString key;
  const int result = RunSheet(target, [&](TXDialogDriver& d, TXFormatSheet& sheet) {
    for (int i = 0; i < sheet.GetPageCount(); ++i) tabs.push_back(sheet.GetPage(i)->GetTitle());
    key = sheet.GetKey();
    TXBlockContentsPage* page = Page(sheet);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kBody), (std::vector<uint32_t>{country, product, revenue}));
    // The first variable cannot go up.
    EXPECT_TRUE(d.Select(1003, kFirstColumn));
    EXPECT_FALSE(d.Find(1007)->IsEnabled());
    EXPECT_TRUE(d.Find(1008)->IsEnabled());
    EXPECT_TRUE(d.Select(1003, kFirstColumn + 1));
    EXPECT_TRUE(d.Click(1007));
    EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kBody), (std::vector<uint32_t>{product, country, revenue}));
    d.PressOK();
  });
  ASSERT_EQ(result, 1);
  EXPECT_EQ(tabs, (std::vector<TXString>{"General", "Contents", "Borders", "Shading", "Size"}));
  EXPECT_EQ(key, TXString("Table Format Dlg"));
  EXPECT_EQ(Columns(Orders()), (std::vector<uint32_t>{product, country, revenue}));
  ASSERT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(HeaderLine(), (std::vector<std::string>{"Product", "Country", "Revenue"}));

  ASSERT_TRUE(sales.controller->GetUndoList().Undo());
  EXPECT_EQ(Columns(Orders()), (std::vector<uint32_t>{country, product, revenue}));
  ASSERT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(HeaderLine(), (std::vector<std::string>{"Country", "Product", "Revenue"}));
}

// Hidden through the popup, a variable leaves the table's columns and
// stays in the block as hidden; shown again it comes back.
TEST_F(ContentsPageTest, AVariableHiddenThroughThePopupStaysInTheBlockMarkedHidden) {
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::PopupMenu, TXBlockContentsPage::kToggleCommand,
                                  TXBlockContentsPage::kPopupMenu);
  ASSERT_EQ(RunSheet(target,
                     [&](TXDialogDriver& d, TXFormatSheet& sheet) {
                       EXPECT_TRUE(d.ContextMenu(1003, kFirstColumn + 1));  // Product
                       EXPECT_EQ(Page(sheet)->GetHiddenList(TXBlockContentsPage::kBody),
                                 std::vector<uint32_t>{product});
                       d.PressOK();
                     }),
            1);
  TXWOBTableBlockFmt* orders = Orders();
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(Columns(orders), (std::vector<uint32_t>{country, revenue}));
  TXArrayULong hidden;
  orders->GetHiddenVariables(hidden, -1);
  ASSERT_EQ(hidden.GetSize(), 1);
  EXPECT_EQ(hidden.GetAt(0), product);

  // The next sheet shows it dimmed after the shown ones; showing it again
  // puts it back at the end.
  TXBlockFormatTarget again;
  ASSERT_TRUE(again.AttachSelection({orders}, sales.controller->GetSelection()).Succeeded());
  TXUserAgent::Get().ScriptAnswer(TXQuestionKind::PopupMenu, TXBlockContentsPage::kToggleCommand,
                                  TXBlockContentsPage::kPopupMenu);
  ASSERT_EQ(RunSheet(again,
                     [&](TXDialogDriver& d, TXFormatSheet&) {
                       TXTreeItems* tree = d.Find(1003)->GetTree();
                       const TXTreeItem dimmed = tree->ItemAt(kFirstColumn + 2);
                       EXPECT_EQ(tree->GetItemData(dimmed), static_cast<intptr_t>(product));
                       EXPECT_EQ(tree->GetItemState(dimmed), kTXTreeStateHidden);
                       EXPECT_TRUE(d.ContextMenu(1003, kFirstColumn + 2));
                       d.PressOK();
                     }),
            1);
  EXPECT_EQ(Columns(Orders()), (std::vector<uint32_t>{country, revenue, product}));
  Orders()->GetHiddenVariables(hidden, -1);
  EXPECT_EQ(hidden.GetSize(), 0);
}

// What CanClose refuses, for a table: an emptied body silently, a second
// axis without a first with message 20719; adding a variable the others
// cannot be computed with shows 28652; the sheet stays open while refused.
TEST_F(ContentsPageTest, CanCloseRefusesWhatATableCannotShow) {
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  TXUserAgent::Get().ClearLog();
  ASSERT_EQ(RunSheet(target,
                     [&](TXDialogDriver& d, TXFormatSheet& sheet) {
                       TXBlockContentsPage* page = Page(sheet);
                       EXPECT_EQ(page->CanClose(), 1);  // nothing changed yet
                       // Region dropped on the second axis's header.
                       const uint32_t region = dict->FindByName("Region");
                       ASSERT_GE(RowOf(d, region), 0);
                       EXPECT_TRUE(d.Drag(1000, RowOf(d, region), 1003, kSecondHeader));
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kSecondAxis),
                                 std::vector<uint32_t>{region});
                       EXPECT_EQ(page->CanClose(), 0);
                       EXPECT_TRUE(MessageShown(TXBlockContentsPage::kTextFirstAxisNeeded));
                       // The same variable twice in a section is refused.
                       EXPECT_FALSE(d.Drag(1000, RowOf(d, region), 1003, kSecondHeader));
                       // Dragged back onto the list it goes.
                       EXPECT_TRUE(d.Drag(1003, kSecondHeader + 1, 1000, -1));
                       EXPECT_TRUE(page->GetWorkingList(TXBlockContentsPage::kSecondAxis).empty());
                       // Every column removed: refused without a message.
                       TXUserAgent::Get().ClearLog();
                       for (int i = 0; i < 3; ++i) {
                         EXPECT_TRUE(d.Select(1003, kFirstColumn));
                         EXPECT_TRUE(d.Click(1002));
                       }
                       EXPECT_TRUE(page->GetWorkingList(TXBlockContentsPage::kBody).empty());
                       EXPECT_EQ(page->CanClose(), 0);
                       d.PressOK();
                       EXPECT_FALSE(d.IsEnded());
                       EXPECT_TRUE(TXUserAgent::Get().GetLog().empty());
                       d.PressCancel();
                     }),
            2);
  EXPECT_EQ(Columns(Orders()), (std::vector<uint32_t>{country, product, revenue}));
}

// Drags within the tree move a column; a variable dropped from the list
// onto a column goes after it; Apply writes the structure and the page
// reads it again.
TEST_F(ContentsPageTest, DragsWithinTheTreeAndFromTheListReachTheTableOnApply) {
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  const uint32_t units = dict->FindByName("Units");
  ASSERT_NE(units, 0u);
  ASSERT_EQ(RunSheet(target,
                     [&](TXDialogDriver& d, TXFormatSheet& sheet) {
                       TXBlockContentsPage* page = Page(sheet);
                       // Revenue onto Country: it takes Country's place.
                       EXPECT_TRUE(d.Drag(1003, kFirstColumn + 2, 1003, kFirstColumn));
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kBody),
                                 (std::vector<uint32_t>{revenue, country, product}));
                       EXPECT_TRUE(d.Drag(1000, RowOf(d, units), 1003, kFirstColumn + 1));
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kBody),
                                 (std::vector<uint32_t>{revenue, country, units, product}));
                       EXPECT_TRUE(d.PressApply());
                       EXPECT_EQ(Columns(Orders()), (std::vector<uint32_t>{revenue, country, units, product}));
                       EXPECT_FALSE(page->IsModified());
                       d.PressCancel();
                     }),
            2);
  EXPECT_EQ(Columns(Orders()), (std::vector<uint32_t>{revenue, country, units, product}));
}

// A chart's contents: its body takes measures only, a dimension dropped
// there is refused; an emptied category axis is refused with 20721, an
// emptied body with 20720.
TEST_F(ContentsPageTest, AChartsBodyTakesMeasuresOnly) {
  TXArrayULong variables;
  variables.Add(product);
  variables.Add(revenue);
  TXGraphBlockFmt* chart = sales.report->BuildChartBlock(variables, POINT{150, 9000}, nullptr, nullptr);
  ASSERT_NE(chart, nullptr);
  TXGraphFormatTarget target;
  ASSERT_TRUE(target.Attach(chart).Succeeded());
  ASSERT_EQ(RunSheet(target,
                     [&](TXDialogDriver& d, TXFormatSheet& sheet) {
                       TXBlockContentsPage* page = Page(sheet);
                       ASSERT_NE(page, nullptr);
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kBody), std::vector<uint32_t>{revenue});
                       ASSERT_EQ(page->GetWorkingList(TXBlockContentsPage::kFirstAxis),
                                 std::vector<uint32_t>{product});
                       const int body = 2 + 1;  // first header, Product, second header, body header
                       EXPECT_FALSE(d.Drag(1000, RowOf(d, country), 1003, body + 1));
                       EXPECT_FALSE(d.Drag(1003, 1, 1003, body));  // Product into the body
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kBody), std::vector<uint32_t>{revenue});
                       TXUserAgent::Get().ClearLog();
                       EXPECT_TRUE(d.Select(1003, 1));
                       EXPECT_TRUE(d.Click(1002));
                       EXPECT_EQ(page->CanClose(), 0);
                       EXPECT_TRUE(MessageShown(TXBlockContentsPage::kTextChartAxisNeeded));
                       EXPECT_TRUE(d.Drag(1000, RowOf(d, product), 1003, 0));
                       EXPECT_TRUE(d.Select(1003, 4));  // Revenue, under the body header
                       EXPECT_TRUE(d.Click(1002));
                       EXPECT_EQ(page->CanClose(), 0);
                       EXPECT_TRUE(MessageShown(TXBlockContentsPage::kTextChartMeasuresOnly));
                       d.PressCancel();
                     }),
            2);
}

// A table given a variable down the side and one across the top becomes a
// crosstab of those, with the rest in its body; it keeps its identity, and
// Undo gives the table back.
TEST_F(ContentsPageTest, ATableWithVariablesOnBothAxesBecomesACrosstab) {
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  const int id = table->GetBlockId();
  ASSERT_EQ(RunSheet(target,
                     [&](TXDialogDriver& d, TXFormatSheet& sheet) {
                       TXBlockContentsPage* page = Page(sheet);
                       EXPECT_TRUE(d.Drag(1003, kFirstColumn, 1003, kFirstHeader));  // Country down the side
                       // Now the second header is item 2 and Product item 4.
                       EXPECT_TRUE(d.Drag(1003, 4, 1003, 2));
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kFirstAxis), std::vector<uint32_t>{country});
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kSecondAxis), std::vector<uint32_t>{product});
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kBody), std::vector<uint32_t>{revenue});
                       d.PressOK();
                     }),
            1);
  const auto byId = [&]() -> TXBlockFmt* {
    std::vector<TXBlockFmt*> blocks;
    sales.report->GetFormatRoot()->CollectBlocks(blocks, true);
    for (TXBlockFmt* b : blocks)
      if (b->GetBlockId() == id) return b;
    return nullptr;
  };
  TXBlockFmt* now = byId();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetBlockKind(), TXBlockFmt::kCrosstab);
  EXPECT_EQ(now->GetName(), TXString("Orders"));
  ASSERT_EQ(now->GetLevelCount(0), 1);
  EXPECT_EQ(now->GetLevelVariable(0, 0), country);
  ASSERT_EQ(now->GetLevelCount(1), 1);
  EXPECT_EQ(now->GetLevelVariable(1, 0), product);
  ASSERT_EQ(now->GetObjectCount(0), 1);
  EXPECT_EQ(now->GetObjectVariable(0, 0), revenue);
  ASSERT_EQ(target.GetBlocks().size(), 2u);
  EXPECT_EQ(target.GetBlocks()[0], now);
  EXPECT_EQ(target.GetBlocks()[1]->GetBlockKind(), TXBlockFmt::kCrosstab);
  EXPECT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());

  ASSERT_TRUE(sales.controller->GetUndoList().Undo());
  EXPECT_EQ(Columns(Orders()), (std::vector<uint32_t>{country, product, revenue}));
}

// Turned into a crosstab by its contents page, the table keeps what an
// earlier page set on it (shading, keep flag, copies across the page) and
// its sorts of the variables that go to the axes; a sort of a body
// variable has no place in a crosstab.
TEST_F(ContentsPageTest, ACrosstabMadeFromTheTableKeepsItsSettingsAndAxisSorts) {
  for (auto [variable, direction] : {std::pair{country, 1}, std::pair{product, 0}, std::pair{revenue, 1}})
    ASSERT_TRUE(table->GetSortList(0)->AddSort(dict, variable, direction).Succeeded());
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({table}, sales.controller->GetSelection()).Succeeded());
  const int id = table->GetBlockId();
  const TXRptColor red(255, 0, 0);
  ASSERT_EQ(RunSheet(target,
                     [&](TXDialogDriver& d, TXFormatSheet&) {
                       // What the Shading and General pages write.
                       target.SetBackColor(red);
                       target.SetPattern(3);
                       target.SetKeepFlag(1, TXFalse);
                       target.SetBlockNumber(2);
                       EXPECT_TRUE(d.Drag(1003, kFirstColumn, 1003, kFirstHeader));  // Country down the side
                       EXPECT_TRUE(d.Drag(1003, 4, 1003, 2));                        // Product across
                       d.PressOK();
                     }),
            1);
  std::vector<TXBlockFmt*> blocks;
  sales.report->GetFormatRoot()->CollectBlocks(blocks, true);
  const auto at = std::find_if(blocks.begin(), blocks.end(), [&](TXBlockFmt* b) { return b->GetBlockId() == id; });
  ASSERT_NE(at, blocks.end());
  auto* now = dynamic_cast<TXWOBBaseBlockFmt*>(*at);
  ASSERT_NE(now, nullptr);
  ASSERT_EQ(now->GetBlockKind(), TXBlockFmt::kCrosstab);
  EXPECT_EQ(now->m_backColor, red);
  EXPECT_EQ(now->m_nFillWord, 3u);
  EXPECT_EQ(now->m_nPageFlag, 1u);
  EXPECT_EQ(now->m_nRepeatCount, 2);
  for (auto [axis, variable, direction] : {std::tuple{0, country, 1}, std::tuple{1, product, 0}}) {
    SCOPED_TRACE(axis);
    const TXSortDescrList* sorts = now->GetSortList(axis);
    ASSERT_NE(sorts, nullptr);
    ASSERT_EQ(sorts->GetSize(), 1);
    EXPECT_EQ(sorts->GetAt(0)->GetVariable(), variable);
    EXPECT_EQ(sorts->GetAt(0)->m_nDirection, direction);
  }
  EXPECT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
}

// A free-form block has no crosstab form: its second axis takes no
// variable, by a drop from the list, a move within the tree or the add
// button, while its first axis does.
TEST_F(ContentsPageTest, AFreeFormBlocksSecondAxisTakesNothing) {
  auto form = std::make_unique<TXFFTableBlockFmt>();
  ASSERT_TRUE(form->InitStructure(sales.report).Succeeded());
  TXFFTableBlockFmt* placed = form.get();
  ASSERT_TRUE(sales.report->GetFormatRoot()->PlaceItemAtEnd(form.release(), nullptr).Succeeded());
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({placed}, sales.controller->GetSelection()).Succeeded());
  ASSERT_EQ(RunSheet(target,
                     [&](TXDialogDriver& d, TXFormatSheet& sheet) {
                       TXBlockContentsPage* page = Page(sheet);
                       ASSERT_NE(page, nullptr);
                       const auto second = [&] { return page->GetWorkingList(TXBlockContentsPage::kSecondAxis); };
                       EXPECT_FALSE(d.Drag(1000, RowOf(d, product), 1003, kSecondHeader));
                       EXPECT_TRUE(d.Drag(1000, RowOf(d, country), 1003, kFirstHeader));
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kFirstAxis), std::vector<uint32_t>{country});
                       EXPECT_FALSE(d.Drag(1003, kFirstHeader + 1, 1003, kSecondHeader + 1));  // Country across
                       EXPECT_TRUE(d.Select(1000, RowOf(d, product)));
                       EXPECT_TRUE(d.Select(1003, kSecondHeader + 1));
                       (void)d.Click(1001);
                       EXPECT_TRUE(second().empty());
                       d.PressCancel();
                     }),
            2);
}

// Temporary copies take "kkzkkzkk", then that name with a "q" added.
TEST_F(ContentsPageTest, TemporaryCopiesAreNamedOneAfterAnother) {
  const TXString first = TXBlockContentsPage::TemporaryName(*dict);
  EXPECT_EQ(first, TXString("kkzkkzkk"));
  ASSERT_NE(TXCopyVariableAs(*dict, country, first), kTXNoVariable);
  EXPECT_EQ(TXBlockContentsPage::TemporaryName(*dict), TXString("kkzkkzkkq"));
}

}  // namespace

namespace {

// A crosstab of Revenue by Region down and Quarter across: Country dropped
// under Region goes down the side after it; the body keeps Revenue.
TEST_F(ContentsPageTest, ACrosstabTakesAVariableDroppedOnItsFirstAxis) {
  const uint32_t region = dict->FindByName("Region"), quarter = dict->FindByName("Quarter");
  ASSERT_TRUE(region && quarter);
  TXArrayULong rows, columns, body;
  rows.Add(region);
  columns.Add(quarter);
  body.Add(revenue);
  TXWOBMatrixBlockFmt* crosstab =
      sales.report->BuildCrosstabBlock(rows, columns, body, POINT{150, 9000}, nullptr, nullptr, nullptr);
  ASSERT_NE(crosstab, nullptr);
  TXBlockFormatTarget target;
  ASSERT_TRUE(target.AttachSelection({crosstab}, sales.controller->GetSelection()).Succeeded());
  const int blockId = crosstab->GetBlockId();
  ASSERT_EQ(RunSheet(target,
                     [&](TXDialogDriver& d, TXFormatSheet& sheet) {
                       TXBlockContentsPage* page = Page(sheet);
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kFirstAxis), std::vector<uint32_t>{region});
                       EXPECT_EQ(page->GetWorkingList(TXBlockContentsPage::kSecondAxis),
                                 std::vector<uint32_t>{quarter});
                       EXPECT_TRUE(d.Drag(1000, RowOf(d, country), 1003, 1));  // onto Region
                       d.PressOK();
                     }),
            1);
  TXBlockFmt* now = nullptr;
  std::vector<TXBlockFmt*> blocks;
  sales.report->GetFormatRoot()->CollectBlocks(blocks, true);
  for (TXBlockFmt* b : blocks)
    if (b->GetBlockId() == blockId) now = b;
  ASSERT_NE(now, nullptr);
  ASSERT_EQ(now->GetLevelCount(0), 2);
  EXPECT_EQ(now->GetLevelVariable(0, 0), region);
  EXPECT_EQ(now->GetLevelVariable(0, 1), country);
  EXPECT_EQ(now->GetLevelVariable(1, 0), quarter);
  EXPECT_EQ(now->GetObjectVariable(0, 0), revenue);
  EXPECT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());

  // Without the variable across the top, those down the side go into the
  // body, in front of Revenue: the variables themselves, their temporary
  // copies having left the axis.
  TXBlockFormatTarget again;
  ASSERT_TRUE(again.AttachSelection({now}, sales.controller->GetSelection()).Succeeded());
  ASSERT_EQ(RunSheet(again,
                     [&](TXDialogDriver& d, TXFormatSheet&) {
                       EXPECT_TRUE(d.Select(1003, 4));  // Quarter, after the headers and the two rows
                       EXPECT_TRUE(d.Click(1002));
                       d.PressOK();
                     }),
            1);
  blocks.clear();
  sales.report->GetFormatRoot()->CollectBlocks(blocks, true);
  now = nullptr;
  for (TXBlockFmt* b : blocks)
    if (b->GetBlockId() == blockId) now = b;
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetLevelCount(0), 0);
  EXPECT_EQ(now->GetLevelCount(1), 0);
  ASSERT_EQ(now->GetObjectCount(0), 3);
  EXPECT_EQ(now->GetObjectVariable(0, 0), region);
  EXPECT_EQ(now->GetObjectVariable(0, 1), country);
  EXPECT_EQ(now->GetObjectVariable(0, 2), revenue);
  EXPECT_TRUE(sales.report->UpdateLayout(nullptr).Succeeded());
}

}  // namespace
