// A report root with content: free cells carrying a variable, a style, an
// alerter and a number format, a cell referring to another, and a nested
// block with a cell of its own. Copies, block removal, loading and the zone
// queries are checked on it.
#include "layoutcore/model/report_fmt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "eventwire/bus.h"
#include "fndkit/archive.h"
#include "fndkit/process_registry.h"
#include "fndkit/stream.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/document/current_ole_document.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "eventwire/bus_client.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "modloader/module_loader.h"
#include "storecon/memory_storage_file.h"
#include "storecon/storage_container.h"
#include "tx/report_msg.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "storecon/storage_container.h"
#include "tx/archive_versions.h"
#include "tx/user_doc_engine_interface.h"
#include "widgetkit/user_agent.h"
#include "win32/input_state.h"
#include "win32/win_messages.h"

namespace {

// The alternative in use of a block's first zone (both head bands).
TXReportZoneAltFmt* FirstAlt(const TXReportBlockFmt& block) {
  // The zone where the header bands of both axes cross. Neither head nor the zone list is checked
  // for null, so the block's chains must have been built before this is called.
  TXReportZoneFmt* zone =
      block.GetZoneList()->Find(block.GetRowHead()->GetHeaderBand(), block.GetColumnHead()->GetHeaderBand());
  // Null when the block has no zone at that crossing. SetUp asserts on this for the root; the
  // other callers use the result directly.
  return zone ? zone->GetActiveAlternative() : nullptr;
}

// The stored form of an object: equal bytes mean equal objects, object by
// object, down to the last cell.
std::vector<uint8_t> StoredForm(TXFirst* object) {
  // Declared outside the inner scope, so the stream outlives the archive that writes into it, and
  // the bytes are taken after that archive is gone.
  TXMemoryOutputStream out;
  {
    // The same header for both sides of a comparison, so a difference in the bytes comes from the
    // objects.
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(object);
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, which does not compile in
    // a function that returns one.
    EXPECT_TRUE(ar.Flush());
  }
  return out.GetData();
}

// Gives a test a fresh report whose root alternative holds three items in this order: `styled`
// (Revenue), `below` (Country) and `inner` (a free-form block with one Country cell). Tests rely
// on these positions and on Revenue being shown by a single cell. The raw pointers are borrowed
// from the report's tree and go stale once its root is replaced or the item is removed.
class ReportContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Incremented before use, so the first test runs as process 830001 and the next as 830002.
    // What is registered per process is then not shared between tests.
    static pid_t next = 830000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    // Set before InitNew is handed the sheet. A test that needs a second OLE document gives
    // another sheet an engine of its own.
    sheet.engine = &engine;
    // The roles matter later: in a crosstab the dimension Country goes to an axis and the measure
    // Revenue to the body.
    revenue = data.dictionary.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    country = data.dictionary.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    report = std::make_unique<_TXReport>();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use the report and
    // the pointers below without checking them again.
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
    TXReportFmt* root = report->GetFormatRoot();
    rootAlt = FirstAlt(*root);
    ASSERT_NE(rootAlt, nullptr);

    // Italic, a number format and an alerter go beyond a plain cell, so a copy or reload that
    // drops one of them shows up in the comparisons.
    styled = NewCell(revenue);
    styled->GetCellStyle()->SetTextFontItalic(true);
    styled->GetCellStyle()->SetNumberFormat(TXNumberFormatIndex(2, false));
    TXArrayAlerterInfo alerters;
    alerters.Add(TXAlerterInfo(3));
    styled->SetAlerterList(alerters);
    ASSERT_TRUE(rootAlt->AddCell(styled, -1, -1, 1).Succeeded());
    below = NewCell(country);
    // A reference between two cells of the same alternative. Copying the pointer as it stands
    // would leave the copy pointing into the source tree, which the root copy test checks for.
    below->m_pVerticalRef = styled;
    ASSERT_TRUE(rootAlt->AddCell(below, -1, -1, 1).Succeeded());

    // FirstAlt reads the block's heads and zone list, so Init and InitChains both have to succeed
    // before the nested cell can be added. The block joins the root's alternative last, already
    // filled, as item 2.
    inner = new TXReportBlockFmt(TXBlockFmt::kFreeForm);
    ASSERT_TRUE(inner->Init(report.get()).Succeeded());
    ASSERT_TRUE(inner->InitChains(&data.dictionary).Succeeded());
    inner->SetName("Inner");
    ASSERT_TRUE(FirstAlt(*inner)->AddCell(NewCell(country), -1, -1, 1).Succeeded());
    ASSERT_TRUE(rootAlt->AddCell(inner, -1, -1, 1).Succeeded());
  }
  void TearDown() override {
    // The report goes while the dictionary, the bus, the process id and the registries are still
    // in place. Left to the member's destructor, it would go after all of TearDown.
    report.reset();
    // TXReportFmt::LoadFromStorage registers the report being read and its dictionary and returns
    // with both still set. Reports loaded by a test are locals of its body, so these pointers must
    // not reach the next test.
    Set_GblReportInLoad(nullptr);
    TXSetVariableDictionary(nullptr);
    TXCurrentOleDocument = nullptr;
    TXBus::ResetForTests();
    TXReleaseNumberFormatContext();  // the one this test's process id made
    // Last, because the number format context above is released under this test's own id.
    TXSetProcessIdForTests(0);
  }

  // Makes a cell showing `variable`, 1000 wide and 300 high, not yet placed; the caller adds it to
  // an alternative or a caption. The dictionary comes first through Init, since SetVariable names
  // a variable of it.
  TXCellFmt* NewCell(TXVariable variable) {
    auto* c = new TXCellFmt();
    EXPECT_TRUE(c->Init(&data.dictionary).Succeeded());
    // With false no enclosing block is told of the new variable; the cell has none yet.
    EXPECT_TRUE(c->SetVariable(variable, false).Succeeded());
    c->SetWidth(1000);
    c->SetHeight(300);
    return c;
  }

  // The cells and blocks of an alternative, in line order.
  static std::vector<TXSectionCapItemFmt*> Items(const TXReportZoneAltFmt& alt) {
    std::vector<TXSectionCapItemFmt*> out;
    for (int l = 0; l < alt.GetLineCount(); ++l)
      for (int p = 0; p < alt.GetCellCount(l); ++p) out.push_back(alt.GetCell(p, l));
    return out;
  }

  // Declaration order is lifetime order: dictionary, engine, sheet and storage come before the
  // report, and so are destroyed after it.
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  MemoryStorage storage;
  std::unique_ptr<_TXReport> report;
  TXReportZoneAltFmt* rootAlt = nullptr;
  TXCellFmt* styled = nullptr;
  TXCellFmt* below = nullptr;
  TXReportBlockFmt* inner = nullptr;
  TXVariable revenue = kTXNoVariable, country = kTXNoVariable;
};

