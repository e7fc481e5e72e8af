// Sections, caption bands, zones and their alternatives, on a free-form
// block with one section per axis (a header and a footer band each).

#include "layoutcore/model/section_fmt.h"

#include <gtest/gtest.h>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/break_descr.h"
#include "calcweave/computed_block.h"
#include "calcweave/metric_descr.h"
#include "calcweave/report_calculator.h"
#include "dataforge/column.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "fndkit/stream.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/zone_iterators.h"
#include "tx/archive_versions.h"

namespace {

class SectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block = std::make_unique<TXReportBlockFmt>(TXReportBlockFmt::kFreeForm);
    ASSERT_TRUE(block->InitChains(nullptr).Succeeded());
  }
  TXSectionFmt* Row() { return block->GetRowHead(); }
  TXSectionFmt* Column() { return block->GetColumnHead(); }
  TXReportZoneFmtList* Zones() { return block->GetZoneList(); }
  TXReportZoneAltFmt* HeaderAlt() {
    return Zones()->Find(Row()->GetHeaderBand(), Column()->GetHeaderBand())->GetActiveAlternative();
  }
  // A new row section with both bands, inserted after the head.
  TXSectionFmt* AddInnerRowSection() {
    auto* s = new TXSectionFmt();
    EXPECT_TRUE(s->Init(block.get(), 1, Zones(), 1, 1).Succeeded());
    EXPECT_TRUE(Row()->InsertAfter(s).Succeeded());
    return s;
  }
  static TXSectionCapItemFmt* Cell(int x, int y, int w, int h) {
    auto* c = new TXSectionCapItemFmt();
    c->m_nKind = TXSectionCapItemFmt::kCellItem;
    c->m_position = {x, y};
    c->m_nWidth = w;
    c->m_nHeight = h;
    return c;
  }
  std::unique_ptr<TXReportBlockFmt> block;
};

TEST_F(SectionTest, ChainKeysBandOrderAndZones) {
  EXPECT_EQ(Zones()->GetCount(), 4);
  TXSectionFmt* inner = AddInnerRowSection();
  EXPECT_EQ(Zones()->GetCount(), 8);  // two new row bands against two column bands
  EXPECT_EQ(TXSectionFmt::CountChain(Row()), 2);
  EXPECT_EQ(TXSectionFmt::GetNth(Row(), 1), inner);
  EXPECT_EQ(TXSectionFmt::GetNth(Row(), -1), nullptr);
  EXPECT_EQ(TXSectionFmt::GetNth(Row(), 2), nullptr);
  EXPECT_EQ(TXSectionFmt::IndexOf(Row(), inner), 1);
  EXPECT_EQ(TXSectionFmt::IndexOf(Row(), Column()), -1);
  EXPECT_EQ(TXSectionFmt::IndexOf(nullptr, inner), -1);
  EXPECT_EQ(inner->GetPrevious(), Row());
  EXPECT_EQ(Row()->GetPrevious(), nullptr);
  // header 0, header 1, footer 1, footer 0
  TXSectionCapFmt* order[] = {Row()->GetHeaderBand(), inner->GetHeaderBand(), inner->GetFooterBand(),
                              Row()->GetFooterBand()};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(order[i]->GetNextBand(), order[i + 1]) << i;
  EXPECT_EQ(order[0]->GetPreviousBand(), nullptr);
  EXPECT_EQ(order[3]->GetNextBand(), nullptr);
  // Zones walk the same order; swapped bands find nothing.
  TXReportZoneFmt* z = Zones()->Find(order[0], Column()->GetHeaderBand());
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->GetNextZone(1), Zones()->Find(order[1], Column()->GetHeaderBand()));
  EXPECT_EQ(z->GetNextZone(0), Zones()->Find(order[0], Column()->GetFooterBand()));
  EXPECT_EQ(Zones()->Find(order[1], Column()->GetHeaderBand())->GetFirstRowZone(), z);
  EXPECT_EQ(Zones()->Find(Column()->GetHeaderBand(), order[0]), nullptr);
  EXPECT_TRUE(Row()->RemoveNextWithZones().Succeeded());
  EXPECT_EQ(Zones()->GetCount(), 4);
  EXPECT_EQ(TXSectionFmt::CountChain(Row()), 1);
}

