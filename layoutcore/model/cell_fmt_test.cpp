/*
 * Exercises a report cell from creation through content changes, copying, storage, alerters,
 * displayed texts and the selection frame. The fixture places one cell in a block of a report, so
 * the cell reaches its section and report through its owners. The value reader, current
 * dictionary, report being loaded and current OLE document are shared settings: a test sets those
 * it needs before reading an archive or asking for a text, and they are cleared before the objects
 * behind them go. Use counts of variables and OLE items show whether copies and failed reads give
 * back what they took.
 */
#include "layoutcore/model/cell_fmt.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "block_fixture.h"
#include "calcweave/computed_block.h"
#include "calcweave/report_calculator.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "eventwire/bus.h"
#include "fndkit/process_registry.h"
#include "fndkit/stream.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/current_ole_document.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/render/report_writer.h"
#include "mfc/document.h"
#include "textpool/text_pool.h"
#include "tx/archive_versions.h"
#include "utilkit/dword_list.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"

namespace {

// A cell placed in a block of a report over a real dictionary; computed
// values come from `values` (by variable) instead of a calculator; texts
// are the resource library's.
class CellFmtTest : public ::testing::Test {
 protected:
  // The order matters: the dictionary and report exist before the block, and the block has its
  // chains and owner report before the cell is added, because the cell finds its report only
  // through the block that holds it.
  void SetUp() override {
    // The counter is static and is raised before use, so the first test runs under 820001 and each
    // later one under a new id. TearDown goes back to 0.
    static pid_t next = 820000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    dm.SetDictionary(&dict);
    sheet.engine = &engine;
    report = std::make_unique<_TXReport>();
    ASSERT_TRUE(report->InitNew(&dm, &sheet).Succeeded());
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    // The lambda captures the fixture, so it must not stay installed after the test; TearDown
    // calls ResetForTests while the fixture is still alive.
    TXCellFmt::SetValueReaderForTests(
        [this](const TXComputedBlock*, uint32_t v, int32_t, int32_t, TXTypedValue& out, int32_t) {
          auto it = values.find(v);
          // A variable without an entry in the map reads as a default value with success, which
          // the cell treats as an empty value and not as a failure.
          out = it == values.end() ? TXTypedValue() : it->second;
          return TXSuccess::Success();
        });
    Set_GblNumberFormatContext(&formats);
    block = std::make_unique<TXReportBlockFmt>(TXBlockFmt::kFreeForm);
    ASSERT_TRUE(block->InitChains(&dict).Succeeded());
    block->SetOwnerReport(report.get());
    cell = NewCell();
    // The alternative comes from the zone where the row head's and the column head's header bands
    // cross. From AddCell on the zone owns the cell, so the fixture keeps only a plain pointer.
    TXReportZoneAltFmt* alt =
        block->GetZoneList()
            ->Find(block->GetRowHead()->GetHeaderBand(), block->GetColumnHead()->GetHeaderBand())
            ->GetActiveAlternative();
    ASSERT_TRUE(alt->AddCell(cell, -1, -1, 1).Succeeded());
    ASSERT_EQ(cell->GetReport(), report.get());
  }
  // The block goes first because its cells refer to the report and hold uses of dictionary
  // variables; the report follows once the shared settings no longer name it.
  void TearDown() override {
    block.reset();
    TXCellFmt::ResetForTests();
    Set_GblNumberFormatContext(nullptr);
    Set_GblReportInLoad(nullptr);
    TXSetVariableDictionary(nullptr);
    report.reset();
    TXBus::ResetForTests();
    TXTextPool::ResetForTests();
    TXSetProcessIdForTests(0);
  }
  // The caller owns the returned cell until it hands it to a zone with AddCell.
  TXCellFmt* NewCell() {
    auto* c = new TXCellFmt();
    EXPECT_TRUE(c->Init(&dict).Succeeded());
    return c;
  }
  TXString Display(const TXCellFmt& c, int& textual, const TXAlerterItemInfo& alerter = TXAlerterItemInfo(),
                   const std::vector<uint32_t>* hidden = nullptr) {
    // The starting text is a marker: a test that gets it back knows that GetDisplayText wrote
    // nothing, which differs from writing an empty text.
    TXString text = "unchanged";
    TXColor colour;
    int colourFlag = 0;
    // The computed block can be null here because the fixture's value reader ignores it and looks
    // only at the variable.
    c.GetDisplayText(nullptr, text, colour, colourFlag, 0, 0, alerter, textual, hidden);
    return text;
  }
  // Writes the cell as the given format version and reads it back with the current header, so an
  // older layout has to be recognised from what the stream itself says. The caller owns the
  // result.
  std::unique_ptr<TXCellFmt> RoundTrip(TXCellFmt& c, double version) {
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, TXArchiveHeader("V1.01", kTXReportFormatName, version));
      ar.WriteObject(&c);
      EXPECT_TRUE(ar.Flush());
    }
    // A cell being read has no Init call to give it a dictionary; it takes the current one, so
    // this must be set before the read.
    TXSetVariableDictionary(&dict);
    TXMemoryInputStream in(out.GetData());
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXCellFmt* back = nullptr;
    EXPECT_TRUE(ar.ReadObjectAs(back, true)) << ar.GetError().c_str();
    // Nothing may be left over: a reader that skipped a field of the stored layout could still
    // return a cell, but would leave bytes behind.
    EXPECT_EQ(ar.GetRemaining(), 0u);
    return std::unique_ptr<TXCellFmt>(back);
  }

  // Members are destroyed in reverse order, so the dictionary, declared first, outlives the
  // report, the block and the cells that hold uses of its variables.
  TXVariableDictionnary dict;
  TXDataManager dm;
  FakeEngine engine;
  FakeSheet sheet;
  TXNumberFormatContext formats;
  std::unique_ptr<_TXReport> report;
  std::unique_ptr<TXReportBlockFmt> block;
  TXCellFmt* cell = nullptr;  // owned by the block's zone
  std::map<uint32_t, TXTypedValue> values;
  TXVariable revenue = kTXNoVariable, country = kTXNoVariable;
};