// Equal stored bytes show that the copy has the same content, but not that it has objects of its
// own. The pointer comparisons that follow show that part, down to the cell of the nested block.
TEST_F(ReportContentTest, RootCopyHoldsCopiesOfEveryCellAndBlock) {
  TXReportFmt* root = report->GetFormatRoot();
  // Read before cloning, so the expected rise is exactly one: `styled` is the one cell of the tree
  // that shows Revenue.
  const int revenueUses = data.dictionary.GetUseCount(revenue);
  // The clone is made for the same report but belongs to the caller, not to the report, hence the
  // unique_ptr.
  std::unique_ptr<TXReportFmt> copy(root->Clone(report.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(StoredForm(copy.get()), StoredForm(root));
  EXPECT_EQ(data.dictionary.GetUseCount(revenue), revenueUses + 1);  // the copy holds its own use

  std::vector<TXSectionCapItemFmt*> items = Items(*FirstAlt(*copy));
  ASSERT_EQ(items.size(), 3u);
  auto* styledCopy = dynamic_cast<TXCellFmt*>(items[0]);
  auto* belowCopy = dynamic_cast<TXCellFmt*>(items[1]);
  auto* innerCopy = dynamic_cast<TXReportBlockFmt*>(items[2]);
  ASSERT_NE(styledCopy, nullptr);
  ASSERT_NE(belowCopy, nullptr);
  ASSERT_NE(innerCopy, nullptr);
  EXPECT_NE(styledCopy, styled);
  EXPECT_EQ(styledCopy->GetVariable(), revenue);
  // Compared by value, as the copy's style need not be the same object.
  EXPECT_EQ(*styledCopy->GetCellStyle(), *styled->GetCellStyle());
  EXPECT_EQ(styledCopy->GetAlerterCount(), 1);
  EXPECT_EQ(belowCopy->m_pVerticalRef, styledCopy);  // references follow the copies
  // The back pointer must lead to the copy's alternative; one still leading to the source would
  // tie the cell to the wrong tree.
  EXPECT_EQ(styledCopy->m_pZoneAlt, FirstAlt(*copy));
  EXPECT_NE(innerCopy, inner);
  EXPECT_EQ(innerCopy->GetName(), "Inner");
  EXPECT_EQ(innerCopy->GetOwnerReport(), report.get());
  ASSERT_EQ(Items(*FirstAlt(*innerCopy)).size(), 1u);
  EXPECT_NE(Items(*FirstAlt(*innerCopy))[0], Items(*FirstAlt(*inner))[0]);

  // Deleting the copy has to give back the use it took, which brings the count to where it was
  // before Clone.
  copy.reset();
  EXPECT_EQ(data.dictionary.GetUseCount(revenue), revenueUses);
}

TEST_F(ReportContentTest, ReportCopyAndReloadKeepTheContent) {
  // Computed first, so that every block has its number (and the counter its
  // value) as the copy and the reloaded report will.
  ASSERT_TRUE(report->Compute().Succeeded());
  // Taken before the change levels are raised. A stored tree may carry its levels, so the equality
  // after the reload also depends on the load having cleared them.
  const std::vector<uint8_t> original = StoredForm(report->GetFormatRoot());
  // Declared before the copy, so the sheet outlives the report made for it.
  FakeSheet other;
  std::unique_ptr<TXReportInterface> copy(report->MakeCopy(&other));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(StoredForm(copy->GetFormatRoot()), original);

  // Saved with levels raised, read back: same content, levels cleared, and
  // every block of the tree bound to the report that read it.
  report->GetFormatRoot()->PropagateChangeLevel(6);
  ASSERT_TRUE(report->SaveToStorage(&storage).Succeeded());
  // A second report over the same dictionary and sheet; it is destroyed at the end of the test
  // body, before TearDown clears the registries.
  _TXReport loaded;
  ASSERT_TRUE(loaded.LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
  EXPECT_EQ(StoredForm(loaded.GetFormatRoot()), original);
  EXPECT_EQ(loaded.GetFormatRoot()->GetChangeLevel(), 0);
  std::vector<TXBlockFmt*> blocks;
  loaded.GetFormatRoot()->CollectBlocks(blocks, true);
  // One block, Inner: neither the root itself nor the free cells are collected.
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->GetOwnerReport(), &loaded);
  EXPECT_EQ(blocks[0]->GetChangeLevel(), 0);
}

// An embedded object tells its cell what changed: a new extent fits a
// free-form cell, and an in-place move or resize moves and sizes it.
TEST_F(ReportContentTest, AnEmbeddedObjectFitsAndMovesItsCell) {
  // Made for the engine's document and owned by this report; some data is set so that the object
  // is not an empty one. The cell holding it sits inside the nested block, so the lookup below has
  // to reach past the root's own zone.
  auto* item = new CTXOleClientItem(engine.GetOleDocument(), report.get());
  item->SetNativeData({1});
  TXCellFmt* cell = static_cast<TXCellFmt*>(Items(*FirstAlt(*inner))[0]);
  ASSERT_TRUE(cell->SetOleObject(item).Succeeded());
  EXPECT_EQ(report->FindOleObjectCell(item), cell);
  // Same document and same owner as `item`, but held by no cell, so the lookup must go by the
  // object itself.
  CTXOleClientItem stranger(engine.GetOleDocument(), report.get());
  EXPECT_EQ(report->FindOleObjectCell(&stranger), nullptr);

  item->SetExtent(SIZE{2540, 1270});  // 2.54 cm by 1.27 cm
  item->OnChange(COleClientItem::OLE_CHANGED, 0);
  // Extents are in hundredths of a millimetre and the model has 1440 units to the inch: 2540 is
  // one inch, so 1440, and 1270 is half an inch, so 720.
  EXPECT_EQ(cell->m_nWidth, 1440);
  EXPECT_EQ(cell->m_nHeight, 720);
  // Would give 2880 by 2880 if the next notification resized the cell.
  item->SetExtent(SIZE{5080, 5080});
  item->OnChange(COleClientItem::OLE_CHANGED_STATE, 0);  // refreshed only: the size stays
  EXPECT_EQ(cell->m_nWidth, 1440);

  // In-place moves: only while active, never to an empty rectangle.
  const TXModelPoint at = cell->m_position;
  // Built from a copy of the position, since the accepted move changes the cell's own. Right and
  // bottom are left plus 2000 and top plus 400, which gives the width and height expected below.
  const RECT moved{at.x + 100, at.y + 50, at.x + 100 + 2000, at.y + 50 + 400};
  // Refused because the item is not active yet; the same rectangle is accepted once its state is
  // set.
  EXPECT_FALSE(item->OnChangeItemPosition(moved));
  item->SetItemState(COleClientItem::activeState);
  // Left and right are both 10, so the rectangle is 0 wide although it is 10 high; being active
  // does not help it.
  EXPECT_FALSE(item->OnChangeItemPosition(RECT{10, 10, 10, 20}));
  ASSERT_TRUE(item->OnChangeItemPosition(moved));
  EXPECT_EQ(cell->m_position, (TXModelPoint{at.x + 100, at.y + 50}));
  EXPECT_EQ(cell->m_nWidth, 2000);
  EXPECT_EQ(cell->m_nHeight, 400);
  // Starts with values other than 0, so the zeros expected below must have been written by the
  // call.
  RECT shown{1, 1, 1, 1};
  item->OnGetItemPosition(shown);  // no view shows the cell
  EXPECT_EQ(shown, (RECT{0, 0, 0, 0}));
}

// Two holders are covered: a cell inside the nested block and the root. In both the copied report
// must end with an object of its own, made in the document of the other sheet's engine and owned
// by the copy, while the source keeps its object with a single use.
TEST_F(ReportContentTest, ACopysEmbeddedObjectsAreItsOwnInItsSheetsDocument) {
  auto* item = new CTXOleClientItem(engine.GetOleDocument(), report.get());
  item->SetNativeData({7, 8});
  item->SetUserType("Chart Object");
  TXCellFmt* inInner = static_cast<TXCellFmt*>(Items(*FirstAlt(*inner))[0]);
  ASSERT_TRUE(inInner->SetOleObject(item).Succeeded());
  auto* rootItem = new CTXOleClientItem(engine.GetOleDocument(), report.get());
  rootItem->SetNativeData({9});
  // SetOleItem counts the first use of the new object, so from here the root keeps it alive.
  report->GetFormatRoot()->SetOleItem(rootItem);
  // A separate engine gives a separate OLE document, which lets the test tell where the copied
  // objects were made. Engine and sheet are declared before the copy and outlive it.
  FakeEngine otherEngine;
  FakeSheet other;
  other.engine = &otherEngine;
  std::unique_ptr<TXReportInterface> copy(report->MakeCopy(&other));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(item->GetUseCount(), 1);  // only the source's cell holds it now
  std::vector<TXCellFmt*> cells;
  copy->GetFormatRoot()->CollectCells(cells, true);
  // In tree order: `styled`, `below`, then the cell of the nested block. Index 2 below is
  // therefore the one with the embedded object.
  ASSERT_EQ(cells.size(), 3u);
  CTXOleClientItem* own = cells[2]->GetValueCreator()->GetOleItem();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, item);
  EXPECT_EQ(own->GetDocument(), otherEngine.GetOleDocument());
  EXPECT_EQ(own->GetOwner(), copy.get());
  EXPECT_EQ(own->GetNativeData(), item->GetNativeData());
  EXPECT_EQ(own->GetUserType(), "Chart Object");
  EXPECT_EQ(own->GetUseCount(), 1);
  // So is the root's own object.
  CTXOleClientItem* ownRoot = copy->GetFormatRoot()->GetOleItem();
  ASSERT_NE(ownRoot, nullptr);
  EXPECT_NE(ownRoot, rootItem);
  EXPECT_EQ(ownRoot->GetDocument(), otherEngine.GetOleDocument());
  EXPECT_EQ(ownRoot->GetNativeData(), rootItem->GetNativeData());
  // TXReportFmt::Clone shares the root's object and counts a second use of it. A count of 1 here
  // shows that this use was given back when the copy got its own object.
  EXPECT_EQ(rootItem->GetUseCount(), 1);
}

// The root's object held once: it is cloned before it is let go, so the new
// object has the old one's data.
TEST_F(ReportContentTest, ARootObjectHeldOnceIsRecreatedFromItself) {
  auto* item = new CTXOleClientItem(engine.GetOleDocument(), report.get());
  item->SetNativeData({4, 2});
  TXReportFmt* root = report->GetFormatRoot();
  root->SetOleItem(item);
  ASSERT_EQ(item->GetUseCount(), 1);
  // Afterwards `item` is a dangling pointer: SetOleItem counts the clone, then releases the old
  // object's one use, 1 to 0, and deletes it. That is why the data is compared with literal bytes
  // below and not with `item`.
  root->RecreateOleItem(false);
  CTXOleClientItem* now = root->GetOleItem();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetNativeData(), (std::vector<uint8_t>{4, 2}));
  EXPECT_EQ(now->GetUseCount(), 1);
  // Leaves the root without an object, so the next call returns at its first check and makes no
  // clone.
  root->ReleaseOleItem();
  root->RecreateOleItem(true);  // nothing to recreate
  EXPECT_EQ(root->GetOleItem(), nullptr);
}