TEST_F(SectionTest, RemoveNextKeepsOrDropsTheRest) {
  TXSectionFmt* second = AddInnerRowSection();
  auto* third = new TXSectionFmt();
  ASSERT_TRUE(third->Init(block.get(), 1, Zones(), 0, 0).Succeeded());
  EXPECT_TRUE(second->InsertAfter(third).Succeeded());
  EXPECT_TRUE(Row()->RemoveNext(0).Succeeded());  // `second` goes, `third` follows the head
  EXPECT_EQ(Row()->GetNext(), third);
  EXPECT_EQ(Zones()->GetCount(), 4);               // the deleted bands took their zones along
  EXPECT_TRUE(Row()->RemoveNext(1).Succeeded());
  EXPECT_EQ(Row()->GetNext(), nullptr);
  EXPECT_TRUE(Row()->RemoveNext(1).Succeeded());   // nothing left: still success
}

TEST_F(SectionTest, BandExtentsAndSectionExtents) {
  TXSectionCapFmt* band = Row()->GetHeaderBand();
  band->AddLine(0, 0);
  band->SetLineSize(0, 100);
  band->SetLineSize(1, 300);
  band->SetFirstSpacing(10);   // recomputes the lines from the (empty) zones
  band->SetSecondSpacing(20);
  EXPECT_EQ(band->GetLineSize(0), 30);
  band->SetLineSize(0, 70);
  band->SetLineSize(1, 270);
  EXPECT_EQ(band->GetLineSize(1), 300);  // spacings included
  EXPECT_EQ(band->GetExtent(), 330);
  Row()->GetFooterBand()->SetLineSize(0, 50);
  EXPECT_EQ(Row()->GetExtent(), 380);
  EXPECT_EQ(block->m_nHeight, 380);  // the block follows its chains
  band->SetSpacingSuppressed(1);
  EXPECT_EQ(band->GetFirstSpacing(), 0);
  // A paged band without a report uses a page extent of 20000.
  TXSectionCapFmt* paged = Column()->GetHeaderBand();
  paged->SetPaged(1);
  paged->SetLineSize(0, 45000);
  EXPECT_EQ(paged->GetLineSize(0), 100000);
}

TEST_F(SectionTest, FlagsFromABreak) {
  struct Case {
    uint32_t breakFlags;
    uint32_t sectionBits;  // bits 1-6 and 13 of the section
  } cases[] = {
      {0, 1u << 3},                      // bit 3 is set when break bit 4 is clear
      {1u << 2, (1u << 1) | (1u << 3)},
      {1u << 4, 0},
      {(1u << 3) | (1u << 5) | (1u << 6) | (1u << 7), (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6)},
      {1u << 14, (1u << 3) | (1u << 13)},
  };
  const uint32_t mask = 0x7Eu | (1u << 13);
  for (const auto& c : cases) {
    TXBreakDescriptor brk;
    brk.m_nFlags = c.breakFlags;
    Row()->CopyFlags(brk);
    EXPECT_EQ(Row()->GetFlags() & mask, c.sectionBits) << c.breakFlags;
    EXPECT_TRUE(Row()->IsRowAxis());
  }
  // Header and footer bands come from bits 0 and 1; replacing a band renews its zones.
  TXBreakDescriptor brk;
  brk.m_nFlags = TXBreakDescriptor::kHeaderBand;
  TXSectionCapFmt* old = Column()->GetHeaderBand();
  ASSERT_TRUE(Column()->ApplyBreak(&brk, nullptr).Succeeded());
  EXPECT_NE(Column()->GetHeaderBand(), old);
  EXPECT_EQ(Zones()->GetCount(), 4);
  EXPECT_NE(Zones()->Find(Row()->GetHeaderBand(), Column()->GetHeaderBand()), nullptr);
}

TEST_F(SectionTest, InstanceKeysAndCollectedVariables) {
  EXPECT_EQ(TXSectionFmt::MakeInstanceKey({TXString("A"), std::nullopt, TXString("")}), "@|#A@|#v^v@|#");
  EXPECT_EQ(TXSectionFmt::MakeInstanceKey({}), "@|#");
  // The table's row section collects its own chain, then the free-form
  // section that holds the table.
  auto* table = new TXReportBlockFmt(TXReportBlockFmt::kTable);
  ASSERT_TRUE(table->InitChains(nullptr).Succeeded());
  EXPECT_TRUE(HeaderAlt()->PutCell(table, -1, 0).Succeeded());
  Row()->GetGenerators().TXDWordArray::Add(11);  // bare values: no dictionary here
  table->GetRowHead()->GetGenerators().TXDWordArray::Add(22);
  TXDWordArray vars;
  table->GetRowHead()->CollectBreakVars(vars);
  ASSERT_EQ(vars.GetSize(), 2);
  EXPECT_EQ(vars[0], 22u);
  EXPECT_EQ(vars[1], 11u);
  Row()->GetGenerators().TXDWordArray::RemoveAll();
  table->GetRowHead()->GetGenerators().TXDWordArray::RemoveAll();
}