TEST_F(CellFmtTest, NewCellDefaults) {
  TXCellFmt c;
  EXPECT_EQ(c.m_nKind, TXSectionCapItemFmt::kCellItem);
  EXPECT_EQ(c.m_nOption1, 1u);
  // The constructor alone makes no value creator; it exists only after Init, and until then the
  // content setters fail.
  EXPECT_EQ(c.GetValueCreator(), nullptr);
  ASSERT_TRUE(c.Init(&dict).Succeeded());
  ASSERT_NE(c.GetValueCreator(), nullptr);
  EXPECT_EQ(c.GetValueCreator()->GetOwner(), &c);
  EXPECT_EQ(c.GetValueCreator()->GetIndex(), -1);
  EXPECT_NE(c.GetCellStyle(), nullptr);
  EXPECT_FALSE(c.IsEmpty());  // kind 0 until content is set
  EXPECT_EQ(c.GetVariableIndex(), -1);
}

// In a free-form block the cell groups rows only as its section's sole break variable. The test
// moves the section's list from empty, to country alone, to country and revenue, and the answer
// goes from false to true and back to false.
TEST_F(CellFmtTest, GroupingCells) {
  ASSERT_TRUE(cell->SetVariable(country, false).Succeeded());
  EXPECT_FALSE(cell->IsGroupingCell(0));  // a free-form block without breaks
  EXPECT_FALSE(cell->IsSectionVariable());
  TXSectionFmt* section = cell->GetAxisSection(1);
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(section->GetGenerators().Add(country).Succeeded());
  EXPECT_TRUE(cell->IsSectionVariable());
  EXPECT_TRUE(cell->IsGroupingCell(0));
  // The same cell at a negative position is not a grouping cell, although its section still breaks
  // on its variable alone.
  EXPECT_FALSE(cell->IsGroupingCell(-1));
  ASSERT_TRUE(section->GetGenerators().Add(revenue).Succeeded());
  EXPECT_FALSE(cell->IsGroupingCell(0));  // two break variables
  int32_t role = -1;
  EXPECT_TRUE(cell->GetVariableKind(&role));
  EXPECT_EQ(role, kTXRoleDimension);
  // GetVariableKind goes by the value creator's kind first, so an empty creator answers false
  // without looking at a role.
  cell->GetValueCreator()->SetType(TXValueCreator::kEmpty);
  EXPECT_FALSE(cell->GetVariableKind());
}

// Emptiness of a block is decided by its cells: one cell with unset content is enough to make it
// non-empty, and a block that holds no cells counts as empty.
TEST_F(CellFmtTest, BlockIsEmptyWhenAllItsCellsAre) {
  EXPECT_FALSE(block->IsEmpty());  // kind 0 is not empty
  ASSERT_TRUE(cell->ClearContent().Succeeded());
  EXPECT_TRUE(block->IsEmpty());
  TXReportBlockFmt bare(TXBlockFmt::kTable);
  EXPECT_TRUE(bare.IsEmpty());
}

