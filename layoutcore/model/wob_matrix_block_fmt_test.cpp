// The crosstab block: its frame, axes read from the cells, axis, body and
// break editing, entry styles, header names, cell removal with the
// line-or-column prompt, conversion and the stored forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "eventwire/bus.h"
#include "eventwire/bus_client.h"
#include "fndkit/archive.h"
#include "fndkit/process_registry.h"
#include "fndkit/stream.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/interact/block_prompt_dialog.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "modloader/module_loader.h"
#include "textpool/text_pool.h"
#include "tx/archive_versions.h"
#include "tx/report_msg.h"
#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"

namespace {

using Xtab = TXWOBMatrixBlockFmt;

// A missing zone counts as -1, which no expected count equals, so the comparison fails instead of
// crashing; a loop running up to it does no turn.
int Lines(const TXReportZoneFmt* z) { return z ? z->GetLineCount(0, 0) : -1; }
// The same -1 for a missing zone, which keeps it apart from an existing line without cells, whose
// count is 0.
int Cells(const TXReportZoneFmt* z, int line) { return z ? z->GetCellCount(0, 0, line) : -1; }
// Position comes before line here, as in GetCell, while Cells takes the line alone. Null stands
// for a missing zone, a missing cell and an item that is no TXCellFmt, so callers that dereference
// the answer rely on the counts checked before.
TXCellFmt* CellAt(const TXReportZoneFmt* z, int position, int line) {
  return z ? dynamic_cast<TXCellFmt*>(z->GetCell(0, 0, position, line)) : nullptr;
}
// The answer 0 means either no cell or a cell without a variable. An expected 0 therefore says
// nothing about the cell being there; where that matters the cell count is checked too.
uint32_t VarAt(const TXReportZoneFmt* z, int position, int line) {
  TXCellFmt* c = CellAt(z, position, line);
  return c ? c->GetVariable() : 0;
}

// Writes the object under a header of the given version, so one block can be stored in older forms
// as well as the current one. The archive lives in a scope of its own: it is gone before the bytes
// are taken out of the stream it writes to.
std::vector<uint8_t> Store(TXFirst& object, double version) {
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXArchiveHeader(kTXReportFormatVersionText, kTXReportFormatName, version));
    ar.WriteObject(&object);
    EXPECT_TRUE(ar.IsOk());
  }
  return out.TakeData();
}

// Counterpart of Store: the version must be the one the bytes were written with. Takes the bytes
// by value since the stream keeps them. A failed read answers null, which is what the test of
// shortened bytes waits for; otherwise the caller owns the block.
std::unique_ptr<Xtab> Load(std::vector<uint8_t> bytes, double version) {
  TXMemoryInputStream in(std::move(bytes));
  TXArchiveIn ar(in, TXArchiveHeader(kTXReportFormatVersionText, kTXReportFormatName, version));
  Xtab* back = nullptr;
  if (!ar.ReadObjectAs(back)) return nullptr;
  return std::unique_ptr<Xtab>(back);
}

// Gives each test a fresh process id, bus, user agent, dictionary and report. Blocks made by New
// or Sample are owned by the test body and so are gone before TearDown releases the report and
// clears the process-wide dictionary they count their variable uses in.
class CrosstabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the number goes on rising from test to test: the first runs as 910001, the second
    // as 910002. What is registered per process under an earlier id is thus not met again.
    static pid_t next = 910000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    TXUserAgent::ResetForTests();
    TXUserAgent::Get().SetLogSink([](const TXString&) {});
    // InitNew below receives this sheet, so its engine is set beforehand.
    sheet.engine = &engine;
    TXVariableDictionnary& d = data.dictionary;
    // Five dimensions and two measures. The role matters: the axes take dimensions and refuse
    // measures, while a body line takes both.
    region = d.AddProviderVariable("Region", kTXRoleDimension, kTXDataText, "DP1");
    country = d.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    product = d.AddProviderVariable("Product", kTXRoleDimension, kTXDataText, "DP1");
    quarter = d.AddProviderVariable("Quarter", kTXRoleDimension, kTXDataText, "DP1");
    city = d.AddProviderVariable("City", kTXRoleDimension, kTXDataText, "DP1");
    revenue = d.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    units = d.AddProviderVariable("Units", kTXRoleMeasure, kTXDataNumber, "DP1");
    report = std::make_unique<_TXReport>();
    // A fatal failure in SetUp keeps Google Test from running the test body, so the tests need not
    // check the report again.
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
  }
  void TearDown() override {
    // The report goes first, while the bus, the dictionary and the number format context still
    // stand; those are reset only afterwards.
    report.reset();
    TXUserAgent::ResetForTests();
    TXBus::ResetForTests();
    TXSetVariableDictionary(nullptr);
    // The percentage test may install a number format context of its own; releasing it here keeps
    // it from reaching the next test.
    TXReleaseNumberFormatContext();
    TXSetProcessIdForTests(0);
  }

  // Uses EXPECT rather than ASSERT because the function returns a value, and Google Test's fatal
  // assertions return without one. After a failed Init the block is still handed back and the test
  // goes on with a recorded failure.
  std::unique_ptr<Xtab> New() {
    auto xt = std::make_unique<Xtab>();
    EXPECT_TRUE(xt->Init(report.get()).Succeeded());
    return xt;
  }
  // An entry without a place. AddLevel and InsertObject take it as a new variable to put in, not
  // as something to move.
  static TXAxisEntry Plain(uint32_t v) { return TXAxisEntry(-1, -1, -1, v); }
  // An entry that says where the variable stands now. Given to AddLevel or InsertObject it is a
  // move, so axis and position must be the current ones, before the edit; given to AddBreak it
  // names the level to group by.
  static TXAxisEntry Level(int axis, int position, uint32_t v) { return TXAxisEntry(axis, -1, position, v); }
  // The body's counterpart of Level: axis -1, the line in the second place and the position within
  // that line.
  static TXAxisEntry Object(int line, int position, uint32_t v) { return TXAxisEntry(-1, line, position, v); }

  // An aggregate of the measure, as the aggregates make them.
  uint32_t SumOf(uint32_t measure) {
    TXFormulaError error;
    const TXVariableEntry* m = data.dictionary.GetEntry(measure);
    // The formula is built from the measure's name: for Revenue it is =Sum(<Revenue>).
    const uint32_t v =
        data.dictionary.CreateFormulaVariable("=Sum(<" + std::string(m->m_name.c_str()) + ">)", "", error);
    // The entry's class is set by hand, because the variable is made directly in the dictionary
    // and not by the block's aggregate functions. The tests that expect the sum to be taken as an
    // aggregate depend on it.
    data.dictionary.GetEntry(v)->m_class = 1;
    return v;
  }

  // Region down, Quarter across, Revenue and Units in the body.
  std::unique_ptr<Xtab> Sample() {
    // The result has one row level, one column level and a body line of two cells. The column
    // headers hold two cells as well, one per body column, with Quarter in the first and the
    // second without it.
    auto xt = New();
    TXAxisEntry r = Plain(region), q = Plain(quarter), rev = Plain(revenue), u = Plain(units);
    EXPECT_TRUE(xt->AddLevel(0, -1, &r).Succeeded());
    EXPECT_TRUE(xt->AddLevel(1, -1, &q).Succeeded());
    EXPECT_TRUE(xt->InsertObject(0, -1, &rev).Succeeded());
    EXPECT_TRUE(xt->InsertObject(0, -1, &u).Succeeded());
    return xt;
  }

  // Goes through the block's own count and lookup, which read the cells. A comparison with this
  // list therefore checks the order and content of the header cells, not a list kept beside them.
  std::vector<uint32_t> Levels(const Xtab& xt, int axis) {
    std::vector<uint32_t> out;
    for (int i = 0; i < xt.GetLevelCount(axis); ++i) out.push_back(xt.GetLevelVariable(axis, i));
    return out;
  }
  // The same for one body line. Cells that do not count as objects do not appear, so an index in
  // this list is an object index.
  std::vector<uint32_t> Objects(const Xtab& xt, int line) {
    std::vector<uint32_t> out;
    for (int i = 0; i < xt.GetObjectCount(line); ++i) out.push_back(xt.GetObjectVariable(line, i));
    return out;
  }

  // Declared before the report and so destroyed after it, as is the sheet the report was given.
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
  // Zero means no variable; SetUp replaces all seven before a test body runs.
  uint32_t region = 0, country = 0, product = 0, quarter = 0, city = 0, revenue = 0, units = 0;
};

// ---------------------------------------------------------------------------
// The frame

TEST_F(CrosstabTest, ANewCrosstabHasTwoSectionsPerAxisAndFourEmptyZones) {
  auto xt = New();
  EXPECT_EQ(xt->GetBlockKind(), TXBlockFmt::kCrosstab);
  EXPECT_EQ(xt->GetSectionCount(0), 2);
  EXPECT_EQ(xt->GetSectionCount(1), 2);
  // Fatal, because the checks that follow go through the zones one by one and dereference them.
  ASSERT_EQ(xt->GetZoneList()->GetCount(), 4);
  for (TXReportZoneFmt* z : {xt->GetCornerZone(), xt->GetColumnHeadersZone(), xt->GetRowHeadersZone(),
                             xt->GetBodyZone()}) {
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(Lines(z), 1);
    EXPECT_EQ(Cells(z, 0), 0);
  }
  // Both sections of each chain have a header band only. Two header bands on rows times two on
  // columns give the four zones; a footer band would add more.
  for (TXSectionFmt* s : {xt->GetRowHead(), xt->GetRowHead()->GetNext(), xt->GetColumnHead(),
                          xt->GetColumnHead()->GetNext()}) {
    EXPECT_NE(s->GetHeaderBand(), nullptr);
    EXPECT_EQ(s->GetFooterBand(), nullptr);
  }
  EXPECT_EQ(xt->GetLevelAxisCount(), 2);
  EXPECT_EQ(xt->GetLevelCount(0), 0);
  EXPECT_EQ(xt->GetLevelCount(1), 0);
  EXPECT_EQ(xt->GetObjectAxisCount(), 1);
  EXPECT_EQ(xt->GetObjectCount(0), 0);
  EXPECT_EQ(xt->GetLevelVariable(0, 0), 0u);
  EXPECT_EQ(xt->GetObjectVariable(3, 0), 0u);
  // Its layout for a report view.
  std::unique_ptr<TXElementView> rootView, view;
  // The root view is made first because the crosstab's view takes it as its parent; the root
  // itself is made without one.
  ASSERT_TRUE(report->GetFormatRoot()->CreateLayout(rootView, nullptr).Succeeded());
  ASSERT_TRUE(xt->CreateLayout(view, rootView.get()).Succeeded());
  ASSERT_NE(dynamic_cast<TXWOBMatrixLayout*>(view.get()), nullptr);
  EXPECT_EQ(view->GetBlockFormat(), xt.get());
  EXPECT_EQ(view->GetParentView(), rootView.get());
  // A reset gives the same shape back.
  TXAxisEntry r = Plain(region);
  // A level is added first so that the reset has something to undo; on an untouched block the
  // checks below would hold even if ResetStructure did nothing.
  ASSERT_TRUE(xt->AddLevel(0, -1, &r).Succeeded());
  ASSERT_TRUE(xt->ResetStructure().Succeeded());
  EXPECT_EQ(xt->GetSectionCount(0), 2);
  EXPECT_EQ(xt->GetSectionCount(1), 2);
  EXPECT_EQ(xt->GetZoneList()->GetCount(), 4);
  EXPECT_EQ(xt->GetLevelCount(0), 0);
}