TEST_F(SectionTest, FoldStates) {
  Row()->ToggleKeyState("@|#A@|#");
  EXPECT_TRUE(Row()->HasStateMap());
  Row()->ToggleKeyState("@|#A@|#");
  EXPECT_FALSE(Row()->HasStateMap());  // toggled twice: no map
  Row()->SetCollapsedFlag(1);
  Row()->ToggleKeyState("@|#A@|#");
  EXPECT_FALSE(Row()->IsKeyCollapsed("@|#A@|#"));
  EXPECT_TRUE(Row()->IsKeyCollapsed("@|#B@|#"));
  EXPECT_TRUE(Row()->IsKeyCollapsed(""));
  Row()->SetCollapsedFlag(0);  // changing the default clears the instances
  EXPECT_FALSE(Row()->HasStateMap());
}

TEST_F(SectionTest, AddCellMovesOverlapsAndGrowsLines) {
  TXReportZoneAltFmt* alt = HeaderAlt();
  ASSERT_TRUE(alt->AddCell(Cell(0, 0, 100, 40), -1, -1, 1).Succeeded());
  EXPECT_EQ(Column()->GetHeaderBand()->GetLineSize(0), 100);
  EXPECT_EQ(Row()->GetHeaderBand()->GetLineSize(0), 40);
  TXSectionCapItemFmt* second = Cell(50, 10, 80, 60);
  ASSERT_TRUE(alt->AddCell(second, -1, -1, 1).Succeeded());
  EXPECT_EQ(second->m_position, (TXModelPoint{100, 0}));  // right of all items, at y = 0
  EXPECT_EQ(second->m_pZoneAlt, alt);
  EXPECT_EQ(Column()->GetHeaderBand()->GetLineSize(0), 180);
  EXPECT_EQ(Row()->GetHeaderBand()->GetLineSize(0), 60);
  // Without the check flag the item stays where it is.
  TXSectionCapItemFmt* third = Cell(10, 10, 10, 10);
  EXPECT_TRUE(alt->AddCell(third, 0, -1, 0).Succeeded());
  EXPECT_EQ(third->m_position, (TXModelPoint{10, 10}));
  EXPECT_EQ(alt->GetCell(0, 0), third);
  // Growing an item drives the band lines back through the alternative.
  second->SetWidth(200);
  EXPECT_EQ(Column()->GetHeaderBand()->GetLineSize(0), 300);
  TXReportZoneFmt* zone = Zones()->Find(Row()->GetHeaderBand(), Column()->GetHeaderBand());
  EXPECT_EQ(zone->GetCellTotal(), 3);
  EXPECT_TRUE(alt->AddLine(-1).Succeeded());  // an empty line, then one item on a third line
  EXPECT_TRUE(alt->AddLine(-1).Succeeded());
  TXSectionCapItemFmt* fourth = Cell(0, 100, 5, 5);
  EXPECT_TRUE(alt->AddCell(fourth, -1, 2, 0).Succeeded());
  TXZoneCountingIterator it(zone);
  std::vector<TXSectionCapItemFmt*> seen;
  while (TXSectionCapItemFmt* item = it.Next()) seen.push_back(item);
  EXPECT_EQ(seen, (std::vector<TXSectionCapItemFmt*>{third, alt->GetCell(1, 0), second, fourth}));
  EXPECT_EQ(it.GetLine(), 2);
  EXPECT_EQ(it.GetPosition(), 0);
  TXZoneColumnIterator column(alt, 0);
  EXPECT_EQ(column.Next(), third);
  EXPECT_EQ(column.Next(), fourth);
  EXPECT_EQ(column.Next(), nullptr);
}

