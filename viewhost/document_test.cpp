// The document engine through the framework, with the report library and the
// data manager loaded as the program loads them and recording managers: the
// message order of new, open and close, saving, reopening and failed saves.
#include <cstdlib>
#include <filesystem>

#include "gdm/data_paths.h"
#include "mfc/ole_client_item.h"
#include "textpool/text_pool.h"

#include "viewhost/fakes_testing.h"
#include "tx/report_interface.h"
#include "viewhost/report_sheet.h"
#include "viewhost/report_sheets_list.h"
#include "viewhost/root_summary_info.h"
#include "viewhost/user_doc_storage.h"
#include "widgetkit/user_agent.h"

namespace {

using vhtest::DocumentFixture;
using vhtest::Log;
using vhtest::Sends;
using Strings = std::vector<std::string>;

// An entry of Sends() is an engine's name and the command sent to it. A new document sends 1 to
// all five engines; an opened one sends 5 to GDM instead, as the real file test shows.
TEST_F(DocumentFixture, NewDocumentAsksTheEnginesInOrderAndReadsNothing) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Sends(), (Strings{"USERDOCENG 1", "USERDOCRES 1", "GDM 1", "ALERTERMGR 1", "NUMBERFMTMGR 1"}));
  EXPECT_TRUE(Log().dictionaryGiven);
  // The recording managers note here the bytes they are given to load. A new document has none to
  // give them.
  EXPECT_TRUE(Log().loaded.empty());
  EXPECT_EQ(doc->GetSheetCount(), 0);
  // Without a stored document there is no sheet to return to, which is shown as -1.
  EXPECT_EQ(doc->GetSavedActiveSheet(), -1);
  std::vector<int32_t> progress;
  for (const auto& s : doc->GetProgressLog()) progress.push_back(s.result);
  EXPECT_EQ(progress, (std::vector<int32_t>{70, 80, 80, 90}));
  Close(doc);
}

TEST_F(DocumentFixture, CloseHandsEverythingBackInOrder) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_EQ(doc->NewSheet("Sales", ""), 0);
  ASSERT_EQ(doc->NewSheet("Costs", "Costs"), 1);
  // Drops the messages of creating the document and its sheets, so the list below holds those of
  // the close alone. The two sheets account for its two "REPORT 2" entries.
  TXBus::ClearLog();
  Close(doc);
  // The bus logs a send when it returns: the engine's own releases, made
  // while "USERDOCENG" 2 deletes it, come before it.
  EXPECT_EQ(Sends(), (Strings{"REPORT 2", "REPORT 2", "ALERTERMGR 2", "NUMBERFMTMGR 2", "GDM 2", "USERDOCENG 2",
                              "USERDOCRES 2"}));
}

TEST_F(DocumentFixture, SheetsAreNumberedNamedAndLookedUp) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  // NewSheet returns the index of the new sheet. With an empty name the sheet is named after its
  // number plus one, so number 0 becomes "Sheet1".
  ASSERT_EQ(doc->NewSheet("Sales", ""), 0);
  ASSERT_EQ(doc->NewSheet("Costs", "Costs"), 1);
  EXPECT_EQ(doc->GetSheetByIndex(0)->GetName(), "Sheet1");
  EXPECT_EQ(doc->GetSheetByIndex(1)->GetName(), "Costs");
  EXPECT_EQ(doc->GetSheetByIndex(-1), nullptr);
  EXPECT_EQ(doc->GetSheetByIndex(2), nullptr);
  EXPECT_EQ(doc->GetSheetByName("Costs")->GetSheetNumber(), 1);
  EXPECT_EQ(doc->GetSheetByNumber(0), doc->GetSheetByIndex(0));
  // Numbers are never reused: removing the first and adding one gives 2.
  ASSERT_TRUE(doc->RemoveSheet(doc->GetSheetByIndex(0)).Succeeded());
  EXPECT_TRUE(doc->RemoveSheet(nullptr).Failed());
  // Index and number part here: the new sheet stands at index 1 but has number 2. Its storage name
  // uses the number as it is, "ReportSheet2", and its default name adds one, "Sheet3".
  ASSERT_EQ(doc->NewSheet("Sales", ""), 1);
  auto* sheet = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(1));
  EXPECT_EQ(sheet->GetSheetNumber(), 2);
  EXPECT_EQ(sheet->GetStorageName(), "ReportSheet2");
  EXPECT_EQ(sheet->GetName(), "Sheet3");
  // Inserting at the count appends; past it is refused.
  TXReportSheetsList* list = doc->GetSheetsList();
  EXPECT_EQ(list->InsertSheet("x", list->GetCount(), 0), 2);
  EXPECT_EQ(list->InsertSheet("x", list->GetCount() + 1, 0), -1);
  TXListTXString names;
  doc->CollectSheetNames(names);
  // Two sheets and the one appended; the refused insertion left nothing behind.
  EXPECT_EQ(names.GetCount(), 3);
  Close(doc);
}

