// The report root: fields, settings, stored form, save and load, and its
// operations against recording fakes of its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <thread>

#include "calcweave/report_calculator.h"
#include "calcweave/variable_dictionary_registry.h"
#include "fndkit/process_registry.h"
#include "layoutcore/document/current_ole_document.h"
#include "layoutcore/document/number_format.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/formatdlg/user_action_undo.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "widgetkit/undo_record.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/cell_style_dict.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/ff_table_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_fmt.h"
#include "textpool/text_pool.h"
#include "tx/archive_versions.h"
#include "utilkit/thread.h"
#include "utilkit/utilkit.h"
#include "widgetkit/command_table.h"
#include "widgetkit/widgetkit.h"
#include "win32/message_queue.h"
#include "win32/window_testing.h"
#include "win32/window.h"

namespace {

// Gives each test a process id of its own, an empty bus and a report environment made of fakes.
// Reports are locals of the test bodies, so they are destroyed before TearDown clears the shared
// state, while the data, sheet and storage they point to live as long as the fixture.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the count goes on from test to test: the first runs as process 800001, the next
    // as 800002, and registries keyed by process id start empty for both.
    static pid_t next = 800000;
    TXSetProcessIdForTests(++next);  // fresh registries for each test
    TXBus::ResetForTests();
    // A FakeSheet starts with a null engine. Loading and document-wide variable removal reach the
    // engine through the sheet, so it is linked before a test body runs.
    sheet.engine = &engine;
  }
  void TearDown() override {
    TXBus::ResetForTests();
    TXWidgetKit::ResetForTests();  // test texts and the command table
    TXUtilKit::ResetForTests();    // the interface thread
    TXSetVariableDictionary(nullptr);
    TXReleaseNumberFormatContext();  // the one this test's process id made
    // Comes last because the number-format context released above is found under this test's id.
    // Passing 0 brings back the real process id.
    TXSetProcessIdForTests(0);
  }

  // A report built with data on the fixture's sheet.
  std::unique_ptr<_TXReport> NewReport() {
    // EXPECT is used because a fatal ASSERT returns without a value, which a function with a
    // result cannot do. On failure the caller still gets the report, and its own checks go on from
    // there.
    auto r = std::make_unique<_TXReport>();
    EXPECT_TRUE(r->InitNew(data.DataManager(), &sheet).Succeeded());
    return r;
  }

  // Registers a "DRILLDOWN" engine that hands out `drill` and records requests.
  void ServeDrill(FakeDrill* drill) {
    // The handler keeps raw pointers to the fixture and to `drill`. The drill must therefore be
    // declared before the reports that use it, so that a report still holding it at the end of the
    // test is destroyed first. TearDown then empties the bus before the fixture itself goes.
    TXBus::RegisterHandler(TXDrillDownMsg::kEngineName, [this, drill](TXMsg& m) {
      auto& d = static_cast<TXDrillDownMsg&>(m);
      if (m.m_nCommand == TXMsg::kCmdNew) {
        drillRequests.push_back({d.m_pDictionary, d.m_pReport});
        // The result travels through the message as an untyped pointer, so it is stored as the
        // interface type and not as the fake's own type.
        m.SetResult(static_cast<TXDrillObject*>(drill));
        return TXSuccess::Success();
      }
      if (m.m_nCommand == TXMsg::kCmdRelease) {
        // The object is recorded before the result is cleared; the other way round the list would
        // hold null.
        drillReleases.push_back(m.GetResult());
        m.SetResult(nullptr);
        return TXSuccess::Success();
      }
      // Commands other than new and release are refused, so a report sending one would see the
      // send fail.
      return TXSuccess::Failure();
    });
  }

  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  MemoryStorage storage;
  // One pair for each drill asked for: the dictionary and the report named in the message. An
  // empty list shows that no request reached the bus.
  std::vector<std::pair<TXVariableDictionnary*, TXReportInterface*>> drillRequests;
  // Objects handed back through release messages, compared with the fake by address.
  std::vector<void*> drillReleases;
};

// ---------------------------------------------------------------------------
// Building

TEST_F(ReportTest, NewReportHasItsPartsAndGridByData) {
  // The grid size depends on whether there is data: InitFields answers the default 270, a report
  // built without a data manager keeps 270 for both sides, and one built with a data manager gets
  // 454.
  _TXReport bare;
  EXPECT_EQ(bare.InitFields(), 270);
  ASSERT_TRUE(bare.InitNew(nullptr, &sheet).Succeeded());
  ASSERT_NE(bare.GetFormatRoot(), nullptr);
  EXPECT_NE(bare.GetFormatRoot()->GetPageFormat(), nullptr);
  EXPECT_NE(bare.GetCalculator(), nullptr);
  ASSERT_NE(bare.GetStyleDictionary(), nullptr);
  // The dictionary points back to its report, and this must hold after loading and copying as
  // well.
  EXPECT_EQ(bare.GetStyleDictionary()->GetReport(), &bare);
  EXPECT_NE(bare.GetStyleDescription(), nullptr);
  EXPECT_EQ(bare.GetGridWidth(), 270);
  EXPECT_EQ(bare.GetGridHeight(), 270);
  EXPECT_EQ(bare.GetDataManager(), nullptr);
  // A new report counts as modified from the start, since it has not been saved yet.
  EXPECT_EQ(bare.IsModified(), 1);

  auto withData = NewReport();
  EXPECT_EQ(withData->GetGridWidth(), 454);
  EXPECT_EQ(withData->GetGridHeight(), 454);
  EXPECT_EQ(withData->GetDataManager(), data.DataManager());
  EXPECT_EQ(withData->GetVariableDictionary(), data.Dictionary());
  EXPECT_EQ(withData->GetFormatRoot()->GetReport(), withData.get());
  TXReportCalculator* calc = withData->GetCalculator();
  EXPECT_EQ(calc->GetDataManager(), data.DataManager());
  // The calculator holds the sheet's name and number as text, so the fake sheet's number 2 comes
  // back as "2".
  EXPECT_EQ(calc->GetNameText(), "Sales");
  EXPECT_EQ(calc->GetNumberText(), "2");
  EXPECT_EQ(calc->GetReport(), withData.get());
  EXPECT_EQ(withData->GetAlerterManager(), &sheet.alerters);
  EXPECT_EQ(withData->GetNumberFmtManager(), &sheet.numberFormats);
}

TEST_F(ReportTest, NoSheetMeansNumberMinusOneAndNoComputation) {
  _TXReport r;
  ASSERT_TRUE(r.InitNew(nullptr, nullptr).Succeeded());
  EXPECT_EQ(r.GetReportNumber(), -1);
  EXPECT_TRUE(r.Compute().Failed());
  EXPECT_TRUE(r.InitCalculator(data.DataManager()).Failed());
  sheet.number = -3;
  // The grid check that follows shows the order inside InitNew: the calculator is set up before
  // the grid for data is chosen. A failure there leaves 270, not 454.
  EXPECT_TRUE(r.InitNew(data.DataManager(), &sheet).Failed());  // negative number: no calculator set-up
  EXPECT_EQ(r.GetGridWidth(), 270);
  // Zero is a valid sheet number; negative ones are refused. Compute succeeds here without another
  // InitNew because the failed call left the sheet bound to the report, so the new number is read
  // through it.
  sheet.number = 0;
  EXPECT_TRUE(r.Compute().Succeeded());
}