TEST_F(ReportContentTest, RemovingAllBlocksKeepsTheFreeCells) {
  // `inner` must not be used after this; the items are read again from the root.
  ASSERT_TRUE(report->RemoveAllBlocks().Succeeded());
  std::vector<TXSectionCapItemFmt*> items = Items(*FirstAlt(*report->GetFormatRoot()));
  // Three items less the nested block, with the two cells still in their order.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_NE(dynamic_cast<TXCellFmt*>(items[0]), nullptr);
  EXPECT_EQ(static_cast<TXCellFmt*>(items[0])->GetVariable(), revenue);
  EXPECT_EQ(static_cast<TXCellFmt*>(items[1])->GetVariable(), country);
}

TEST_F(ReportContentTest, ApplyingAStructureIsRefusedUntilBlocksCanApplyIt) {
  std::unique_ptr<TXStructureNode> tree(report->BuildStructureTree());
  ASSERT_NE(tree, nullptr);
  // A refusal must also leave the report without an open user action, or later edits would be
  // recorded as part of this one.
  EXPECT_TRUE(report->ApplyStructure(tree.get(), 1).Failed());
  EXPECT_EQ(report->GetUserAction(), nullptr);  // the action was not kept open
  // The root's RemoveVariables goes by whether the list is empty: nothing to remove is a success,
  // one variable is already a failure.
  TXArrayULong variables;
  EXPECT_TRUE(report->RemoveVariables(variables).Succeeded());
  variables.Add(revenue);
  EXPECT_TRUE(report->RemoveVariables(variables).Failed());
}