// The text shown by value-creator kind and the status of the computed value.
TEST_F(CellFmtTest, DisplayTextByKindAndStatus) {
  // The textual flag is 1 for an empty value, an error or a text, and 0 for a number or for
  // content that involves no computed value. The status is the kind of the value read: 0 empty, 1
  // error, 4 text, 5 long. The name row follows the long row and expects 0, so a status of 5 must
  // not linger from the previous call.
  struct Case {
    const char* what;
    int kind;
    uint32_t* variable;
    TXTypedValue value;
    const char* text;
    int textual;
    int status;
  } cases[] = {
      {"value, no variable", TXValueCreator::kVariableValue, nullptr, {}, "#NOVARIABLE", 0, 0},
      {"value, empty", TXValueCreator::kVariableValue, &revenue, TXTypedValue(), "", 1, 0},
      {"value, error 10", TXValueCreator::kVariableValue, &revenue, TXTypedValue::FromError(10), "#DIV/0", 1, 1},
      {"value, error 2", TXValueCreator::kVariableValue, &revenue, TXTypedValue::FromError(2), "#ERROR", 1, 1},
      {"value, text", TXValueCreator::kVariableValue, &country, TXTypedValue::FromString("France"), "France", 1, 4},
      {"value, long", TXValueCreator::kVariableValue, &revenue, TXTypedValue::FromLong(42), "42", 0, 5},
      {"name", TXValueCreator::kVariableName, &revenue, {}, "Revenue", 0, 0},
      {"name, no variable", TXValueCreator::kVariableName, nullptr, {}, "#NOVALUE", 0, 0},
      {"constant", TXValueCreator::kConstantText, nullptr, {}, "Total:", 0, 0},
      {"empty", TXValueCreator::kEmpty, nullptr, {}, "", 0, 0},
      {"picture", TXValueCreator::kPicture, nullptr, {}, "Picture", 0, 0},
      {"second picture kind", TXValueCreator::kPicture2, nullptr, {}, "Picture", 0, 0},
  };
  for (const Case& c : cases) {
    TXValueCreator* vc = cell->GetValueCreator();
    vc->SetVariable(c.variable ? *c.variable : 0);
    vc->SetType(c.kind);
    // Each row gets the same constant text, so a kind other than the constant one that showed it
    // by mistake would fail its row.
    vc->SetText("Total:");
    values.clear();
    if (c.variable) values[*c.variable] = c.value;
    // Starting from -1, a value neither 0 nor 1, shows that GetDisplayText sets the flag itself in
    // each case.
    int textual = -1;
    EXPECT_EQ(Display(*cell, textual), TXString(c.text)) << c.what;
    EXPECT_EQ(textual, c.textual) << c.what;
    EXPECT_EQ(cell->GetLastStatus(), c.status) << c.what;
  }
}

TEST_F(CellFmtTest, HiddenVariablesShowNothing) {
  ASSERT_TRUE(cell->SetVariable(revenue, false).Succeeded());
  values[revenue] = TXTypedValue::FromLong(7);
  // The stored value stays 7 in both calls, so only the hidden list can make the first text empty.
  // That text is really written as empty, since Display would otherwise return its marker.
  std::vector<uint32_t> hidden = {revenue};
  int textual = 0;
  EXPECT_EQ(Display(*cell, textual, TXAlerterItemInfo(), &hidden), TXString(""));
  EXPECT_EQ(Display(*cell, textual), TXString("7"));
}

// Revenue keeps the value 7 throughout, so each outcome is recognisable: the replacement's value
// when it has one, 7 when the replacement reads as empty, and no write when the dictionary has no
// such variable.
TEST_F(CellFmtTest, AlerterReplacementAndItsFallback) {
  ASSERT_TRUE(cell->SetVariable(revenue, false).Succeeded());
  values[revenue] = TXTypedValue::FromLong(7);
  TXAlerterItemInfo alerter;
  alerter.SetVariable(country);
  int textual = 0;
  values[country] = TXTypedValue::FromString("Alert");
  EXPECT_EQ(Display(*cell, textual, alerter), TXString("Alert"));
  values[country] = TXTypedValue();  // status 0: the cell's own content
  EXPECT_EQ(Display(*cell, textual, alerter), TXString("7"));
  alerter.SetVariable(9999);  // unknown: the text is left as it was
  EXPECT_EQ(Display(*cell, textual, alerter), TXString("unchanged"));
}

// The writers' text of a cell (every export writes it): an empty cell
// shows something only when an alerter's result carries a replacing
// formula, and then that formula's result.
TEST_F(CellFmtTest, TheWritersShowAnEmptyCellOnlyThroughAnAlertersReplacingFormula) {
  ASSERT_TRUE(cell->ClearContent().Succeeded());
  ASSERT_EQ(cell->GetValueCreator()->GetType(), TXValueCreator::kEmpty);
  // The value is available in both rows, so the empty text of the first row comes from the missing
  // replacement formula and not from a missing value.
  values[country] = TXTypedValue::FromString("Alert");
  TXAlerterItemInfo replacing;
  replacing.SetVariable(country);
  TXComputedBlock accessor;
  struct Case {
    const char* name;
    TXAlerterItemInfo result;
    const char* text;
  } cases[] = {{"no alerter", TXAlerterItemInfo(), ""}, {"a replacing formula", replacing, "Alert"}};
  for (const Case& c : cases) {
    TXString text = "unchanged";
    TXReportWriter::GetCellText(cell, &accessor, 0, 0, c.result, nullptr, text);
    EXPECT_EQ(text, TXString(c.text)) << c.name;
  }
}