TEST_F(CrosstabTest, TheSampleHasACornerColumnPerRowLevelTotalsPerBodyColumnAndAlignedWidths) {
  // The steps build on one another: the sample is checked, then given a break, then header names
  // through Validate, and at last uneven widths. The counts expected later include what the
  // earlier steps added.
  auto xt = Sample();
  EXPECT_EQ(Levels(*xt, 0), std::vector<uint32_t>{region});
  EXPECT_EQ(Levels(*xt, 1), std::vector<uint32_t>{quarter});
  EXPECT_EQ(Objects(*xt, 0), (std::vector<uint32_t>{revenue, units}));
  TXReportZoneFmt* corner = xt->GetCornerZone();
  EXPECT_EQ(Lines(corner), 1);
  EXPECT_EQ(Cells(corner, 0), 1);
  // Two cells because the body line has two measures, though there is only one column variable; it
  // stands in the first.
  EXPECT_EQ(Cells(xt->GetColumnHeadersZone(), 0), 2);
  EXPECT_EQ(VarAt(xt->GetColumnHeadersZone(), 0, 0), quarter);
  EXPECT_EQ(VarAt(xt->GetRowHeadersZone(), 0, 0), region);
  // The innermost sections list their axis's dimensions.
  EXPECT_TRUE(xt->GetInnermostRowSection()->HasBreakVar(region));
  // Membership in the innermost section's list is kept beside the cells, so it is checked
  // separately from the levels.
  EXPECT_TRUE(xt->GetInnermostColumnSection()->HasBreakVar(quarter));

  TXAxisEntry byRegion = Level(0, 0, region);
  ASSERT_TRUE(xt->CanAddVariableToBreak(0, &byRegion));
  ASSERT_TRUE(xt->AddBreak(1, &byRegion).Succeeded());
  // Setting the field alone changes no cell. The names are made by the Validate call below, and
  // the zones are therefore looked at only after it.
  xt->m_nHeaderNames = 1;
  ASSERT_TRUE(xt->Validate().Succeeded());

  // The head, the new break section and the innermost one. The break goes in before the innermost
  // section, which is why it is found right after the head.
  EXPECT_EQ(xt->GetSectionCount(0), 3);
  TXSectionFmt* breakSection = xt->GetRowHead()->GetNext();
  ASSERT_NE(breakSection->GetFooterBand(), nullptr);
  EXPECT_EQ(breakSection->GetHeaderBand(), nullptr);
  EXPECT_TRUE(breakSection->HasBreakVar(region));
  // Two total lines (the break's and the grand total), a column per body column.
  TXReportZoneFmt* totals = xt->ZoneOf(breakSection->GetFooterBand(), xt->GetBodyColumnBand());
  // Same footer band, but crossed with the left band: this zone holds the labels of the total
  // lines, while the one above holds the totals.
  TXReportZoneFmt* totalLabels = xt->ZoneOf(breakSection->GetFooterBand(), xt->GetLeftBand());
  ASSERT_EQ(Lines(totals), 2);
  EXPECT_EQ(Cells(totals, 0), 2);
  EXPECT_EQ(Cells(totals, 1), 2);
  EXPECT_EQ(Cells(totalLabels, 0), 1);
  EXPECT_EQ(VarAt(totalLabels, 0, 0), region);
  // The second total line, the grand total, belongs to no single region, so its label cell carries
  // no variable.
  EXPECT_EQ(VarAt(totalLabels, 0, 1), 0u);
  // Header names: a new column-header line naming the measures, the corner
  // naming the row variable (and, above it, the column variable).
  TXReportZoneFmt* columns = xt->GetColumnHeadersZone();
  ASSERT_EQ(Lines(columns), 2);
  // Corner and column headers share the top band, so a line added to one must be added to the
  // other. In the same way the corner has as many columns as there are row levels.
  EXPECT_EQ(Lines(corner), Lines(columns));
  EXPECT_EQ(Cells(corner, 0), xt->GetLevelCount(0));
  // Gives the formula text of a name label, such as =\"Revenue\" with its quotes. A missing
  // variable gives a dash, so a failed comparison stays readable and nothing null is dereferenced.
  auto nameOf = [&](uint32_t v) {
    const TXVariableEntry* e = v ? data.dictionary.GetEntry(v) : nullptr;
    return e ? std::string(e->m_formulaText.c_str()) : std::string("-");
  };
  EXPECT_EQ(nameOf(VarAt(columns, 0, 1)), "=\"Revenue\"");
  EXPECT_EQ(nameOf(VarAt(columns, 1, 1)), "=\"Units\"");
  EXPECT_EQ(nameOf(VarAt(corner, 0, 1)), "=\"Region\"");
  EXPECT_EQ(nameOf(VarAt(corner, 0, 0)), "=\"Quarter\"");
  // The names are no levels or objects.
  EXPECT_EQ(xt->GetLevelCount(1), 1);
  // Levels and objects are read from the cells, so the label cells just added must be passed over;
  // if they were counted, the column axis would have more than its one level.
  EXPECT_EQ(xt->GetObjectCount(0), 2);

  // Aligned widths: down each column of zones a position has one width and
  // the cells stand side by side from 0.
  xt->GetBodyZone()->GetCell(0, 0, 1, 0)->SetWidth(2500);
  xt->AlignColumnWidths();
  for (TXSectionCapFmt* columnBand : {xt->GetLeftBand(), xt->GetBodyColumnBand()}) {
    std::vector<int32_t> widths;
    // Starts at the top band's zone and follows the links down the same column band, so header,
    // body and total zones are measured against one list of widths.
    for (TXReportZoneFmt* z = xt->ZoneOf(xt->GetTopBand(), columnBand); z; z = z->GetNextZone(1))
      for (int l = 0; l < Lines(z); ++l) {
        int32_t x = 0;
        for (int p = 0; p < Cells(z, l); ++p) {
          const TXSectionCapItemFmt* c = z->GetCell(0, 0, p, l);
          // The first cell met at a position sets the width expected of later cells there. The
          // running x then checks that each cell starts where the one before it ends.
          if (static_cast<size_t>(p) >= widths.size()) widths.push_back(c->m_nWidth);
          EXPECT_EQ(c->m_nWidth, widths[static_cast<size_t>(p)]);
          EXPECT_EQ(c->m_position.x, x);
          x += c->m_nWidth;
        }
      }
    // Position 0 keeps its 1600 and position 1 takes the widest cell's 2500, so in each line of
    // this column band the second cell starts at 1600.
    if (columnBand == xt->GetBodyColumnBand()) { EXPECT_EQ(widths, (std::vector<int32_t>{1600, 2500})); }
  }
}

TEST_F(CrosstabTest, ItsLayoutWithoutDataHasAnEntryPerBandOccurrence) {
  auto xt = Sample();
  TXAxisEntry byRegion = Level(0, 0, region);
  ASSERT_TRUE(xt->AddBreak(1, &byRegion).Succeeded());
  // The layout is made without a parent and sized without data, so the body appears exactly once.
  std::unique_ptr<TXElementView> view;
  ASSERT_TRUE(xt->CreateLayout(view, nullptr).Succeeded());
  auto* layout = dynamic_cast<TXWOBMatrixLayout*>(view.get());
  ASSERT_NE(layout, nullptr);
  SIZE size{};
  // The size is computed before the tables are built; the entries checked below hold the offsets
  // that follow from it.
  ASSERT_TRUE(layout->ComputeSize(&size, nullptr).Succeeded());
  ASSERT_TRUE(layout->BuildTables(nullptr).Succeeded());
  // Rows: the column headers (300), the break's section without a header,
  // the body (300, its only instance), the two total lines (600), the head's
  // missing footer. Columns: the row headers (1600), the body's two columns.
  constexpr uint8_t H = TXHeaderPathEntry::kHeader, S = TXHeaderPathEntry::kShown;
  // Shifts the nesting depth into its bits of the flag byte, to be joined with the header and
  // shown flags.
  auto depth = [](int d) { return static_cast<uint8_t>(d << TXHeaderPathEntry::kDepthShift); };
  // Width: 1600 for the row headers and two body columns of 1600 make 4800. Height: 300 for the
  // headers, 300 for the body and 600 for two total lines make 1200.
  EXPECT_EQ(size, (SIZE{4800, 1200}));
  // The first number of an entry is where its band starts. The second and third entries both start
  // at 300 because the break section has no header band and takes no height; it is still listed,
  // without the shown flag. The last entry stands at 1200, the total height.
  EXPECT_EQ(layout->GetRowEntries(), (std::vector<TXHeaderPathEntry>{{0, 0, static_cast<uint8_t>(H | S), 0},
                                                                      {300, 0, static_cast<uint8_t>(H | depth(1)), 0},
                                                                      {300, 0, static_cast<uint8_t>(H | S | depth(2)), 3},
                                                                      {600, 0, static_cast<uint8_t>(S | depth(1)), 0},
                                                                      {1200, 0, 0, 0}}));
  // No column break exists, so there are just the left band at 0, the body columns at 1600 and the
  // closing entry at 4800.
  EXPECT_EQ(layout->GetColumnEntries(), (std::vector<TXHeaderPathEntry>{{0, 0, static_cast<uint8_t>(H | S), 0},
                                                                         {1600, 0, static_cast<uint8_t>(H | S | depth(1)), 3},
                                                                         {4800, 0, 0, 0}}));
  // The zone at the crossing of the body row and the body column.
  EXPECT_EQ(TXBlockLayout::FindZoneFormat(xt.get(), layout->GetRowEntries()[2], layout->GetColumnEntries()[1]),
            xt->GetBodyZone());
}