// A block as "<kind> <name>: <levels of axis 0> | <levels of axis 1> |
// <objects>", each variable by its name.
std::string Shape(const TXBlockFmt* block, const TXVariableDictionnary& dictionary) {
  // A node whose format is not a block thus gives a mismatch with the expected text instead of a
  // crash.
  if (!block) return "none";
  const auto name = [&](uint32_t v) {
    // Id 0 and an id without a dictionary entry both come out as "?", so a lost variable stays
    // visible in the text.
    const TXVariableEntry* e = v ? dictionary.GetEntry(v) : nullptr;
    return e ? e->m_name.str() : std::string("?");
  };
  // Starts with the kind's number: 1 table, 2 crosstab, 3 free form, 5 chart. A crosstab with
  // nothing on axis 0, Country on axis 1 and Revenue in its body grows as "2 Crosstab 1:", " |", "
  // Country |", " Revenue".
  std::string text = std::to_string(block->GetBlockKind()) + " " + block->GetName().str() + ":";
  for (int a = 0; a < block->GetLevelAxisCount(); ++a) {
    for (int l = 0; l < block->GetLevelCount(a); ++l) text += " " + name(block->GetLevelVariable(a, l));
    text += " |";
  }
  // The objects of several axes run on without a bar between them. A table has no level axes, so
  // its columns follow the colon directly, as in "1 Table 1: Country Revenue".
  for (int r = 0; r < block->GetObjectAxisCount(); ++r)
    for (int i = 0; i < block->GetObjectCount(r); ++i) text += " " + name(block->GetObjectVariable(r, i));
  return text;
}

TEST_F(ReportContentTest, BlocksConvertBetweenTablesCrosstabsAndChartsWhereTheirVariablesFit) {
  const TXVariable city = data.dictionary.AddProviderVariable("City", kTXRoleDimension, kTXDataText, "DP1");
  TXReportFmt* root = report->GetFormatRoot();
  // Inserting at -1 appends, so the columns stand in the order given. The name is made unique
  // among the blocks already in the root, which is why a table is placed before the next one is
  // named: "Table 1", then "Table 2".
  const auto place = [&](std::vector<TXVariable> columns) {
    auto* table = new TXWOBTableBlockFmt();
    EXPECT_TRUE(table->InitStructure(report.get()).Succeeded());
    for (TXVariable v : columns) EXPECT_TRUE(table->InsertColumn(-1, v).Succeeded());
    table->SetName(root->MakeUniqueBlockName(TXBlockFmt::kTable));
    EXPECT_TRUE(rootAlt->AddCell(table, -1, -1, 1).Succeeded());
  };
  place({country, revenue});
  place({country, city});  // nothing would be left for a crosstab's body
  // The working copy's nodes after the inner block: the two tables.
  const auto converted = [&](int child, int kind, std::string& shape) {
    std::unique_ptr<TXStructureNode> tree(report->BuildStructureTree());
    EXPECT_NE(tree, nullptr);
    if (!tree) return false;
    TXStructureNode* node = tree->GetChild(child);
    const bool ok = report->ConvertBlock(node, kind).Succeeded();
    // Asked of the node again after the conversion, since the node may hold a new block by then,
    // and written down as text before the working copy goes.
    shape = Shape(dynamic_cast<TXBlockFmt*>(node->GetFormat()), data.dictionary);
    EXPECT_TRUE(report->ReplaceFromStructure(tree.get(), 0).Succeeded());
    return ok;
  };
  // The order of the rows matters, as they act on one report in turn. The third turns the crosstab
  // of the first back into a table, which the last then makes a chart. Child 0 is Inner, child 1
  // the table of Country and Revenue, child 2 the one of Country and City, which has no measure
  // and stays as it is.
  struct Case {
    int child, kind;
    bool ok;
    std::string shape;  // of the node's block afterwards
  } cases[] = {
      {1, TXBlockFmt::kCrosstab, true, "2 Crosstab 1: | Country | Revenue"},
      {1, TXBlockFmt::kCrosstab, true, "2 Crosstab 1: | Country | Revenue"},  // already one
      {1, TXBlockFmt::kTable, true, "1 Table 1: Country Revenue"},
      {2, TXBlockFmt::kCrosstab, false, "1 Table 2: Country City"},
      {2, TXBlockFmt::kChart, false, "1 Table 2: Country City"},
      {0, TXBlockFmt::kTable, false, "3 Inner:"},  // free-form blocks stay
      {1, TXBlockFmt::kChart, true, "5 Chart 1: Revenue | Country | Revenue"},  // Revenue fills the empty axis 0
  };
  TXBlockFmt* first = nullptr;
  {
    std::vector<TXBlockFmt*> placed;
    root->CollectBlocks(placed, false);
    ASSERT_EQ(placed.size(), 3u);
    // Index 0 is Inner, so the table of Country and Revenue is the second block.
    first = placed[1];
  }
  // Kept by value: the replacements below discard this tree, and `first` with it.
  const TXModelPoint at = first->m_position;
  for (const Case& c : cases) {
    std::string shape;
    EXPECT_EQ(converted(c.child, c.kind, shape), c.ok) << c.shape;
    EXPECT_EQ(shape, c.shape);
  }

  // The report holds what was converted, and keeps it through its stream.
  root = report->GetFormatRoot();  // each replacement made a new root
  std::vector<TXBlockFmt*> blocks;
  root->CollectBlocks(blocks, false);
  ASSERT_EQ(blocks.size(), 3u);
  // The chart stands where the table stood, at least 4000 by 4000.
  auto* chart = dynamic_cast<TXGraphBlockFmt*>(blocks[1]);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->m_position, at);
  EXPECT_GE(chart->GetWidth(), 4000);
  EXPECT_GE(chart->GetHeight(), 4000);
  EXPECT_EQ(chart->GetSerieCount(), 1);  // of Revenue
  ASSERT_TRUE(report->Compute().Succeeded());  // every block numbered, as a reload numbers them
  ASSERT_TRUE(report->SaveToStorage(&storage).Succeeded());
  _TXReport loaded;
  ASSERT_TRUE(loaded.LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
  EXPECT_EQ(StoredForm(loaded.GetFormatRoot()), StoredForm(root));
}

