// Sheets through the program's modules: page setups kept through save and
// reopen (the sheet's own and the document's "PageFormat"), report copies,
// adopted reports, drill mode and the order of the sheet list.
#include <memory>
#include <vector>

#include "fakes_testing.h"
#include "storecon/storage_container.h"
#include "tx/drill_interfaces.h"
#include "tx/page_setup_record.h"
#include "tx/report_interface.h"
#include "tx/report_msg.h"
#include "viewhost/report_sheet.h"
#include "viewhost/report_sheets_list.h"
#include "viewhost/user_doc_storage.h"
#include "widgetkit/page_setup.h"

namespace {

using vhtest::DocumentFixture;

// The margin goes to both the left and the right, so two calls with different arguments give
// records that compare unequal; the tests use that to tell one sheet's setup from another's.
TXPageSetupRecord Landscape(int32_t margin) {
  TXPageSetupRecord r;
  r.m_nPaperWidth = 16838;
  r.m_nPaperHeight = 11906;
  r.m_nOrientation = 1;
  r.m_nMarginLeft = r.m_nMarginRight = margin;
  r.m_nUnprintableTop = 200;
  return r;
}

// Null when the document answers no sheet for the index. Tests that look at a reopened document
// assert on the result before using it.
TXReportInterface* ReportOf(_TXUserDocEngine* doc, int index) {
  TXReportSheet* sheet = doc->GetSheetByIndex(index);
  return sheet ? sheet->GetReport() : nullptr;
}

TEST_F(DocumentFixture, SheetPageSetupsSurviveSaveReopenAndCopy) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_EQ(doc->NewSheet("Sales", ""), 0);
  ASSERT_EQ(doc->NewSheet("Costs", ""), 1);
  // The two margins differ on purpose: had both sheets the same setup, a reopen that swapped them
  // or gave both the first one would still pass.
  ASSERT_TRUE(ReportOf(doc, 0)->SetPageSetup(Landscape(700)).Succeeded());
  ASSERT_TRUE(ReportOf(doc, 1)->SetPageSetup(Landscape(900)).Succeeded());
  ASSERT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();
  Close(doc);

  doc = OpenDoc(file);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPageSetup(), nullptr);  // the document has no "PageFormat"
  for (int i = 0; i < 2; ++i) {
    TXReportInterface* report = ReportOf(doc, i);
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report->GetPageSetup(), nullptr);
    EXPECT_EQ(*report->GetPageSetup(), Landscape(i == 0 ? 700 : 900)) << i;
  }
  // A copy for another sheet keeps it too.
  auto* first = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(0));
  // The copy is made from the second sheet's report but for the first sheet, so finding 900 below,
  // not 700, shows that the setup comes from the source report and not from the sheet that
  // receives it.
  std::unique_ptr<TXReportInterface> copy(ReportOf(doc, 1)->MakeCopy(first));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(*copy->GetPageSetup(), Landscape(900));
  // A report goes back over the bus with a release message instead of a plain delete. The
  // unique_ptr guards the copy only until then: it must give the pointer up as the message takes
  // it, or it would delete the same report again at the end of the scope.
  TXReportMsg release(doc->GetEngine());
  release.m_nCommand = TXMsg::kCmdRelease;
  release.SetReport(copy.release());
  EXPECT_TRUE(TXBus::SendMessage(release).Succeeded());
  Close(doc);
}

// A document's own page setup ("PageFormat", written by other tools) is read
// at the open and handed to every report read; a damaged one is none.
TEST_F(DocumentFixture, TheDocumentsPageFormatGoesToEveryReportRead) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_EQ(doc->NewSheet("Sales", ""), 0);
  ASSERT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();
  Close(doc);

  TXDocPageSetup shared;
  shared.m_nOrientation = TXDocPageSetup::kLandscape;
  shared.m_nMarginTop = 500;
  {
    // The document is closed at this point, so the test can add the storage to the same file
    // itself. The block ends the container before the document is opened again.
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
    ASSERT_NE(c, nullptr);
    TXStorage* pageFormat = c->CreateSubStorage(TXUserDocStorage::kPageFormatStorage);
    ASSERT_NE(pageFormat, nullptr);
    ASSERT_TRUE(shared.SaveToStorage(pageFormat));
    // The sub-storage is closed before the container is committed, the inner object before the
    // outer one.
    EXPECT_TRUE(c->CloseSubStorage(pageFormat).Succeeded());
    ASSERT_TRUE(c->Commit().Succeeded());
  }

  doc = OpenDoc(file);
  ASSERT_NE(doc, nullptr);
  // The engine hands its page setup out as a plain TXFirst pointer, so the cast is needed to
  // compare the fields; it also gives null when no setup was read.
  auto* setup = dynamic_cast<TXDocPageSetup*>(doc->GetPageSetup());
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(*setup == shared);
  TXReportInterface* report = ReportOf(doc, 0);
  ASSERT_NE(report, nullptr);
  // The sheet was saved before the shared setup existed, so the values can only come from the
  // document: landscape arrives as orientation 1 and the top margin as 500.
  EXPECT_EQ(report->GetPageSetup()->m_nOrientation, 1);
  EXPECT_EQ(report->GetPageSetup()->m_nMarginTop, 500);
  Close(doc);
}