TEST_F(CellFmtTest, FormulaTexts) {
  TXVariable n = dict.AddProviderVariable("N", kTXRoleDimension, kTXDataText, "DP1");
  // The function name in a formula text comes from the text pool. Setting it to F makes the
  // expected text independent of the resource texts, and TearDown resets the pool.
  TXTextPool::Set(TXCellFmt::kTextFormulaFunction, "F");
  cell->GetValueCreator()->SetVariable(n);
  cell->GetValueCreator()->SetType(TXValueCreator::kVariableName);
  TXString text;
  cell->GetFormulaText(text, 0, 0);
  EXPECT_EQ(text, TXString("=F(N)"));
  cell->GetValueCreator()->SetType(TXValueCreator::kConstantText);
  cell->GetValueCreator()->SetText("abc");
  cell->GetFormulaText(text, 0, 0);
  EXPECT_EQ(text, TXString("abc"));
}

TEST_F(CellFmtTest, ContentOperations) {
  // The count is taken as a baseline because only the differences matter: showing the variable
  // adds one use and clearing the cell gives it back.
  const int uses = dict.GetUseCount(revenue);
  int code = 0;
  ASSERT_TRUE(cell->SetVariable(revenue, false, &code).Succeeded());
  EXPECT_EQ(code, 6);
  EXPECT_EQ(cell->GetContentKind(), TXCellFmt::kContentVariable);
  EXPECT_EQ(cell->GetVariable(), revenue);
  EXPECT_EQ(dict.GetUseCount(revenue), uses + 1);
  EXPECT_EQ(cell->ResolveVariable(), dict.GetEntry(revenue));
  ASSERT_TRUE(cell->ClearContent().Succeeded());
  EXPECT_TRUE(cell->IsEmpty());
  EXPECT_TRUE(cell->IsReplaceable());
  EXPECT_EQ(dict.GetUseCount(revenue), uses);  // kind 6 drops the variable

  // A null variable on an embedded-object cell keeps the content kind.
  cell->m_nFlags = TXCellFmt::kContentOle | TXCellFmt::kFlagGenerated;
  // The flags go from 0x44 to 0x04: the content kind in the low four bits stays, bit 6 is cleared,
  // and the value creator becomes empty.
  ASSERT_TRUE(cell->SetVariable(0, false).Succeeded());
  EXPECT_EQ(cell->GetContentKind(), TXCellFmt::kContentOle);
  EXPECT_EQ(cell->GetValueCreator()->GetType(), TXValueCreator::kEmpty);
  EXPECT_EQ(cell->m_nFlags & TXCellFmt::kFlagGenerated, 0u);

  EXPECT_FALSE(cell->SetFormula("=<Nowhere> +").Succeeded());
  EXPECT_TRUE(cell->IsEmpty());
  // Compiling puts the formula in the dictionary as a variable, and the cell then shows that
  // variable's value like any other.
  ASSERT_TRUE(cell->SetFormula("=<Revenue>*2").Succeeded());
  EXPECT_NE(cell->GetVariable(), 0u);
  EXPECT_EQ(cell->GetValueCreator()->GetType(), TXValueCreator::kVariableValue);

  TXCellFmt bare;  // no value creator
  EXPECT_FALSE(bare.SetVariable(revenue, false).Succeeded());
  EXPECT_FALSE(bare.ClearContent().Succeeded());
}