// ---------------------------------------------------------------------------
// Axis and body editing

TEST_F(CrosstabTest, HeaderInsertionsFollowTheAxis) {
  // Follows the corner along with the zone being edited. The corner shares a band with each header
  // zone, so a level added on either axis has to change it too, or the zones of the band no longer
  // match.
  auto xt = New();
  TXAxisEntry q = Plain(quarter), c = Plain(country), r = Plain(region), ci = Plain(city);
  // The first column variable goes into the existing first line.
  ASSERT_TRUE(xt->AddLevel(1, -1, &q).Succeeded());
  EXPECT_EQ(Lines(xt->GetColumnHeadersZone()), 1);
  EXPECT_EQ(Lines(xt->GetCornerZone()), 1);
  // A row variable adds a column to the row headers and to the corner.
  ASSERT_TRUE(xt->AddLevel(0, -1, &r).Succeeded());
  EXPECT_EQ(Cells(xt->GetRowHeadersZone(), 0), 1);
  EXPECT_EQ(Cells(xt->GetCornerZone(), 0), 1);
  ASSERT_TRUE(xt->AddLevel(0, -1, &ci).Succeeded());
  EXPECT_EQ(Cells(xt->GetRowHeadersZone(), 0), 2);
  EXPECT_EQ(Cells(xt->GetCornerZone(), 0), 2);
  // The second column variable adds a line to the column headers and the corner.
  ASSERT_TRUE(xt->AddLevel(1, -1, &c).Succeeded());
  EXPECT_EQ(Lines(xt->GetColumnHeadersZone()), 2);
  EXPECT_EQ(Lines(xt->GetCornerZone()), 2);
  // Position -1 appends, so both axes read in the order in which the variables were added.
  EXPECT_EQ(Levels(*xt, 1), (std::vector<uint32_t>{quarter, country}));
  EXPECT_EQ(Levels(*xt, 0), (std::vector<uint32_t>{region, city}));
  // A place past the end of the row headers is refused and changes nothing.
  TXAxisEntry p = Plain(product);
  EXPECT_FALSE(xt->AddLevel(0, 5, &p).Succeeded());
  // An insertion touches the row headers, the corner and the section's list. All three are
  // checked, since a refusal found halfway could leave one of them changed.
  EXPECT_EQ(Levels(*xt, 0), (std::vector<uint32_t>{region, city}));
  EXPECT_EQ(Cells(xt->GetCornerZone(), 0), 2);
  EXPECT_FALSE(xt->GetInnermostRowSection()->HasBreakVar(product));
  // Measures may not stand on an axis; a level below -1 is refused.
  TXAxisEntry rev = Plain(revenue);
  EXPECT_FALSE(xt->CanAddLevel(0, -1, &rev));
  // AddLevel has to refuse by itself what CanAddLevel refuses; callers may go straight to it.
  EXPECT_FALSE(xt->AddLevel(0, -1, &rev).Succeeded());
  EXPECT_FALSE(xt->CanAddLevel(0, -2, &r));
  // A null entry gets a plain no.
  EXPECT_FALSE(xt->CanAddLevel(0, 0, nullptr));
}

// Slot 140: a row header cell's variable belongs to the innermost row
// section, a column header cell's to the innermost column section.
TEST_F(CrosstabTest, AHeaderCellsVariableJoinsAndLeavesItsAxisSection) {
  auto xt = Sample();
  auto* regionCell = dynamic_cast<TXCellFmt*>(xt->GetRowHeadersZone()->GetCell(0, 0, 0, 0));
  auto* quarterCell = dynamic_cast<TXCellFmt*>(xt->GetColumnHeadersZone()->GetCell(0, 0, 0, 0));
  ASSERT_NE(regionCell, nullptr);
  ASSERT_NE(quarterCell, nullptr);
  // The second argument 0 takes the cell's variable out of the section's list and 1 puts it back.
  // The cell itself is not changed here; only the list is looked at. The sample starts with both
  // variables listed, so taking out comes first.
  ASSERT_TRUE(xt->UpdateCellVariableUse(regionCell, 0).Succeeded());
  EXPECT_FALSE(xt->GetInnermostRowSection()->HasBreakVar(region));
  ASSERT_TRUE(xt->UpdateCellVariableUse(quarterCell, 0).Succeeded());
  EXPECT_FALSE(xt->GetInnermostColumnSection()->HasBreakVar(quarter));
  ASSERT_TRUE(xt->UpdateCellVariableUse(regionCell, 1).Succeeded());
  ASSERT_TRUE(xt->UpdateCellVariableUse(quarterCell, 1).Succeeded());
  EXPECT_TRUE(xt->GetInnermostRowSection()->HasBreakVar(region));
  EXPECT_TRUE(xt->GetInnermostColumnSection()->HasBreakVar(quarter));
  // The column cell's variable went to the column section alone; the section is chosen by the zone
  // the cell stands in.
  EXPECT_FALSE(xt->GetInnermostRowSection()->HasBreakVar(quarter));
  // A measure may carry no break.
  EXPECT_TRUE(xt->AddOrRemoveSectionVariable(regionCell, revenue, true).Succeeded());
  // The call above reports success although nothing was added: passing over a measure is no
  // failure.
  EXPECT_FALSE(xt->GetInnermostRowSection()->HasBreakVar(revenue));
}

TEST_F(CrosstabTest, LevelMovesWithinAnAxisAcrossAxesAndIntoTheBody) {
  // One block goes through the three kinds of move in turn, so each entry below names the place
  // the variable has after the moves before it.
  auto xt = New();
  for (uint32_t v : {region, country, city}) {
    TXAxisEntry e = Plain(v);
    ASSERT_TRUE(xt->AddLevel(0, -1, &e).Succeeded());
  }
  TXAxisEntry q = Plain(quarter);
  ASSERT_TRUE(xt->AddLevel(1, -1, &q).Succeeded());
  // Level 0 moved to position 2 lands at 1, after the former level 1.
  TXAxisEntry first = Level(0, 0, region);
  ASSERT_TRUE(xt->AddLevel(0, 2, &first).Succeeded());
  // The target position counts the levels as they stood before the move. In region, country, city,
  // position 2 lies before city; once region's old column 0 is gone, that place is 1.
  EXPECT_EQ(Levels(*xt, 0), (std::vector<uint32_t>{country, region, city}));
  // To the other axis.
  TXAxisEntry last = Level(0, 2, city);
  ASSERT_TRUE(xt->AddLevel(1, -1, &last).Succeeded());
  EXPECT_EQ(Levels(*xt, 0), (std::vector<uint32_t>{country, region}));
  EXPECT_EQ(Levels(*xt, 1), (std::vector<uint32_t>{quarter, city}));
  // A move between axes has to change both innermost sections: the variable joins one list and
  // leaves the other. A variable left in both would still group on the axis it no longer stands
  // on.
  EXPECT_TRUE(xt->GetInnermostColumnSection()->HasBreakVar(city));
  EXPECT_FALSE(xt->GetInnermostRowSection()->HasBreakVar(city));
  // Into the body.
  TXAxisEntry c = Level(1, 1, city);
  ASSERT_TRUE(xt->InsertObject(0, -1, &c).Succeeded());
  EXPECT_EQ(Levels(*xt, 1), std::vector<uint32_t>{quarter});
  EXPECT_EQ(Objects(*xt, 0), std::vector<uint32_t>{city});
  // The only level of an axis stays.
  TXAxisEntry only = Level(1, 0, quarter);
  // Quarter is the last column level, so all three ways of taking it away are refused: the
  // question, the move to the rows and the move into the body. The final check shows that the
  // refusals left it in place.
  EXPECT_FALSE(xt->CanAddLevel(0, -1, &only));
  EXPECT_FALSE(xt->AddLevel(0, -1, &only).Succeeded());
  EXPECT_FALSE(xt->InsertObject(0, -1, &only).Succeeded());
  EXPECT_EQ(Levels(*xt, 1), std::vector<uint32_t>{quarter});
}