// All forms go through one container, each save replacing the one before. Saving does not check
// the values, so a damaged form can be stored; the refusal is the reader's part.
TEST(PageSetupStoredFormTest, DamagedOrMissingSetupsAreRefusedAndChangeNothing) {
  TXMemoryStorageFile file;
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
  ASSERT_NE(c, nullptr);
  TXDocPageSetup setup;
  EXPECT_FALSE(setup.LoadFromStorage(c.get()));  // none stored
  struct Case {
    const char* what;
    void (*spoil)(TXDocPageSetup&);
  } cases[] = {
      {"zero width", [](TXDocPageSetup& s) { s.m_nPaperWidth = 0; }},
      {"orientation 2", [](TXDocPageSetup& s) { s.m_nOrientation = 2; }},
      {"negative margin", [](TXDocPageSetup& s) { s.m_nMarginBottom = -1; }},
      {"negative border", [](TXDocPageSetup& s) { s.m_nUnprintableRight = -5; }},
  };
  for (const Case& k : cases) {
    TXDocPageSetup bad;
    k.spoil(bad);
    ASSERT_TRUE(bad.SaveToStorage(c.get())) << k.what;
    TXDocPageSetup read;
    // 77 marks the object that is about to load. A reader that filled in fields before it found
    // the bad one would overwrite the mark, so the mark must outlive the refused load.
    read.m_nMarginLeft = 77;
    EXPECT_FALSE(read.LoadFromStorage(c.get())) << k.what;
    EXPECT_EQ(read.m_nMarginLeft, 77) << k.what;
  }
  TXDocPageSetup good;
  good.m_nPaperWidth = 12240;
  ASSERT_TRUE(good.SaveToStorage(c.get()));
  // This is the object that found nothing stored at the start. It loads now, which shows that a
  // refused load does not spoil the object and that a good form replaces a damaged one.
  EXPECT_TRUE(setup.LoadFromStorage(c.get()));
  EXPECT_TRUE(setup == good);
}

// The page setup is part of the report's save: when it cannot be written the
// save fails and the report stays modified.
TEST_F(DocumentFixture, AFailedPageSetupWriteFailsTheReportSave) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_EQ(doc->NewSheet("Sales", ""), 0);
  auto* sheet = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(0));
  TXStorage* own = sheet->OpenStorage();
  ASSERT_NE(own, nullptr);
  TXStorage* blocker = own->CreateSubStorage(TXDocPageSetup::kStreamName);  // no stream can take the name
  ASSERT_NE(blocker, nullptr);
  EXPECT_TRUE(own->CloseSubStorage(blocker).Succeeded());
  // The wrapper writes into the same sheet storage in which the blocking entry was just made, so
  // the direct write and the report's own save meet the same obstacle.
  TXSheetReportStorage storage(own);
  EXPECT_FALSE(storage.WritePageSetup(Landscape(1)));
  EXPECT_TRUE(sheet->GetReport()->SaveToStorage(&storage).Failed());
  // The flag must stay set, or a later save could pass over a report whose setup never reached the
  // file.
  EXPECT_EQ(sheet->GetReport()->IsModified(), 1);
  // Without a storage behind it the wrapper answers false both ways.
  TXSheetReportStorage detached(nullptr);
  TXPageSetupRecord record;
  EXPECT_FALSE(detached.ReadPageSetup(record));
  EXPECT_FALSE(detached.WritePageSetup(record));
  Close(doc);
}