// One cell of the nested block changes its variable step by step, while a sort on the block's axis
// 0 carries a context. With the flag set, the old variable leaves the context and the new one
// enters if it is a dimension.
TEST_F(ReportContentTest, ACellsNewVariableMovesTheBlocksSortContextsWhenAsked) {
  const TXVariable city = data.dictionary.AddProviderVariable("City", kTXRoleDimension, kTXDataText, "DP1");
  auto* sort = new TXSortDescr;
  ASSERT_TRUE(sort->Init(&data.dictionary, TXFalse).Succeeded());
  sort->SetVariable(revenue);
  // Starts with an empty context, so the names that appear later come from the cell's changes
  // alone.
  sort->SetContext(TXCalcContext());
  inner->GetSortList(0)->Add(sort);
  auto* cell = static_cast<TXCellFmt*>(Items(*FirstAlt(*inner))[0]);  // shows Country
  // Each dimension's name is followed by a space: Country alone gives "Country ", no dimension
  // gives the empty string.
  const auto dimensions = [&](const TXSortDescr& d) {
    std::string text;
    for (TXVariable v : d.GetContext().GetDimensions()) text += data.dictionary.GetEntry(v)->m_name.str() + " ";
    return text;
  };
  // The rows build on each other. Since the first does not tell the block, the cell shows City
  // while the context is still empty, so the second has nothing to take out and only adds Country.
  struct Case {
    TXVariable variable;
    bool update;
    std::string context;
  } cases[] = {
      {city, false, ""},               // the block is not told
      {country, true, "Country "},     // City was never in it; Country comes
      {country, true, "Country "},     // the same variable again
      {city, true, "City "},           // Country goes, City comes
      {revenue, true, ""},             // a measure is no dimension of a context
      {country, true, "Country "},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(cell->SetVariable(c.variable, c.update).Succeeded());
    EXPECT_EQ(dimensions(*sort), c.context) << data.dictionary.GetEntry(c.variable)->m_name.str();
  }

  // The report keeps the context through its stream.
  ASSERT_TRUE(report->SaveToStorage(&storage).Succeeded());
  _TXReport loaded;
  ASSERT_TRUE(loaded.LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
  std::vector<TXBlockFmt*> blocks;
  loaded.GetFormatRoot()->CollectBlocks(blocks, false);
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0]->GetSortList(0)->GetSize(), 1);
  // The context the last row left, read from the block's only sort descriptor.
  EXPECT_EQ(dimensions(*blocks[0]->GetSortList(0)->GetAt(0)), "Country ");
}