// Bands of two lines: one item object still goes into its zone once.
TEST_F(SectionTest, InsertCellAddsOnceToTwoLineBands) {
  TXSectionCapFmt* row = Row()->GetHeaderBand();
  TXSectionCapFmt* column = Column()->GetHeaderBand();
  row->AddLine(0, 0);
  column->AddLine(0, 0);
  EXPECT_FALSE(row->InsertCell(column, nullptr, -1).Succeeded());
  ASSERT_TRUE(column->InsertCell(row, Cell(0, 0, 10, 10), -1).Succeeded());
  EXPECT_EQ(Zones()->Find(row, column)->GetCellTotal(), 1);
  EXPECT_EQ(Zones()->Find(column, row), nullptr);
}

TEST_F(SectionTest, LinesAndSwaps) {
  TXReportZoneAltFmt* alt = HeaderAlt();
  EXPECT_TRUE(alt->AddLine(-1).Succeeded());
  EXPECT_TRUE(alt->AddLine(-1).Succeeded());
  EXPECT_TRUE(alt->AddCell(Cell(0, 0, 10, 30), -1, 0, 0).Succeeded());
  EXPECT_TRUE(alt->AddCell(Cell(0, 30, 10, 25), -1, 1, 0).Succeeded());
  TXSectionCapItemFmt* last = Cell(0, 55, 10, 10);
  EXPECT_TRUE(alt->AddCell(last, -1, 2, 0).Succeeded());
  EXPECT_FALSE(alt->SwapCells(0, alt->GetCellCount(1), 0, 1).Succeeded());
  EXPECT_TRUE(alt->SwapCells(0, 0, 0, 1).Succeeded());
  EXPECT_TRUE(alt->IsLineEmpty(7));
  EXPECT_EQ(alt->GetCell(5, 0), nullptr);
  EXPECT_EQ(alt->GetCellCount(9), 0);
  TXReportZoneFmt* zone = alt->GetZone();
  EXPECT_EQ(zone->GetCellCount(5, 5, 2), 1);  // the zone ignores its caller's line pair
  ASSERT_TRUE(zone->ArrangeInLines(0, 0).Succeeded());
  EXPECT_EQ(last->m_position.y, 55);            // 30 + 25 above it
  ASSERT_TRUE(alt->RemoveLine(0, 1).Succeeded());  // the 25-high item; the rest moves up
  EXPECT_EQ(last->m_position.y, 30);
  ASSERT_TRUE(alt->RemoveLine(-1, 0).Succeeded());  // the last line
  EXPECT_EQ(alt->GetLineCount(), 1);
  EXPECT_FALSE(alt->RemoveLine(3, 0).Succeeded());
}

TEST_F(SectionTest, DestroyingABlockItemClearsReferencesToIt) {
  TXReportZoneAltFmt* alt = HeaderAlt();
  auto* inner = new TXReportBlockFmt(TXReportBlockFmt::kTable);
  TXSectionCapItemFmt* a = Cell(0, 0, 10, 10);
  TXSectionCapItemFmt* b = Cell(0, 0, 10, 10);
  EXPECT_TRUE(alt->PutCell(inner, -1, 0).Succeeded());
  EXPECT_TRUE(alt->PutCell(a, -1, 0).Succeeded());
  EXPECT_TRUE(alt->PutCell(b, -1, 0).Succeeded());
  a->m_pVerticalRef = inner;
  b->m_pVerticalRef = inner;
  b->m_pHorizontalRef = a;
  ASSERT_TRUE(alt->RemoveCellObject(inner, 0, 1).Succeeded());
  EXPECT_EQ(a->m_pVerticalRef, nullptr);
  EXPECT_EQ(b->m_pVerticalRef, nullptr);
  EXPECT_EQ(b->m_pHorizontalRef, a);
}

TEST_F(SectionTest, CloneRespectsReferences) {
  TXReportZoneAltFmt* alt = HeaderAlt();
  TXSectionCapItemFmt* a = Cell(0, 0, 10, 10);
  TXSectionCapItemFmt* b = Cell(0, 10, 10, 10);
  EXPECT_TRUE(alt->PutCell(a, -1, 0).Succeeded());  // refers to b, which comes later
  EXPECT_TRUE(alt->PutCell(b, -1, 0).Succeeded());
  a->m_pVerticalRef = b;
  std::unique_ptr<TXReportZoneAltFmt> copy(alt->Clone(alt->GetZone()));
  ASSERT_NE(copy, nullptr);
  TXSectionCapItemFmt* ca = copy->GetCell(0, 0);
  TXSectionCapItemFmt* cb = copy->GetCell(1, 0);
  ASSERT_NE(ca, nullptr);
  EXPECT_NE(ca, a);
  EXPECT_EQ(ca->m_pVerticalRef, cb);
  EXPECT_EQ(cb->m_position, (TXModelPoint{0, 10}));
  EXPECT_EQ(ca->m_pZoneAlt, copy.get());
  // A cycle cannot be cloned.
  b->m_pHorizontalRef = a;
  EXPECT_EQ(alt->Clone(alt->GetZone()), nullptr);
}