TEST_F(CellFmtTest, CloneAndFormatOnlyCopy) {
  ASSERT_TRUE(cell->SetVariable(revenue, false).Succeeded());
  cell->m_nWidth = 300;
  cell->GetCellStyle()->SetTextFontBold(true);
  TXDWordList ids;
  ids.AddTail(5);
  cell->SetAlerters(ids);
  // The baseline already includes the original cell's use. The clone adds one; the format-only
  // copy must add none that lasts, so the count is back here once the clone is deleted.
  const int uses = dict.GetUseCount(revenue);
  std::unique_ptr<TXCellFmt> copy(cell->Clone(false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_nWidth, 300);
  EXPECT_EQ(copy->GetVariable(), revenue);
  EXPECT_EQ(copy->GetValueCreator()->GetOwner(), copy.get());
  EXPECT_EQ(*copy->GetCellStyle(), *cell->GetCellStyle());
  // The styles are equal in content but must be separate objects, because each cell owns and
  // deletes its own.
  EXPECT_NE(copy->GetCellStyle(), cell->GetCellStyle());
  EXPECT_EQ(copy->GetAlerterCount(), 0);
  EXPECT_EQ(dict.GetUseCount(revenue), uses + 1);

  TXCellFmt target;
  ASSERT_TRUE(target.Init(&dict).Succeeded());
  ASSERT_TRUE(target.SetVariable(country, false).Succeeded());
  // Comparing the pointer afterwards proves that the target kept its own creator object, not
  // merely a creator with the same variable.
  TXValueCreator* own = target.GetValueCreator();
  EXPECT_TRUE(TXCellFmt::CopyFormatOnly(*cell, target, true));
  EXPECT_EQ(target.GetValueCreator(), own);
  EXPECT_EQ(target.GetVariable(), country);
  EXPECT_EQ(target.m_nWidth, 300);
  EXPECT_EQ(target.GetAlerterCount(), 1);
  copy.reset();
  EXPECT_EQ(dict.GetUseCount(revenue), uses);
}

// Alerters travel as the list's own form above 1.012, as ids up to it.
TEST_F(CellFmtTest, StoredFormAtEachAlerterLayout) {
  // The versions lie below, on and above the limit of 1.012, where the boundary itself still uses
  // the id list.
  for (double version : {1.008, 1.012, 1.014}) {
    TXCellFmt c;
    ASSERT_TRUE(c.Init(&dict).Succeeded());
    ASSERT_TRUE(c.SetVariable(revenue, false).Succeeded());
    // These are bits 9 and 10, the display options. Reset would clear them, but storing and
    // reading must keep them.
    c.m_nFlags |= 0x600;
    c.GetCellStyle()->SetTextFontItalic(true);
    TXArrayAlerterInfo alerters;
    alerters.Add(TXAlerterInfo(3));
    alerters.Add(TXAlerterInfo(8));
    c.SetAlerterList(alerters);
    // Result index 4 on the second alerter shows the difference between the layouts: 1.014 brings
    // back 4, while 1.008 and 1.012 store only the ids 3 and 8 and so bring back -1.
    c.SetAlerterResultIndex(1, 4);
    const int uses = dict.GetUseCount(revenue);
    std::unique_ptr<TXCellFmt> back = RoundTrip(c, version);
    ASSERT_NE(back, nullptr) << version;
    EXPECT_EQ(back->m_nFlags, c.m_nFlags);
    EXPECT_EQ(back->GetVariable(), revenue);
    EXPECT_EQ(back->GetValueCreator()->GetOwner(), back.get());
    EXPECT_EQ(back->GetVariableDictionary(), &dict);
    EXPECT_EQ(dict.GetUseCount(revenue), uses + 1);
    ASSERT_NE(back->GetCellStyle(), nullptr);
    EXPECT_EQ(*back->GetCellStyle(), *c.GetCellStyle());
    ASSERT_EQ(back->GetAlerterCount(), 2) << version;
    EXPECT_EQ(back->GetAlerterInfo(0)->GetAlerterID(), 3);
    EXPECT_EQ(back->GetAlerterInfo(1)->GetAlerterID(), 8);
    EXPECT_EQ(back->GetAlerterInfo(1)->GetResultIndex(), version > 1.012 ? 4 : -1) << version;
    back.reset();
    EXPECT_EQ(dict.GetUseCount(revenue), uses);
  }
}

// A placed cell written on its own leaves its zone and its neighbours out:
// it reads back as an unplaced cell with its own content. Written with its
// block, its links to the zone and to a neighbour placed after it survive.
TEST_F(CellFmtTest, PlacedCellWrittenAloneReadsBackUnplaced) {
  ASSERT_TRUE(cell->SetVariable(revenue, false).Succeeded());
  TXCellFmt* later = NewCell();
  ASSERT_TRUE(cell->m_pZoneAlt->AddCell(later, -1, -1, 1).Succeeded());
  // The reference points forward to a cell that comes later in the same zone, so reading the block
  // has to link the first cell to one placed after it.
  cell->m_pVerticalRef = later;
  std::unique_ptr<TXCellFmt> back = RoundTrip(*cell, kTXReportFormatVersion);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_pZoneAlt, nullptr);
  EXPECT_EQ(back->m_pVerticalRef, nullptr);
  EXPECT_EQ(back->GetVariable(), revenue);

  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(block.get());
    ASSERT_TRUE(ar.Flush());
  }
  // Both settings must be in place before the block is read; TearDown clears them again, before
  // the report is deleted.
  Set_GblReportInLoad(report.get());
  TXSetVariableDictionary(&dict);
  TXMemoryInputStream in(out.GetData());
  TXArchiveIn ar(in, TXMakeReportFormatHeader());
  TXReportBlockFmt* readBlock = nullptr;
  ASSERT_TRUE(ar.ReadObjectAs(readBlock, true)) << ar.GetError().c_str();
  std::unique_ptr<TXReportBlockFmt> owner(readBlock);
  TXReportZoneAltFmt* alt =
      readBlock->GetZoneList()
          ->Find(readBlock->GetRowHead()->GetHeaderBand(), readBlock->GetColumnHead()->GetHeaderBand())
          ->GetActiveAlternative();
  ASSERT_EQ(alt->GetCellCount(0), 2);
  EXPECT_EQ(alt->GetCell(0, 0)->m_pZoneAlt, alt);
  // The link is compared with the neighbour that was read, not with the original one: references
  // must stay inside the new block.
  EXPECT_EQ(alt->GetCell(0, 0)->m_pVerticalRef, alt->GetCell(1, 0));
}

