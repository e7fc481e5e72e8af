// A report saved into a real storecon container file and read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "fndkit/file_descriptor.h"
#include "fndkit/process_registry.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_test_fakes.h"
#include "layoutcore/document/storecon_report_storage.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"

namespace {

// Gives each test its own directory, process id and reset storecon state. The two helpers open and
// delete a container per call, so a load gets its data from the file and not from a container the
// save left open.
class StoreconRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter outlives the single test: the first one runs as 700001, the second as 700002.
    // The number also ends the directory name, while the real process id in it keeps parallel runs
    // apart.
    static pid_t next = 700000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    TXStorecon::ResetForTests();
    sheet.engine = &engine;
    dir = std::filesystem::temp_directory_path() /
          ("layoutcore_storecon_" + std::to_string(::getpid()) + "_" + std::to_string(next));
    std::filesystem::create_directories(dir);
    file.SetFullPath((dir / "report.rep").string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    TXStorecon::ResetForTests();
    TXSetProcessIdForTests(0);
  }

  // Saves `r` into the sheet storage "Sheet1" of the file; answers the commit.
  TXSuccess SaveToFile(_TXReport& r) {
    TXStorageContainer* c = TXStorageContainer::Open(&file, 2, 0, 1);
    if (!c) return TXSuccess();
    TXStorage* sub = c->OpenOrCreateSubStorage("Sheet1");
    TXSuccess saved;
    {
      // The inner block ends the adapter before the sub-storage is closed, because it keeps only a
      // plain pointer to it.
      TXStoreconReportStorage storage(sub);
      saved = r.SaveToStorage(&storage);
    }
    c->CloseSubStorage(sub);
    // Commits only after a successful save, so a half-written report is not put into the file.
    TXSuccess committed = saved.Succeeded() ? c->Commit() : TXSuccess();
    delete c;
    return committed;
  }

  // Loads the sheet storage "Sheet1" of the file, read-only.
  TXSuccess LoadFromFile(_TXReport& r) {
    TXStorageContainer* c = TXStorageContainer::Open(&file, 2, 2, 1);
    if (!c) return TXSuccess();
    TXStorage* sub = c->OpenSubStorage("Sheet1");
    TXSuccess loaded;
    // Without the sub-storage the load is skipped, but the container is still deleted below.
    if (sub) {
      TXStoreconReportStorage storage(sub);
      loaded = r.LoadFromStorage(&storage, data.DataManager(), &sheet);
      c->CloseSubStorage(sub);
    }
    delete c;
    return loaded;
  }

  // Reports are locals of the test bodies, so they are destroyed before these objects, whose
  // pointers they were given.
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::filesystem::path dir;
  TXFileDescriptor file;
};

TEST_F(StoreconRoundTripTest, ReportLoadsBackFromTheContainerEqualAndUnmodified) {
  _TXReport saved;
  ASSERT_TRUE(saved.InitNew(data.DataManager(), &sheet).Succeeded());
  saved.SetText1("Umsatz 2026");
  // 0x8001 is 32769, too large for a signed 16-bit value; if it came back sign-extended it would
  // read -32767 and the comparison below would fail.
  saved.SetShort1(0x8001);
  saved.SetText2("notes");
  saved.SetTemplateFlags(3);
  saved.SetOptionWord(0);
  saved.SetSnapToGrid(1);
  saved.SetGridShown(1);
  saved.SetDisplayFlag3(1);
  saved.SetStoredFlag(0);
  // Width and height differ so that swapping the two on the way out or in would be noticed.
  saved.SetGridWidth(100);
  saved.SetGridHeight(200);
  saved.EnsurePageCaptions();
  ASSERT_TRUE(SaveToFile(saved).Succeeded()) << TXStorecon::GetLastError();
  // A successful save has to clear the modified flag.
  EXPECT_EQ(saved.IsModified(), 0);

  // No InitNew here: LoadFromStorage is handed the data manager and the sheet itself.
  _TXReport loaded;
  ASSERT_TRUE(LoadFromFile(loaded).Succeeded());
  // Filling the report from the stream must not count as an edit.
  EXPECT_EQ(loaded.IsModified(), 0);
  EXPECT_EQ(loaded.GetText1(), "Umsatz 2026");
  EXPECT_EQ(loaded.GetShort1(), 0x8001);
  EXPECT_EQ(loaded.GetText2(), "notes");
  EXPECT_EQ(loaded.GetTemplateFlags(), 3);
  EXPECT_EQ(loaded.GetOptionWord(), 0);
  EXPECT_EQ(loaded.GetSnapToGrid(), 1);
  EXPECT_EQ(loaded.GetGridShown(), 1);
  EXPECT_EQ(loaded.GetDisplayFlag3(), 1);
  EXPECT_EQ(loaded.GetStoredFlag(), 0);
  EXPECT_EQ(loaded.GetGridWidth(), 100);
  EXPECT_EQ(loaded.GetGridHeight(), 200);
  EXPECT_EQ(loaded.GetHasDrill(), 0);
  // These are assertions because the following lines dereference the pointers.
  ASSERT_NE(loaded.GetFormatRoot(), nullptr);
  ASSERT_NE(loaded.GetFormatRoot()->GetPageFormat()->GetPageHeader(), nullptr);
  EXPECT_EQ(loaded.GetFormatRoot()->GetPageFormat()->GetPageFooter()->GetKind(), 2);

  // The stream sits in the sheet's storage under its name.
  TXStorageContainer* c = TXStorageContainer::Open(&file, 2, 2, 1);
  ASSERT_NE(c, nullptr);
  TXStorage* sub = c->OpenSubStorage("Sheet1");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->HasStream("Data ReportFmt"), TXTrue);
  c->CloseSubStorage(sub);
  delete c;
}