TEST_F(CrosstabTest, MeasuresGoInColumnsAndLeaveTheirColumnBehindThem) {
  auto xt = New();
  TXAxisEntry q = Plain(quarter), r = Plain(region), rev = Plain(revenue), u = Plain(units);
  // One level on each axis first, so that the later counts can show Quarter's cell staying put
  // while columns come and go around it.
  ASSERT_TRUE(xt->AddLevel(0, -1, &r).Succeeded());
  ASSERT_TRUE(xt->AddLevel(1, -1, &q).Succeeded());
  ASSERT_TRUE(xt->InsertObject(0, -1, &rev).Succeeded());
  TXAxisEntry byRegion = Level(0, 0, region);
  ASSERT_TRUE(xt->AddBreak(1, &byRegion).Succeeded());
  // This pointer is used again after each edit below, so the test also relies on the zone being
  // changed in place and not replaced.
  TXReportZoneFmt* totals = xt->ZoneOf(xt->GetRowHead()->GetNext()->GetFooterBand(), xt->GetBodyColumnBand());
  const int totalsBefore = Cells(totals, 0);
  EXPECT_EQ(totalsBefore, 1);
  // A second measure at position 1: a body column, and one more column in
  // the column headers and the total lines, at their end.
  ASSERT_TRUE(xt->InsertObject(0, 1, &u).Succeeded());
  EXPECT_EQ(Objects(*xt, 0), (std::vector<uint32_t>{revenue, units}));
  EXPECT_EQ(Cells(xt->GetColumnHeadersZone(), 0), 2);
  EXPECT_EQ(Cells(totals, 0), totalsBefore + 1);
  // The new header cell went in after Quarter. Had it been put at the front, the variable would
  // stand at position 1.
  EXPECT_EQ(VarAt(xt->GetColumnHeadersZone(), 0, 0), quarter);
  // Moved along the line.
  TXAxisEntry moved = Object(0, 1, units);
  ASSERT_TRUE(xt->InsertObject(0, 0, &moved).Succeeded());
  EXPECT_EQ(Objects(*xt, 0), (std::vector<uint32_t>{units, revenue}));
  // Removing the last measure of a body column takes the column and the
  // first empty column of the headers and totals from there.
  TXAxisEntry gone = Object(0, 0, units);
  ASSERT_TRUE(xt->RemoveEntry(&gone, 1).Succeeded());
  EXPECT_EQ(Objects(*xt, 0), std::vector<uint32_t>{revenue});
  // The body is back to one column: with Units gone nothing remained in it, so the column went too
  // and not just the variable.
  EXPECT_EQ(Cells(xt->GetBodyZone(), 0), 1);
  EXPECT_EQ(Cells(xt->GetColumnHeadersZone(), 0), 1);  // Quarter's cell stood at 0: the empty one after it went
  // The total lines had grown from one cell to two with Units and now shrink back to one, in step
  // with the body.
  EXPECT_EQ(Cells(totals, 0), totalsBefore);
  EXPECT_EQ(VarAt(xt->GetColumnHeadersZone(), 0, 0), quarter);
  // An object line, and a measure moved into it and back to an axis.
  ASSERT_TRUE(xt->InsertObjectLine(-1).Succeeded());
  EXPECT_EQ(xt->GetObjectAxisCount(), 2);
  // Row headers and body share the body row band, so the new object line needs a line in both.
  EXPECT_EQ(Lines(xt->GetRowHeadersZone()), 2);
  TXAxisEntry p = Plain(product);
  ASSERT_TRUE(xt->InsertObject(1, 0, &p).Succeeded());
  EXPECT_EQ(Objects(*xt, 1), std::vector<uint32_t>{product});
  TXAxisEntry toAxis = Object(1, 0, product);
  ASSERT_TRUE(xt->AddLevel(1, -1, &toAxis).Succeeded());
  EXPECT_EQ(Levels(*xt, 1), (std::vector<uint32_t>{quarter, product}));
  EXPECT_EQ(xt->GetObjectCount(1), 0);
  EXPECT_FALSE(xt->InsertObject(5, 0, &u).Succeeded());
  EXPECT_FALSE(xt->InsertObject(0, 0, nullptr).Succeeded());
  // A percentage in the body: the measure's share within the body's row
  // (axis 0) or column (axis 1) section, in the default percent format.
  const struct {
    // The axis chooses whose variables form the group in the formula. Axis 1 names Quarter and
    // Product because Product was moved to the columns just above; axis 0 has only Region.
    int axis;
    const char* formula;
  } shares[] = {{0, "=Percentage(<Units> In (<Region>))"}, {1, "=Percentage(<Units> In (<Quarter>,<Product>))"}};
  if (!Get_GblNumberFormatContext()) {  // a document's number-format manager makes it
    auto* context = new TXNumberFormatContext();
    // The context is installed before its Init is called. The block is skipped when one exists
    // already, and TearDown releases it.
    Set_GblNumberFormatContext(context);
    context->Init();
  }
  for (const auto& c : shares) {
    // Each turn appends one cell, so the count taken beforehand is also the new cell's position:
    // with two cells before, the new one is at 2.
    const int before = Cells(xt->GetBodyZone(), 0);
    ASSERT_TRUE(xt->PutVariableInBody(units, 0, -1, true, c.axis).Succeeded()) << c.axis;
    ASSERT_EQ(Cells(xt->GetBodyZone(), 0), before + 1);
    auto* cell = dynamic_cast<TXCellFmt*>(xt->GetBodyZone()->GetCell(0, 0, before, 0));
    ASSERT_NE(cell, nullptr);
    const TXVariableEntry* e = data.dictionary.GetEntry(cell->GetVariable());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_formulaText.str(), c.formula);
    ASSERT_NE(cell->GetCellStyle(), nullptr);
    // The format is compared by its index in the shared context, so the cell must use the default
    // percent format itself and not a lookalike.
    EXPECT_EQ(cell->GetCellStyle()->GetNumberFormat(),
              TXNumberFormatIndex(Get_GblNumberFormatContext()->GetDefaultPercent(), true));
  }
  // Without a measure there is nothing to take a share of, so variable 0 is refused.
  EXPECT_FALSE(xt->PutVariableInBody(0, 0, 0, true, 0).Succeeded());
}

TEST_F(CrosstabTest, VariableUsesBalanceThroughAddMoveAndRemove) {
  // Taken before a block exists. The block and its copy live in the inner scope, so by the last
  // check both are gone and each use they registered must have been given back.
  const int uses = data.dictionary.GetTotalUseCount();
  {
    auto xt = Sample();
    TXAxisEntry byRegion = Level(0, 0, region);
    ASSERT_TRUE(xt->AddBreak(1, &byRegion).Succeeded());
    TXAxisEntry c = Plain(country);
    ASSERT_TRUE(xt->AddLevel(0, -1, &c).Succeeded());
    // Country's way through the block: added as row level 1, moved to column level 0, removed from
    // there. Each entry names the place reached by the step before.
    TXAxisEntry move = Level(0, 1, country);
    ASSERT_TRUE(xt->AddLevel(1, 0, &move).Succeeded());
    TXAxisEntry remove = Level(1, 0, country);
    ASSERT_TRUE(xt->RemoveEntry(&remove, 1).Succeeded());
    TXAxisEntry u = Object(0, 1, units);
    ASSERT_TRUE(xt->RemoveEntry(&u, 1).Succeeded());
    // Index -1 removes the break holding the variable, and its section with it, which brings the
    // rows back to two sections.
    ASSERT_TRUE(xt->AddBreak(-1, &byRegion).Succeeded());
    EXPECT_EQ(xt->GetSectionCount(0), 2);
    // Checked while the block still lives: the uses of a removed object go at once, not only when
    // the block is destroyed.
    EXPECT_EQ(data.dictionary.GetUseCount(units), 0);
    // The copy registers uses of its own and must give them back on its own, which the count after
    // the scope covers.
    std::unique_ptr<TXBlockFmt> copy(xt->Clone(report.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLevelCount(0), 1);
  }
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), uses);
}

// Random edits in any order never break the frame: every zone stays in the
// block's grid, the axes can be read, the block copies, and every variable
// use is given back when it goes.
TEST_F(CrosstabTest, RandomEditsKeepTheFrameSoundAndTheUsesBalanced) {
  const int uses = data.dictionary.GetTotalUseCount();
  const uint32_t dims[] = {region, country, product, quarter, city};
  const uint32_t measures[] = {revenue, units};
  // Forty seeds of sixty steps make 2400 edits. The seed is part of each failure message, so a
  // failing run can be repeated with that seed alone.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    unsigned state = seed;
    // A small linear congruential generator, so the sequence depends on the seed alone. The result
    // is taken from bit 16 upwards, because the low bits of such a generator repeat after few
    // steps.
    auto next = [&](int n) {
      state = state * 1103515245u + 12345u;
      return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
    };
    auto xt = New();
    for (int step = 0; step < 60; ++step) {
      const int axis = next(2);
      const int levels = xt->GetLevelCount(axis);
      const int lines = xt->GetObjectAxisCount();
      const int line = lines > 0 ? next(lines) : 0;
      const int objects = xt->GetObjectCount(line);
      switch (next(9)) {
        case 0: {
          // next(3) - 1 gives -1, 0 or 1: the end, the front or the second place. On a short axis
          // the last may be refused. Results are dropped throughout, because a refusal is a legal
          // answer as long as the frame stays sound.
          TXAxisEntry e = Plain(dims[next(5)]);
          (void)xt->AddLevel(axis, next(3) - 1, &e);
          break;
        }
        case 1: {
          // Half the time a measure, otherwise a dimension, since a body line takes both.
          TXAxisEntry e = Plain(next(2) ? measures[next(2)] : dims[next(5)]);
          (void)xt->InsertObject(line, next(3) - 1, &e);
          break;
        }
        case 2:
          if (levels > 0) {
            const int at = next(levels);
            TXAxisEntry e = Level(axis, at, xt->GetLevelVariable(axis, at));
            (void)xt->RemoveEntry(&e, next(2));
          }
          break;
        case 3:
          if (objects > 0) {
            const int at = next(objects);
            TXAxisEntry e = Object(line, at, xt->GetObjectVariable(line, at));
            (void)xt->RemoveEntry(&e, 1);
          }
          break;
        case 4:
          if (levels > 0) {
            const int at = next(levels);
            // A level moved to a random axis and place, or into the body. The bound levels + 1
            // lets the target be the place just past the end too.
            TXAxisEntry e = Level(axis, at, xt->GetLevelVariable(axis, at));
            (void)(next(2) ? xt->AddLevel(next(2), next(levels + 1), &e) : xt->InsertObject(line, 0, &e));
          }
          break;
        case 5:
          if (objects > 0) {
            const int at = next(objects);
            // The reverse way: an object moved within the body, perhaps to another line, or out to
            // the chosen axis.
            TXAxisEntry e = Object(line, at, xt->GetObjectVariable(line, at));
            (void)(next(2) ? xt->InsertObject(next(std::max(lines, 1)), next(objects + 1), &e) : xt->AddLevel(axis, -1, &e));
          }
          break;
        case 6:
          if (levels > 0) {
            const int at = next(levels);
            // Either 0, which appends a break on the level, or -1, which removes the one it has.
            // Both may be refused, for instance when the level has no break to remove.
            TXAxisEntry e = Level(axis, at, xt->GetLevelVariable(axis, at));
            (void)xt->AddBreak(next(2) ? 0 : -1, &e);
          }
          break;
        case 7:
          (void)xt->InsertObjectLine(next(3) - 1);
          break;
        case 8: {
          // The names are asked for in this step only; the field is cleared again afterwards, but
          // the label cells made stay in the block and the later edits have to cope with them.
          xt->m_nHeaderNames = 1;
          (void)xt->Validate();
          xt->m_nHeaderNames = 0;
          break;
        }
      }
      // The frame: every zone joins two bands of the block's chains.
      std::set<const TXSectionCapFmt*> bands;
      for (TXSectionFmt* head : {xt->GetRowHead(), xt->GetColumnHead()})
        for (TXSectionFmt* sec = head; sec; sec = sec->GetNext())
          for (TXSectionCapFmt* b : {sec->GetHeaderBand(), sec->GetFooterBand()})
            if (b) bands.insert(b);
      for (int i = 0; i < xt->GetZoneList()->GetCount(); ++i) {
        const TXReportZoneFmt* z = xt->GetZoneList()->GetAt(i);
        ASSERT_TRUE(bands.count(z->GetRowBand()) && bands.count(z->GetColumnBand())) << step;
      }
      int breaks = 0;
      // The break count includes break 0, the head's. With the innermost section added it must
      // equal the sections: a new block has one break and two sections, one real break makes it
      // two and three.
      ASSERT_TRUE(xt->GetBreakCount(0, breaks).Succeeded());
      ASSERT_EQ(breaks + 1, xt->GetSectionCount(0)) << step;
    }
    std::unique_ptr<TXBlockFmt> copy(xt->Clone(report.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLevelCount(0), xt->GetLevelCount(0));
    // Load is handed no report, so the variables of the stored block are looked up in the
    // process-wide dictionary set here.
    TXSetVariableDictionary(data.Dictionary());
    std::unique_ptr<Xtab> back = Load(Store(*xt, kTXReportFormatVersion), kTXReportFormatVersion);
    ASSERT_NE(back, nullptr);
    for (int a : {0, 1}) EXPECT_EQ(Levels(*back, a), Levels(*xt, a));
    EXPECT_EQ(back->GetZoneList()->GetCount(), xt->GetZoneList()->GetCount());
  }
  // After all seeds. The blocks, their copies and the reloaded ones have been destroyed by now, so
  // the total must be what it was at the start.
  EXPECT_EQ(data.dictionary.GetTotalUseCount(), uses);
}