TEST_F(ReportContentTest, PageCaptionCellsAreComputedWithTheReport) {
  // Must come first: GetPageHeader and GetPageFooter are null while the root has no page format,
  // and both are used below without a check.
  ASSERT_TRUE(report->EnsurePageCaptions().Succeeded());
  TXReportFmt* root = report->GetFormatRoot();
  ASSERT_TRUE(root->GetPageHeader()->AddCell(NewCell(country)).Succeeded());
  ASSERT_TRUE(root->GetPageFooter()->AddCell(NewCell(revenue)).Succeeded());
  // Each caption cell knows its item in the report's structure, and the
  // item is of the cell's variable at the report's own level; so after a
  // save and a reload.
  const auto itemsOfCaptionCells = [](_TXReport& r) {
    ASSERT_TRUE(r.Compute().Succeeded());
    TXReportFmt* f = r.GetFormatRoot();
    // Fetched after Compute, which the check needs to have built the structure. The captions must
    // hold this same pointer, as BuildCalcStructure adds their items to the root's structure and
    // then shares it with them.
    TXBlockDescr* structure = f->GetCalcStruct();
    ASSERT_NE(structure, nullptr);
    for (TXPageCapFmt* caption : {f->GetPageHeader(), f->GetPageFooter()}) {
      ASSERT_EQ(caption->GetZoneItemCount(), 1);
      auto* cell = static_cast<TXCellFmt*>(caption->GetZoneItem(0));
      EXPECT_EQ(caption->GetCalcStruct(), structure);
      // The cell finds its result through this index into the structure's item list, so it has to
      // lie between 0 and the size less one.
      const int index = cell->GetValueCreator()->GetIndex();
      ASSERT_GE(index, 0);
      ASSERT_LT(index, structure->GetItemList()->GetSize());
      const TXBlockItem* item = structure->GetItemList()->GetAt(index);
      TXVariable v = kTXNoVariable;
      ASSERT_TRUE(item->GetVariable(v).Succeeded());
      EXPECT_EQ(v, cell->GetVariable());
      // Level 0 on both axes is the report's own level, the one the root passes when it adds the
      // captions' items.
      EXPECT_EQ(item->GetLevelIndex(0), 0);
      EXPECT_EQ(item->GetLevelIndex(1), 0);
    }
  };
  itemsOfCaptionCells(*report);
  ASSERT_TRUE(report->SaveToStorage(&storage).Succeeded());
  _TXReport loaded;
  ASSERT_TRUE(loaded.LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
  itemsOfCaptionCells(loaded);
}

TEST_F(ReportContentTest, CopiedBlocksHoldBreakListsOfTheirOwn) {
  // Columns Country and Revenue, with a break on Country added to axis 0 besides the default one.
  auto* table = new TXWOBTableBlockFmt();
  ASSERT_TRUE(table->InitStructure(report.get()).Succeeded());
  ASSERT_TRUE(table->InsertColumn(-1, country).Succeeded());
  ASSERT_TRUE(table->InsertColumn(-1, revenue).Succeeded());
  TXAxisEntry byCountry(-1, -1, -1, country);
  ASSERT_TRUE(table->AddBreak(0, &byCountry).Succeeded());
  ASSERT_TRUE(rootAlt->AddCell(table, -1, -1, 1).Succeeded());
  // Numbers the blocks before the copy is made; otherwise the two stored forms could differ in
  // their numbers.
  ASSERT_TRUE(report->Compute().Succeeded());
  FakeSheet other;
  std::unique_ptr<TXReportInterface> copy(report->MakeCopy(&other));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(StoredForm(copy->GetFormatRoot()), StoredForm(report->GetFormatRoot()));
  std::vector<TXBlockFmt*> blocks;
  copy->GetFormatRoot()->CollectBlocks(blocks, false);
  ASSERT_EQ(blocks.size(), 2u);
  // Index 0 is Inner again; the copied table comes second.
  auto* copied = dynamic_cast<TXWOBTableBlockFmt*>(blocks[1]);
  ASSERT_NE(copied, nullptr);
  // The original goes; the copy's breaks, its own and pointing back to it, stay.
  ASSERT_TRUE(rootAlt->RemoveCellObject(table, 1, 1).Succeeded());
  for (int axis = 0; axis < 2; ++axis) {
    ASSERT_NE(copied->GetBreakList(axis), nullptr);
    // The owner must be the copied table. A list still owned by the source would point to the
    // block just removed.
    EXPECT_EQ(copied->GetBreakList(axis)->GetOwner(), copied);
  }
  // The default break at 0 and the one on Country at 1.
  ASSERT_EQ(copied->GetBreakList(0)->GetSize(), 2);
  TXDWordArray variables;
  ASSERT_TRUE(copied->GetBreakList(0)->GetAt(1)->CollectVariables(variables).Succeeded());
  ASSERT_EQ(variables.GetSize(), 1);
  EXPECT_EQ(variables.GetAt(0), country);
}

TEST_F(ReportContentTest, LineIsEmptyOnlyWithoutCellContent) {
  TXReportZoneAltFmt alt;
  ASSERT_TRUE(alt.Init(rootAlt->GetZone(), 0, 0).Succeeded());
  auto* empty = new TXCellFmt();
  ASSERT_TRUE(empty->Init(&data.dictionary).Succeeded());
  // The cell stays on the line but has nothing to show, so the line must count as empty by content
  // and not by its number of cells.
  ASSERT_TRUE(empty->ClearContent().Succeeded());
  ASSERT_TRUE(alt.PutCell(empty, -1, 0).Succeeded());
  ASSERT_TRUE(alt.AddLine(-1).Succeeded());
  ASSERT_TRUE(alt.PutCell(NewCell(revenue), -1, 1).Succeeded());
  struct Case {
    int line;
    bool empty;
  } cases[] = {{0, true}, {1, false}, {2, true}, {-1, true}};
  for (const Case& c : cases) EXPECT_EQ(alt.IsLineEmpty(c.line), c.empty) << c.line;
}

TEST_F(ReportContentTest, BlocksAreFoundByNameOnTheFirstLine) {
  TXReportZoneFmt* zone = rootAlt->GetZone();
  EXPECT_EQ(zone->FindBlockByName("Inner"), inner);
  EXPECT_EQ(rootAlt->FindBlockByName("Inner"), inner);
  // The search tells upper from lower case.
  EXPECT_EQ(zone->FindBlockByName("inner"), nullptr);
  EXPECT_EQ(zone->FindBlockByName("Revenue"), nullptr);  // cells are not blocks
}

TEST_F(ReportContentTest, VariableFlagsTellTheAggregatesOfASource) {
  // Maps the aggregate's sub id to the slot it raises: sub id 7, for example, sets flags[2] and
  // leaves the other five at 0. Sub id 2 raises none, and slot 5 stays 0 in all these rows.
  struct Case {
    int subId;
    int flag;  // -1: none
  } cases[] = {{3, 0}, {1, 1}, {7, 2}, {5, 3}, {6, 4}, {2, -1}};
  for (const Case& c : cases) {
    TXFormulaError error;
    // Adding 10 to the sub id gives each row a formula of its own: sub id 3 makes "=<Revenue>*13",
    // sub id 1 "=<Revenue>*11".
    TXVariable aggregate =
        data.dictionary.CreateFormulaVariable("=<Revenue>*" + std::to_string(c.subId + 10), "", error);
    ASSERT_NE(aggregate, kTXNoVariable);
    // The formula's entry is turned by hand into an aggregate of Revenue; source and sub id are
    // what the flags depend on.
    TXVariableEntry* entry = data.dictionary.GetEntry(aggregate);
    entry->m_kind = kTXKindAggregate;
    entry->m_class = 1;
    entry->m_aggSource = revenue;
    entry->m_aggSubId = c.subId;
    ASSERT_TRUE(below->SetVariable(aggregate, false).Succeeded());
    // Filled with 9, so a slot the call does not write fails the comparison with 0 or 1.
    int flags[6] = {9, 9, 9, 9, 9, 9};
    rootAlt->GetZone()->CollectVariableFlags(0, 0, revenue, flags);
    // `styled` shows Revenue itself in the same zone, yet in the row with -1 every slot is 0: the
    // plain source variable raises no flag.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(flags[i], i == c.flag ? 1 : 0) << c.subId << " " << i;
    // The array still holds the flags of Revenue, so the zeros also show that the call clears what
    // it finds.
    rootAlt->CollectVariableFlags(country, flags);  // another source
    for (int i = 0; i < 6; ++i) EXPECT_EQ(flags[i], 0) << c.subId << " " << i;
  }
}

TEST_F(ReportContentTest, CellsReachTheirReportsDrillObjectAndNameTheirObjects) {
  FakeDrill drill;
  report->SetDrillObject(&drill);
  EXPECT_EQ(styled->GetDrillObject(), &drill);
  // Belongs to no zone and no report, so there is no drill object to reach and the answer must be
  // null.
  TXCellFmt loose;
  EXPECT_EQ(loose.GetDrillObject(), nullptr);
  // `drill` is a local and goes at the end of this test, before TearDown destroys the report.
  report->SetDrillObject(nullptr);

  auto* item = new CTXOleClientItem(nullptr, report.get());
  item->SetUserType("Bitmap Image");
  item->SetNativeData({1, 2, 3});
  ASSERT_TRUE(styled->SetOleObject(item).Succeeded());
  TXString text;
  TXColor colour;
  int colourFlag = 0, textual = 0;
  // With an object in the cell, the text shown is the object's user type and no longer the
  // variable.
  styled->GetDisplayText(nullptr, text, colour, colourFlag, 0, 0, TXAlerterItemInfo(), textual, nullptr);
  EXPECT_EQ(text, "Bitmap Image");

  // The name, and a linked object's file, travel with the object's stored
  // form.
  CTXOleClientItem linked(nullptr, report.get());
  linked.SetUserType("Package");
  linked.SetLinkPath("/data/logo.bmp");
  TXCurrentOleDocument = engine.GetOleDocument();  // where read objects go
  const CTXOleClientItem* items[] = {item, &linked};
  for (const CTXOleClientItem* stored : items) {
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, TXMakeReportFormatHeader());
      ASSERT_TRUE(TXWriteOleItem(ar, *stored));
      ASSERT_TRUE(ar.Flush());
    }
    TXMemoryInputStream in(out.GetData());
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    // The object read back is held by no cell, so the test owns it and deletes it.
    std::unique_ptr<CTXOleClientItem> back(TXReadOleItem(ar));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetUserType(), stored->GetUserType());
    EXPECT_EQ(back->GetNativeData(), stored->GetNativeData());
    EXPECT_EQ(back->GetLinkPath(), stored->GetLinkPath());
  }
}

