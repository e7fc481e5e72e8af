// A sheet's report saved through TXSheetReportStorage into a real container
// file and read back, with the report library loaded as the program loads it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "fndkit/file_descriptor.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"
#include "tx/report_interface.h"
#include "viewhost/fakes_testing.h"
#include "viewhost/sheet_report_storage.h"

namespace {

constexpr const char* kReportStream = "Data ReportFmt";

// Gives each test a document with two sheets and a container path in a fresh directory. The first
// sheet's report is the one saved; loads go into the second sheet's report, so what comes back
// cannot be mistaken for the state of the saved object.
class SheetReportStorageTest : public vhtest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/vh_sheet_storage_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    file.SetFullPath((dir / "report.rep").string());
    doc = NewDoc(memory);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->NewSheet("a", ""), 0);
    ASSERT_EQ(doc->NewSheet("b", ""), 1);
    saved = doc->GetSheetByIndex(0)->GetReport();
    ASSERT_NE(saved, nullptr);
  }
  void TearDown() override {
    // Turns the write fault off even when a test stopped early at an ASSERT, so it cannot leak
    // into the next test.
    TXStorecon::FailNthWriteForTests(0);
    Close(doc);
    std::filesystem::remove_all(dir);
    DocumentFixture::TearDown();
  }

  // Saves `r` into the sub-storage "Sheet1" of the file; answers the commit.
  TXSuccess SaveToFile(TXReportInterface* r) {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    if (!c) return TXSuccess::Failure();
    TXStorage* sub = c->OpenOrCreateSubStorage("Sheet1");
    TXSuccess result = TXSuccess::Failure();
    {
      // The adapter keeps a plain pointer to the sub-storage, so its block ends before the
      // sub-storage is closed.
      TXSheetReportStorage storage(sub);
      result = r->SaveToStorage(&storage);
    }
    (void)c->CloseSubStorage(sub);
    // Commits only after the report saved successfully; otherwise the report's own failure is
    // returned.
    return result.Succeeded() ? c->Commit() : result;
  }

  // Loads "Sheet1" of the file, read-only, into the second sheet's report.
  TXSuccess LoadFromFile(TXReportInterface*& loaded) {
    // Set before anything can fail, so the caller has the report pointer even when the load is
    // refused.
    loaded = doc->GetSheetByIndex(1)->GetReport();
    // The third argument is 2 for the read-only opens and 0 where the test writes.
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 2, 1));
    if (!c || !loaded) return TXSuccess::Failure();
    TXStorage* sub = c->OpenSubStorage("Sheet1");
    if (!sub) return TXSuccess::Failure();
    TXSuccess result = TXSuccess::Failure();
    {
      TXSheetReportStorage storage(sub);
      result = loaded->LoadFromStorage(&storage, doc->GetDataManager()->GetDataManager(), doc->GetSheetByIndex(1));
    }
    (void)c->CloseSubStorage(sub);
    return result;
  }

  std::filesystem::path dir;
  TXFileDescriptor file;
  TXMemoryStorageFile memory;
  _TXUserDocEngine* doc = nullptr;
  TXReportInterface* saved = nullptr;
};

TEST_F(SheetReportStorageTest, AReportComesBackFromTheContainerUnmodified) {
  ASSERT_TRUE(SaveToFile(saved).Succeeded()) << TXStorecon::GetLastError();
  EXPECT_EQ(saved->IsModified(), 0);
  TXReportInterface* loaded = nullptr;
  ASSERT_TRUE(LoadFromFile(loaded).Succeeded());
  EXPECT_EQ(loaded->IsModified(), 0);

  // Opens the file once more to check that the report's stream really lies under the sub-storage.
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 2, 1));
  ASSERT_NE(c, nullptr);
  TXStorage* sub = c->OpenSubStorage("Sheet1");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->HasStream(kReportStream), TXTrue);
  (void)c->CloseSubStorage(sub);
}

TEST_F(SheetReportStorageTest, AReadOnlyContainerRefusesTheSaveAndTheReportStaysModified) {
  // This first save creates the file that is opened read-only below and supplies the bytes to
  // compare with.
  ASSERT_TRUE(SaveToFile(saved).Succeeded());
  std::vector<uint8_t> before;
  ASSERT_TRUE(file.ReadAll(before).Succeeded());
  // The successful save cleared the flag, so it is set again; otherwise the check after the
  // refused save would prove nothing.
  saved->SetModified(1);
  {
    // The container lives in this block only, so it is released before the file's bytes are read
    // again.
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 2, 1));
    ASSERT_NE(c, nullptr);
    TXStorage* sub = c->OpenSubStorage("Sheet1");
    {
      TXSheetReportStorage storage(sub);
      EXPECT_TRUE(saved->SaveToStorage(&storage).Failed());
    }
    (void)c->CloseSubStorage(sub);
  }
  EXPECT_EQ(saved->IsModified(), 1);
  std::vector<uint8_t> after;
  ASSERT_TRUE(file.ReadAll(after).Succeeded());
  EXPECT_EQ(after, before);
}

TEST_F(SheetReportStorageTest, AFailedCommitKeepsThePreviousFile) {
  ASSERT_TRUE(SaveToFile(saved).Succeeded());
  std::vector<uint8_t> before;
  ASSERT_TRUE(file.ReadAll(before).Succeeded());
  saved->SetModified(1);
  // Armed after the good save, so the fault hits the first write of the second one.
  TXStorecon::FailNthWriteForTests(1);
  EXPECT_TRUE(SaveToFile(saved).Failed());
  // Switched off again before the closing checks, which should see the file without an injected
  // fault.
  TXStorecon::FailNthWriteForTests(0);
  std::vector<uint8_t> after;
  ASSERT_TRUE(file.ReadAll(after).Succeeded());
  EXPECT_EQ(after, before);
  TXReportInterface* loaded = nullptr;
  // Beyond equal bytes, the kept file must still open and yield a report.
  EXPECT_TRUE(LoadFromFile(loaded).Succeeded());
}

// The sub-storage is created empty and committed, so LoadFromFile gets past its own checks for the
// container and for "Sheet1", and the failure comes from the report's load.
TEST_F(SheetReportStorageTest, ASheetStorageWithoutTheReportStreamIsRefused) {
  {
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
    ASSERT_NE(c, nullptr);
    (void)c->CloseSubStorage(c->OpenOrCreateSubStorage("Sheet1"));
    ASSERT_TRUE(c->Commit().Succeeded());
  }
  TXReportInterface* loaded = nullptr;
  EXPECT_TRUE(LoadFromFile(loaded).Failed());
}

}  // namespace