TEST_F(DocumentFixture, SheetsAreReorderedByNumberWhenEveryOneIsNamedOnce) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  for (const char* s : {"a", "b", "c"}) ASSERT_GE(doc->NewSheet(s, ""), 0);
  TXReportSheetsList* list = doc->GetSheetsList();
  // A sheet keeps its number when it moves, so the numbers read in list order show the order
  // itself.
  auto numbers = [&] {
    std::vector<int32_t> out;
    for (int i = 0; i < list->GetCount(); ++i) out.push_back(list->GetAt(i)->GetSheetNumber());
    return out;
  };
  // The cases run one after another on the same list. The first turns 0, 1, 2 into 2, 0, 1; the
  // three refused ones must leave exactly that, which is why they expect it too; the last puts the
  // first order back. Changing the sequence of the cases changes what they must expect.
  struct Case {
    std::vector<int32_t> order;
    bool ok;
    std::vector<int32_t> after;
  } cases[] = {
      {{2, 0, 1}, true, {2, 0, 1}},
      {{0, 1}, false, {2, 0, 1}},        // a sheet left out
      {{0, 0, 1}, false, {2, 0, 1}},     // one named twice
      {{0, 1, 7}, false, {2, 0, 1}},     // no such sheet
      {{0, 1, 2}, true, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list->Reorder(c.order).Succeeded(), c.ok);
    EXPECT_EQ(numbers(), c.after);
  }
  Close(doc);
}

// Does nothing when called: the test needs only its address, to see which object the report holds
// and which one is released. It lives on the stack, so nothing may delete it.
struct RecordingDrill : TXDrillObject {
  void Activate(int) override {}
  void Refresh() override {}
};

TEST_F(DocumentFixture, AdoptedReportsBringTheirDrillModeAndDrillEndsThroughTheReport) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_EQ(doc->NewSheet("Sales", ""), 0);
  auto* sheet = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(0));
  _TXReportSheet loose;
  EXPECT_TRUE(loose.SetDrillMode(1, nullptr, 0).Failed());  // no report

  std::vector<void*> released;
  // Stands in for the drill engine. It accepts the release command alone, notes the object in the
  // result slot and empties the slot without deleting, as the object belongs to the test.
  TXBus::RegisterHandler(TXDrillDownMsg::kEngineName, [&](TXMsg& m) {
    if (m.m_nCommand != TXMsg::kCmdRelease) return TXSuccess::Failure();
    released.push_back(m.GetResult());
    m.SetResult(nullptr);
    return TXSuccess::Success();
  });
  TXReportMsg create(doc->GetEngine());
  create.m_nCommand = TXMsg::kCmdNew;
  ASSERT_TRUE(TXBus::SendMessage(create).Succeeded());
  TXReportInterface* adopted = create.GetReport();
  ASSERT_NE(adopted, nullptr);
  RecordingDrill drill;
  adopted->SetDrillObject(&drill);
  sheet->SetReport(adopted);  // the sheet's first report is handed back
  EXPECT_EQ(sheet->GetReport(), adopted);
  // Nobody set the mode on the sheet: it follows from the drill object that the adopted report
  // already carries.
  EXPECT_EQ(sheet->GetViewState().drillMode, 1);
  EXPECT_TRUE(sheet->SetDrillMode(1, nullptr, 0).Succeeded());  // already on
  // Out of drill mode keeping the drilled result, then (drilling again)
  // going back to the report as it was: the drill object goes either way.
  for (int keep : {1, 0}) {
    SCOPED_TRACE(keep);
    // Each round starts by hand from the drilled state, object and mode both, because the round
    // before took the object away and switched the mode off.
    adopted->SetDrillObject(&drill);
    sheet->GetViewState().drillMode = 1;
    EXPECT_TRUE(sheet->SetDrillMode(0, nullptr, keep).Succeeded());
    EXPECT_EQ(sheet->GetViewState().drillMode, 0);
    EXPECT_EQ(adopted->GetDrillObject(), nullptr);
  }
  // One release for each of the two rounds; adopting the report and asking for a mode that was
  // already on added none.
  EXPECT_EQ(released.size(), 2u);
  EXPECT_TRUE(sheet->SetDrillMode(0, nullptr, 1).Succeeded()) << "already off";
  Close(doc);
}