// Saves a new document of two sheets into `file`.
void MakeTwoSheetDocument(DocumentFixture*, _TXUserDocEngine* doc) {
  ASSERT_EQ(doc->NewSheet("Sales", ""), 0);
  ASSERT_EQ(doc->NewSheet("Costs", "Costs"), 1);
  auto* second = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(1));
  // These view values, the active sheet and the summary texts are what the real file test looks
  // for after reopening.
  second->GetViewState().zoom = 150;
  second->GetViewState().firstPaneY = 720;
  doc->SetActiveSheet(1);
  doc->SetRefreshOnOpen(0);
  _TXRootSummaryInfo* s = doc->GetSummaryInfo();
  s->SetTitle("Q3");
  s->SetKeywords("sales, costs");
}

TEST_F(DocumentFixture, SaveShowsItsProgressAndWritesEveryStream) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  MakeTwoSheetDocument(this, doc);
  // Creating the document logged steps of its own, which would otherwise stand before those of the
  // save.
  doc->ClearProgressLog();
  ASSERT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();
  std::vector<int32_t> progress;
  for (const auto& s : doc->GetProgressLog()) progress.push_back(s.result);
  EXPECT_EQ(progress, (std::vector<int32_t>{36, 54, 72, 81, 90}));
  EXPECT_FALSE(doc->IsModified());
  Close(doc);

  // The document is closed first, and the file is then read as a plain container, so the check
  // does not depend on the document's own reading code.
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 2, 1));
  ASSERT_NE(c, nullptr);
  // The byte 5 in front of the last name is part of the standard OLE name for the summary stream.
  for (const char* s : {"AlerterManager", "NumberFormatManager", "DocOptions", "DocumentSummary",
                        "\x05SummaryInformation"})
    EXPECT_EQ(c->HasStream(s), TXTrue) << s;
  EXPECT_EQ(c->HasSubStorage("PageFormat"), TXFalse);
  TXStorage* sheets = c->OpenSubStorage("ReportSheets");
  ASSERT_NE(sheets, nullptr);
  EXPECT_EQ(sheets->HasStream("ReportSheetList"), TXTrue);
  // The storages are named after the sheet numbers, 0 and 1, and not after the titles "Sheet1" and
  // "Costs".
  EXPECT_EQ(sheets->GetSubStorageNames(), (std::vector<TXString>{"ReportSheet0", "ReportSheet1"}));
}

// The document's embedded objects keep their data in its "OLEItems"; an
// object still held when the document closes leaves it and stays its
// holder's.
TEST_F(DocumentFixture, EmbeddedObjectsBelongToTheDocumentAndUseItsOLEItems) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  COleDocument* ole = doc->GetOleDocument();
  ASSERT_NE(ole, nullptr);
  TXStorage* items = ole->GetItemsStorage();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items, doc->GetOleItemsStorage());
  // The test owns this item and keeps it beyond the close, so the document has to detach it and
  // must not delete it.
  auto held = std::make_unique<COleClientItem>(ole);
  EXPECT_EQ(held->GetItemName(), "Embedding 1");
  Close(doc);
  // The item's link to the document must be cleared, or its destructor would run later with a
  // pointer to a closed document.
  EXPECT_EQ(held->GetDocument(), nullptr);
}