TEST_F(StoreconRoundTripTest, ReadOnlyContainerRefusesTheSaveAndTheReportStaysModified) {
  _TXReport r;
  ASSERT_TRUE(r.InitNew(data.DataManager(), &sheet).Succeeded());
  // This save creates the file whose bytes serve as the baseline for the comparison at the end.
  ASSERT_TRUE(SaveToFile(r).Succeeded());
  std::vector<uint8_t> before;
  ASSERT_TRUE(file.ReadAll(before).Succeeded());

  r.SetText1("changed");
  // Sets the flag explicitly, so the check after the refused save starts from a known 1.
  r.SetModified(1);
  TXStorageContainer* c = TXStorageContainer::Open(&file, 2, 2, 1);
  ASSERT_NE(c, nullptr);
  TXStorage* sub = c->OpenSubStorage("Sheet1");
  {
    TXStoreconReportStorage storage(sub);
    // The refusal must come from the save itself, as no commit follows in this test.
    EXPECT_TRUE(r.SaveToStorage(&storage).Failed());
  }
  c->CloseSubStorage(sub);
  delete c;
  // The change is still unsaved, so the flag may not be cleared by the failed attempt.
  EXPECT_EQ(r.IsModified(), 1);
  std::vector<uint8_t> after;
  ASSERT_TRUE(file.ReadAll(after).Succeeded());
  EXPECT_EQ(after, before);
}

TEST_F(StoreconRoundTripTest, FailedCommitKeepsThePreviousFile) {
  _TXReport r;
  ASSERT_TRUE(r.InitNew(data.DataManager(), &sheet).Succeeded());
  r.SetText1("first");
  ASSERT_TRUE(SaveToFile(r).Succeeded());
  r.SetText1("second");
  // Armed only after the first save, so that "first" is already in the file when "second" fails.
  // It is set back to 0 before the load.
  TXStorecon::FailNthWriteForTests(1);
  EXPECT_TRUE(SaveToFile(r).Failed());
  TXStorecon::FailNthWriteForTests(0);
  _TXReport loaded;
  ASSERT_TRUE(LoadFromFile(loaded).Succeeded());
  EXPECT_EQ(loaded.GetText1(), "first");
}

TEST_F(StoreconRoundTripTest, SheetWithoutReportStreamIsRefused) {
  TXStorageContainer* c = TXStorageContainer::Open(&file, 2, 0, 1);
  ASSERT_NE(c, nullptr);
  // Sheet1 is created and committed without a report stream, so the load meets a missing stream
  // and not a missing file.
  TXStorage* sub = c->OpenOrCreateSubStorage("Sheet1");
  c->CloseSubStorage(sub);
  ASSERT_TRUE(c->Commit().Succeeded());
  delete c;
  _TXReport r;
  // Starts with a null data manager. LoadFromFile passes a real one, so finding null afterwards
  // shows that the refused load did not take it over.
  ASSERT_TRUE(r.InitNew(nullptr, nullptr).Succeeded());
  EXPECT_TRUE(LoadFromFile(r).Failed());
  EXPECT_EQ(r.GetDataManager(), nullptr);
}

}  // namespace