// Copies are named after their source with the next free " (N)": the last
// such suffix counts on (text after it is dropped), others are kept.
TEST_F(DocumentFixture, DuplicatedSheetsTakeTheNextFreeParenthesisedNumber) {
  // Worked through CopyName: "Q (3) total" has its last suffix after "Q", so the base is "Q" and
  // counting starts at 3; "Q (3)" is free and is taken. "A (1) B (7)" starts at 7, which the
  // source itself holds, so 8 follows. From 65535, also held by the source, the next step wraps to
  // 0.
  struct Case {
    const char* source;
    const char* other;  // a sheet already there ("" none)
    const char* copy;
  } cases[] = {
      {"Sales", "", "Sales (1)"},
      {"Sales", "Sales (1)", "Sales (2)"},
      {"Q (3) total", "", "Q (3)"},
      {"X (4)", "", "X (5)"},  // the source holds (4)
      {"A (1) B (7)", "", "A (1) B (8)"},
      {"Name (x)", "", "Name (x) (1)"},
      {"Tight(2)", "", "Tight(2) (1)"},  // no blank before the parenthesis
      {"Wide (65535)", "", "Wide (0)"},  // a 16-bit counter
  };
  // Each case gets a document of its own, as names left by an earlier case would count as taken.
  for (const Case& c : cases) {
    TXMemoryStorageFile file;
    _TXUserDocEngine* doc = NewDoc(file);
    ASSERT_EQ(doc->NewSheet("Src", c.source), 0);
    if (*c.other) {
      ASSERT_EQ(doc->NewSheet("Other", c.other), 1);
    }
    // An index of -1 puts the copy right after its source, so it is at 1 even when another sheet
    // was there; that one moves to 2.
    const int copy = doc->DuplicateSheet(doc->GetSheetByIndex(0), -1);
    ASSERT_EQ(copy, 1) << c.source;
    EXPECT_EQ(doc->GetSheetByIndex(copy)->GetName(), TXString(c.copy)) << c.source;
    Close(doc);
  }
}

TEST_F(DocumentFixture, ADuplicateCopiesReportAndViewStateWhereItIsPut) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_EQ(doc->NewSheet("Sales", "Sales"), 0);
  ASSERT_EQ(doc->NewSheet("Costs", "Costs"), 1);
  auto* sales = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(0));
  ASSERT_TRUE(ReportOf(doc, 0)->SetPageSetup(Landscape(700)).Succeeded());
  _TXReportSheet::ViewState view;
  view.pageMode = 1, view.zoom = 150, view.viewWord = 3, view.splitterRow = 2, view.secondRowY = 40;
  sales->GetViewState() = view;

  // Sales, Costs becomes Sales, its copy, Costs. Costs is then at 2, and its own copy goes to 3,
  // the end of the list.
  EXPECT_EQ(doc->DuplicateSheet(sales, -1), 1);  // right after the source
  EXPECT_EQ(doc->DuplicateSheet(doc->GetSheetByIndex(2), -1), 3);  // the last: appended
  EXPECT_EQ(doc->DuplicateSheet(sales, 9), -1);   // beyond the end
  EXPECT_EQ(doc->DuplicateSheet(nullptr, 0), -1);
  // This sheet is not in the document's list, so it has no index there and DuplicateSheet stops
  // before it adds anything. The count of 4 below confirms that the refused calls left no sheet
  // behind.
  _TXReportSheet stranger;
  EXPECT_EQ(doc->DuplicateSheet(&stranger, 0), -1);
  ASSERT_EQ(doc->GetSheetCount(), 4);
  TXListTXString names;
  doc->CollectSheetNames(names);
  std::vector<TXString> order(names.begin(), names.end());
  EXPECT_EQ(order, (std::vector<TXString>{"Sales", "Sales (1)", "Costs", "Costs (1)"}));

  auto* copy = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(1));
  ASSERT_NE(copy->PeekReport(), nullptr);
  // The copy must hold a report of its own; a shared one would be handed back twice, once by each
  // sheet.
  EXPECT_NE(copy->PeekReport(), sales->PeekReport());
  EXPECT_EQ(*copy->PeekReport()->GetPageSetup(), Landscape(700));
  // DuplicateSheet copies the whole view state except the drill mode, which stays that of the
  // copied report.
  EXPECT_EQ(copy->GetViewState(), view);
  EXPECT_NE(copy->GetSheetNumber(), sales->GetSheetNumber());
  EXPECT_TRUE(doc->IsModified());
  Close(doc);
}

}  // namespace