// ---------------------------------------------------------------------------
// Breaks

TEST_F(CrosstabTest, BreaksAreAppendedOnlyUpToTen) {
  auto xt = New();
  // Eleven dimensions, one more than the breaks an axis may have, so that the last AddBreak below
  // has a valid level and is refused for the count alone.
  std::vector<uint32_t> dims;
  for (int i = 0; i < 11; ++i)
    dims.push_back(data.dictionary.AddProviderVariable(("D" + std::to_string(i)).c_str(), kTXRoleDimension,
                                                       kTXDataText, "DP1"));
  for (uint32_t v : dims) {
    TXAxisEntry e = Plain(v);
    ASSERT_TRUE(xt->AddLevel(0, -1, &e).Succeeded());
  }
  TXAxisEntry a = Level(0, 0, dims[0]), b = Level(0, 1, dims[1]), c = Level(0, 2, dims[2]);
  // The cases run in order on one block, so the breaks expected for a case include those made
  // before it. Counting starts at 1 for the head's break 0: the refused 3 leaves 1, the first
  // break makes 2, the next refused 3 leaves 2, and index 0 makes 3.
  struct Case {
    int index;
    TXAxisEntry* entry;
    bool ok;
    int breaks;
  } cases[] = {
      {3, &a, false, 1},  // only appended
      {1, &a, true, 2},   // the first: two total lines
      {3, &b, false, 2},
      {0, &b, true, 3},   // 0 appends
  };
  for (const Case& k : cases) {
    EXPECT_EQ(xt->AddBreak(k.index, k.entry).Succeeded(), k.ok) << k.index;
    int count = 0;
    ASSERT_TRUE(xt->GetBreakCount(0, count).Succeeded());
    EXPECT_EQ(count, k.breaks) << k.index;
  }
  TXReportZoneFmt* first = xt->ZoneOf(TXSectionFmt::GetNth(xt->GetRowHead(), 1)->GetFooterBand(), xt->GetLeftBand());
  TXReportZoneFmt* second = xt->ZoneOf(TXSectionFmt::GetNth(xt->GetRowHead(), 2)->GetFooterBand(), xt->GetLeftBand());
  // The first break brings its own total line and the grand total's, hence two; the second break
  // adds only its own.
  EXPECT_EQ(Lines(first), 2);
  EXPECT_EQ(Lines(second), 1);
  const TXBreakDescriptor* brk = xt->GetBreakList(0)->GetAt(1);
  // Both flags are masked out together, so the check holds only if the footer flag is set and the
  // header flag is not.
  EXPECT_EQ(brk->m_nFlags & (TXBreakDescriptor::kHeaderBand | TXBreakDescriptor::kFooterBand),
            TXBreakDescriptor::kFooterBand);
  // A break variable of the axis is refused; another may join the break.
  EXPECT_FALSE(xt->CanAddVariableToBreak(0, &a));
  EXPECT_TRUE(xt->CanAddVariableToBreak(0, &c));
  // Country-like use of a third level: it joins break 2 beside that break's own variable, without
  // a new section.
  ASSERT_TRUE(xt->AddVariableToBreak(2, &c).Succeeded());
  EXPECT_TRUE(xt->GetBreakList(0)->GetAt(2)->HasVariable(dims[2]));
  // Only breaks 0 to 2 exist at this point; joining a break does not create one.
  EXPECT_FALSE(xt->AddVariableToBreak(3, &c).Succeeded());
  ASSERT_TRUE(xt->AddVariableToBreak(-1, &c).Succeeded());
  // Index -1 took the variable out of the break it had joined. The break itself stays, as its own
  // variable is still there.
  EXPECT_FALSE(xt->GetBreakList(0)->GetAt(2)->HasVariable(dims[2]));
  // Up to ten breaks.
  for (int i = 3; i < 11; ++i) {
    // Three breaks exist, so the levels 3 to 9 bring them to ten, and the level at 10 is refused.
    TXAxisEntry e = Level(0, i, dims[static_cast<size_t>(i)]);
    EXPECT_EQ(xt->AddBreak(0, &e).Succeeded(), i < 10) << i;
  }
  int count = 0;
  ASSERT_TRUE(xt->GetBreakCount(0, count).Succeeded());
  EXPECT_EQ(count, 10);
  // Ten breaks with their sections and the innermost section make eleven.
  EXPECT_EQ(xt->GetSectionCount(0), 11);
  EXPECT_TRUE(xt->IsValidBreakIndex(9));
  EXPECT_FALSE(xt->IsValidBreakIndex(10));
  // The limit is each axis's own: nothing was grouped on the columns, so index 1 is not valid
  // there although the rows have ten breaks.
  EXPECT_FALSE(xt->IsValidBreakIndex(1, true));
}

TEST_F(CrosstabTest, ColumnBreaksGiveTotalColumnsAndOptionsChangeBands) {
  auto xt = Sample();
  TXAxisEntry byQuarter = Level(1, 0, quarter);
  ASSERT_TRUE(xt->AddBreak(1, &byQuarter).Succeeded());
  // This section is looked at again after the option changes, so those must alter the bands of the
  // existing section and not put a new section in its place.
  TXSectionFmt* section = xt->GetColumnHead()->GetNext();
  TXReportZoneFmt* totals = xt->ZoneOf(xt->GetBodyRowBand(), section->GetFooterBand());
  ASSERT_NE(totals, nullptr);
  // One line because the body has one; the break spreads its totals sideways, as columns.
  EXPECT_EQ(Lines(totals), 1);
  EXPECT_EQ(Cells(totals, 0), 2);  // the break's total column and the grand total
  EXPECT_EQ(VarAt(xt->ZoneOf(xt->GetTopBand(), section->GetFooterBand()), 0, 0), quarter);
  TXEntryStyle style;
  xt->GetEntryStyle(&byQuarter, style);
  EXPECT_EQ(style.breakIndex, 1);
  // Options: the same flags change no band but replace the break.
  const TXBreakDescriptor* before = xt->GetBreakList(1)->GetAt(1);
  // Cloned because SetBreakOptions puts a new descriptor into the list. The old pointer is
  // afterwards only compared, not read.
  std::unique_ptr<TXBreakDescriptor> same(before->Clone());
  const int zones = xt->GetZoneList()->GetCount();
  ASSERT_TRUE(xt->SetBreakOptions(&byQuarter, *same).Succeeded());
  EXPECT_NE(xt->GetBreakList(1)->GetAt(1), before);
  // The replacement must keep the grouping variable; otherwise changing an option would quietly
  // end the break.
  EXPECT_TRUE(xt->GetBreakList(1)->GetAt(1)->HasVariable(quarter));
  EXPECT_EQ(xt->GetZoneList()->GetCount(), zones);
  // A header band too: its zones join the frame with a total column.
  std::unique_ptr<TXBreakDescriptor> both(same->Clone());
  // Added to the footer flag already there, so the break gets both bands and the section keeps its
  // total columns.
  both->m_nFlags |= TXBreakDescriptor::kHeaderBand;
  ASSERT_TRUE(xt->SetBreakOptions(&byQuarter, *both).Succeeded());
  ASSERT_NE(section->GetHeaderBand(), nullptr);
  EXPECT_GT(xt->GetZoneList()->GetCount(), zones);
  EXPECT_GT(Cells(xt->GetLevelHeaderZone(1, 1), 0), 0);
  // Removing the break takes its section and zones.
  ASSERT_TRUE(xt->AddBreak(-1, &byQuarter).Succeeded());
  EXPECT_EQ(xt->GetSectionCount(1), 2);
  EXPECT_EQ(xt->GetZoneList()->GetCount(), 4);
  // The break is gone, so there is nothing left for a second removal to find, and it fails.
  EXPECT_FALSE(xt->AddBreak(-1, &byQuarter).Succeeded());
}

// ---------------------------------------------------------------------------
// Entry styles

