/*
 * Exercises the life of a TXBlockFmt with GoogleTest: setting up, numbering, naming, copying,
 * storing and marking as changed. BlockFmtTest gives each test one report, a dictionary and the
 * variable `revenue`; its storage tests send a block through RoundTrip, which sets two globals
 * that TearDown clears again. The dictionary's use count serves as the balance sheet: a copied or
 * loaded block may raise it, and destroying that block, or failing to load it, must bring it back.
 * ChangeLevelTest needs no report or dictionary and checks how a change level climbs through three
 * nested blocks.
 */
#include "layoutcore/model/block_fmt.h"

#include <gtest/gtest.h>

#include <memory>

#include "calcweave/sort_descr_list.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "eventwire/bus.h"
#include "fndkit/process_registry.h"
#include "fndkit/stream.h"
#include "layoutaid/border_group.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_fmt.h"
#include "tx/archive_versions.h"

namespace {

// A report over a real dictionary; block names use the resource library's
// kind texts.
class BlockFmtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter is static and raised before use, so the tests of one run get 810001, 810002 and
    // so on. No two of them share an id, and state kept by process id does not carry over from one
    // to the next.
    static pid_t next = 810000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    dm.SetDictionary(&dict);
    sheet.engine = &engine;
    report = std::make_unique<_TXReport>();
    ASSERT_TRUE(report->InitNew(&dm, &sheet).Succeeded());
    revenue = dict.AddProviderVariable("Revenue", kTXRoleMeasure, kTXDataNumber, "DP1");
  }
  void TearDown() override {
    // RoundTrip leaves these globals pointing at `report` and `dict`. They are cleared first,
    // because both objects die soon after and the globals would dangle. The report then goes while
    // the test's process id is still in force; the id returns to 0 last.
    Set_GblReportInLoad(nullptr);
    TXSetVariableDictionary(nullptr);
    report.reset();
    TXBus::ResetForTests();
    TXSetProcessIdForTests(0);
  }

  // Writes `block` at `version` and reads it back as the report being loaded.
  std::unique_ptr<TXBlockFmt> RoundTrip(TXBlockFmt& block, double version, size_t truncateTo = 0) {
    // A `truncateTo` of 0 means the bytes are left whole; any other value cuts the stream to that
    // length, and the read must then yield null and an invalid archive. The caller owns the
    // returned block. Checks here use EXPECT because ASSERT can only be used in functions
    // returning void.
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, TXArchiveHeader("V1.01", kTXReportFormatName, version));
      ar.WriteObject(&block);
      EXPECT_TRUE(ar.Flush());
    }
    std::vector<uint8_t> bytes = out.GetData();
    if (truncateTo) bytes.resize(truncateTo);
    Set_GblReportInLoad(report.get());
    TXSetVariableDictionary(&dict);
    TXMemoryInputStream in(bytes);
    // The reader gets the same header whatever version was written, so a difference between
    // versions in the result has to come from the bytes themselves.
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    TXBlockFmt* back = nullptr;
    ar.ReadObjectAs(back, true);
    if (truncateTo) {
      EXPECT_EQ(back, nullptr);
      EXPECT_FALSE(ar.IsValid());
    }
    return std::unique_ptr<TXBlockFmt>(back);
  }

  // Members are destroyed in reverse order, so the dictionary, declared first, outlives the data
  // manager and the report that refer to it.
  TXVariableDictionnary dict;
  TXDataManager dm;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
  TXVariable revenue = kTXNoVariable;
};

