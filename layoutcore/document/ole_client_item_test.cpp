// Embedded objects keep their native data in the sub-storage named after
// them inside their document's storage; older streams carry it inline.
#include "layoutcore/document/ole_client_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "fndkit/archive.h"
#include "layoutcore/document/current_ole_document.h"
#include "layoutcore/document/gui_template_doc.h"
#include "storecon/scoped_stream.h"
#include "storecon/storage_container.h"
#include "storecon/storecon.h"
#include "tx/archive_versions.h"
#include "widgetkit/in_place_menus.h"

namespace {

const std::vector<uint8_t> kNative = {'B', 'M', 0, 1, 2, 0xFF, 0xFE, 'n', 'a', 't', 'i', 'v', 'e'};

class OleItemStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    container.reset(TXStorageContainer::OpenMemory(&file, 2, 0, 1));
    ASSERT_NE(container, nullptr);
    document.SetItemsStorageSource([this] { return container.get(); });
  }
  void TearDown() override {
    TXCurrentOleDocument = nullptr;
    TXStorecon::ResetForTests();
  }

  static std::vector<uint8_t> Write(const CTXOleClientItem& item, bool expectOk = true) {
    TXMemoryOutputStream out;
    {
      TXArchiveOut ar(out, TXMakeReportFormatHeader());
      EXPECT_EQ(TXWriteOleItem(ar, item), expectOk);
      EXPECT_EQ(ar.Flush(), expectOk);
    }
    return out.TakeData();
  }
  static std::unique_ptr<CTXOleClientItem> Read(const std::vector<uint8_t>& bytes, COleDocument* into) {
    TXCurrentOleDocument = into;
    TXMemoryInputStream in(bytes);
    TXArchiveIn ar(in, TXMakeReportFormatHeader());
    std::unique_ptr<CTXOleClientItem> item(TXReadOleItem(ar));
    EXPECT_EQ(item != nullptr, ar.IsValid());
    return item;
  }
  std::vector<uint8_t> Contents(const TXString& name) {
    TXStorage* sub = container->OpenSubStorage(name);
    if (!sub) return {};
    std::vector<uint8_t> bytes;
    {
      TXScopedStreamReader r(sub, "CONTENTS");
      EXPECT_TRUE(r.ReadAll(bytes));
    }
    EXPECT_TRUE(container->CloseSubStorage(sub).Succeeded());
    return bytes;
  }
  static bool Holds(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
  }

  TXMemoryStorageFile file;
  std::unique_ptr<TXStorageContainer> container;
  COleDocument document;
};

TEST_F(OleItemStorage, NativeDataLeavesTheStreamForTheItemsSubStorageByteForByte) {
  CTXOleClientItem item(&document, nullptr);
  item.SetNativeData(kNative);
  item.SetUserType("Bitmap Image");
  ASSERT_EQ(item.GetItemName(), "Embedding 1");
  const std::vector<uint8_t> stream = Write(item);
  EXPECT_FALSE(Holds(stream, kNative));
  EXPECT_EQ(Contents("Embedding 1"), kNative);

  // Written again (a later save), the sub-storage holds only the new bytes.
  item.SetNativeData({7, 8});
  (void)Write(item);
  EXPECT_EQ(Contents("Embedding 1"), (std::vector<uint8_t>{7, 8}));

  COleDocument reopened;
  reopened.SetItemsStorageSource([this] { return container.get(); });
  auto back = Read(stream, &reopened);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetItemName(), "Embedding 1");
  EXPECT_EQ(back->GetNativeData(), (std::vector<uint8_t>{7, 8}));
  EXPECT_EQ(back->GetUserType(), "Bitmap Image");
}