TEST_F(CellFmtTest, TruncatedCellFailsCleanly) {
  ASSERT_TRUE(cell->SetVariable(revenue, false).Succeeded());
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(cell);
    ASSERT_TRUE(ar.Flush());
  }
  const int uses = dict.GetUseCount(revenue);
  TXSetVariableDictionary(&dict);
  // Tries each proper prefix, from one byte up to one byte short of the whole. The result of the
  // read is ignored because the pointer is what counts: it must stay null.
  for (size_t n = 1; n < out.GetData().size(); ++n) {
    std::vector<uint8_t> bytes(out.GetData().begin(), out.GetData().begin() + static_cast<long>(n));
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXCellFmt* back = nullptr;
    ar.ReadObjectAs(back, true);
    EXPECT_EQ(back, nullptr) << n;
  }
  // Some prefixes end after the variable was already read, so a cell abandoned halfway has to
  // return its use of the variable.
  EXPECT_EQ(dict.GetUseCount(revenue), uses);
}

// Copies of an OLE cell share one item; it lives until the last holder goes.
TEST_F(CellFmtTest, OleCellCopySharesItsItem) {
  COleDocument document;
  // No smart pointer holds the item: it is listed in the document and is deleted when its use
  // count falls to zero.
  auto* item = new CTXOleClientItem(&document, report.get());
  item->SetNativeData({1, 2, 3});
  ASSERT_TRUE(cell->SetOleObject(item).Succeeded());
  EXPECT_EQ(cell->GetContentKind(), TXCellFmt::kContentOle);
  EXPECT_EQ(cell->GetValueCreator()->GetType(), TXValueCreator::kOleObject);
  EXPECT_EQ(item->GetUseCount(), 1);

  std::unique_ptr<TXCellFmt> copy(cell->Clone(false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetValueCreator()->GetOleItem(), item);
  EXPECT_EQ(item->GetUseCount(), 2);
  TXCellFmt target;
  ASSERT_TRUE(target.Init(&dict).Succeeded());
  ASSERT_TRUE(TXCellFmt::CopyFormatOnly(*cell, target, false));  // the transient copy gives its use back
  EXPECT_EQ(item->GetUseCount(), 2);

  // Leaving kind 7 gives the use back; the other copy keeps the item.
  ASSERT_TRUE(cell->ClearContent().Succeeded());
  EXPECT_EQ(cell->GetValueCreator()->GetOleItem(), nullptr);
  EXPECT_EQ(item->GetUseCount(), 1);
  ASSERT_EQ(document.GetItems().size(), 1u);
  EXPECT_EQ(copy->GetValueCreator()->GetOleItem()->GetNativeData(), (std::vector<uint8_t>{1, 2, 3}));
  copy.reset();  // the last holder deletes the item
  EXPECT_TRUE(document.GetItems().empty());
}

// A kind-7 creator stores the item's name and the item itself; reading puts
// the item in the current OLE document with the report being loaded.
TEST_F(CellFmtTest, OleCellStoredForm) {
  // The documents are declared before the cells, so they are destroyed after them and outlive the
  // holders of their items.
  COleDocument source, target;
  auto* item = new CTXOleClientItem(&source, report.get());
  item->SetNativeData({9, 8, 7, 6});
  item->SetExtent(SIZE{300, 200});
  TXCellFmt c;  // free-standing: the stored form of the cell alone
  ASSERT_TRUE(c.Init(&dict).Succeeded());
  ASSERT_TRUE(c.SetOleObject(item).Succeeded());
  TXCurrentOleDocument = &target;
  Set_GblReportInLoad(report.get());
  std::unique_ptr<TXCellFmt> back = RoundTrip(c, kTXReportFormatVersion);
  // Cleared before the first assertion that could leave the test, because the pointer would
  // otherwise keep naming a local document.
  TXCurrentOleDocument = nullptr;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(c.GetValueCreator()->GetText(), item->GetItemName());
  auto* read = back->GetValueCreator()->GetOleItem();
  ASSERT_NE(read, nullptr);
  // Unlike a clone, which shares the item, reading creates a new one whose only use belongs to the
  // cell that was read.
  EXPECT_NE(read, item);
  EXPECT_EQ(read->GetUseCount(), 1);
  EXPECT_EQ(read->GetOwner(), report.get());
  EXPECT_EQ(read->GetDocument(), &target);
  EXPECT_EQ(read->GetItemName(), item->GetItemName());
  EXPECT_EQ(read->GetNativeData(), item->GetNativeData());
  SIZE extent;
  ASSERT_TRUE(read->GetExtent(&extent));
  EXPECT_EQ(extent.cx, 300);
  EXPECT_EQ(back->GetValueCreator()->GetType(), TXValueCreator::kOleObject);
  back.reset();
  EXPECT_TRUE(target.GetItems().empty());

  // Every truncation of the stored cell fails without leaking an item.
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(&c);
    ASSERT_TRUE(ar.Flush());
  }
  TXSetVariableDictionary(&dict);
  TXCurrentOleDocument = &target;
  for (size_t n = 1; n < out.GetData().size(); ++n) {
    std::vector<uint8_t> bytes(out.GetData().begin(), out.GetData().begin() + static_cast<long>(n));
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXCellFmt* partial = nullptr;
    ar.ReadObjectAs(partial, true);
    EXPECT_EQ(partial, nullptr) << n;
  }
  TXCurrentOleDocument = nullptr;
  // A prefix can end after the item was created in the target document; the abandoned cell must
  // then delete it, which leaves the list empty.
  EXPECT_TRUE(target.GetItems().empty());

  // A kind-7 cell without an item cannot be stored.
  TXCellFmt empty;
  ASSERT_TRUE(empty.Init(&dict).Succeeded());
  // Setting a null item succeeds and still gives the cell the embedded-object kind; the failure
  // appears only on writing, where Flush reports it.
  ASSERT_TRUE(empty.SetOleObject(nullptr).Succeeded());
  TXMemoryOutputStream sink;
  TXArchiveOut ar(sink, TXMakeReportFormatHeader());
  ar.WriteObject(&empty);
  EXPECT_FALSE(ar.Flush());
  ASSERT_TRUE(c.ClearContent().Succeeded());  // a document deletes the items it still holds
  EXPECT_TRUE(source.GetItems().empty());
}