// A band naming a zone list that is not its block's brings that list (and
// whatever it names) into the read without anyone to own it: the block is
// refused and hands back what was read (the leak checker sees the rest).
TEST_F(SectionTest, ABlockWhosePartsLeadOutsideItIsRefused) {
  TXReportZoneFmtList stray;
  TXSectionCapFmt* band = Row()->GetHeaderBand();
  ASSERT_TRUE(band->Attach(Row(), &stray).Succeeded());
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(block.get());
    ASSERT_TRUE(ar.Flush());
  }
  ASSERT_TRUE(band->Attach(Row(), Zones()).Succeeded());
  TXMemoryInputStream in(out.GetData());
  TXArchiveIn ar(in, TXMakeReportFormatHeader());
  TXReportBlockFmt* back = nullptr;
  EXPECT_FALSE(ar.ReadObjectAs(back, true));
  EXPECT_EQ(back, nullptr);
  delete back;
}

TEST_F(SectionTest, RoundTripKeepsIdentities) {
  TXSectionFmt* inner = AddInnerRowSection();
  inner->GetGenerators().SetFlag();
  inner->GetSortingFormula().AddKey(7, 0);
  inner->GetHeaderBand()->SetLineSize(0, 120);
  TXReportZoneFmt* zone = Zones()->Find(inner->GetHeaderBand(), Column()->GetFooterBand());
  TXSectionCapItemFmt* a = Cell(0, 0, 40, 20);
  TXSectionCapItemFmt* b = Cell(40, 0, 40, 20);
  EXPECT_TRUE(zone->AddCell(a, -1, -1, 0).Succeeded());
  EXPECT_TRUE(zone->AddCell(b, -1, -1, 0).Succeeded());
  a->m_pHorizontalRef = b;  // a reference to an item read later

  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(block.get());
    ASSERT_TRUE(ar.Flush());
  }
  TXMemoryInputStream in(out.GetData());
  TXArchiveIn ar(in, TXMakeReportFormatHeader());
  TXReportBlockFmt* back = nullptr;
  ASSERT_TRUE(ar.ReadObjectAs(back, true)) << ar.GetError().c_str();
  std::unique_ptr<TXReportBlockFmt> owned(back);
  EXPECT_EQ(back->GetBlockKind(), TXReportBlockFmt::kFreeForm);
  ASSERT_EQ(back->GetZoneList()->GetCount(), 8);
  TXSectionFmt* backInner = back->GetRowHead()->GetNext();
  ASSERT_NE(backInner, nullptr);
  EXPECT_EQ(backInner->GetBlock(), back);
  EXPECT_FALSE(backInner->GetSortingFormula().IsAscending(0));
  EXPECT_EQ(backInner->GetHeaderBand()->GetLineSize(0), 120);
  // zone -> band -> section -> block are the objects read, not copies.
  TXReportZoneFmt* backZone = back->GetZoneList()->Find(backInner->GetHeaderBand(), back->GetColumnHead()->GetFooterBand());
  ASSERT_NE(backZone, nullptr);
  EXPECT_EQ(backZone->GetBlock(), back);
  EXPECT_EQ(backZone->GetRowBand()->GetSection(), backInner);
  EXPECT_EQ(backZone->GetRowBand()->GetZoneList(), back->GetZoneList());
  TXReportZoneAltFmt* backAlt = backZone->GetActiveAlternative();
  ASSERT_EQ(backAlt->GetCellCount(0), 2);
  TXSectionCapItemFmt* ba = backAlt->GetCell(0, 0);
  EXPECT_EQ(ba->m_pZoneAlt, backAlt);
  EXPECT_EQ(ba->m_pHorizontalRef, backAlt->GetCell(1, 0));
  EXPECT_EQ(ba->GetOwnerFormat(), back);
  EXPECT_EQ(ar.GetRemaining(), 0u);
}