// A save tells the document's embedded objects how it ended, once the
// file is written (or failed to be).
TEST_F(DocumentFixture, ASaveCompletesTheEmbeddedObjectsSaves) {
  // Records each CommitItem call. The comparison with a list of one TRUE shows both that the save
  // reported success and that it did so only once.
  struct Counting : COleClientItem {
    using COleClientItem::COleClientItem;
    void CommitItem(BOOL success) override { told.push_back(success); }
    std::vector<BOOL> told;
  };
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  Counting item(doc->GetOleDocument());
  ASSERT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();
  EXPECT_EQ(item.told, std::vector<BOOL>{TRUE});
  Close(doc);
}

TEST_F(DocumentFixture, TwoSheetsThroughARealFileComeBackEqual) {
  // The process id in the directory name keeps test runs at the same time from using each other's
  // file.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("viewhost_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  TXString path = (dir / "two.rep").string();
  // NewDocument refuses a path where a file exists, as is checked further down, so a leftover
  // would break the first call.
  std::filesystem::remove(path.str());
  TXString why;
  auto* doc = dynamic_cast<_TXUserDocEngine*>(app->NewDocument(path, why));
  ASSERT_NE(doc, nullptr) << why.str();
  MakeTwoSheetDocument(this, doc);
  ASSERT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();
  Close(doc);
  EXPECT_EQ(app->NewDocument(path, why), nullptr) << "a new document took over a file";

  TXBus::ClearLog();
  doc = dynamic_cast<_TXUserDocEngine*>(app->OpenDocument(path, why));
  ASSERT_NE(doc, nullptr) << why.str();
  EXPECT_EQ(Sends(), (Strings{"USERDOCENG 1", "USERDOCRES 1", "GDM 5", "ALERTERMGR 1", "NUMBERFMTMGR 1"}));
  ASSERT_EQ(Log().loaded.size(), 2u);
  // Each manager gets its own stream back, in the order in which the managers are asked.
  EXPECT_EQ(Log().loaded[0], (std::vector<uint8_t>{'A', 'L', 'R', 'T'}));
  EXPECT_EQ(Log().loaded[1], (std::vector<uint8_t>{'N', 'U', 'M', 'F'}));
  ASSERT_EQ(doc->GetSheetCount(), 2);
  // The stored index is kept apart from the current one: the file says sheet 1 was active, but no
  // sheet is active yet after opening.
  EXPECT_EQ(doc->GetSavedActiveSheet(), 1);
  EXPECT_EQ(doc->GetActiveSheet(), -1);
  auto* first = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(0));
  auto* second = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(1));
  EXPECT_EQ(first->GetName(), "Sheet1");
  EXPECT_EQ(first->GetSourceText(), "Sales");
  EXPECT_EQ(second->GetName(), "Costs");
  EXPECT_EQ(second->GetSheetNumber(), 1);
  EXPECT_EQ(second->GetViewState().zoom, 150);
  EXPECT_EQ(second->GetViewState().firstPaneY, 720);
  // The counter is stored with the sheets, so numbers are not reused after reopening either.
  EXPECT_EQ(doc->GetSheetsList()->GetNextSheetNumber(), 2);
  // PeekReport only looks, while GetReport makes the report. This check therefore has to come
  // before the first GetReport call below.
  EXPECT_EQ(first->PeekReport(), nullptr) << "reports are made when first asked for";
  EXPECT_FALSE(first->IsNew());
  ASSERT_NE(first->GetReport(), nullptr);
  // The cast to the interface gives both sides the same pointer type and base address before they
  // are compared.
  EXPECT_EQ(first->GetReport()->GetReportSheet(), static_cast<TXReportSheetInterface*>(first));
  _TXRootSummaryInfo* s = doc->GetSummaryInfo();
  EXPECT_EQ(s->GetTitle(), "Q3");
  EXPECT_EQ(s->GetKeywords(), "sales, costs");
  EXPECT_EQ(s->GetAuthor(), "ada");
  // The document was saved once, and each save counts as one revision.
  EXPECT_EQ(s->GetRevisionNumber(), 1);
  EXPECT_EQ(s->GetLastSavedText(), "2026-12-21 10:30:00");
  EXPECT_EQ(s->GetLastPrintedText(), "-");
  EXPECT_EQ(s->GetFileText2(), "two.rep");
  Close(doc);
  std::filesystem::remove_all(dir);
}