TEST_F(BlockFmtTest, DefaultsThenInitMakesItsParts) {
  TXBlockFmt block;
  EXPECT_EQ(block.GetBlockKind(), 0);
  EXPECT_EQ(block.m_nKind, TXSectionCapItemFmt::kBlockItem);
  EXPECT_EQ(block.m_nOption1, 0u);
  EXPECT_TRUE(block.m_backColor.IsAutomatic());
  EXPECT_TRUE(block.m_foreColor.IsAutomatic());
  EXPECT_EQ(block.m_nFillWord, 1u);
  EXPECT_EQ(block.GetBlockNumber(), -1);
  EXPECT_EQ(block.GetChangeLevel(), 0);
  EXPECT_EQ(block.GetBorderGroup(), nullptr);
  EXPECT_EQ(block.GetBlockId(), -1);  // no report: nothing to number from

  ASSERT_TRUE(block.Init(report.get()).Succeeded());
  EXPECT_EQ(block.GetOwnerReport(), report.get());
  EXPECT_EQ(block.GetDictionary(), &dict);
  EXPECT_NE(block.GetBorderGroup(), nullptr);
  ASSERT_NE(block.GetFilterList(), nullptr);
  EXPECT_EQ(block.GetFilterList()->GetDictionary(), &dict);
  ASSERT_NE(block.GetSortList(0), nullptr);
  ASSERT_NE(block.GetSortList(1), nullptr);
  EXPECT_NE(block.GetSortList(0), block.GetSortList(1));
  EXPECT_EQ(block.GetSortList(0)->GetCount(), 0);
  // Only indexes 0 and 1 name a sort list; one past them gives null rather than a failure.
  EXPECT_EQ(block.GetSortList(2), nullptr);
  EXPECT_EQ(block.GetNumberFormatList(), report->GetNumberFormatList());
  EXPECT_EQ(block.GetObjectCount(0), 0);  // base answers of the virtual operations
  EXPECT_TRUE(block.AcceptsVariable(revenue));
  EXPECT_EQ(block.GetCellVariableIndex(nullptr), -1);
}

TEST_F(BlockFmtTest, NumbersAreGivenOnFirstDemandAndCopiesKeepThem) {
  TXBlockFmt a, b, copy;
  ASSERT_TRUE(a.Init(report.get()).Succeeded());
  ASSERT_TRUE(b.Init(report.get()).Succeeded());
  // The new report's root took number 1 when it was first computed.
  EXPECT_EQ(report->GetFormatRoot()->GetBlockNumber(), 1);
  // `a` was built and initialised first, yet `b` gets the lower number because it is asked first:
  // neither construction nor Init uses up a number.
  EXPECT_EQ(b.GetBlockId(), 2);
  EXPECT_EQ(a.GetBlockId(), 3);
  EXPECT_EQ(b.GetBlockId(), 2);  // asked again: the same
  copy.CopyFrom(b, nullptr);
  EXPECT_EQ(copy.GetOwnerReport(), report.get());
  EXPECT_EQ(copy.GetBlockId(), 2);
  // Root, `b` and `a` took 1, 2 and 3. A next number of 4 shows that the copy reused 2 without
  // drawing a new one.
  EXPECT_EQ(report->GetFormatRoot()->GetNextBlockNumber(), 4);
}

// A name counts as default when it is the text of the block's own kind, then a space, then nothing
// but digits, possibly none. So "Table " passes, "Table" and "Table12" fail for want of the space,
// "Table 12a" fails on the letter, and "Table 1" fails on a crosstab.
TEST_F(BlockFmtTest, DefaultNames) {
  struct Case {
    int kind;
    const char* name;
    bool isDefault;
  } cases[] = {
      {TXBlockFmt::kTable, "Table 12", true},    {TXBlockFmt::kTable, "Table ", true},
      {TXBlockFmt::kTable, "Table 12a", false},  {TXBlockFmt::kTable, "Table12", false},
      {TXBlockFmt::kCrosstab, "Table 1", false}, {TXBlockFmt::kCrosstab, "Crosstab 3", true},
      {TXBlockFmt::kChart, "Chart 7", true},     {TXBlockFmt::kFreeForm, "Table 1", false},
      {TXBlockFmt::kTable, "Table", false},
  };
  for (const Case& c : cases) {
    TXBlockFmt block;
    block.SetBlockKind(c.kind);
    block.SetName(c.name);
    EXPECT_EQ(block.HasDefaultName(), c.isDefault) << c.kind << " '" << c.name << "'";
  }
}