TEST_F(OleItemStorage, ItemsReadFromInlineBlocksOrMissingStoragesStillLoad) {
  // Written without a document storage: the bytes stay inline, as streams
  // written before the data moved out do.
  COleDocument bare;
  CTXOleClientItem inlineItem(&bare, nullptr);
  inlineItem.SetNativeData(kNative);
  const std::vector<uint8_t> inlineStream = Write(inlineItem);
  EXPECT_TRUE(Holds(inlineStream, kNative));

  CTXOleClientItem stored(&document, nullptr);
  stored.SetNativeData(kNative);
  const std::vector<uint8_t> storedStream = Write(stored);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* stream;
    std::function<void()> damage;
    bool hasData;
  };
  const Case cases[] = {
      {"inline bytes", &inlineStream, [] {}, true},
      {"sub-storage", &storedStream, [] {}, true},
      {"no sub-storage", &storedStream, [this] { ASSERT_TRUE(container->RemoveSubStorage("Embedding 1").Succeeded()); },
       false},
      {"no CONTENTS", &storedStream,
       [this] {
         TXStorage* sub = container->CreateSubStorage("Embedding 1");
         ASSERT_NE(sub, nullptr);
         ASSERT_TRUE(container->CloseSubStorage(sub).Succeeded());
       },
       false},
      {"a stream of the item's name", &storedStream,
       [this] {
         ASSERT_TRUE(container->RemoveSubStorage("Embedding 1").Succeeded());
         TXScopedStreamWriter w(container.get(), "Embedding 1");
         ASSERT_TRUE(w.WriteAll(kNative));
         ASSERT_TRUE(w.Close().Succeeded());
       },
       false},
  };
  for (const Case& c : cases) {
    c.damage();
    COleDocument reading;
    reading.SetItemsStorageSource([this] { return container.get(); });
    auto back = Read(*c.stream, &reading);
    ASSERT_NE(back, nullptr) << c.name;
    EXPECT_EQ(back->GetNativeData(), c.hasData ? kNative : std::vector<uint8_t>{}) << c.name;
  }
}

TEST_F(OleItemStorage, AFailedWriteFailsTheArchive) {
  ASSERT_TRUE(container->Commit().Succeeded());
  TXMemoryStorageFile readOnlyFile(file.GetBytes());
  std::unique_ptr<TXStorageContainer> readOnly(TXStorageContainer::OpenMemory(&readOnlyFile, 2, 2, 1));
  ASSERT_NE(readOnly, nullptr);
  COleDocument doc;
  doc.SetItemsStorageSource([&] { return readOnly.get(); });
  CTXOleClientItem item(&doc, nullptr);
  item.SetNativeData(kNative);
  (void)Write(item, false);
}

TEST_F(OleItemStorage, DeleteWithStorageRemovesTheSubStorage) {
  auto* item = new CTXOleClientItem(&document, nullptr);
  item->SetNativeData(kNative);
  (void)Write(*item);
  ASSERT_TRUE(container->HasSubStorage("Embedding 1"));
  item->DeleteWithStorage(TRUE);
  EXPECT_FALSE(container->HasSubStorage("Embedding 1"));
  EXPECT_TRUE(document.GetItems().empty());
}

TEST_F(OleItemStorage, ItemNamesNeverMeetInADocument) {
  // An item read as "Embedding 5" raises the count; a second item of a
  // taken name is renamed, so the two never share a sub-storage.
  COleDocument source;
  CTXOleClientItem first(&source, nullptr), second(&source, nullptr), third(&source, nullptr);
  first.SetNativeData({1});
  third.SetNativeData({3});
  const std::vector<uint8_t> one = Write(first);
  (void)Write(second);
  const std::vector<uint8_t> three = Write(third);  // "Embedding 3"
  auto readThree = Read(three, &document);
  auto readOne = Read(one, &document);
  auto again = Read(one, &document);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(readThree->GetItemName(), "Embedding 3");
  EXPECT_EQ(readOne->GetItemName(), "Embedding 1");
  EXPECT_EQ(again->GetItemName(), "Embedding 4");
  EXPECT_EQ(again->GetNativeData(), (std::vector<uint8_t>{1}));  // inline bytes read under either name
  CTXOleClientItem fresh(&document, nullptr);
  EXPECT_EQ(fresh.GetItemName(), "Embedding 5");
}

TEST_F(OleItemStorage, TemplateDocumentsKeepTheDataInTheirContainer) {
  TXStorage* reportFmt = container->CreateSubStorage("ReportFmtCont");
  ASSERT_NE(reportFmt, nullptr);
  CGUITemplateDoc templateDoc(reportFmt);
  CTXOleClientItem item(&templateDoc, nullptr);
  item.SetNativeData(kNative);
  EXPECT_EQ(item.GetDocStorage(), reportFmt);
  (void)Write(item);
  EXPECT_TRUE(reportFmt->HasSubStorage("Embedding 1"));
  EXPECT_FALSE(container->HasSubStorage("Embedding 1"));
  templateDoc.SetModifiedFlag(TRUE);
  EXPECT_TRUE(templateDoc.GetModifiedValue());
  EXPECT_FALSE(templateDoc.IsModified());
  EXPECT_TRUE(container->CloseSubStorage(reportFmt).Succeeded());
}