TEST_F(CrosstabTest, EntryStylesTellBreaksAndTotalsStates) {
  auto xt = Sample();
  TXAxisEntry rev = Object(0, 0, revenue), byRegion = Level(0, 0, region), q = Level(1, 0, quarter);
  // The states follow GetTotalsState: 0 when the totals of all breaks hold an aggregate of the
  // variable, 1 when none does, 2 when some do.
  struct Case {
    const TXAxisEntry* entry;
    int breakIndex, rows, columns;
  };
  // Works on the block as it stands at the call, so the same entries can be checked again after
  // each change to the totals.
  auto check = [&](const std::vector<Case>& cases, const char* when) {
    for (const Case& c : cases) {
      TXEntryStyle style;
      xt->GetEntryStyle(c.entry, style);
      EXPECT_EQ(style.breakIndex, c.breakIndex) << when << " " << c.entry->GetVariable();
      EXPECT_EQ(style.rowState, c.rows) << when << " " << c.entry->GetVariable();
      EXPECT_EQ(style.columnState, c.columns) << when << " " << c.entry->GetVariable();
    }
  };
  // No break footers: 1 on both.
  check({{&rev, -1, 1, 1}, {&byRegion, -1, 1, 1}, {&q, -1, 1, 1}}, "no breaks");
  TXAxisEntry c = Plain(country);
  ASSERT_TRUE(xt->AddLevel(0, -1, &c).Succeeded());
  TXAxisEntry byCountry = Level(0, 1, country);
  // Region first, then Country: a break may only take the next free index, so the second call can
  // pass 2 only after the first.
  ASSERT_TRUE(xt->AddBreak(1, &byRegion).Succeeded());
  ASSERT_TRUE(xt->AddBreak(2, &byCountry).Succeeded());
  // Revenue's sum in the total lines of one break, not of the other: 2.
  const uint32_t sum = SumOf(revenue);
  TXReportZoneFmt* regionTotals = xt->GetLevelFooterZone(1, 0);
  // The sum is set straight into a cell of the total line under Revenue. The state is worked out
  // from the cells, so no aggregate function needs to run.
  ASSERT_TRUE(CellAt(regionTotals, 0, 0)->SetVariable(sum, false).Succeeded());
  check({{&rev, -1, 2, 1}, {&byRegion, 0 + 1, 1, 1}}, "one break");
  TXReportZoneFmt* countryTotals = xt->GetLevelFooterZone(2, 0);
  ASSERT_TRUE(CellAt(countryTotals, 0, 0)->SetVariable(sum, false).Succeeded());
  // Now both footer bands hold the sum and the state goes from 2 to 0. The column state stays 1,
  // since there are no total columns.
  check({{&rev, -1, 0, 1}}, "both breaks");
  // The colours of the cell showing the entry.
  TXCellStyle* looks = CellAt(xt->GetBodyZone(), 0, 0)->GetCellStyle();
  // The style object of the body cell is changed in place, and the entry's style has to report
  // that cell's colour.
  looks->SetTextColor(TXRptColor(10, 20, 30));
  TXEntryStyle style;
  xt->GetEntryStyle(&rev, style);
  EXPECT_EQ(style.textColor, TXRptColor(10, 20, 30));
  // An entry without place or variable belongs to no break, so the index must come out as -1.
  TXAxisEntry none;
  xt->GetEntryStyle(&none, style);
  EXPECT_EQ(style.breakIndex, -1);
}

// ---------------------------------------------------------------------------
// Header names and cells that are no levels

TEST_F(CrosstabTest, HeaderNamesOfOneMeasurePerLineGoIntoARowHeaderColumn) {
  auto xt = New();
  TXAxisEntry r = Plain(region);
  ASSERT_TRUE(xt->AddLevel(0, -1, &r).Succeeded());
  // Three measures, one for each body line. With a single measure per line the names belong beside
  // the lines, not above the columns.
  const uint32_t measures[] = {revenue, units,
                               data.dictionary.AddProviderVariable("Cost", kTXRoleMeasure, kTXDataNumber, "DP1")};
  for (int l = 0; l < 3; ++l) {
    if (l > 0) { ASSERT_TRUE(xt->InsertObjectLine(-1).Succeeded()); }
    ASSERT_TRUE(xt->PutVariableInBody(measures[l], l, 0, false, 0).Succeeded());
  }
  ASSERT_EQ(xt->GetObjectAxisCount(), 3);
  xt->m_nHeaderNames = 1;
  ASSERT_TRUE(xt->Validate().Succeeded());
  TXReportZoneFmt* rows = xt->GetRowHeadersZone();
  // Region at position 0 and the new column of names at position 1, which is where the loop reads
  // them.
  ASSERT_EQ(Cells(rows, 0), 2);
  for (int l = 0; l < 3; ++l) {
    const TXVariableEntry* e = data.dictionary.GetEntry(VarAt(rows, 1, l));
    ASSERT_NE(e, nullptr) << l;
    const TXVariableEntry* m = data.dictionary.GetEntry(measures[l]);
    EXPECT_EQ(std::string(e->m_formulaText.c_str()), "=\"" + std::string(m->m_name.c_str()) + "\"") << l;
  }
}

TEST_F(CrosstabTest, CellsThatCannotGroupAreNoLevelsAndFirstPlacesCount) {
  auto xt = Sample();
  TXAxisEntry c = Plain(country);
  ASSERT_TRUE(xt->AddLevel(1, -1, &c).Succeeded());
  // An aggregate in a header never stands as a level (only in the body).
  const uint32_t sum = SumOf(revenue);
  // SetVariable on the cell goes past the block's editing functions. The block is not told, yet
  // its answers must change, because the axes are read from the cells each time.
  ASSERT_TRUE(CellAt(xt->GetRowHeadersZone(), 0, 0)->SetVariable(sum, false).Succeeded());
  EXPECT_EQ(xt->GetLevelCount(0), 0);
  TXAxisEntry level = Level(0, 0, sum);
  // The place in the entry is where the cell stands, but a cell that is no level cannot be found
  // through a level entry.
  EXPECT_EQ(xt->GetAxisEntryCell(&level), nullptr);
  ASSERT_TRUE(CellAt(xt->GetBodyZone(), 0, 0)->SetVariable(sum, false).Succeeded());
  // The same aggregate does count in the body: whether a variable is accepted depends on where it
  // stands.
  EXPECT_EQ(xt->GetObjectVariable(0, 0), sum);
  // The corner's later lines hold other variables: the first column level
  // is still the first column-header line's; a variable shown twice counts
  // once, at its first place.
  TXReportZoneFmt* corner = xt->GetCornerZone();
  // Two column levels make two column-header lines, and the corner has as many.
  ASSERT_EQ(Lines(corner), 2);
  ASSERT_TRUE(CellAt(corner, 0, 1)->SetVariable(city, false).Succeeded());
  ASSERT_TRUE(CellAt(xt->GetColumnHeadersZone(), 1, 0)->SetVariable(quarter, false).Succeeded());
  // Read line by line: the first line gives quarter, and its second cell, quarter again, is passed
  // over. On the second line the corner's city comes before the header's country.
  EXPECT_EQ(Levels(*xt, 1), (std::vector<uint32_t>{quarter, city, country}));
  // Header axis and index of cells.
  EXPECT_EQ(xt->GetHeaderCellAxis(CellAt(xt->GetRowHeadersZone(), 0, 0)), 0);
  EXPECT_EQ(xt->GetHeaderCellAxis(CellAt(xt->GetColumnHeadersZone(), 0, 1)), 1);
  // For a column level the index is the line of the cell, here 1, although the cell stands at
  // position 0.
  EXPECT_EQ(xt->GetIndexOfCell(CellAt(xt->GetColumnHeadersZone(), 0, 1)), 1);
  EXPECT_EQ(xt->GetHeaderCellAxis(CellAt(xt->GetBodyZone(), 1, 0)), -1);
  EXPECT_EQ(xt->GetBodyLineOfCell(CellAt(xt->GetBodyZone(), 1, 0)), 0);
  // For a body cell the index is its position within the line, and the line is asked for
  // separately.
  EXPECT_EQ(xt->GetIndexOfCell(CellAt(xt->GetBodyZone(), 1, 0)), 1);
}

// ---------------------------------------------------------------------------
// Removing cells