// The insert-object command: what the user chooses in the dialog becomes
// the cell's object, a report document is refused with 21141, and an object
// that cannot be made leaves the cell empty.
TEST_F(ReportContentTest, InsertObjectTakesAFileRefusesReportDocumentsAndResetsOnFailure) {
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // files.
  const std::string dir = ::testing::TempDir() + "ole_insert_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  // A PNG of 96 x 48 pixels (its header is all the command reads), a text
  // file, a report document by name and one by content.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                              0,    0,   0,   96,  0,    0,    0,    48};
  std::ofstream(dir + "/p.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  std::ofstream(dir + "/notes.txt", std::ios::binary) << "plain text";
  // The content is no report at all, so the refusal expected for this file rests on its name.
  std::ofstream(dir + "/old.rep", std::ios::binary) << "anything";
  {
    // The reverse case: the name says nothing, but the container holds a "ReportSheets" storage.
    // Commit and the end of this scope come before the command opens the file.
    TXFileDescriptor file((dir + "/doc.dat").c_str());
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->CreateSubStorage("ReportSheets"), nullptr);
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  // `succeeds` and `refused` are separate because there are two kinds of failure: a cancelled
  // dialog, a new object or a missing file fail without a message box, while a report document
  // also shows one.
  struct Case {
    const char* name;
    int answer;
    std::string choice;
    bool succeeds, refused;
    const char* userType;
    int32_t width, height;  // 0: the cell keeps its size
  };
  const Case cases[] = {
      {"cancelled", IDCANCEL, "", false, false, nullptr, 0, 0},
      {"own class", IDOK, kTXUserDocumentOleClass, false, true, nullptr, 0, 0},
      {"report by name", IDOK, "file:" + dir + "/old.rep", false, true, nullptr, 0, 0},
      {"report by content", IDOK, "file:" + dir + "/doc.dat", false, true, nullptr, 0, 0},
      {"new object", IDOK, "Paint.Picture", false, false, nullptr, 0, 0},
      {"missing file", IDOK, "file:" + dir + "/none.png", false, false, nullptr, 0, 0},
      {"picture", IDOK, "file:" + dir + "/p.png", true, false, "PNG Image", 1440, 720},
      {"text file", IDOK, "file:" + dir + "/notes.txt", true, false, "notes.txt", 0, 0},
  };
  TXReportController controller;
  ASSERT_TRUE(controller.Init(report.get()).Succeeded());
  for (const Case& c : cases) {
    // A new cell for each case, so no case finds an object left by an earlier one.
    TXCellFmt* cell = NewCell(revenue);
    ASSERT_TRUE(rootAlt->AddCell(cell, -1, -1, 1).Succeeded());
    // Set after the cell is placed and different from NewCell's 1000, so an unchanged width is
    // recognised below.
    cell->SetWidth(500);
    cell->SetHeight(300);
    // The command is given no cell and takes the selected one, which works with exactly one in the
    // selection.
    controller.GetSelection()->Clear();
    controller.GetSelection()->Add(cell, RECT{});
    // Clears the script and log of the previous case; without this its message box could be
    // counted for this one.
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    // Answers the insert dialog in advance with the button and choice of the row.
    TXUserAgent::Get().Script({TXQuestionKind::OutsideDialog, 0, "COleInsertDialog", c.answer, c.choice.c_str(), {}});
    EXPECT_EQ(InsertOleObject(&controller, nullptr).Succeeded(), c.succeeds) << c.name;
    CTXOleClientItem* item = cell->GetValueCreator()->GetOleItem();
    EXPECT_EQ(item != nullptr, c.succeeds) << c.name;
    // Searches the whole log, since the dialog's own question is recorded there too.
    bool boxed = false;
    for (const TXAnswerRecord& r : TXUserAgent::Get().GetLog())
      boxed = boxed || (r.question.kind == TXQuestionKind::MessageBox && r.question.templateId == 21141);
    EXPECT_EQ(boxed, c.refused) << c.name;
    if (item) {
      EXPECT_EQ(item->GetUserType(), c.userType) << c.name;
      EXPECT_FALSE(item->IsInserting()) << c.name;
      EXPECT_EQ(item->GetOwner(), report.get()) << c.name;
    }
    if (c.name == std::string("picture")) {
      // The object embeds the file's bytes unchanged.
      EXPECT_EQ(item->GetNativeData(), png);
    }
    // The picture is 96 by 48 pixels. At 96 pixels and 1440 units to the inch a pixel is 15 units,
    // which gives 1440 by 720. A row with 0 expects the starting 500 by 300.
    EXPECT_EQ(cell->GetWidth(), c.width ? c.width : 500) << c.name;
    EXPECT_EQ(cell->GetHeight(), c.height ? c.height : 300) << c.name;
  }
  // Without a given cell the selection must hold exactly one: nothing is asked.
  controller.GetSelection()->Add(styled, RECT{});
  TXUserAgent::ResetForTests();
  EXPECT_TRUE(InsertOleObject(&controller, nullptr).Failed());
  EXPECT_TRUE(TXUserAgent::Get().GetLog().empty());
  TXUserAgent::ResetForTests();
  std::filesystem::remove_all(dir);
}

TEST_F(ReportContentTest, ActivateRunsTheOpenVerbWithControlElseThePrimaryOne) {
  TXReportController controller;
  ASSERT_TRUE(controller.Init(report.get()).Succeeded());
  controller.GetSelection()->Add(below, RECT{});
  EXPECT_TRUE(ActivateOleObject(&controller).Failed());  // no object in the cell
  auto* item = new CTXOleClientItem(nullptr, report.get());
  item->SetNativeData({1});
  ASSERT_TRUE(below->SetOleObject(item).Succeeded());
  // Without Control first, then with it; the log checked at the end depends on this order.
  for (bool control : {false, true}) {
    TXInputState::SetKeyDown(VK_CONTROL, control);
    EXPECT_TRUE(ActivateOleObject(&controller).Failed());  // inert: nothing runs
  }
  // The key state outlives this test, so Control must not stay down for the next one.
  TXInputState::ResetForTests();
  // OLE's primary verb is 0 and its open verb -2. The first call, made before the cell had an
  // object, left no entry.
  EXPECT_EQ(item->GetVerbLog(), (std::vector<LONG>{0, -2}));
}

// The program's road: a report made through the loaded module over the
// sample data, with its default table, makes its layout, is rebuilt from
// its working copy (the table made again with its six columns and its
// break), computes,
// and its root travels alone through a storage into another report.
TEST(ReportRootThroughTheLoader, IsLaidOutRebuiltFromItsWorkingCopyAndStoredAlone) {
  TXBus::ResetForTests();
  // Declared outside the inner scope, so the sender of the messages outlives the loader, the
  // document and the reports.
  TXBusClient owner;
  {
    TXModuleLoader loader;
    ASSERT_TRUE(loader.ParseConfiguration("REPORT layoutcore agent 1\n").Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded());
    SampleSalesDocument document;
    ASSERT_TRUE(document.Ready()) << document.data.GetLastError().str();
    // The first report is built and changed; the second stays as InitNew left it until it receives
    // the stored root.
    TXReportInterface* made[2] = {};
    for (TXReportInterface*& report : made) {
      // Reports are made by a message that the loaded module answers, not with new, and are given
      // back the same way at the end.
      TXReportMsg create(&owner);
      create.m_nCommand = TXMsg::kCmdNew;
      ASSERT_TRUE(TXBus::SendMessage(create).Succeeded());
      report = create.GetReport();
      ASSERT_NE(report, nullptr);
      ASSERT_TRUE(report->InitNew(document.data.GetDataManager(), &document.sheet).Succeeded());
    }
    auto* report = dynamic_cast<_TXReport*>(made[0]);
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->BuildDefaultReport("Sales", nullptr).Succeeded());
    TXReportFmt* root = report->GetFormatRoot();

    std::unique_ptr<TXElementView> view;
    ASSERT_TRUE(root->CreateLayout(view, nullptr).Succeeded());
    EXPECT_NE(dynamic_cast<TXFFTableLayout*>(view.get()), nullptr);
    // The layout is dropped before the tree it was made from is changed.
    view.reset();

    std::vector<TXBlockFmt*> made0;
    root->CollectBlocks(made0, false);
    ASSERT_EQ(made0.size(), 1u);
    const uint32_t region = document.data.GetDataManager()->GetDictionary()->FindByName("Region");
    const TXAxisEntry byRegion(-1, -1, -1, region);
    ASSERT_TRUE(made0[0]->AddBreak(0, &byRegion).Succeeded());
    int breaks = 0;
    ASSERT_TRUE(static_cast<TXReportBlockFmt*>(made0[0])->GetBreakCount(0, breaks).Succeeded());
    ASSERT_EQ(breaks, 2);  // the default one and Region
    std::unique_ptr<TXStructureNode> tree(report->BuildStructureTree());
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->GetChildCount(), 1);
    // Rebuilds the content of this same root, so `root` stays valid here, unlike after
    // ReplaceFromStructure further down.
    ASSERT_TRUE(root->Restructure(tree.get()).Succeeded());
    std::vector<TXBlockFmt*> blocks;
    root->CollectBlocks(blocks, false);
    ASSERT_EQ(blocks.size(), 1u);
    // The rebuilt table must not be the working copy's own block, because deleting the tree would
    // then take it away from the report.
    EXPECT_NE(blocks[0], tree->GetChild(0)->GetFormat());
    auto* table = dynamic_cast<TXWOBTableBlockFmt*>(blocks[0]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetObjectCount(0), 6);
    int rebuiltBreaks = 0;
    ASSERT_TRUE(table->GetBreakCount(0, rebuiltBreaks).Succeeded());
    EXPECT_EQ(rebuiltBreaks, breaks);  // the break on Region came along
    tree.reset();
    root->PropagateChangeLevel(TXBlockFmt::kLevelContent);
    EXPECT_TRUE(report->Compute().Succeeded());

    // The table becomes a crosstab through a working copy: the four
    // dimensions go to its axes, the two measures to its body.
    tree.reset(report->BuildStructureTree());
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(report->ConvertBlock(tree->GetChild(0), TXBlockFmt::kCrosstab).Succeeded());
    ASSERT_TRUE(report->ReplaceFromStructure(tree.get(), 0).Succeeded());
    tree.reset();
    // The replacement gave the report a new root, so the old pointer is not used again.
    root = report->GetFormatRoot();
    blocks.clear();
    root->CollectBlocks(blocks, false);
    ASSERT_EQ(blocks.size(), 1u);
    auto* crosstab = dynamic_cast<TXWOBMatrixBlockFmt*>(blocks[0]);
    ASSERT_NE(crosstab, nullptr);
    // Lists the variable names of one axis or of the body, each followed by a space.
    const auto names = [&](int axis) {  // axis -1: the body
      std::string text;
      const int n = axis < 0 ? crosstab->GetObjectCount(0) : crosstab->GetLevelCount(axis);
      for (int i = 0; i < n; ++i) {
        const uint32_t v = axis < 0 ? crosstab->GetObjectVariable(0, i) : crosstab->GetLevelVariable(axis, i);
        text += report->GetVariableDictionary()->GetEntry(v)->m_name.str() + " ";
      }
      return text;
    };
    // rfind from position 0 can match at the start alone, so this is a prefix test: Country comes
    // first, and whatever follows it on this axis is left open.
    EXPECT_EQ(names(0).rfind("Country ", 0), 0u);
    EXPECT_EQ(names(1), "Region Product Quarter ");
    EXPECT_EQ(names(-1), "Revenue Units ");
    EXPECT_TRUE(report->Compute().Succeeded());

    TXMemoryStorageFile file;
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(root->SaveToStorage(c.get()).Succeeded());
    auto* other = dynamic_cast<_TXReport*>(made[1]);
    // Fills the second report's existing root in place, so its pointer stays valid while its
    // content is replaced.
    ASSERT_TRUE(other->GetFormatRoot()->LoadFromStorage(c.get()).Succeeded());
    TXString written, read;
    // Compared as descriptions and not as bytes: LoadFromStorage sets the block counter back to 1,
    // so the two roots' counters may differ.
    ASSERT_TRUE(report->DescribeFormat(written).Succeeded());
    ASSERT_TRUE(other->DescribeFormat(read).Succeeded());
    EXPECT_EQ(read, written);

    // Sent while the loader is still in scope, since its module has to take the reports back. The
    // pointers in `made` are not used afterwards.
    for (TXReportInterface* r : made) {
      TXReportMsg release(&owner);
      release.m_nCommand = TXMsg::kCmdRelease;
      release.SetReport(r);
      ASSERT_TRUE(TXBus::SendMessage(release).Succeeded());
    }
  }
  TXBus::ResetForTests();
}

}  // namespace