// Above 1.004 a section carries its data condition; older archives clear bit 13.
// A band read on its own brings the zone list it names; a band whose own
// fields are cut off fails and hands it back (the leak checker sees what it
// does not).
TEST(SectionStoredFormTest, ABandCutShortHandsBackWhatItRead) {
  TXReportZoneFmtList zones;
  TXSectionCapFmt band;
  (void)band.Attach(nullptr, &zones);  // refused without a section, but the zones are kept
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(&band);
    ASSERT_TRUE(ar.Flush());
  }
  (void)band.Attach(nullptr, nullptr);
  // The band's own fields end the stream: spacings (8 bytes), then the line
  // sizes and variables before them.
  for (size_t cut : {0u, 4u, 8u, 12u, 20u}) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> bytes = out.GetData();
    bytes.resize(bytes.size() - cut);
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXSectionCapFmt* back = nullptr;
    EXPECT_EQ(ar.ReadObjectAs(back, true), cut == 0);
    if (back) {
      delete back->GetZoneList();
      (void)back->Attach(nullptr, nullptr);
      delete back;
    }
  }
}

TEST(SectionStoredFormTest, DataConditionGate) {
  for (double version : {1.004, 1.005}) {
    TXSectionFmt s;
    ASSERT_TRUE(s.Init(nullptr, 1, nullptr, 0, 0).Succeeded());
    s.SetFlags(TXSectionFmt::kConditionBit | TXSectionFmt::kAxisBit);
    s.m_nValue2 = 9;
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, TXArchiveHeader("V1.01", kTXReportFormatName, version));
      ar.WriteObject(&s);
      ASSERT_TRUE(ar.Flush());
    }
    TXMemoryInputStream in(out.GetData());
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXSectionFmt* back = nullptr;
    ASSERT_TRUE(ar.ReadObjectAs(back, true));
    std::unique_ptr<TXSectionFmt> owned(back);
    EXPECT_EQ(back->m_nValue2, 9);
    EXPECT_EQ((back->GetFlags() & TXSectionFmt::kConditionBit) != 0, version > 1.004) << version;
    EXPECT_TRUE(back->IsRowAxis());
  }
}

// Sections over computed values: a crosstab nested in a one-row table,
// Country down (France, Italy, Spain), Year across (2023, 2024).
class SectionValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXVariableDictionnary::ResetForTests();
    country = dict.AddProviderVariable("Country", kTXRoleDimension, kTXDataText, "DP1");
    year = dict.AddProviderVariable("Year", kTXRoleDimension, kTXDataNumber, "DP1");
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
    for (TXVariable v : {country, year, revenue}) dict.GetEntry(v)->m_subtype = 5;
    dict.SetIndependentFlag(true);
    dm.SetDictionary(&dict);
    using txfixture::L;
    using txfixture::N;
    using txfixture::S;
    txfixture::ProvideFrame(dm.GetStoreHolder()->GetStore(), dict, "DP1", {country, year, revenue},
                            {{S("France"), L(2024), N(0)},
                             {S("Spain"), L(2023), N(1)},
                             {S("France"), L(2023), N(2)},
                             {S("Italy"), L(2024), N(3)},
                             {S("Spain"), L(2024), N(4)}});
    root = txfixture::NewBlock(dict, 0, 1, 1, {{}});
    auto crosstab = txfixture::NewBlock(dict, 1, 2, 3, {{}, {country}}, {{}, {year}});
    TXBlockDescr* cross = crosstab.get();
    cross->GetItemList()->CreateItem(country, 1, 0, 0);
    cross->GetItemList()->CreateItem(year, 0, 1, 0);
    cross->GetItemList()->CreateItem(revenue, 1, 1, 0);
    txfixture::Nest(dict, *root, std::move(crosstab), 0);
    ASSERT_TRUE(calc.Init(&dm, root.get(), "Sales", "0").Succeeded());
    ASSERT_TRUE(calc.Compute().Succeeded());
    ASSERT_TRUE(cells.Init(&calc, cross, TXAxisPosition(0, 0)).Succeeded());
    ASSERT_EQ(cells.GetCount(0), 3);
    ASSERT_EQ(cells.GetCount(1), 2);
  }
  void TearDown() override { TXVariableDictionnary::ResetForTests(); }
  // A lone section of the axis (1 rows, 0 columns) breaking on `variables`.
  std::unique_ptr<TXSectionFmt> Section(int axisBit, std::initializer_list<TXVariable> variables) {
    auto s = std::make_unique<TXSectionFmt>();
    EXPECT_TRUE(s->Init(nullptr, axisBit, nullptr, 0, 0).Succeeded());
    EXPECT_TRUE(s->GetGenerators().Init(&dict).Succeeded());
    for (TXVariable v : variables) EXPECT_TRUE(s->GetGenerators().Add(v).Succeeded());
    EXPECT_EQ(s->GetGenerators().GetSize(), static_cast<int>(variables.size()));
    return s;
  }

  TXVariableDictionnary dict;
  TXDataManager dm;
  std::unique_ptr<TXBlockDescr> root;
  TXReportCalculator calc;
  TXComputedBlock cells;
  TXVariable country = 0, year = 0, revenue = 0;
};