// The report made for a sheet, and the one read back, work on the document's
// own dictionary; the report library's texts name its blocks.
TEST_F(DocumentFixture, ReportsSeeTheirDocumentsDictionaryAndTheLibrarysTexts) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_EQ(doc->NewSheet("Sales", ""), 0);
  TXVariableDictionnary* dictionary = doc->GetDataManager()->GetDictionaryHolder()->GetDictionary();
  ASSERT_NE(dictionary, nullptr);
  TXReportInterface* report = doc->GetSheetByIndex(0)->GetReport();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->GetVariableDictionary(), dictionary);
  ASSERT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();
  Close(doc);

  doc = OpenDoc(file);
  ASSERT_NE(doc, nullptr);
  report = doc->GetSheetByIndex(0)->GetReport();
  ASSERT_NE(report, nullptr);
  // Reopening gives the document a new data manager, so the report is compared with the dictionary
  // of that one and not with the pointer taken before.
  EXPECT_EQ(report->GetVariableDictionary(), doc->GetDataManager()->GetDictionaryHolder()->GetDictionary());
  // A new table's default name ("Table 1") starts with the library's kind text.
  EXPECT_EQ(TXTextPool::Get(20672), "Table");
  Close(doc);
}

TEST_F(DocumentFixture, ARemovedSheetDoesNotSurviveTheNextSaveAndUnloadedSheetsAreCarried) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_EQ(doc->NewSheet("a", ""), 0);
  ASSERT_EQ(doc->NewSheet("b", ""), 1);
  ASSERT_EQ(doc->NewSheet("c", ""), 2);
  ASSERT_TRUE(doc->Save().Succeeded());
  Close(doc);

  doc = OpenDoc(file);
  ASSERT_TRUE(doc->RemoveSheet(doc->GetSheetByIndex(0)).Succeeded());
  // After the removal the sheet at index 1 is the one created as "c", with number 2. Its report is
  // not asked for, so the save has to carry its stored data over without loading it.
  auto* kept = static_cast<_TXReportSheet*>(doc->GetSheetByIndex(1));
  ASSERT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();
  EXPECT_EQ(kept->PeekReport(), nullptr) << "saving loaded a sheet that was never shown";
  Close(doc);

  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 2, 1));
  TXStorage* sheets = c->OpenSubStorage("ReportSheets");
  // ReportSheet0 is gone, and the two others keep their names although their indexes moved down by
  // one.
  EXPECT_EQ(sheets->GetSubStorageNames(), (std::vector<TXString>{"ReportSheet1", "ReportSheet2"}));
  TXStorage* carried = sheets->OpenSubStorage("ReportSheet2");
  // The stream's presence shows that the contents of the unloaded sheet were carried over, and not
  // just an empty storage.
  EXPECT_EQ(carried->HasStream("Data ReportFmt"), TXTrue);
}

TEST_F(DocumentFixture, AForeignOptionsHeaderFailsTheOpenAndChangesNothing) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_EQ(doc->NewSheet("a", ""), 0);
  ASSERT_TRUE(doc->Save().Succeeded());
  Close(doc);
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
    TXStorageStream* s = c->OpenStream("DocOptions");
    TXVirtualOutputStream* out = s->GetOutputStream();
    {
      // The archive is well formed and only its format name is foreign, so the open fails on the
      // header and not on unreadable data. The archive's own block ends before the output stream
      // it writes to is released.
      TXArchiveOut ar(*out, TXArchiveHeader("V1.0", "Some Other Format", 1.0));
      ar << static_cast<uint16_t>(1);
    }
    s->ReleaseOutputStream(out);
    EXPECT_TRUE(c->CloseStream(s).Succeeded());
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  // Taken after the options were replaced, so that equal bytes later show that the failed open
  // wrote nothing.
  std::vector<uint8_t> before = file.GetBytes();
  TXBus::ClearLog();
  TXString why;
  EXPECT_EQ(app->OpenDocumentInMemory(&file, why), nullptr);
  EXPECT_FALSE(why.IsEmpty());
  EXPECT_EQ(app->GetDocumentCount(), 0);
  EXPECT_EQ(file.GetBytes(), before);
  Strings sends = Sends();
  // The lines below index from the end, and with a shorter list the unsigned subtraction could
  // wrap around.
  ASSERT_GE(sends.size(), 3u);
  // A failed open still gives back the engine and then its resources, the same last two messages
  // as a normal close.
  EXPECT_EQ(sends[sends.size() - 2], "USERDOCENG 2");
  EXPECT_EQ(sends.back(), "USERDOCRES 2");
}