// The cell ends with exactly the existing alerters whose flag is 1, or 2
// when it listed them already; each once.
TEST_F(CellFmtTest, AlerterSync) {
  _TXAlerterManager manager;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(manager.AddAlerter(new TXAlerter), i);  // ids 1 to 4
  TXDWordList held;
  for (uint32_t id : {1u, 3u, 4u, 99u}) held.AddTail(id);
  cell->SetAlerters(held);
  // Flags go by position, so they belong to ids 1 to 4. Ids 1 and 3 stay (flags 1 and 2), 4 goes
  // (flag 0), 99 goes because the manager has no such alerter, and the missing 2 is appended for
  // its flag 1, giving 1, 3, 2. The second pass must change nothing, which shows that no id is
  // added twice.
  const std::vector<int> flags = {1, 1, 2, 0};
  for (int pass = 0; pass < 2; ++pass) {
    cell->SyncAlerters(manager, flags);
    TXDWordList ids;
    cell->GetAlerterIds(ids);
    ASSERT_EQ(ids.GetCount(), 3) << pass;
    EXPECT_EQ(ids.GetAt(0), 1u);
    EXPECT_EQ(ids.GetAt(1), 3u);
    EXPECT_EQ(ids.GetAt(2), 2u);
  }
  // More flags than alerters: stops at the manager's count.
  cell->SetAlerters(TXDWordList());
  cell->SyncAlerters(manager, {1, 0, 0, 1, 1, 1});
  TXDWordList ids;
  cell->GetAlerterIds(ids);
  ASSERT_EQ(ids.GetCount(), 2);
  EXPECT_EQ(ids.GetAt(1), 4u);
}