TEST_F(BlockFmtTest, CopyTakesEverythingAndItsOwnUses) {
  TXBlockFmt src;
  ASSERT_TRUE(src.Init(report.get()).Succeeded());
  src.SetBlockKind(TXBlockFmt::kTable);
  src.SetName("Sales");
  src.SetMeasureVariable(revenue);
  src.GetHiddenVariableArray(2).Add(revenue);
  src.m_optionWords[15] = 9;
  src.m_nOptionShort2 = -4;
  src.m_backColor.SetRGB(1, 2, 3);
  ASSERT_TRUE(src.GetSortList(1)->AddSort(&dict, revenue, 1).Succeeded());
  TXBlockFmt::PropagateChangeLevel(&src, TXBlockFmt::kLevelContent);
  // Counted after the source is fully set up, so it already includes the source's own uses and any
  // rise below belongs to the copy.
  const int usesBefore = dict.GetUseCount(revenue);
  {
    TXBlockFmt copy;
    copy.CopyFrom(src, nullptr);
    EXPECT_EQ(copy.GetName(), TXString("Sales"));
    EXPECT_EQ(copy.GetBlockKind(), TXBlockFmt::kTable);
    EXPECT_EQ(copy.GetMeasureVariable(), revenue);
    EXPECT_EQ(copy.GetHiddenVariableArray(2).GetAt(0), revenue);
    EXPECT_EQ(copy.m_optionWords[15], 9u);
    EXPECT_EQ(copy.m_nOptionShort2, -4);
    EXPECT_EQ(copy.m_backColor, src.m_backColor);
    ASSERT_NE(copy.GetBorderGroup(), nullptr);
    EXPECT_NE(copy.GetBorderGroup(), src.GetBorderGroup());  // a duplicate
    ASSERT_NE(copy.GetSortList(1), nullptr);
    EXPECT_EQ(copy.GetSortList(1)->GetCount(), 1);
    EXPECT_EQ(copy.GetChangeLevel(), TXBlockFmt::kLevelContent);
    // Greater-than leaves open how many uses a copy takes; the exact check comes after the scope
    // closes, when they must all be gone.
    EXPECT_GT(dict.GetUseCount(revenue), usesBefore);
  }
  EXPECT_EQ(dict.GetUseCount(revenue), usesBefore);  // the copy released its own
}

// Fields added at 1.008 (measure option and variable) and 1.01 (hidden
// variables) are read only from archives that have them.
TEST_F(BlockFmtTest, StoredFormGates) {
  // Versions are compared as decimal numbers, so 1.01 lies above 1.008. The rows cover an archive
  // before both gates, one on each gate and one after both.
  struct Case {
    double version;
    bool measure, hidden;
  } cases[] = {{1.007, false, false}, {1.008, true, false}, {1.01, true, true}, {1.014, true, true}};
  for (const Case& c : cases) {
    TXBlockFmt block;
    ASSERT_TRUE(block.Init(report.get()).Succeeded());
    block.SetBlockKind(TXBlockFmt::kCrosstab);
    block.SetName("Pivot");
    block.m_nMeasureOption = 3;
    block.SetMeasureVariable(revenue);
    // Each array gets a different value, so reading them back in the wrong order would show: array
    // 1 must return 78, not 77 or 79.
    block.GetHiddenVariableArray(0).Add(77);
    block.GetHiddenVariableArray(1).Add(78);
    block.GetHiddenVariableArray(2).Add(79);
    for (size_t i = 0; i < block.m_optionWords.size(); ++i) block.m_optionWords[i] = 100 + i;
    // As a 16-bit value, -1 has the same bits as the 0xFFFF put in the fill word below. One must
    // come back negative and the other as 65535, so mixing up signed and unsigned reads fails one
    // of the checks.
    block.m_nOptionShort1 = -1;
    block.m_nOptionShort2 = 2;
    block.m_nFillWord = 0xFFFF;
    block.m_foreColor.SetRGB(9, 8, 7);
    // The source block's use is already in this count. A loaded block adds exactly one when its
    // version carries the measure variable, and resetting `back` must return to this figure.
    const int uses = dict.GetUseCount(revenue);
    std::unique_ptr<TXBlockFmt> back = RoundTrip(block, c.version);
    ASSERT_NE(back, nullptr) << c.version;
    EXPECT_EQ(back->GetOwnerReport(), report.get());
    EXPECT_EQ(back->GetDictionary(), &dict);
    EXPECT_EQ(back->GetBlockKind(), TXBlockFmt::kCrosstab);
    EXPECT_EQ(back->GetName(), TXString("Pivot"));
    for (size_t i = 0; i < back->m_optionWords.size(); ++i) EXPECT_EQ(back->m_optionWords[i], 100 + i);
    EXPECT_EQ(back->m_nOptionShort1, -1);
    EXPECT_EQ(back->m_nOptionShort2, 2);
    EXPECT_EQ(back->m_nFillWord, 0xFFFFu);  // zero-extended, not sign-extended
    EXPECT_EQ(back->m_foreColor, block.m_foreColor);
    EXPECT_NE(back->GetBorderGroup(), nullptr);
    EXPECT_NE(back->GetFilterList(), nullptr);
    EXPECT_NE(back->GetSortList(0), nullptr);
    EXPECT_EQ(back->GetBlockNumber(), -1);  // identity is not stored
    EXPECT_EQ(back->m_nMeasureOption, c.measure ? 3u : 0u) << c.version;
    EXPECT_EQ(back->GetMeasureVariable(), c.measure ? revenue : kTXNoVariable) << c.version;
    EXPECT_EQ(dict.GetUseCount(revenue), uses + (c.measure ? 1 : 0)) << c.version;
    EXPECT_EQ(back->GetHiddenVariableArray(2).GetSize(), c.hidden ? 1 : 0) << c.version;
    if (c.hidden) {
      EXPECT_EQ(back->GetHiddenVariableArray(1).GetAt(0), 78u);
    }
    back.reset();
    EXPECT_EQ(dict.GetUseCount(revenue), uses);
  }
}