// A save that fails at one step writes nothing after it and leaves the
// file as it was.
TEST_F(DocumentFixture, AFailedSaveStepLeavesLaterStreamsUnwrittenAndTheFileIntact) {
  // Each case makes one step of the save fail. `firstUnwritten` names a stream that must then be
  // missing, and `sheetListWritten` is compared with the presence of "DocOptions". That stream
  // exists only in the commit case, where the streams are already in the container and the write
  // to the file fails.
  struct Case {
    const char* step;
    const char* firstUnwritten;  // in the container ("" for none)
    bool sheetListWritten;
  } cases[] = {
      {"data", "AlerterManager", false},
      {"sheet", "AlerterManager", false},
      {"alerters", "NumberFormatManager", false},
      {"numbers", "DocOptions", false},
      {"commit", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TXMemoryStorageFile file;
    _TXUserDocEngine* doc = NewDoc(file);
    ASSERT_EQ(doc->NewSheet("a", ""), 0);
    std::string step = c.step;
    // Just one of these faults is set in each pass, chosen by the step's name.
    if (step == "data") doc->GetDataManager()->SetStorage(nullptr);
    if (step == "sheet") TXSheetReportStorage::FailWritesForTests(true);
    if (step == "alerters") Log().failAlerterSave = true;
    if (step == "numbers") Log().failNumberSave = true;
    if (step == "commit") TXStorecon::FailNthWriteForTests(1);
    EXPECT_TRUE(doc->Save().Failed());
    EXPECT_FALSE(doc->GetLastError().IsEmpty());
    // The document is new and was never saved before, so after a failed save the file must not
    // exist at all.
    EXPECT_FALSE(file.Exists()) << "the file was written";
    // The progress ends at 90 here too, the same last value as in a successful save.
    EXPECT_EQ(doc->GetProgress(), 90);
    // The document still holds the container with the uncommitted streams, which shows how far the
    // save came.
    TXStorageContainer* pending = doc->GetContainer();
    if (*c.firstUnwritten) {
      EXPECT_EQ(pending->HasStream(c.firstUnwritten), TXFalse);
    }
    EXPECT_EQ(pending->HasStream("DocOptions"), TXToBool(c.sheetListWritten));
    // These switches are not tied to one document, so they are reset before the close and before
    // the next case runs.
    TXSheetReportStorage::FailWritesForTests(false);
    Log().failAlerterSave = Log().failNumberSave = false;
    TXStorecon::FailNthWriteForTests(0);
    Close(doc);
  }
}

TEST_F(DocumentFixture, AFailedSaveKeepsThePreviousFile) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  ASSERT_EQ(doc->NewSheet("a", ""), 0);
  ASSERT_TRUE(doc->Save().Succeeded());
  // The contents after the good save; the failed one must leave exactly these bytes.
  std::vector<uint8_t> before = file.GetBytes();
  doc->GetSummaryInfo()->SetTitle("changed");
  EXPECT_TRUE(doc->IsModified());
  Log().failNumberSave = true;
  EXPECT_TRUE(doc->Save().Failed());
  EXPECT_EQ(file.GetBytes(), before);
  // The changed title has not reached the file, so the document must still count as modified and
  // can be saved again.
  EXPECT_TRUE(doc->IsModified());
  Log().failNumberSave = false;
  Close(doc);
}