TEST_F(CrosstabTest, RemovingACellAsksOncePerSeriesWhenLineAndColumnCouldGo) {
  auto xt = New();
  TXAxisEntry rev = Plain(revenue);
  ASSERT_TRUE(xt->InsertObject(0, -1, &rev).Succeeded());
  // A one-line, one-column body: neither may go.
  int choice = Xtab::kChoiceAsk;
  // Taking the only line or the only column would leave no body, so the removal fails and nobody
  // is asked.
  EXPECT_FALSE(xt->RemoveCellFromLayout(CellAt(xt->GetBodyZone(), 0, 0), choice).Succeeded());
  // A cell that stands in no zone of the block; the removal must fail rather than look for its
  // line.
  TXCellFmt foreign;
  EXPECT_FALSE(xt->RemoveCellFromLayout(&foreign, choice).Succeeded());
  // A cell of a total line goes with its line, without a question.
  TXAxisEntry r = Plain(region), u = Plain(units);
  ASSERT_TRUE(xt->AddLevel(0, -1, &r).Succeeded());
  TXAxisEntry byRegion = Level(0, 0, region);
  ASSERT_TRUE(xt->AddBreak(1, &byRegion).Succeeded());
  TXReportZoneFmt* totals = xt->GetLevelFooterZone(1, 0);
  ASSERT_EQ(Lines(totals), 2);
  ASSERT_TRUE(xt->RemoveCellFromLayout(CellAt(totals, 0, 1), choice).Succeeded());
  EXPECT_EQ(Lines(totals), 1);
  // An empty log shows that no prompt was opened: in a total line only the line could go, so there
  // was nothing to choose.
  EXPECT_TRUE(TXUserAgent::Get().GetLog().empty());
  // A body of two lines and two columns: the user says which, once.
  ASSERT_TRUE(xt->InsertObject(0, -1, &u).Succeeded());
  ASSERT_TRUE(xt->InsertObjectLine(-1).Succeeded());
  // The lines and columns expected are those of the body after the first removal, starting from
  // two by two. Cancelling leaves both as they were.
  struct Case {
    const char* name;
    int radio;  // 0: cancel
    bool ok;
    int lines, columns;
  } cases[] = {
      {"line", TXBlockPromptDialog::kFirstOption, true, 1, 2},
      {"column", TXBlockPromptDialog::kSecondOption, true, 2, 1},
      {"cancel", 0, false, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits a copy, so that all three start from the same two-by-two body.
    std::unique_ptr<TXBlockFmt> copy(xt->Clone(report.get()));
    auto* block = dynamic_cast<Xtab*>(copy.get());
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(Lines(block->GetBodyZone()), 2);
    // Leaves the log to this case alone; the final count of one then means one prompt for the
    // whole series.
    TXUserAgent::Get().ClearLog();
    const int radio = c.radio;
    // Only registered here; it runs when the removal below opens the prompt. The radio number is
    // captured by value.
    TXUserAgent::Get().ScriptDialog(TXBlockPromptDialog::kTemplateId, [radio](TXDialogDriver& d) {
      // The question of the removal, the second option (the column) chosen first.
      EXPECT_EQ(d.GetDialog().GetCaption(), TXTextPool::Get(20810));
      EXPECT_EQ(d.Find(TXBlockPromptDialog::kFirstOption)->GetText(), TXTextPool::Get(20817));
      EXPECT_EQ(d.Find(TXBlockPromptDialog::kSecondOption)->GetCheck(), kTXChecked);
      if (radio == 0) {
        d.PressCancel();
        // Returns at once, since the dialog has been answered and must not be given a choice or an
        // OK as well.
        return;
      }
      d.Click(radio);
      d.PressOK();
    });
    // Shared by both removals of the case. The first one stores the user's answer in it, and the
    // second finds the answer there and does not ask.
    int series = Xtab::kChoiceAsk;
    EXPECT_EQ(block->RemoveCellFromLayout(CellAt(block->GetBodyZone(), 0, 0), series).Succeeded(), c.ok);
    EXPECT_EQ(Lines(block->GetBodyZone()), c.lines);
    EXPECT_EQ(Cells(block->GetBodyZone(), 0), c.columns);
    // The second cell of the series is not asked about again.
    if (c.ok) (void)block->RemoveCellFromLayout(CellAt(block->GetBodyZone(), 0, 0), series);
    EXPECT_EQ(TXUserAgent::Get().GetLog().size(), 1u);
  }
  // Without an answer the prompt is cancelled.
  int unanswered = Xtab::kChoiceAsk;
  // No script is set for this prompt. The refusal is also written into the choice, so a series
  // would stop asking after a cancel.
  EXPECT_FALSE(xt->RemoveCellFromLayout(CellAt(xt->GetBodyZone(), 0, 0), unanswered).Succeeded());
  EXPECT_EQ(unanswered, Xtab::kChoiceCancelled);
}

// ---------------------------------------------------------------------------
// Conversion

TEST_F(CrosstabTest, ConversionPlacesEntriesAndRenumbersBreaksPerAxis) {
  // A source with five row levels and a break on each: breaks 2 and 5
  // (Country and Quarter) become breaks 1 and 2 of the new rows.
  auto source = New();
  // The order gives each variable its position in the source, and the entries chosen below must
  // name that same position.
  const uint32_t dims[] = {region, country, product, city, quarter};
  for (int i = 0; i < 5; ++i) {
    TXAxisEntry e = Plain(dims[i]);
    ASSERT_TRUE(source->AddLevel(0, -1, &e).Succeeded());
  }
  for (int i = 0; i < 5; ++i) {
    TXAxisEntry e = Level(0, i, dims[i]);
    // Breaks are only appended, so level i gets index i + 1 and the source ends up with break 0
    // and five more.
    ASSERT_TRUE(source->AddBreak(i + 1, &e).Succeeded()) << i;
  }
  TXAxisEntry rev = Plain(revenue);
  ASSERT_TRUE(source->InsertObject(0, -1, &rev).Succeeded());
  // One sort on a variable that will go to the rows and one on a measure that will go to the body,
  // to tell apart what the conversion keeps.
  ASSERT_TRUE(source->GetSortList(0)->AddSort(data.Dictionary(), quarter, 1).Succeeded());
  ASSERT_TRUE(source->GetSortList(0)->AddSort(data.Dictionary(), revenue, 0).Succeeded());
  // The choices are matched by variable and source position: Country at 1 and Quarter at 4 for the
  // rows, Region at 0 for the columns although it is a row level in the source. The arrays own the
  // entries added to them.
  TXOwnedPtrArrayOf<TXAxisEntry> rows, columns;
  rows.Add(new TXAxisEntry(0, -1, 1, country));
  rows.Add(new TXAxisEntry(0, -1, 4, quarter));
  columns.Add(new TXAxisEntry(0, -1, 0, region));
  auto xt = New();
  ASSERT_TRUE(xt->ConvertFrom(source.get(), rows, columns).Succeeded());
  EXPECT_EQ(Levels(*xt, 0), (std::vector<uint32_t>{country, quarter}));
  EXPECT_EQ(Levels(*xt, 1), std::vector<uint32_t>{region});
  // What neither list names goes to the body in the source's order, its levels Product and City
  // before its object Revenue.
  EXPECT_EQ(Objects(*xt, 0), (std::vector<uint32_t>{product, city, revenue}));
  int rowBreaks = 0, columnBreaks = 0;
  ASSERT_TRUE(xt->GetBreakCount(0, rowBreaks).Succeeded());
  ASSERT_TRUE(xt->GetBreakCount(1, columnBreaks).Succeeded());
  // Break 0 plus those of Country and Quarter make three; the columns have break 0 and Region's.
  // The breaks of Product and City are dropped, since these now stand in the body.
  EXPECT_EQ(rowBreaks, 3);
  EXPECT_EQ(columnBreaks, 2);
  EXPECT_TRUE(xt->GetBreakList(0)->GetAt(1)->HasVariable(country));
  EXPECT_TRUE(xt->GetBreakList(0)->GetAt(2)->HasVariable(quarter));
  EXPECT_TRUE(xt->GetBreakList(1)->GetAt(1)->HasVariable(region));
  // The row variable's sort follows it; the measure's goes.
  ASSERT_EQ(xt->GetSortList(0)->GetSize(), 1);
  EXPECT_EQ(xt->GetSortList(0)->GetAt(0)->GetVariable(), quarter);
  EXPECT_EQ(xt->GetSortList(1)->GetSize(), 0);
  // Nothing chosen for the axes: everything in body line 0, levels first.
  auto flat = New();
  ASSERT_TRUE(flat->ConvertFrom(source.get()).Succeeded());
  // The sum of both counts is zero only if both axes are empty.
  EXPECT_EQ(flat->GetLevelCount(0) + flat->GetLevelCount(1), 0);
  EXPECT_EQ(Objects(*flat, 0), (std::vector<uint32_t>{region, country, product, city, quarter, revenue}));
  EXPECT_FALSE(flat->ConvertFrom(nullptr).Succeeded());
}

TEST_F(CrosstabTest, ConvertedToATableItKeepsItsVariablesBreaksAndName) {
  auto xt = Sample();
  TXAxisEntry byRegion = Level(0, 0, region);
  ASSERT_TRUE(xt->AddBreak(1, &byRegion).Succeeded());
  // A name of its own, which the table must take over; with a default name it would get a fresh
  // default one instead.
  xt->SetName("Sales by region");
  xt->m_nVerticalOffset = 120;
  // Only flag 0 makes a table.
  EXPECT_EQ(xt->ConvertTo(1), nullptr);
  std::unique_ptr<TXBlockFmt> made(xt->ConvertTo(0));
  auto* table = dynamic_cast<TXWOBTableBlockFmt*>(made.get());
  ASSERT_NE(table, nullptr);
  // Name and place are there before ConvertFrom runs: ConvertTo makes an empty table set up like
  // the block, and filling it is a second step for the caller.
  EXPECT_EQ(std::string(table->GetName().c_str()), "Sales by region");
  EXPECT_EQ(table->m_nVerticalOffset, 120);
  ASSERT_TRUE(table->ConvertFrom(xt.get()).Succeeded());
  std::vector<uint32_t> columns;
  for (int i = 0; i < table->GetObjectCount(0); ++i) columns.push_back(table->GetObjectVariable(0, i));
  // Row levels come first, then column levels, then the body's objects, all flattened into the
  // columns of one line.
  EXPECT_EQ(columns, (std::vector<uint32_t>{region, quarter, revenue, units}));
  int breaks = 0;
  ASSERT_TRUE(table->GetBreakCount(0, breaks).Succeeded());
  // Break 0 and the one on Region; in a table the row break becomes an ordinary break on that
  // column.
  ASSERT_EQ(breaks, 2);
  EXPECT_TRUE(table->GetBreakList(0)->GetAt(1)->HasVariable(region));
}

TEST_F(CrosstabTest, ATableConvertedToACrosstabAndBackKeepsItsColumnsAndBreak) {
  // The table: Region, Country, Product, Revenue and a break on Region.
  auto table = std::make_unique<TXWOBTableBlockFmt>();
  ASSERT_TRUE(table->InitStructure(report.get()).Succeeded());
  // The tables here are built column by column with -1, so the positions used for MakeObjectEntry
  // further on follow this order.
  for (uint32_t v : {region, country, product, revenue}) ASSERT_TRUE(table->InsertColumn(-1, v).Succeeded());
  TXAxisEntry byRegion(-1, -1, -1, region);
  ASSERT_TRUE(table->AddBreak(0, &byRegion).Succeeded());
  // Region and Country chosen for the rows.
  TXOwnedPtrArrayOf<TXAxisEntry> rows, columns;
  // Entries made by the table itself carry its own places, which is what the match by variable and
  // position needs. The array takes ownership.
  rows.Add(table->MakeObjectEntry(0, 0));
  rows.Add(table->MakeObjectEntry(0, 1));
  auto xt = New();
  ASSERT_TRUE(xt->ConvertFrom(table.get(), rows, columns).Succeeded());
  EXPECT_EQ(Levels(*xt, 0), (std::vector<uint32_t>{region, country}));
  // The column list was left empty, so nothing is placed across and the rest goes to the body.
  EXPECT_EQ(xt->GetLevelCount(1), 0);
  EXPECT_EQ(Objects(*xt, 0), (std::vector<uint32_t>{product, revenue}));
  int breaks = 0;
  ASSERT_TRUE(xt->GetBreakCount(0, breaks).Succeeded());
  ASSERT_EQ(breaks, 2);
  EXPECT_TRUE(xt->GetBreakList(0)->GetAt(1)->HasVariable(region));
  // And back.
  std::unique_ptr<TXBlockFmt> made(xt->ConvertTo(0));
  auto* back = dynamic_cast<TXWOBTableBlockFmt*>(made.get());
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->ConvertFrom(xt.get()).Succeeded());
  std::vector<uint32_t> four;
  for (int i = 0; i < back->GetObjectCount(0); ++i) four.push_back(back->GetObjectVariable(0, i));
  // The first order comes back because the two chosen columns led the table: levels are written
  // before objects, so Region and Country are again in front.
  EXPECT_EQ(four, (std::vector<uint32_t>{region, country, product, revenue}));
  ASSERT_TRUE(back->GetBreakCount(0, breaks).Succeeded());
  ASSERT_EQ(breaks, 2);
  EXPECT_TRUE(back->GetBreakList(0)->GetAt(1)->HasVariable(region));
}