// ---------------------------------------------------------------------------
// Settings

TEST_F(ReportTest, SettersActOnlyOnChangeWithTheirNotification) {
  // Each setter in the table has one of two effects: it marks the report modified and raises no
  // level, or it raises the root's change level to 2 and leaves the modified flag clear.
  enum Effect { kModified, kLevel2 };
  struct Case {
    const char* name;
    std::function<int(_TXReport&)> get;
    std::function<void(_TXReport&, int)> set;
    Effect effect;
  } cases[] = {
      {"snap", [](_TXReport& r) { return r.GetSnapToGrid(); }, [](_TXReport& r, int v) { r.SetSnapToGrid(v); },
       kModified},
      {"width", [](_TXReport& r) { return r.GetGridWidth(); }, [](_TXReport& r, int v) { r.SetGridWidth(v); },
       kLevel2},
      {"height", [](_TXReport& r) { return r.GetGridHeight(); }, [](_TXReport& r, int v) { r.SetGridHeight(v); },
       kLevel2},
      {"shown", [](_TXReport& r) { return r.GetGridShown(); }, [](_TXReport& r, int v) { r.SetGridShown(v); },
       kLevel2},
      {"flag3", [](_TXReport& r) { return r.GetDisplayFlag3(); }, [](_TXReport& r, int v) { r.SetDisplayFlag3(v); },
       kLevel2},
      {"option", [](_TXReport& r) { return r.GetOptionWord(); }, [](_TXReport& r, int v) { r.SetOptionWord(v); },
       kLevel2},
  };
  // A fresh report for each case keeps one setter's effect out of the next. It starts out
  // modified, so the flag and the level are both cleared before the setter is tried.
  for (const Case& c : cases) {
    auto r = NewReport();
    r->SetModified(0);
    r->GetFormatRoot()->ResetChangeLevel();
    int old = c.get(*r);
    c.set(*r, old);  // unchanged: nothing
    EXPECT_EQ(r->IsModified(), 0) << c.name;
    EXPECT_EQ(r->GetFormatRoot()->GetChangeLevel(), 0) << c.name;
    // Adding one gives a different value whatever the initial one was. For the width, setting 454
    // again does nothing, then 455 is stored, the level goes to 2 and the modified flag stays 0.
    c.set(*r, old + 1);
    EXPECT_EQ(c.get(*r), old + 1) << c.name;
    EXPECT_EQ(r->IsModified(), c.effect == kModified ? 1 : 0) << c.name;
    EXPECT_EQ(r->GetFormatRoot()->GetChangeLevel(), c.effect == kLevel2 ? 2 : 0) << c.name;
  }
}

TEST_F(ReportTest, PageSetupAndCaptions) {
  auto r = NewReport();
  r->GetFormatRoot()->ResetChangeLevel();
  TXPageSetupRecord setup;
  setup.m_nOrientation = 1;
  setup.m_nMarginLeft = 720;
  ASSERT_TRUE(r->SetPageSetup(setup).Succeeded());
  EXPECT_EQ(*r->GetPageSetup(), setup);
  // A page setup raises the level to 3, one step above the 2 that the grid settings raise.
  EXPECT_EQ(r->GetFormatRoot()->GetChangeLevel(), 3);

  ASSERT_TRUE(r->EnsurePageCaptions().Succeeded());
  TXReportPageFmt* page = r->GetFormatRoot()->GetPageFormat();
  ASSERT_NE(page->GetPageHeader(), nullptr);
  ASSERT_NE(page->GetPageFooter(), nullptr);
  EXPECT_EQ(page->GetPageHeader()->GetKind(), 1);
  EXPECT_EQ(page->GetPageFooter()->GetKind(), 2);
  // The pointer is remembered because the kind alone could not tell a kept caption from a new one
  // of the same kind.
  TXPageCapFmt* header = page->GetPageHeader();
  ASSERT_TRUE(r->EnsurePageCaptions().Succeeded());
  EXPECT_EQ(page->GetPageHeader(), header);  // kept, not replaced

  // Without InitNew there is no format root and so no page format: the two setters fail and the
  // getter answers null.
  _TXReport empty;
  EXPECT_TRUE(empty.EnsurePageCaptions().Failed());
  EXPECT_TRUE(empty.SetPageSetup(setup).Failed());
  EXPECT_EQ(empty.GetPageSetup(), nullptr);
}

// ---------------------------------------------------------------------------
// Save and load

// Gives every stored field a value other than its initial one.
void FillStoredFields(_TXReport& r) {
  r.SetText1("first é");
  // The top bit is set on purpose. Read back as a signed 16-bit number this would be -16657 and
  // not 48879, so a wrong extension shows in the comparison.
  r.SetShort1(0xBEEF);
  r.SetText2("second");
  r.SetTemplateFlags(6);
  // A new report has option word 1 and stored flag 1, so 0 is the value that tells a stored field
  // from an untouched one.
  r.SetOptionWord(0);
  r.SetSnapToGrid(1);
  r.SetGridShown(1);
  r.SetDisplayFlag3(1);
  r.SetStoredFlag(0);
  // 123456 does not fit in 16 bits and the height below is negative, so the pair checks that sizes
  // are stored as signed 32-bit numbers.
  r.SetGridWidth(123456);
  r.SetGridHeight(-77);
}

void ExpectStoredFieldsEqual(_TXReport& a, _TXReport& b) {
  // EXPECT lets one run list all the fields that differ. The drill word is compared too, though
  // FillStoredFields leaves it alone; the format root and styles are left to the tests that need
  // them.
  EXPECT_EQ(a.GetText1(), b.GetText1());
  EXPECT_EQ(a.GetShort1(), b.GetShort1());
  EXPECT_EQ(a.GetText2(), b.GetText2());
  EXPECT_EQ(a.GetTemplateFlags(), b.GetTemplateFlags());
  EXPECT_EQ(a.GetOptionWord(), b.GetOptionWord());
  EXPECT_EQ(a.GetSnapToGrid(), b.GetSnapToGrid());
  EXPECT_EQ(a.GetGridShown(), b.GetGridShown());
  EXPECT_EQ(a.GetDisplayFlag3(), b.GetDisplayFlag3());
  EXPECT_EQ(a.GetStoredFlag(), b.GetStoredFlag());
  EXPECT_EQ(a.GetGridWidth(), b.GetGridWidth());
  EXPECT_EQ(a.GetGridHeight(), b.GetGridHeight());
  EXPECT_EQ(a.GetHasDrill(), b.GetHasDrill());
}