TEST_F(DocumentFixture, SummaryOfADocumentWithoutOneAndRevisions) {
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  _TXRootSummaryInfo* s = doc->GetSummaryInfo();
  EXPECT_EQ(s->GetAuthor(), "ada");
  EXPECT_EQ(s->GetLastAuthor(), "ada");
  EXPECT_EQ(s->GetAppName(), "deskapp");
  EXPECT_EQ(s->GetCreatedText(), "2026-12-21 10:30:00");
  // A dash stands for a value that does not exist yet: never saved, never printed, no editing
  // time, no file.
  EXPECT_EQ(s->GetLastSavedText(), "-");
  EXPECT_EQ(s->GetLastPrintedText(), "-");
  EXPECT_EQ(s->GetEditTimeText(), "-");
  EXPECT_EQ(s->GetFileText1(), "-");
  // Filling in the author and the creation time does not count as a change; setting the subject
  // below does.
  EXPECT_FALSE(doc->IsModified());
  s->SetSubject("x");
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->Save().Succeeded());
  // Nothing changed since the first save, yet the second one also counts, so the revision number
  // is 2.
  ASSERT_TRUE(doc->Save().Succeeded());
  EXPECT_EQ(s->GetRevisionNumber(), 2);
  EXPECT_EQ(s->GetRevisionText(), "2");
  Close(doc);
}

// The program's job: a document over the sample data, saved and reopened.
TEST_F(DocumentFixture, TheSampleDocumentIsMadeSavedAndReopened) {
  UseSampleData();
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  auto provider = std::make_unique<TXTextFileProvider>();
  provider->SetName("Sales");
  provider->SetPath("sales.tsv");
  ASSERT_NE(doc->GetDataManager()->AddProvider(std::move(provider)), nullptr);
  bool changed = false;
  // The rows are read from the text file here, before the save, so that the document has them to
  // store.
  ASSERT_TRUE(doc->GetDataManager()->Refresh(changed).Succeeded()) << doc->GetDataManager()->GetLastError().str();
  ASSERT_EQ(doc->NewSheet("Sales", "Sales"), 0);
  ASSERT_EQ(doc->NewSheet("Sales", "By region"), 1);
  ASSERT_TRUE(doc->Save().Succeeded()) << doc->GetLastError().str();
  Close(doc);
  doc = OpenDoc(file);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetDataManager()->GetProviderCount(), 1);
  // Refresh is not called after reopening, so the 12 rows come from the saved document.
  EXPECT_EQ(doc->GetDataManager()->GetProvider(0)->GetRowCount(), 12u);
  ASSERT_EQ(doc->GetSheetCount(), 2);
  // Reports are made when first asked for, so this loop is what really reads both sheets.
  for (int i = 0; i < 2; ++i) EXPECT_NE(doc->GetSheetByIndex(i)->GetReport(), nullptr) << i;
  EXPECT_EQ(doc->GetSheetByIndex(1)->GetName(), "By region");
  Close(doc);
}

TEST_F(DocumentFixture, ABusyDocumentRefusesToCloseAndSaysWhy) {
  // The user agent is shared by the whole process. It is reset here so that its log holds only
  // this test's question, and again at the end so that the log sink does not stay for other tests.
  TXUserAgent::ResetForTests();
  TXUserAgent::Get().SetLogSink([](const TXString&) {});
  TXMemoryStorageFile file;
  _TXUserDocEngine* doc = NewDoc(file);
  // An open command makes the document busy. It has to be ended before the final Close, which
  // would be refused in the same way.
  doc->BeginCommand();
  TXString why;
  EXPECT_TRUE(app->CloseDocument(doc, why).Failed());
  std::vector<TXAnswerRecord> asked = TXUserAgent::Get().GetLog();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].question.caption, "Document busy");
  // Find gives -1 when the text is absent; the question must name the document concerned.
  EXPECT_NE(asked[0].question.text.Find("\"Untitled\""), -1) << asked[0].question.text.str();
  doc->EndCommand();
  Close(doc);
  TXUserAgent::ResetForTests();
}

TEST_F(DocumentFixture, AMissingManagerIsAClearFailure) {
  // This engine is the last one a new document asks, so the failure comes when the others have
  // already answered. The document made so far must still be dropped, which the count of 0 shows.
  TXBus::RemoveEngine("NUMBERFMTMGR");
  TXMemoryStorageFile file;
  TXString why;
  EXPECT_EQ(app->NewDocumentInMemory(&file, why), nullptr);
  EXPECT_EQ(why, "the engine NUMBERFMTMGR is not served");
  EXPECT_EQ(app->GetDocumentCount(), 0);
}

}  // namespace