TEST_F(BlockFmtTest, NoMeasureVariableTakesNoUse) {
  TXBlockFmt block;
  ASSERT_TRUE(block.Init(report.get()).Succeeded());
  // The total is watched because there is no particular variable to look at. `back` is still alive
  // at the second count, so a use taken for the absent variable would not yet have been released.
  const int total = dict.GetTotalUseCount();
  std::unique_ptr<TXBlockFmt> back = RoundTrip(block, kTXReportFormatVersion);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(dict.GetTotalUseCount(), total);
}

TEST_F(BlockFmtTest, TruncatedArchivesFailCleanly) {
  TXBlockFmt block;
  ASSERT_TRUE(block.Init(report.get()).Succeeded());
  block.SetName("Some name");
  block.SetMeasureVariable(revenue);
  block.GetHiddenVariableArray(0).Add(5);
  TXMemoryOutputStream out;
  {
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ar.WriteObject(&block);
    ASSERT_TRUE(ar.Flush());
  }
  const size_t full = out.GetData().size();
  const int uses = dict.GetUseCount(revenue);
  // Cuts the tail one byte at a time: a 100-byte archive is tried at 99 down to 51. `n` stays
  // above zero, which matters because RoundTrip takes 0 as "do not truncate".
  for (size_t n = full - 1; n > full / 2; --n) {
    std::unique_ptr<TXBlockFmt> back = RoundTrip(block, kTXReportFormatVersion, n);
    EXPECT_EQ(back, nullptr) << n;
  }
  EXPECT_EQ(dict.GetUseCount(revenue), uses);  // failed reads keep no use
}

// ---------------------------------------------------------------------------
// Change levels

// An outer block holding a middle block holding an inner block, each in the
// header zone of the block around it.
class ChangeLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outer = std::make_unique<TXReportBlockFmt>(TXBlockFmt::kFreeForm);
    ASSERT_TRUE(outer->InitChains(nullptr).Succeeded());
    middle = Place(*outer);
    inner = Place(*middle);
  }
  // Puts a new block in the zone where the host's row header band meets its column header band.
  // The block is handed over as a raw pointer, which the fixture never deletes.
  static TXReportBlockFmt* Place(TXReportBlockFmt& host) {
    auto* block = new TXReportBlockFmt(TXBlockFmt::kFreeForm);
    EXPECT_TRUE(block->InitChains(nullptr).Succeeded());
    TXReportZoneAltFmt* alt =
        host.GetZoneList()
            ->Find(host.GetRowHead()->GetHeaderBand(), host.GetColumnHead()->GetHeaderBand())
            ->GetActiveAlternative();
    EXPECT_TRUE(alt->AddCell(block, -1, -1, 1).Succeeded());
    return block;
  }
  // This block's own level (nested blocks keep theirs).
  static void Set(TXBlockFmt* b, int level) {
    // The qualified name calls the base version alone. A report block's own ClearChangeLevel also
    // clears the blocks nested in it, which would wipe the levels already set further in.
    b->TXBlockFmt::ClearChangeLevel();
    TXBlockFmt::PropagateChangeLevel(b, level);
  }
  // The only block the fixture owns. `middle` and `inner` are borrowed and must not be used once
  // `outer` is gone.
  std::unique_ptr<TXReportBlockFmt> outer;
  TXReportBlockFmt* middle = nullptr;
  TXReportBlockFmt* inner = nullptr;
};