TEST_F(ReportTest, SavedReportLoadsBackEqualAndUnmodified) {
  auto saved = NewReport();
  FillStoredFields(*saved);
  EXPECT_TRUE(saved->EnsurePageCaptions().Succeeded());
  TXPageSetupRecord setup;
  // The page setup goes to the storage as a record of its own and not into the report stream, so
  // this value checks the second path of a save.
  setup.m_nPaperWidth = 15840;
  EXPECT_TRUE(saved->SetPageSetup(setup).Succeeded());
  ASSERT_TRUE(saved->SaveToStorage(&storage).Succeeded());
  EXPECT_EQ(saved->IsModified(), 0);
  ASSERT_EQ(storage.streams.count("Data ReportFmt"), 1u);
  // Added and deleted after the save, so the stored document is older than the removal. Loading
  // must notice this and pass the variable's id to the engine, which the last check of the test
  // looks for.
  TXVariable gone = data.dictionary.AddProviderVariable("Gone", kTXRoleMeasure, kTXDataNumber, "DP1");
  ASSERT_TRUE(data.dictionary.DeleteVariable(gone));

  _TXReport loaded;
  ASSERT_TRUE(loaded.LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
  ExpectStoredFieldsEqual(*saved, loaded);
  EXPECT_EQ(loaded.GetShort1(), 0xBEEF);  // 16 bits read back zero-extended
  EXPECT_EQ(loaded.IsModified(), 0);
  // Its first layout computes it anew and leaves it unmodified; a change
  // laid out after that marks it.
  (void)loaded.UpdateLayout(nullptr);  // the computation's result is not the point here
  EXPECT_EQ(loaded.IsModified(), 0);
  ASSERT_NE(loaded.GetFormatRoot(), nullptr);
  // Raising the level does not itself touch the modified flag. The layout pass finds the level and
  // sets the flag, and it does so now because the report's first pass after the load is over.
  loaded.GetFormatRoot()->PropagateChangeLevel(2);
  (void)loaded.UpdateLayout(nullptr);
  EXPECT_EQ(loaded.IsModified(), 1);
  EXPECT_EQ(loaded.GetReportSheet(), &sheet);
  EXPECT_EQ(loaded.GetDataManager(), data.DataManager());
  ASSERT_NE(loaded.GetFormatRoot(), nullptr);
  EXPECT_EQ(loaded.GetFormatRoot()->GetReport(), &loaded);
  EXPECT_EQ(loaded.GetStyleDictionary()->GetReport(), &loaded);
  EXPECT_NE(loaded.GetStyleDescription(), nullptr);
  EXPECT_EQ(*loaded.GetPageSetup(), setup);
  EXPECT_NE(loaded.GetFormatRoot()->GetPageFormat()->GetPageFooter(), nullptr);
  EXPECT_EQ(loaded.GetCalculator()->GetReport(), &loaded);
  // The report being read and the dictionary were made current for the tree's readers.
  EXPECT_EQ(Get_GblReportInLoad(), &loaded);
  EXPECT_EQ(TXGetVariableDictionary(), data.Dictionary());
  // The current OLE document must be the engine's, because embedded objects read during a load
  // join it.
  EXPECT_EQ(TXCurrentOleDocument, engine.GetOleDocument());
  // The engine was asked to drop the variables removed from the dictionary.
  ASSERT_EQ(engine.removals.size(), 1u);
  EXPECT_EQ(engine.removals[0], std::vector<uint32_t>{gone});
}

TEST_F(ReportTest, StyleDescriptionTravelsWithTheReportAndOlderStreamsWithoutItStillRead) {
  auto saved = NewReport();
  FillStoredFields(*saved);
  auto* title = new TXCellStyle();
  // Differs from the default size 24, so the checks below can tell a style that was read from one
  // that was filled in.
  title->SetTextFontSize(33);
  saved->GetStyleDescription()->SetTitleStyle(title);
  ASSERT_TRUE(saved->SaveToStorage(&storage).Succeeded());
  // Copied, because the older form below is cut out of these bytes.
  const std::vector<uint8_t> whole = storage.streams["Data ReportFmt"];
  {
    _TXReport loaded;
    ASSERT_TRUE(loaded.LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
    ASSERT_NE(loaded.GetStyleDescription(), nullptr);
    EXPECT_EQ(loaded.GetStyleDescription()->GetTitleStyle()->GetTextFont().GetSize(), 33);
  }
  // The form written before the description stored its styles: its class
  // tag, then at once the report's last seven words and two sizes.
  const std::string name = "TXReportStyleDescription";
  // The class name stands in the stream as plain text, so searching for it finds where the
  // description begins. The end of the name is the end of the class tag, which is where the older
  // form stops.
  auto at = std::search(whole.begin(), whole.end(), name.begin(), name.end());
  ASSERT_NE(at, whole.end());
  std::vector<uint8_t> older(whole.begin(), at + static_cast<long>(name.size()));
  // The tail is 22 bytes: seven 16-bit words make 14 and two 32-bit sizes make 8. Joining it
  // straight to the class tag leaves out the styles and nothing else, so the report's own fields
  // must still read back right.
  older.insert(older.end(), whole.end() - 22, whole.end());
  MemoryStorage store;
  store.streams["Data ReportFmt"] = older;
  _TXReport loaded;
  ASSERT_TRUE(loaded.LoadFromStorage(&store, data.DataManager(), &sheet).Succeeded());
  ExpectStoredFieldsEqual(*saved, loaded);
  ASSERT_NE(loaded.GetStyleDescription(), nullptr);
  EXPECT_EQ(loaded.GetStyleDescription()->GetTitleStyle()->GetTextFont().GetSize(), 24);  // the defaults
  // With no styles in the stream, the description falls back to its defaults, which include one
  // block style.
  EXPECT_EQ(loaded.GetStyleDescription()->GetBlockStyleCount(), 1);
}

TEST_F(ReportTest, DeletedReportIsNoLongerTheReportInLoad) {
  auto saved = NewReport();
  ASSERT_TRUE(saved->SaveToStorage(&storage).Succeeded());
  auto loaded = std::make_unique<_TXReport>();
  ASSERT_TRUE(loaded->LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
  EXPECT_EQ(Get_GblReportInLoad(), loaded.get());
  // Loading leaves the global pointing at the report, so the destructor has to clear it. Otherwise
  // a format root read later would take a deleted report as its owner.
  loaded.reset();
  EXPECT_EQ(Get_GblReportInLoad(), nullptr);
}

TEST_F(ReportTest, StoredFormIsTheFieldsInTheirOrder) {
  // InitNew is left out so that the root, style dictionary and style description are null. The
  // stream then holds three null objects and the plain fields, and can be read by hand.
  _TXReport r;
  FillStoredFields(r);
  TXMemoryOutputStream out;
  {
    // The inner block ends the archive before the stream's bytes are taken.
    TXArchiveOut ar(out, TXMakeReportFormatHeader());
    ASSERT_TRUE(r.SerializeOut(ar).Succeeded());
  }
  TXMemoryInputStream in(out.TakeData());
  // The reader is given the same header as the writer; a different one would be refused before any
  // field was read.
  TXArchiveIn ar(in, TXMakeReportFormatHeader());
  ASSERT_TRUE(ar.IsValid());
  TXString text1, text2;
  uint16_t short1 = 0, words[7] = {};
  int32_t width = 0, height = 0;
  EXPECT_EQ(ar.ReadObject(), nullptr);  // no format root
  // A null result alone could also mean a failed read. This tells a stored null from an error.
  EXPECT_TRUE(ar.LastWasNull());
  EXPECT_EQ(ar.ReadObject(), nullptr);  // no style dictionary
  ar >> text1 >> short1 >> text2;
  EXPECT_EQ(ar.ReadObject(), nullptr);  // no style description
  for (uint16_t& w : words) ar >> w;
  ar >> width >> height;
  ASSERT_TRUE(ar.IsValid());
  // Nothing may follow the two sizes: a field added at the end of the stored form fails here even
  // if the reads above still work.
  EXPECT_EQ(ar.GetRemaining(), 0u);
  EXPECT_EQ(text1, "first é");
  EXPECT_EQ(short1, 0xBEEF);
  EXPECT_EQ(text2, "second");
  // has drill, template flags, option word, snap, grid shown, flag 3, flag 4
  EXPECT_EQ(std::vector<uint16_t>(words, words + 7), (std::vector<uint16_t>{0, 6, 0, 1, 1, 1, 0}));
  EXPECT_EQ(width, 123456);
  EXPECT_EQ(height, -77);
}

TEST_F(ReportTest, ForeignOrMissingStreamIsRefusedBeforeAnythingChanges) {
  // Each case puts a different stream into an empty storage. The two that build an archive close
  // it in an inner block before taking its bytes, and the first leaves the storage without a
  // stream at all.
  struct Case {
    const char* what;
    std::function<void(MemoryStorage&)> prepare;
  } cases[] = {
      {"missing", [](MemoryStorage&) {}},
      {"foreign header",
       [](MemoryStorage& s) {
         TXMemoryOutputStream out;
         {
           TXArchiveOut ar(out, TXMakePreviewFormatHeader());
           ar << TXString("not a report");
         }
         s.streams["Data ReportFmt"] = out.TakeData();
       }},
      {"newer version",
       [](MemoryStorage& s) {
         // The archive gets a header and no content, so the refusal has to come from the header
         // itself.
         TXMemoryOutputStream out;
         { TXArchiveOut ar(out, TXArchiveHeader("V1.02", kTXReportFormatName, 1.015)); }
         s.streams["Data ReportFmt"] = out.TakeData();
       }},
      {"empty", [](MemoryStorage& s) { s.streams["Data ReportFmt"] = {}; }},
  };
  for (const Case& c : cases) {
    MemoryStorage store;
    c.prepare(store);
    _TXReport r;
    // Built without sheet or data manager, so a non-null one after the load could only have come
    // from the refused call.
    ASSERT_TRUE(r.InitNew(nullptr, nullptr).Succeeded());
    FillStoredFields(r);
    TXReportFmt* root = r.GetFormatRoot();
    EXPECT_TRUE(r.LoadFromStorage(&store, data.DataManager(), &sheet).Failed()) << c.what;
    // The root is compared by address: the same object must still be there, not an equal one built
    // anew.
    EXPECT_EQ(r.GetFormatRoot(), root) << c.what;
    EXPECT_EQ(r.GetReportSheet(), nullptr) << c.what;
    EXPECT_EQ(r.GetDataManager(), nullptr) << c.what;
    EXPECT_EQ(r.GetGridWidth(), 123456) << c.what;
    EXPECT_EQ(r.IsModified(), 1) << c.what;
    // A refused load must not make the report current, so the global is set only after the stream
    // has been accepted.
    EXPECT_EQ(Get_GblReportInLoad(), nullptr) << c.what;
  }
  _TXReport r;
  EXPECT_TRUE(r.LoadFromStorage(nullptr, data.DataManager(), &sheet).Failed());
  EXPECT_TRUE(r.LoadFromStorage(&storage, nullptr, &sheet).Failed());
}

TEST_F(ReportTest, DamagedStreamFailsCleanlyAndKeepsTheFields) {
  auto saved = NewReport();
  FillStoredFields(*saved);
  EXPECT_TRUE(saved->EnsurePageCaptions().Succeeded());
  // A block with a cell inside the root: its bands, zones and sections are
  // met through references before their owners.
  TXReportFmt* savedRoot = saved->GetFormatRoot();
  auto* nested = new TXFFTableBlockFmt();
  // The nested block needs its bands and zones before a cell can be placed, because the zone is
  // looked up by the row and column header bands that cross in it.
  ASSERT_TRUE(nested->InitStructure(saved.get()).Succeeded());
  auto* cell = new TXCellFmt();
  ASSERT_TRUE(cell->Init(saved->GetVariableDictionary()).Succeeded());
  ASSERT_TRUE(nested->GetZoneList()
                  ->Find(nested->GetRowHead()->GetHeaderBand(), nested->GetColumnHead()->GetHeaderBand())
                  ->GetActiveAlternative()
                  ->AddCell(cell, -1, -1, 1)
                  .Succeeded());
  // The same lookup in the root places the nested block in the zone where the root's header bands
  // cross. The stream then holds a cell in a block in the root.
  ASSERT_TRUE(savedRoot->GetZoneList()
                  ->Find(savedRoot->GetRowHead()->GetHeaderBand(), savedRoot->GetColumnHead()->GetHeaderBand())
                  ->GetActiveAlternative()
                  ->AddCell(nested, -1, -1, 1)
                  .Succeeded());
  ASSERT_TRUE(saved->SaveToStorage(&storage).Succeeded());
  const std::vector<uint8_t> whole = storage.streams["Data ReportFmt"];
  {
    // The whole stream reads back with the nested block in the root.
    MemoryStorage store;
    // This is the control for the loop below: the uncut bytes load, so the failures there come
    // from the cut.
    store.streams["Data ReportFmt"] = whole;
    _TXReport r;
    ASSERT_TRUE(r.InitNew(nullptr, nullptr).Succeeded());
    ASSERT_TRUE(r.LoadFromStorage(&store, data.DataManager(), &sheet).Succeeded());
    TXReportFmt* root = r.GetFormatRoot();
    TXReportZoneAltFmt* alt =
        root->GetZoneList()
            ->Find(root->GetRowHead()->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand())
            ->GetActiveAlternative();
    ASSERT_EQ(alt->GetCellCount(0), 1);
    auto* back = dynamic_cast<TXBlockFmt*>(alt->GetCell(0, 0));
    ASSERT_NE(back, nullptr);
    // The enclosing block must be the newly read root, which shows that the link was rebuilt on
    // reading.
    EXPECT_EQ(back->GetEnclosingBlock(), root);
  }
  // Every truncation past the header fails; none crashes or changes the report.
  for (size_t cut = whole.size() - 1; cut > 60; cut -= 3) {
    MemoryStorage store;
    store.streams["Data ReportFmt"] = std::vector<uint8_t>(whole.begin(), whole.begin() + cut);
    _TXReport r;
    ASSERT_TRUE(r.InitNew(nullptr, nullptr).Succeeded());
    TXReportFmt* root = r.GetFormatRoot();
    EXPECT_TRUE(r.LoadFromStorage(&store, data.DataManager(), &sheet).Failed()) << cut;
    EXPECT_EQ(r.GetFormatRoot(), root) << cut;
    // The saved report had width 123456 and a text. Finding 270 and an empty text shows that
    // fields read before the damage were not passed on to the report.
    EXPECT_EQ(r.GetGridWidth(), 270) << cut;
    EXPECT_TRUE(r.GetText1().IsEmpty()) << cut;
  }
}

TEST_F(ReportTest, FailedSaveKeepsTheStoredStreamAndTheModifiedFlag) {
  auto r = NewReport();
  ASSERT_TRUE(r->SaveToStorage(&storage).Succeeded());
  const std::vector<uint8_t> before = storage.streams["Data ReportFmt"];
  r->SetText1("changed");
  r->SetModified(1);
  // The loop takes pointers to the storage's flags and sets one at a time, so a save fails in turn
  // at opening, at writing and at closing. In all three the bytes stored earlier must stay, since
  // the storage replaces them only on a successful close.
  for (auto fail : {&MemoryStorage::failOpen, &MemoryStorage::failWrites, &MemoryStorage::failClose}) {
    storage.*fail = true;
    EXPECT_TRUE(r->SaveToStorage(&storage).Failed());
    EXPECT_EQ(r->IsModified(), 1);
    EXPECT_EQ(storage.streams["Data ReportFmt"], before);
    // Cleared again so that the next round fails for its own reason, and so that the final save
    // can succeed.
    storage.*fail = false;
  }
  EXPECT_TRUE(r->SaveToStorage(nullptr).Failed());
  ASSERT_TRUE(r->SaveToStorage(&storage).Succeeded());
  EXPECT_NE(storage.streams["Data ReportFmt"], before);
}

// ---------------------------------------------------------------------------
// Drill

TEST_F(ReportTest, DrillStateIsStoredAndRestoredOnLoad) {
  // Declared before the reports, which may still hold it when they are destroyed.
  FakeDrill drill;
  ServeDrill(&drill);
  auto r = NewReport();
  ASSERT_TRUE(r->AttachDrill(4));
  EXPECT_EQ(r->GetDrillObject(), &drill);
  EXPECT_EQ(drill.activations, std::vector<int>{4});
  // The second attempt is refused before any message is sent, so the request list below still has
  // one entry.
  EXPECT_FALSE(r->AttachDrill(5));  // one drill object at a time
  ASSERT_EQ(drillRequests.size(), 1u);
  EXPECT_EQ(drillRequests[0].first, data.Dictionary());
  EXPECT_EQ(drillRequests[0].second, r.get());
  r->NotifyDrill();
  EXPECT_EQ(drill.refreshes, 1);

  // Saving sets the drill word from the attached object; the save after ExitDrill takes it back to
  // 0.
  ASSERT_TRUE(r->SaveToStorage(&storage).Succeeded());
  EXPECT_EQ(r->GetHasDrill(), 1);

  _TXReport loaded;
  ASSERT_TRUE(loaded.LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
  EXPECT_EQ(loaded.GetHasDrill(), 1);
  EXPECT_EQ(loaded.GetDrillObject(), &drill);
  ASSERT_EQ(drillRequests.size(), 2u);
  EXPECT_EQ(drillRequests[1].first, data.Dictionary());
  EXPECT_EQ(drillRequests[1].second, &loaded);
  // The argument is not stored: the first report activated the drill with 4, but the load attaches
  // it again with 0.
  EXPECT_EQ(drill.activations, (std::vector<int>{4, 0}));

  ASSERT_TRUE(r->ExitDrill(0).Succeeded());
  EXPECT_EQ(r->GetDrillObject(), nullptr);
  // ExitDrill gives the object back over the bus and does not delete it, which matters here
  // because the fake is a local variable.
  EXPECT_EQ(drillReleases, std::vector<void*>{&drill});
  ASSERT_TRUE(r->SaveToStorage(&storage).Succeeded());
  EXPECT_EQ(r->GetHasDrill(), 0);
}

TEST_F(ReportTest, NoDrillModuleNoDictionaryNoDrill) {
  auto r = NewReport();
  EXPECT_FALSE(r->AttachDrill(0));  // the send fails: nothing stored
  EXPECT_EQ(r->GetDrillObject(), nullptr);
  FakeDrill drill;
  // With an engine now registered, the bus can answer. The next refusal therefore comes from the
  // missing dictionary, and the empty request list shows that the report checks it before sending.
  ServeDrill(&drill);
  _TXReport noData;
  EXPECT_FALSE(noData.AttachDrill(0));
  EXPECT_TRUE(drillRequests.empty());
}

// ---------------------------------------------------------------------------
// Controllers

TEST_F(ReportTest, ControllersAreCreatedFoundAndRemoved) {
  auto r = NewReport();
  // With no controllers there is no active one, and both getters answer -1.
  EXPECT_EQ(r->GetActiveControllerWord(), -1);
  EXPECT_EQ(r->GetActiveControllerValue(), -1);
  TXReportController* a = nullptr;
  TXReportController* b = nullptr;
  // The three numbers are the output mode, a flag stored negated and the display mode. A flag of 1
  // gives page grid mode 0 here, and the 0 passed for the second controller gives 1.
  ASSERT_TRUE(r->CreateController(&a, 3, 1, 2).Succeeded());
  ASSERT_TRUE(r->CreateController(&b, 0, 0, 0).Succeeded());
  EXPECT_EQ(a->GetReport(), r.get());
  EXPECT_EQ(a->GetOutputMode(), 3);
  EXPECT_EQ(a->GetPageGridMode(), 0);  // the negated flag
  EXPECT_EQ(b->GetPageGridMode(), 1);
  EXPECT_EQ(a->GetDisplayMode(), 2);
  EXPECT_EQ(r->GetControllerCount(), 2);
  EXPECT_EQ(r->GetControllerAt(1), b);
  // Valid indexes run from 0 to the count minus one. With two controllers, 2 is out of range: the
  // getter answers null and the deletion below fails.
  EXPECT_EQ(r->GetControllerAt(2), nullptr);

  b->SetActive(true);
  b->SetFirstWord(17);
  EXPECT_EQ(r->GetActiveControllerWord(), 17);
  EXPECT_EQ(r->GetActiveControllerValue(), 1);

  TXPictureCache* aux = r->GetAuxList();
  ASSERT_NE(aux, nullptr);
  // The list is made on first use and kept, so a second call gives the same object.
  EXPECT_EQ(r->GetAuxList(), aux);
  EXPECT_TRUE(r->DeleteControllerAt(2).Failed());
  // Never added to the report, so removing it must fail and leave the two real controllers alone.
  TXReportController stranger;
  EXPECT_TRUE(r->RemoveChild(&stranger).Failed());
  ASSERT_TRUE(r->RemoveChild(a).Succeeded());
  EXPECT_EQ(r->GetAuxList(), aux);  // still a controller left
  // Removing the first controller moved the second down to index 0.
  ASSERT_TRUE(r->DeleteControllerAt(0).Succeeded());
  EXPECT_EQ(r->GetControllerCount(), 0);
  // The last controller took the drawing aid list with it: a new one is made.
  EXPECT_NE(r->GetAuxList(), nullptr);
}

TEST_F(ReportTest, SelectionRectOfTheControllerShowingTheItem) {
  auto r = NewReport();
  TXReportController* a = nullptr;
  TXReportController* b = nullptr;
  EXPECT_TRUE(r->CreateController(&a, 0, 0, 0).Succeeded());
  EXPECT_TRUE(r->CreateController(&b, 0, 0, 0).Succeeded());
  TXFirst item, cell;
  // Marks this controller as the one showing the item. The other shows nothing and must be passed
  // over, although it comes first.
  b->AddShownItem(&item);
  b->GetSelection()->Add(&cell, RECT{10, 20, 30, 40});
  // The item is second in the selection, yet the expected answer is the rectangle of the first
  // entry, {10, 20, 30, 40}. The item picks the controller, and the controller's selection gives
  // the rectangle.
  b->GetSelection()->Add(&item, RECT{1, 2, 3, 4});
  // Filled with nines so that an untouched output can be told from a written one.
  RECT out{9, 9, 9, 9};
  r->GetSelectionRect(&item, &out);
  EXPECT_EQ(out, (RECT{10, 20, 30, 40}));
  b->GetSelection()->Clear();
  // With an empty selection the output is set to zeros and does not keep the rectangle from the
  // call before.
  r->GetSelectionRect(&item, &out);
  EXPECT_EQ(out, RECT{});
}

// ---------------------------------------------------------------------------
// User actions

TEST_F(ReportTest, UserActionNameComesFromTheFirstTextSource) {
  constexpr uint32_t kCommand = 30999;  // no table owns it
  // The resource text wins when there is one. Otherwise the command texts are searched, passing
  // over empty ones and those that start with "!": from "", "!hidden" and "Resize" the name is
  // "Resize". With "!a", "" and "!c" nothing is left, and the name is "#Action ?".
  struct Case {
    const char* resource;
    std::vector<const char*> commandTexts;  // kinds 0, 1, 2
    const char* name;
  } cases[] = {
      {"Move block", {"x", "y", "z"}, "Move block"},
      {"", {"", "!hidden", "Resize"}, "Resize"},
      {"", {"!a", "", "!c"}, "#Action ?"},
      {"", {"", "", ""}, "#Action ?"},
  };
  for (const Case& c : cases) {
    TXTextPool::Set(kCommand, c.resource);
    TXCommandTable::Register(kCommand, {c.commandTexts[0], c.commandTexts[1], c.commandTexts[2]});
    auto r = NewReport();
    r->RunUserAction(kCommand);
    ASSERT_NE(r->GetUserAction(), nullptr);
    EXPECT_EQ(r->GetUserAction()->GetName(), c.name);
    EXPECT_EQ(r->GetUserAction()->GetReport(), r.get());
    ASSERT_NE(r->GetUserAction()->GetKeptRoot(), nullptr);
    // The kept root has to be a separate object, because edits made during the action change the
    // report's own root.
    EXPECT_NE(r->GetUserAction()->GetKeptRoot(), r->GetFormatRoot());  // a copy of the state before
  }
  // The shipped texts name the structure edits; an unknown command has no name.
  auto r = NewReport();
  r->RunUserAction(_TXReport::kActionApplyStructure);
  EXPECT_EQ(r->GetUserAction()->GetName(), "Apply structure");
  // The open action must be ended first; a new one started while it is open would be ignored, and
  // the old name would still be there.
  r->EndUserAction(0);
  // One above the command registered in the loop, so it has neither a resource text nor command
  // texts.
  r->RunUserAction(kCommand + 1);
  EXPECT_EQ(r->GetUserAction()->GetName(), "#Action ?");
}

TEST_F(ReportTest, UserActionBracket) {
  auto r = NewReport();
  r->RunUserAction(1);
  TXUserActionUndo* open = r->GetUserAction();
  ASSERT_NE(open, nullptr);
  r->RunUserAction(2);  // one already open: nothing
  // The same address shows that the second call neither replaced nor renamed the open action.
  EXPECT_EQ(r->GetUserAction(), open);
  r->EndUserAction(0);  // deleted (ASan sees it)
  EXPECT_EQ(r->GetUserAction(), nullptr);

  TXReportController* hidden = nullptr;
  TXReportController* shown = nullptr;
  EXPECT_TRUE(r->CreateController(&hidden, 0, 0, 0).Succeeded());
  EXPECT_TRUE(r->CreateController(&shown, 0, 0, 0).Succeeded());
  // Having a window is what makes a controller take the record; the hidden one gets nothing.
  shown->SetHasWindow(true);
  r->RunUserAction(3);
  // Remembered because the report forgets the action when it ends. Ending with 1 hands this very
  // object to the undo list, whereas ending with 0 deletes it.
  open = r->GetUserAction();
  r->EndUserAction(1);
  EXPECT_EQ(r->GetUserAction(), nullptr);
  ASSERT_EQ(shown->GetUndoList().GetUndoCount(), 1);
  EXPECT_EQ(shown->GetUndoList().GetUndoRecord(), open);
  EXPECT_FALSE(hidden->GetUndoList().CanUndo());

  // With user actions switched off, starting one has no effect, so later code must be ready for a
  // null action.
  r->SetUserActionsEnabled(0);
  r->RunUserAction(4);
  EXPECT_EQ(r->GetUserAction(), nullptr);
}

// ---------------------------------------------------------------------------
// Layout, variables, number formats, structure, copies

TEST_F(ReportTest, LayoutRecomputesOnlyWhenDataOrAlertersChanged) {
  auto r = NewReport();
  // Six raises bring the dictionary to version 7, since it starts at 1. A number away from the
  // start shows that the report takes over the version itself and does not count its own passes.
  for (int i = 0; i < 6; ++i) data.dictionary.RaiseDataVersion();
  r->GetFormatRoot()->ResetChangeLevel();
  ASSERT_TRUE(r->UpdateLayout(nullptr).Succeeded());  // first layout sees version 7
  EXPECT_EQ(r->GetLaidOutDataVersion(), 7);
  EXPECT_EQ(r->GetComputeAskedCount(), 1);
  EXPECT_EQ(r->GetFormatRoot()->GetChangeLevel(), 0);  // the pass clears the levels
  // Neither the data version nor the alerters have moved, so the pass asks for no computation and
  // the count stays at 1.
  ASSERT_TRUE(r->UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(r->GetComputeAskedCount(), 1);
  data.dictionary.RaiseDataVersion();
  ASSERT_TRUE(r->UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(r->GetLaidOutDataVersion(), 8);
  EXPECT_EQ(r->GetComputeAskedCount(), 2);
  // Alerters are watched separately from the data: the data version stays at 8 here, and the moved
  // id counter alone brings the third computation.
  sheet.alerters.AddAlerter(new TXAlerter);  // the id counter moves
  ASSERT_TRUE(r->UpdateLayout(nullptr).Succeeded());
  EXPECT_EQ(r->GetComputeAskedCount(), 3);
  EXPECT_EQ(r->GetAlerterVersion(), 1);
}

// The root is a block: a level raised in a block placed in its zones walks
// up to it, and the layout pass then sees it there.
TEST_F(ReportTest, ChangeLevelsOfNestedBlocksReachTheRoot) {
  // The root keeps the higher of its own level and the raised one. From 0 a raise of 2 gives 2,
  // from 6 it leaves 6, and from 2 a raise of 4 gives 4.
  struct Case {
    int rootBefore, raised, rootAfter;
  } cases[] = {{0, 2, 2}, {0, 6, 6}, {4, 4, 4}, {6, 2, 6}, {2, 4, 4}};
  for (const Case& c : cases) {
    auto r = NewReport();
    TXReportFmt* root = r->GetFormatRoot();
    ASSERT_NE(root->GetRowHead(), nullptr);
    auto* nested = new TXReportBlockFmt(TXBlockFmt::kFreeForm);
    ASSERT_TRUE(nested->InitChains(nullptr).Succeeded());
    TXReportZoneAltFmt* alt =
        root->GetZoneList()
            ->Find(root->GetRowHead()->GetHeaderBand(), root->GetColumnHead()->GetHeaderBand())
            ->GetActiveAlternative();
    ASSERT_TRUE(alt->AddCell(nested, -1, -1, 1).Succeeded());
    // The enclosing link is what the raise follows upward, so it is checked before the levels are.
    ASSERT_EQ(nested->GetEnclosingBlock(), root);
    root->ResetChangeLevel();
    EXPECT_EQ(nested->GetChangeLevel(), 0);  // the root clears its nested blocks too
    // Zero is already the state after the reset, so there is nothing to raise.
    if (c.rootBefore) root->PropagateChangeLevel(c.rootBefore);
    TXBlockFmt::PropagateChangeLevel(nested, c.raised);
    // The nested block takes the raised level even when the root above already has a higher one.
    EXPECT_EQ(nested->GetChangeLevel(), c.raised);
    EXPECT_EQ(root->GetChangeLevel(), c.rootAfter) << c.rootBefore << " " << c.raised;
    // Level 1 is below every expected result in the table, the lowest being 2, so this call must
    // leave the root as it is.
    r->PropagateChangeLevel(1);  // the report's own raise goes through the same walk
    EXPECT_EQ(root->GetChangeLevel(), c.rootAfter);
  }
}

// The root's option word and embedded object travel with it; copies share
// the object.
TEST_F(ReportTest, RootEmbeddedObjectIsStoredAndShared) {
  auto saved = NewReport();
  auto* item = new CTXOleClientItem(nullptr, saved.get());
  // Three different bytes, so that the comparison after the load is about content and not only
  // about an object being there.
  item->SetNativeData({4, 5, 6});
  saved->GetFormatRoot()->SetOleItem(item);
  saved->GetFormatRoot()->SetOptionWord(9);
  ASSERT_TRUE(saved->SaveToStorage(&storage).Succeeded());
  std::unique_ptr<TXReportFmt> copy(saved->GetFormatRoot()->Clone(saved.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetOleItem(), item);
  // The clone adds a use to the same object. Deleting the clone takes that use away again, and the
  // object stays alive for the report.
  EXPECT_EQ(item->GetUseCount(), 2);
  EXPECT_EQ(copy->GetOptionWord(), 9u);
  copy.reset();
  EXPECT_EQ(item->GetUseCount(), 1);

  _TXReport r;
  ASSERT_TRUE(r.InitNew(nullptr, nullptr).Succeeded());
  ASSERT_TRUE(r.LoadFromStorage(&storage, data.DataManager(), &sheet).Succeeded());
  CTXOleClientItem* back = r.GetFormatRoot()->GetOleItem();
  ASSERT_NE(back, nullptr);
  // The load builds a new object with a single use, held by the new root. Its owner is the report
  // that was loaded, not the one that was saved.
  EXPECT_EQ(back->GetUseCount(), 1);
  EXPECT_EQ(back->GetNativeData(), item->GetNativeData());
  EXPECT_EQ(back->GetOwner(), &r);
  EXPECT_EQ(r.GetFormatRoot()->GetOptionWord(), 9u);
}

TEST_F(ReportTest, VariablesAreRemovedHereAndAcrossTheDocument) {
  auto r = NewReport();
  r->GetFormatRoot()->ResetChangeLevel();
  TXArrayULong none, some;
  some.Add(11);
  some.Add(12);
  ASSERT_TRUE(r->RemoveVariables(none).Succeeded());
  // Removing nothing succeeds and asks for no recomputation.
  EXPECT_EQ(r->GetFormatRoot()->GetChangeLevel(), 0);
  // The blocks cannot take variables out yet: a removal with something to
  // remove fails, and the report still asks for a recomputation.
  ASSERT_TRUE(r->RemoveVariables(some).Failed());
  EXPECT_EQ(r->GetFormatRoot()->GetChangeLevel(), 6);
  // Goes through the sheet to the engine, so it succeeds even though the same list failed in this
  // report on its own.
  ASSERT_TRUE(r->RemoveVariablesFromDocument(some).Succeeded());
  ASSERT_EQ(engine.removals.size(), 1u);
  EXPECT_EQ(engine.removals[0], (std::vector<uint32_t>{11, 12}));
  // Without an engine there is no document to reach, and the call fails.
  sheet.engine = nullptr;
  EXPECT_TRUE(r->RemoveVariablesFromDocument(some).Failed());
}

TEST_F(ReportTest, NumberFormatIndexFindsOrAddsThroughTheSheet) {
  auto r = NewReport();
  // Made with new and not deleted here, because a format that is added belongs to the list from
  // then on.
  auto* f1 = new TXNumberFormat(TXNumberFormat::kNumber, "0.00", 0);
  auto* f2 = new TXNumberFormat(TXNumberFormat::kNumber, "0.0", 0);
  // Null has no index and is not added: the next format still gets index 0.
  EXPECT_EQ(r->GetNumberFormatIndex(nullptr), -1);
  EXPECT_EQ(r->GetNumberFormatIndex(f1), 0);
  EXPECT_EQ(r->GetNumberFormatIndex(f2), 1);
  EXPECT_EQ(r->GetNumberFormatIndex(f1), 0);  // no duplicate
  // An equal format of another kind is the same format; the caller keeps it.
  TXNumberFormat same(TXNumberFormat::kNumberAlt, "0.00", 0);
  // This one is a local variable, so the list must neither keep nor delete it. Matching ignores
  // the kind and finds the equal format at index 0.
  EXPECT_EQ(r->GetNumberFormatIndex(&same), 0);
  EXPECT_EQ(r->GetNumberFormatList()->GetCount(), 2);
}

TEST_F(ReportTest, StructureTreeReplacesTheRootAsOneUserAction) {
  auto r = NewReport();
  TXReportController* c = nullptr;
  EXPECT_TRUE(r->CreateController(&c, 0, 0, 0).Succeeded());
  // Gives the controller a place among the shown views, so that the undo record has somewhere to
  // go.
  c->SetHasWindow(true);
  TXFirst selected;
  c->GetSelection()->Add(&selected, RECT{});
  // The tree belongs to the test. Replacing the root from it does not use it up, since it is
  // passed to a later call again.
  std::unique_ptr<TXStructureNode> tree(r->BuildStructureTree());
  ASSERT_NE(tree, nullptr);
  EXPECT_NE(tree->GetFormat(), r->GetFormatRoot());  // a working copy

  // Kept for comparing addresses and not read through, because the report no longer uses this root
  // after the replacement.
  TXReportFmt* old = r->GetFormatRoot();
  ASSERT_TRUE(r->ReplaceFromStructure(tree.get(), 0).Succeeded());
  EXPECT_NE(r->GetFormatRoot(), old);
  EXPECT_EQ(r->GetFormatRoot()->GetReport(), r.get());
  // Level 6 is the highest, so the next layout treats the new root as changed in full.
  EXPECT_EQ(r->GetFormatRoot()->GetChangeLevel(), 6);
  EXPECT_EQ(c->GetSelection()->GetCount(), 0);
  ASSERT_EQ(c->GetUndoList().GetUndoCount(), 1);  // the action was kept by the view

  EXPECT_TRUE(r->ReplaceFromStructure(nullptr, 1).Failed());
  EXPECT_TRUE(r->ApplyStructure(nullptr, 1).Failed());
  EXPECT_TRUE(r->ApplyStructure(tree.get(), 1).Failed());  // nothing applies a tree yet
  // The refused calls above left no record behind: the count is still the one from the successful
  // replacement.
  EXPECT_EQ(c->GetUndoList().GetUndoCount(), 1);
  EXPECT_TRUE(r->RemoveAllBlocks().Succeeded());
  EXPECT_TRUE(r->ConvertBlock(nullptr, 1).Failed());
}

TEST_F(ReportTest, CopyTakesTheSettingsAndTheNewSheetsManagers) {
  auto r = NewReport();
  FillStoredFields(*r);
  FakeSheet other;
  other.number = 9;
  // A copy needs a sheet to belong to; without one the answer is null.
  EXPECT_EQ(r->MakeCopy(nullptr), nullptr);
  std::unique_ptr<TXReportInterface> copyBase(r->MakeCopy(&other));
  ASSERT_NE(copyBase, nullptr);
  // MakeCopy answers the interface, so the cast gets back to the report for the checks that need
  // its own getters.
  auto* copy = dynamic_cast<_TXReport*>(copyBase.get());
  ASSERT_NE(copy, nullptr);
  ExpectStoredFieldsEqual(*r, *copy);
  EXPECT_EQ(copy->IsModified(), 1);
  EXPECT_EQ(copy->GetReportSheet(), &other);
  EXPECT_EQ(copy->GetAlerterManager(), &other.alerters);
  EXPECT_EQ(copy->GetNumberFmtManager(), &other.numberFormats);
  // The formats are cloned and not shared, so edits in the copy leave the source alone.
  EXPECT_NE(copy->GetFormatRoot(), r->GetFormatRoot());
  EXPECT_EQ(copy->GetFormatRoot()->GetReport(), copy);
  EXPECT_EQ(copy->GetFormatRoot()->GetChangeLevel(), 6);
  EXPECT_EQ(copy->GetStyleDictionary()->GetReport(), copy);
  // Its calculator was set up with the source's sheet name and number.
  EXPECT_EQ(copy->GetCalculator()->GetNameText(), "Sales");
  EXPECT_EQ(copy->GetCalculator()->GetNumberText(), "2");
  EXPECT_EQ(copy->GetCalculator()->GetReport(), copy);  // its keywords read the copy, not the original

  _TXReport noData;
  EXPECT_TRUE(noData.InitNew(nullptr, &sheet).Succeeded());
  // The sheet given is valid, so the missing data manager is what makes the copy fail.
  EXPECT_EQ(noData.MakeCopy(&other), nullptr);  // the calculator cannot be set up
}

TEST_F(ReportTest, AnalysisGetsTheDataOnTheInterfaceThreadOnly) {
  struct Link : TXAnalysisLink {
    std::vector<TXReportInterface*> calls;
    void SetReportData(TXVariableDictionnary*, TXReportInterface* r) override { calls.push_back(r); }
  } link;
  Set_GblAnalysisLink(&link);
  RegisterRecordingClass();
  HWND view = MakeRecordingWindow();
  auto r = NewReport();
  TXReportController* c = nullptr;
  EXPECT_TRUE(r->CreateController(&c, 0, 0, 0).Succeeded());
  // The window is what a message can be posted to; the call on the other thread depends on it.
  c->SetWindow(view);
  r->PostRefreshToViews();
  EXPECT_EQ(link.calls, std::vector<TXReportInterface*>{r.get()});
  // Away from the interface thread the view window gets the message instead.
  std::thread([&] { r->PostRefreshToViews(); }).join();
  EXPECT_EQ(link.calls.size(), 1u);
  MSG msg{};
  // Read on the main thread, which made the window: messages posted to a window go to the queue of
  // the thread that created it.
  ASSERT_TRUE(PeekMessage(&msg, view, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, _TXReport::kRefreshViewsMessage);
  EXPECT_EQ(msg.message, 5125u);
  DestroyWindow(view);
  int byAnalysis = 0;
  // No drill engine is registered in this test, so the drill is available through the analysis
  // link, and the output says so with 1.
  EXPECT_TRUE(r->IsDrillAvailable(&byAnalysis));
  EXPECT_EQ(byAnalysis, 1);
}

TEST_F(ReportTest, ExportsUseAShownViewOrATemporaryOne) {
  auto r = NewReport();
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "report_exports";
  std::filesystem::create_directories(dir);
  auto read = [](const std::filesystem::path& p) {
    // Binary mode keeps line ends as they were written, so the comparison sees the real bytes.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // No view shows the report: a temporary controller over an off-screen
  // window lays it out and writes.
  sheet.name = "<b>\"x";
  ASSERT_TRUE(r->SaveAsRtf((dir / "out.rtf").string()).Succeeded());
  ASSERT_TRUE(r->SaveAsText((dir / "out.txt").string()).Succeeded());
  ASSERT_TRUE(r->SaveAsHtml((dir / "out.html").string(), nullptr).Succeeded());
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the file begins with this text.
  EXPECT_EQ(read(dir / "out.rtf").rfind("{\\rtf1\\ansi{\\fonttbl", 0), 0u);
  EXPECT_EQ(read(dir / "out.html").rfind("<HTML>\n<HEAD>\n<TITLE>&lt;b&gt;&quot;x</TITLE>\n", 0), 0u);
  EXPECT_EQ(r->GetControllerCount(), 0);  // the temporary controllers are gone
  // A target that cannot be written fails and leaves no file.
  const std::filesystem::path missing = dir / "missing" / "out.rtf";
  EXPECT_TRUE(r->SaveAsRtf(missing.string()).Failed());
  EXPECT_FALSE(std::filesystem::exists(missing));
  // A shown view is used as it is; this one was never laid out.
  TXReportController* shown = nullptr;
  EXPECT_TRUE(r->CreateController(&shown, 0, 0, 0).Succeeded());
  shown->SetHasWindow(true);
  // A shown view is preferred even when it cannot deliver: with no layout the export fails and
  // does not fall back to a temporary controller.
  EXPECT_TRUE(r->SaveAsRtf((dir / "shown.rtf").string()).Failed());
  EXPECT_EQ(r->GetControllerCount(), 1);  // no temporary one was needed
  std::filesystem::remove_all(dir);
}

TEST_F(ReportTest, DialogServiceIsMadeAndDeleted) {
  // InitNew is not called, so the dialog service depends neither on a sheet nor on data.
  _TXReport r;
  EXPECT_EQ(r.GetDialogs(), nullptr);
  ASSERT_TRUE(r.CreateDialogs().Succeeded());
  EXPECT_NE(r.GetDialogs(), nullptr);
  r.DeleteDialogs();
  EXPECT_EQ(r.GetDialogs(), nullptr);
}

TEST_F(ReportTest, RuntimeClassCreatesAReportWithoutOwner) {
  // Looks the class up by its registered name, so an object can be made without naming its type in
  // the code.
  const TXRuntimeClass* rc = TXRuntimeClass::FromName("_TXReport");
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->m_pBaseClass, nullptr);
  EXPECT_EQ(rc->m_nObjectSize, 180u);
  // The new object comes back as the common base type and belongs to the caller.
  std::unique_ptr<TXFirst> created(rc->CreateObject());
  auto* report = dynamic_cast<_TXReport*>(created.get());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->GetOwner(), nullptr);
  // These are the initial values of a report made by name; FillStoredFields moves away from them,
  // to 0, 0 and 6.
  EXPECT_EQ(report->GetStoredFlag(), 1);
  EXPECT_EQ(report->GetOptionWord(), 1);
  EXPECT_EQ(report->GetTemplateFlags(), 1);
}

}  // namespace