TEST_F(CrosstabTest, ConversionCarriesTheAggregatesOfEveryLevel) {
  // A table whose every level sums Revenue.
  auto table = std::make_unique<TXWOBTableBlockFmt>();
  ASSERT_TRUE(table->InitStructure(report.get()).Succeeded());
  for (uint32_t v : {region, revenue, units}) ASSERT_TRUE(table->InsertColumn(-1, v).Succeeded());
  TXAxisEntry byRegion(-1, -1, -1, region);
  ASSERT_TRUE(table->AddBreak(0, &byRegion).Succeeded());
  std::unique_ptr<TXAxisEntry> rev(table->MakeObjectEntry(0, 1));
  // Puts the sum of Revenue on all levels of the table, so the conversion has aggregates to carry.
  ASSERT_TRUE(table->AddAggregateAllLevels(rev.get(), -1, false, "SUM").Succeeded());
  TXEntryStyle style;
  table->GetEntryStyle(rev.get(), style);
  // Makes sure that the table really holds totals of Revenue; without them the conversion would
  // have nothing to carry over and the last checks would mislead.
  ASSERT_NE(style.rowState, 1);
  TXOwnedPtrArrayOf<TXAxisEntry> rows, columns;
  rows.Add(table->MakeObjectEntry(0, 0));
  auto xt = New();
  ASSERT_TRUE(xt->ConvertFrom(table.get(), rows, columns).Succeeded());
  EXPECT_EQ(Objects(*xt, 0), (std::vector<uint32_t>{revenue, units}));
  // Revenue is summed in the crosstab's total lines, Units is not.
  TXAxisEntry moved = Object(0, 0, revenue), other = Object(0, 1, units);
  xt->GetEntryStyle(&moved, style);
  // State 0: the total band of the rows holds the sum. Units was never summed and must stay at 1,
  // so the conversion may not hand out sums to other measures.
  EXPECT_EQ(style.rowState, 0);
  xt->GetEntryStyle(&other, style);
  EXPECT_EQ(style.rowState, 1);
}

// ---------------------------------------------------------------------------
// Stored forms

TEST_F(CrosstabTest, StoredFormsFollowTheVersionAndDamagedOnesFailCleanly) {
  TXSetVariableDictionary(data.Dictionary());
  auto xt = Sample();
  TXAxisEntry byRegion = Level(0, 0, region);
  ASSERT_TRUE(xt->AddBreak(1, &byRegion).Succeeded());
  // Values that differ from the defaults, so that a field lost in storing can be told from one
  // that was read back.
  xt->m_nRepeatCount = 3;
  xt->m_nRepeatSpacing = 250;
  xt->m_nHeaderNames = 1;
  struct Case {
    double version;
    int16_t repeat;
    uint32_t names;
  } cases[] = {{1.011, 0, 0}, {1.012, 3, 1}, {kTXReportFormatVersion, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Written and read under the same version, as the reader goes by the version in its header to
    // know which fields to expect.
    std::unique_ptr<Xtab> back = Load(Store(*xt, c.version), c.version);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBlockKind(), TXBlockFmt::kCrosstab);
    EXPECT_EQ(back->m_nRepeatCount, c.repeat);
    EXPECT_EQ(back->m_nHeaderNames, c.names);
    EXPECT_EQ(Levels(*back, 0), std::vector<uint32_t>{region});
    EXPECT_EQ(Levels(*back, 1), std::vector<uint32_t>{quarter});
    EXPECT_EQ(Objects(*back, 0), (std::vector<uint32_t>{revenue, units}));
    EXPECT_EQ(back->GetSectionCount(0), 3);
    EXPECT_EQ(back->GetZoneList()->GetCount(), xt->GetZoneList()->GetCount());
  }
  const std::vector<uint8_t> bytes = Store(*xt, kTXReportFormatVersion);
  // Taken while the original block still holds its uses and the blocks loaded above are gone; a
  // failed load must bring the total back to exactly this number.
  const int uses = data.dictionary.GetTotalUseCount();
  // Cuts the bytes at 0, 11, 22 and so on, all shorter than the whole. The read may thus break off
  // in many different parts of the block, and each time it must answer null and give back the uses
  // it had registered.
  for (size_t length = 0; length < bytes.size(); length += 11) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(Load(cut, kTXReportFormatVersion), nullptr) << length;
    EXPECT_EQ(data.dictionary.GetTotalUseCount(), uses) << length;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Through the module, as the program runs it

namespace {

// Runs without the fixture: the report comes from the loaded module through bus messages, as in
// the program, so the process id, bus and fakes are set up by hand. The inner scope ends the
// loader and the data before the process-wide state is reset.
TEST(CrosstabThroughTheModule, BuiltSavedAndReopenedTheCrosstabKeepsItsAxesAndBreak) {
  TXBus::ResetForTests();
  // Far above the numbers the fixture counts up from 910000, so the two do not meet.
  TXSetProcessIdForTests(919999);
  {
    DocumentData data;
    FakeEngine engine;
    FakeSheet sheet;
    sheet.engine = &engine;
    TXVariableDictionnary& d = data.dictionary;
    const uint32_t region = d.AddProviderVariable("Region", kTXRoleDimension, kTXDataText, "DP1");
    const uint32_t quarter = d.AddProviderVariable("Quarter", kTXRoleDimension, kTXDataText, "DP1");
    const uint32_t revenue = d.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    const uint32_t units = d.AddProviderVariable("Units", kTXRoleMeasure, kTXDataNumber, "DP1");
    TXBusClient owner;
    TXModuleLoader loader;
    // The loader must have read its configuration and started before the first message is sent; it
    // is the module it loads that answers the request for a new report.
    ASSERT_TRUE(loader.ParseConfiguration("REPORT layoutcore agent 1\n").Succeeded());
    ASSERT_TRUE(loader.Start().Succeeded());
    // The answer travels in the message: the report is read from it after sending. A report
    // obtained this way has to be given back through release, not deleted.
    auto create = [&]() {
      TXReportMsg msg(&owner);
      msg.m_nCommand = TXMsg::kCmdNew;
      EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
      return msg.GetReport();
    };
    auto release = [&](TXReportInterface* r) {
      TXReportMsg msg(&owner);
      msg.m_nCommand = TXMsg::kCmdRelease;
      msg.SetReport(r);
      EXPECT_TRUE(TXBus::SendMessage(msg).Succeeded());
    };
    TXReportInterface* report = create();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
    TXArrayULong rows, columns, body;
    rows.Add(region);
    columns.Add(quarter);
    body.Add(revenue);
    body.Add(units);
    // Builds the whole block in one call from the variables of both axes and the body, the same
    // arrangement as the fixture's sample.
    TXWOBMatrixBlockFmt* xt = report->BuildCrosstabBlock(rows, columns, body, POINT{150, 1050}, nullptr, nullptr, nullptr);
    ASSERT_NE(xt, nullptr);
    EXPECT_EQ(std::string(xt->GetName().c_str()), "Crosstab 1");
    TXAxisEntry byRegion(0, -1, 0, region);
    ASSERT_TRUE(xt->AddBreak(1, &byRegion).Succeeded());
    // The description is taken before saving and compared with that of the reopened report, so a
    // difference in the format shows up even where no single check below looks.
    TXString written;
    ASSERT_TRUE(report->DescribeFormat(written).Succeeded());
    MemoryStorage storage;
    ASSERT_TRUE(report->SaveToStorage(&storage).Succeeded());
    // A second report, opened while the first is still there. Both use the same dictionary, so the
    // variable numbers can be compared directly.
    TXReportInterface* reopened = create();
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(reopened->LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
    TXString read;
    ASSERT_TRUE(reopened->DescribeFormat(read).Succeeded());
    EXPECT_EQ(std::string(read.c_str()), std::string(written.c_str()));
    std::vector<TXBlockFmt*> blocks;
    reopened->GetFormatRoot()->CollectBlocks(blocks, false);
    // Fatal, since the next line takes the first block of the list.
    ASSERT_EQ(blocks.size(), 1u);
    auto* back = dynamic_cast<TXWOBMatrixBlockFmt*>(blocks[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLevelVariable(0, 0), region);
    EXPECT_EQ(back->GetLevelVariable(1, 0), quarter);
    EXPECT_EQ(back->GetObjectCount(0), 2);
    EXPECT_TRUE(back->GetBreakList(0)->GetAt(1)->HasVariable(region));
    // Both reports are released while the loader, the sheet and the dictionary still exist; these
    // go at the end of the scope.
    release(reopened);
    release(report);
  }
  // The dictionary belonged to the data destroyed just above, so the process-wide pointer is
  // cleared before another test could use it.
  TXSetVariableDictionary(nullptr);
  TXSetProcessIdForTests(0);
  TXBus::ResetForTests();
}

}  // namespace