// An item that wrote into its sub-storage tells its object once the
// document's save is over, with the storage reopened; an item carried
// inline, or one told already, has nothing to complete.
TEST_F(OleItemStorage, SavesCompleteOnceAfterTheDocumentCommits) {
  CTXOleClientItem stored(&document, nullptr);
  stored.SetNativeData(kNative);
  COleDocument plain;
  CTXOleClientItem inline_(&plain, nullptr);
  inline_.SetNativeData(kNative);
  (void)Write(stored);
  (void)Write(inline_);
  EXPECT_TRUE(stored.IsSavePending());
  EXPECT_FALSE(inline_.IsSavePending());
  for (BOOL success : {TRUE, FALSE}) {
    document.CommitItems(success);
    plain.CommitItems(success);
  }
  EXPECT_FALSE(stored.IsSavePending());
  EXPECT_EQ(stored.GetSavesCompleted(), 1);
  EXPECT_EQ(inline_.GetSavesCompleted(), 0);
  EXPECT_EQ(Contents("Embedding 1"), kNative);  // reopening changed nothing
}

// Data unchanged since it went into, or came from, the item's sub-storage
// is not written again (the save still completes); changed data, a renamed
// item and a removed sub-storage are.
TEST_F(OleItemStorage, UnchangedDataIsNotWrittenAgain) {
  auto mark = [this](const TXString& name) {
    TXStorage* sub = container->OpenSubStorage(name);
    ASSERT_NE(sub, nullptr);
    {
      TXScopedStreamWriter w(sub, "CONTENTS");
      ASSERT_TRUE(w.WriteAll(std::vector<uint8_t>{'m'}) && w.Close().Succeeded());
    }
    ASSERT_TRUE(container->CloseSubStorage(sub).Succeeded());
  };
  const std::vector<uint8_t> marked = {'m'};
  CTXOleClientItem item(&document, nullptr);
  item.SetNativeData(kNative);
  const std::vector<uint8_t> stream = Write(item);
  mark("Embedding 1");
  document.CommitItems(TRUE);
  (void)Write(item);
  EXPECT_EQ(Contents("Embedding 1"), marked);  // nothing written
  EXPECT_TRUE(item.IsSavePending());
  item.SetNativeData({1, 2});
  (void)Write(item);
  EXPECT_EQ(Contents("Embedding 1"), (std::vector<uint8_t>{1, 2}));
  ASSERT_TRUE(container->RemoveSubStorage("Embedding 1").Succeeded());
  (void)Write(item);
  EXPECT_EQ(Contents("Embedding 1"), (std::vector<uint8_t>{1, 2}));

  // Read back under the same name: unchanged; under a new name: written.
  COleDocument other;
  other.SetItemsStorageSource([this] { return container.get(); });
  auto read = Read(Write(item), &other);
  ASSERT_NE(read, nullptr);
  mark("Embedding 1");
  auto again = Read(stream, &other);  // "Embedding 1" is taken in `other`: renamed
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetNativeData(), marked);
  (void)Write(*read);
  EXPECT_EQ(Contents("Embedding 1"), marked);
  (void)Write(*again);
  EXPECT_EQ(Contents(again->GetItemName()), marked);
  EXPECT_NE(again->GetItemName(), "Embedding 1");
}

// Objects here are never linked: freezing answers FALSE and keeps the
// data. Inserting the menus names the item and the shared menu to widgetkit
// and leaves the container's groups empty; the item's end ends the session.
TEST_F(OleItemStorage, FreezingAndInPlaceMenus) {
  auto item = std::make_unique<CTXOleClientItem>(&document, nullptr);
  item->SetNativeData(kNative);
  (void)Write(*item);
  EXPECT_FALSE(item->FreezeLink());
  EXPECT_EQ(Contents("Embedding 1"), kNative);
  TXRegisterMenuResource(17990, {{1, "&Object"}});
  HMENU shared = LoadMenu(nullptr, 17990);
  ASSERT_NE(shared, nullptr);
  LONG widths[6] = {9, 9, 9, 9, 9, 9};
  item->OnInsertMenus(shared, widths);
  EXPECT_EQ(TXGetInPlaceMenuObject(), item.get());
  EXPECT_EQ(TXGetInPlaceSharedMenu(), shared);
  EXPECT_EQ(std::vector<LONG>(widths, widths + 6), (std::vector<LONG>{0, 9, 0, 9, 0, 9}));
  item.reset();
  EXPECT_EQ(TXGetInPlaceMenuObject(), nullptr);
  EXPECT_EQ(TXGetInPlaceSharedMenu(), nullptr);
  EXPECT_TRUE(DestroyMenu(shared));
}

}  // namespace