TEST_F(ChangeLevelTest, EnclosingBlocksAreFoundThroughTheRowBand) {
  EXPECT_EQ(inner->GetEnclosingBlock(), middle);
  EXPECT_EQ(middle->GetEnclosingBlock(), outer.get());
  EXPECT_EQ(outer->GetEnclosingBlock(), nullptr);
}

// A raise does nothing if the starting block is already higher. Otherwise it sets that block and
// moves outwards until an enclosing block is at or above the level. Equality therefore differs by
// place: on the starting block the walk goes on, on an enclosing one it stops, even if blocks
// further out are lower.
TEST_F(ChangeLevelTest, PropagationTable) {
  struct Case {
    int outerBefore, middleBefore, innerBefore, raised;
    int outerAfter, middleAfter, innerAfter;
  } cases[] = {
      {0, 0, 0, 4, 4, 4, 4},  // walks to the root
      {6, 0, 0, 2, 6, 2, 2},  // a higher enclosing level is kept
      {4, 0, 0, 4, 4, 4, 4},  // an equal one too
      {0, 4, 0, 4, 0, 4, 4},  // stops at an enclosing block already at the level
      {0, 0, 5, 2, 0, 0, 5},  // the block itself is higher: nothing changes
      {0, 0, 6, 6, 6, 6, 6},  // equal on the block: set again and walk on
      {2, 0, 0, 6, 6, 6, 6},
  };
  for (const Case& c : cases) {
    outer->ClearChangeLevel();  // clears the nested ones too
    ASSERT_EQ(inner->GetChangeLevel(), 0);
    // Innermost first: each later step only touches the blocks around it.
    Set(inner, c.innerBefore);
    // For the row 0, 4, 0, setting the middle to 4 also lifts the outer to 4, and the next step
    // puts the outer back to 0. In the opposite order the outer would end at 4.
    Set(middle, c.middleBefore);
    Set(outer.get(), c.outerBefore);
    // Confirms the starting levels, since the setup itself goes through the function under test.
    ASSERT_EQ(outer->GetChangeLevel(), c.outerBefore);
    ASSERT_EQ(middle->GetChangeLevel(), c.middleBefore);
    ASSERT_EQ(inner->GetChangeLevel(), c.innerBefore);
    TXBlockFmt::PropagateChangeLevel(inner, c.raised);
    EXPECT_EQ(outer->GetChangeLevel(), c.outerAfter) << c.raised;
    EXPECT_EQ(middle->GetChangeLevel(), c.middleAfter) << c.raised;
    EXPECT_EQ(inner->GetChangeLevel(), c.innerAfter) << c.raised;
  }
}

TEST_F(ChangeLevelTest, UnplacedBlockSetsOnlyItsOwnLevel) {
  TXBlockFmt alone;
  // With no enclosing block the walk ends at once, so a plain block without Init is enough here.
  TXBlockFmt::PropagateChangeLevel(&alone, 5);
  EXPECT_EQ(TXBlockFmt::GetChangeLevel(&alone), 5);
  TXBlockFmt::PropagateChangeLevel(&alone, 2);
  EXPECT_EQ(alone.GetChangeLevel(), 5);  // levels only grow
  alone.ClearChangeLevel();
  EXPECT_EQ(alone.GetChangeLevel(), 0);
}

}  // namespace