TEST_F(SectionValuesTest, TestBreakValueHidesUnlistedFirstValues) {
  auto rows = Section(1, {country, year});
  rows->GetDataCondition().SetVariables(country, year);
  rows->GetDataCondition().AddValue(TXTypedValue::FromString("France"));
  rows->GetDataCondition().AddValue(TXTypedValue::FromString("Spain"));
  auto columns = Section(0, {year});
  columns->GetDataCondition().AddValue(TXTypedValue::FromDouble(2024));  // numbers compare by value
  auto empty = Section(1, {country});  // lists nothing: hides every readable value
  auto bare = Section(1, {});          // no break variable: nothing to test
  EXPECT_EQ(rows->GetDataConditionState(), 1);
  EXPECT_EQ(empty->GetDataConditionState(), 0);
  struct Case {
    TXSectionFmt* section;
    int32_t position;
    int32_t withBit;  // with bit 13 clear the answer is always 0
  } cases[] = {
      {rows.get(), 0, 0},     // France
      {rows.get(), 1, 1},     // Italy: not listed
      {rows.get(), 2, 0},     // Spain
      {rows.get(), 3, 0},     // past the last row: no value, not hidden
      {columns.get(), 0, 1},  // 2023
      {columns.get(), 1, 0},  // 2024
      {columns.get(), 2, 0},  // past the last column
      {empty.get(), 0, 1},
      {empty.get(), 3, 0},
      {bare.get(), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.section->IsRowAxis() << " position " << c.position);
    c.section->SetFlags(c.section->GetFlags() & ~TXSectionFmt::kConditionBit);
    EXPECT_EQ(c.section->TestBreakValue(cells, c.position), 0);
    c.section->SetFlags(c.section->GetFlags() | TXSectionFmt::kConditionBit);
    EXPECT_EQ(c.section->TestBreakValue(cells, c.position), c.withBit);
  }
  // Without a calculator nothing can be read.
  EXPECT_EQ(rows->TestBreakValue(TXComputedBlock(), 1), 0);
}

TEST_F(SectionValuesTest, FoldStatesFollowTheInstanceAtAPosition) {
  auto rows = Section(1, {country, year});
  // Values from the last collected to the first; Year read at column 0.
  EXPECT_EQ(rows->GetInstanceKey(cells, 1), "@|#2023@|#Italy@|#");
  rows->SetKeyState(cells, 1);
  EXPECT_TRUE(rows->HasStateMap());
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(rows->IsCollapsed(cells, p), p == 1) << p;
  rows->SetKeyState(cells, 1);
  EXPECT_FALSE(rows->HasStateMap());  // toggled back: no map
  EXPECT_FALSE(rows->IsCollapsed(cells, 1));

  // Folded by default, one column instance unfolded.
  auto columns = Section(0, {year});
  columns->SetCollapsedFlag(1);
  columns->SetKeyState(cells, 1);
  EXPECT_TRUE(columns->IsCollapsed(cells, 0));
  EXPECT_FALSE(columns->IsCollapsed(cells, 1));
  // A position whose value cannot be read has the bare key "@|#".
  auto countryOnly = Section(1, {country});
  EXPECT_EQ(countryOnly->GetInstanceKey(cells, 3), "@|#");
}