// A cell alerted at Revenue >= 10000 over a real computation: the item's
// style on the rows whose revenue reaches it, nothing on the others.
TEST_F(CellFmtTest, AlertersStyleOnlyTheRowsTheirConditionHolds) {
  using txfixture::N;
  using txfixture::S;
  for (TXVariable v : {country, revenue}) dict.GetEntry(v)->m_subtype = 5;
  dict.SetIndependentFlag(true);
  // The two Spain rows add up to 5000 when grouped by country, still under the limit, and Norway's
  // 9999.5 lies just below it, so rounding the value before comparing would give a wrong style.
  txfixture::ProvideFrame(dm.GetStoreHolder()->GetStore(), dict, "DP1", {country, revenue},
                          {{S("France"), N(12000)}, {S("Spain"), N(3000)}, {S("Italy"), N(15000)},
                           {S("Norway"), N(9999.5)}, {S("Spain"), N(2000)}});

  // ApplyAlerters takes no manager: the cell gets it through its report, which was opened on this
  // sheet.
  _TXAlerterManager& manager = sheet.alerters;
  manager.InitDictionary(&dict);
  auto* alerter = new TXAlerter;
  ASSERT_TRUE(alerter->InitDictionary(&dict));
  alerter->SetVariable(revenue);
  auto* item = new TXAlerterItem;
  ASSERT_TRUE(item->InitDictionary(&dict));
  item->SetOperators(TXAlerterItem::kGreaterOrEqual, "10000", TXAlerterItem::kNone, "");
  TXCellStyle red;
  red.SetBackColor(TXRptColor(0xFF00, 0, 0));
  item->SetStyle(&red);
  alerter->GetItems().Add(item);
  // The formula yields the position of the item that applies: 0 is the alerter's only item, and 99
  // matches none, so the row stays unstyled.
  ASSERT_TRUE(alerter->SetFormula("=If (<Revenue> >= 10000) Then (0) Else (99)"));
  manager.AddAlerter(alerter);
  // An alerter whose formula gives a text cannot be evaluated.
  auto* faulty = new TXAlerter;
  ASSERT_TRUE(faulty->InitDictionary(&dict));
  ASSERT_TRUE(faulty->SetFormula("=If (<Revenue> >= 10000) Then (\"a\") Else (\"b\")"));
  manager.AddAlerter(faulty);

  auto root = txfixture::NewBlock(dict, 0, 1, 1, {{}, {country}});
  // The formula variables of both alerters are listed as items next to the data before Prepare and
  // Compute, so that their results are computed and can be read for each row.
  for (TXVariable v : {country, revenue, alerter->GetFormulaVariable(), faulty->GetFormulaVariable()})
    root->GetItemList()->CreateItem(v, 1, 0, 0);
  EXPECT_TRUE(root->Prepare().Succeeded());
  TXReportCalculator calc;
  ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
  ASSERT_TRUE(calc.Compute().Succeeded());
  TXComputedBlock computed(&calc, root.get());
  ASSERT_TRUE(cell->SetVariable(revenue, false).Succeeded());
  TXDWordList ids;
  ids.AddTail(1u);
  cell->SetAlerters(ids);
  // For the root block the accessor's position addresses the cell.
  auto styled = [&](int32_t row) {
    computed.SetAxisPosition(TXAxisPosition(row, 0));
    TXAlerterItemInfo result;
    TXCellStyle* style = nullptr;
    EXPECT_TRUE(cell->ApplyAlerters(&computed, row, 0, result, style));
    std::unique_ptr<TXCellStyle> held(style);
    return held && held->IsDefined(kTXAttrBackColor) && held->GetBackColor() == red.GetBackColor();
  };
  // Rows by country: France 12000, Italy 15000, Norway 9999.5, Spain 5000.
  const bool expected[] = {true, true, false, false};
  for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(styled(row), expected[row]) << row;

  // Switched off by the manager or the report: no style, the ids are kept.
  manager.SetActive(0);
  EXPECT_FALSE(styled(0));
  // The manager is switched on again before the report is switched off, so each switch is shown to
  // suffice on its own.
  manager.SetActive(1);
  report->SetOptionWord(0);
  EXPECT_FALSE(styled(0));
  report->SetOptionWord(1);
  EXPECT_TRUE(styled(0));
  EXPECT_EQ(cell->GetAlerterCount(), 1);

  // A second alerter that cannot be evaluated drops every alerter style.
  ids.AddTail(2u);
  cell->SetAlerters(ids);
  // Row 0 is France, which the first alerter alone has just styled. The null style therefore shows
  // that the second alerter's failure discards a match already found.
  computed.SetAxisPosition(TXAxisPosition(0, 0));
  TXAlerterItemInfo result;
  TXCellStyle* style = nullptr;
  EXPECT_FALSE(cell->ApplyAlerters(&computed, 0, 0, result, style));
  EXPECT_EQ(style, nullptr);
  EXPECT_EQ(result, TXAlerterItemInfo());
}

}  // namespace

// The cell covers x 10 to 49. On the scaled surface t is 4320 / 96 = 45 twips, which at 15 twips a
// pixel is 3 pixels. Mode 1 darkens 10 to 12 and 47 to 49; the other modes invert 13 to 46 and
// leave those edges white. Row 20 is halfway down the cell, so only the side edges of a frame
// cross it.
TEST(CellSelectionFrame, SelectedCellsAreFramedOrInvertedAndOthersPlainlyFramed) {
  // A cell at (10, 10) px, 40 by 20 px, on a 96 dpi surface: in twips its
  // rectangle is 15 times larger, and the thick frame is still 3 pixels.
  struct Case {
    bool twips, selected;
    int mode;
    std::vector<int> dark;   // x of the pixels of row 20 that are black
    std::vector<int> light;  // and of those that stay white
  } cases[] = {
      {false, false, 1, {10, 49}, {11, 48}},
      {false, true, 1, {10, 11, 12, 47, 48, 49}, {9, 13, 30, 46, 50}},
      {true, true, 1, {10, 11, 12, 47, 48, 49}, {9, 13, 30, 46, 50}},
      {false, true, 2, {13, 30, 46}, {10, 12, 47, 49}},
      {true, true, 0, {13, 30, 46}, {10, 12, 47, 49}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.twips) + " " + std::to_string(c.selected) + " " + std::to_string(c.mode));
    TXRasterSurface page(60, 40, 96);
    CGUIView view;
    ASSERT_TRUE(view.AttachSurface(&page));
    view.SetTwips(c.twips);
    // The unselected frame is drawn in the surface's current line, so a black line must be set for
    // its pixels at 10 and 49 to be found.
    view.SetLine(RGB(0, 0, 0), 0, 0);
    const int k = c.twips ? 15 : 1;
    TXCellFmt::DrawSelectionFrame(&view, RECT{10 * k, 10 * k, 50 * k, 30 * k}, c.selected, c.mode);
    for (int x : c.dark) EXPECT_EQ(page.GetPixel(x, 20), RGB(0, 0, 0)) << x;
    for (int x : c.light) EXPECT_EQ(page.GetPixel(x, 20), RGB(255, 255, 255)) << x;
  }
  TXCellFmt::DrawSelectionFrame(nullptr, RECT{0, 0, 1, 1}, true, 1);  // no surface, nothing drawn
}