// The condition is stored with the section above 1.004 and skipped at 1.004
// (bit 13 cleared); a stored null reads as no condition; a damaged stream
// fails without a crash.
TEST(SectionStoredFormTest, DataConditionRoundTripsAndDamageFails) {
  auto write = [](TXSectionFmt& s, double version) {
    TXMemoryOutputStream out;
    TXArchiveOut ar(out, TXArchiveHeader("V1.01", kTXReportFormatName, version));
    ar.WriteObject(&s);
    EXPECT_TRUE(ar.Flush());
    return out.TakeData();
  };
  auto read = [](const std::vector<uint8_t>& bytes, std::unique_ptr<TXSectionFmt>& back) {
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXSectionFmt* p = nullptr;
    const bool ok = ar.ReadObjectAs(p, true) && p;
    back.reset(p);
    return ok && ar.GetRemaining() == 0;
  };
  TXSectionFmt s;
  ASSERT_TRUE(s.Init(nullptr, 1, nullptr, 0, 0).Succeeded());
  s.SetFlags(TXSectionFmt::kConditionBit | TXSectionFmt::kAxisBit);
  TXCondition condition(4, 5);
  condition.AddValue(TXTypedValue::FromString("France"));
  condition.AddValue(TXTypedValue::FromLong(7));
  s.GetDataCondition() = condition;

  std::unique_ptr<TXSectionFmt> back;
  const std::vector<uint8_t> bytes = write(s, 1.005);
  ASSERT_TRUE(read(bytes, back));
  EXPECT_TRUE(back->GetDataCondition() == condition);
  EXPECT_NE(back->GetFlags() & TXSectionFmt::kConditionBit, 0u);
  // A copy keeps it too.
  std::unique_ptr<TXSectionFmt> copy(back->MakeCopy(nullptr, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->GetDataCondition() == condition);

  // The bytes the condition takes as the first object of its class.
  auto objectSize = [](TXCondition c) {
    TXMemoryOutputStream out;
    TXArchiveOut ar(out);
    ar.WriteObject(&c);
    EXPECT_TRUE(ar.Flush());
    return out.GetData().size();
  };
  // A 1.004 archive has no condition: none is read and bit 13 is cleared.
  std::vector<uint8_t> old = write(s, 1.004);
  ASSERT_GT(old.size(), objectSize(condition));
  old.resize(old.size() - objectSize(condition));
  ASSERT_TRUE(read(old, back));
  EXPECT_EQ(back->GetFlags() & TXSectionFmt::kConditionBit, 0u);
  EXPECT_EQ(back->GetDataConditionState(), 0);

  // A stored null in the condition's place (sections written before they
  // carried one): an empty condition, bit 13 cleared.
  TXSectionFmt plain;
  ASSERT_TRUE(plain.Init(nullptr, 1, nullptr, 0, 0).Succeeded());
  plain.SetFlags(TXSectionFmt::kConditionBit);
  std::vector<uint8_t> withNull = write(plain, 1.005);
  withNull.resize(withNull.size() - objectSize(TXCondition()));
  withNull.push_back(0);
  ASSERT_TRUE(read(withNull, back));
  EXPECT_EQ(back->GetFlags() & TXSectionFmt::kConditionBit, 0u);
  EXPECT_EQ(back->GetDataConditionState(), 0);

  // Every truncation fails cleanly.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)), back)) << n;
}

TEST(SortingFormulaTest, KeysDirectionsAndStoredForm) {
  _TXSortingFormula f;
  EXPECT_TRUE(f.IsEmpty());
  EXPECT_EQ(f.GetKeyCount(), 0);
  f.AddKey(7, 0);
  f.AddKey(9, 1);
  EXPECT_FALSE(f.IsAscending(0));
  f.SetAscending(0, 1);
  EXPECT_TRUE(f.IsAscending(0));
  f.SetAscending(1, 0);
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out);
    EXPECT_TRUE(f.SerializeOut(ar).Succeeded());
    ASSERT_TRUE(ar.Flush());
  }
  {
    TXMemoryInputStream in(out.GetData());
    TXArchiveIn ar(in);
    _TXSortingFormula back;
    ASSERT_TRUE(back.SerializeIn(ar).Succeeded());
    EXPECT_EQ(back.GetKey(1), 9u);
    EXPECT_FALSE(back.IsAscending(1));
    EXPECT_TRUE(back.IsAscending(0));
  }
  // Two keys but one flag: refused.
  std::vector<uint8_t> bytes = out.GetData();
  bytes.resize(bytes.size() - 5);
  TXMemoryOutputStream tail;
  {
    TXArchiveOut ar(tail);
    ar << uint32_t{1} << uint8_t{0};
    ar.Flush();
  }
  bytes.insert(bytes.end(), tail.GetData().begin(), tail.GetData().end());
  bytes.resize(bytes.size());
  TXMemoryInputStream in(bytes);
  TXArchiveIn ar(in);
  _TXSortingFormula bad;
  EXPECT_FALSE(bad.SerializeIn(ar).Succeeded());
  EXPECT_TRUE(bad.IsEmpty());
}

}  // namespace
