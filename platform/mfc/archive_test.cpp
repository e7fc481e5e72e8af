/*
 * Sends objects through a CArchive over a memory file and checks what comes back. Store turns one
 * object into bytes and Load turns such bytes into a new object, so a test can compare the two or
 * damage the bytes in between. CPair supplies a graph with shared pointers, COleClientItem an item
 * that belongs to a document. Bad input is expected to surface as a CArchiveException, told apart
 * by its cause.
 */
#include "mfc/archive.h"

#include <gtest/gtest.h>

#include <memory>

#include "mfc/mfc.h"

namespace {

// An object that holds another by pointer, to show shared references.
class CPair : public CObject {
  DECLARE_SERIAL(CPair)
 public:
  CObject* first = nullptr;
  CObject* second = nullptr;
  DWORD value = 0;
  // Loading must read in the order storing wrote: value, first, second. The loaded pointers are
  // plain ones and CPair has no destructor to free them, so the test that loads a pair deletes the
  // inner object itself.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << value;
      ar.WriteObject(first);
      ar.WriteObject(second);
    } else {
      ar >> value;
      first = ar.ReadObject(nullptr);
      second = ar.ReadObject(nullptr);
    }
  }
};
IMPLEMENT_SERIAL(CPair, CObject, 1)

std::vector<uint8_t> Store(const CObject* o) {
  CMemFile f(1024);
  CArchive ar(&f, CArchive::store, 4096);
  ar.WriteObject(o);
  // The archive buffers its output, so it is closed before the file's bytes are taken.
  ar.Close();
  return f.GetBytes();
}

CObject* Load(const std::vector<uint8_t>& bytes, const CRuntimeClass* expected, CDocument* doc = nullptr) {
  CMemFile f;
  f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load, 4096);
  // The document is set before the read because a loaded item attaches itself to it.
  ar.m_pDocument = doc;
  return ar.ReadObject(expected);
}

TEST(ArchiveTest, OleItemRoundTripsIntoTheLoadDocument) {
  COleDocument source;
  auto* item = new COleClientItem(&source);
  // The zero and the 255 show that the data is kept as bytes with a count, not cut short like
  // text.
  item->SetNativeData({1, 2, 3, 0, 255});
  item->SetExtent(SIZE{2540, 1270});
  EXPECT_EQ(item->GetItemName(), "Embedding 1");

  COleDocument target;
  std::unique_ptr<CObject> back(Load(Store(item), RUNTIME_CLASS(COleClientItem), &target));
  auto* copy = dynamic_cast<COleClientItem*>(back.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetItemName(), "Embedding 1");
  EXPECT_EQ(copy->GetNativeData(), (std::vector<uint8_t>{1, 2, 3, 0, 255}));
  SIZE ext;
  ASSERT_TRUE(copy->GetExtent(&ext));
  EXPECT_EQ(ext, (SIZE{2540, 1270}));
  EXPECT_EQ(copy->GetDocument(), &target);
  EXPECT_EQ(copy->GetItemState(), COleClientItem::loadedState);
  EXPECT_FALSE(copy->DoVerb(0));  // inert: nothing runs
  EXPECT_EQ(target.GetItems().size(), 1u);
  back.release();  // the document owns it now and deletes it
}

TEST(ArchiveTest, AnObjectWrittenTwiceIsReadBackOnce) {
  CPair outer;
  CPair shared;
  shared.value = 9;
  outer.first = &shared;
  outer.second = &shared;
  std::unique_ptr<CObject> back(Load(Store(&outer), RUNTIME_CLASS(CPair)));
  auto* p = static_cast<CPair*>(back.get());
  ASSERT_NE(p->first, nullptr);
  EXPECT_EQ(p->first, p->second);
  EXPECT_EQ(static_cast<CPair*>(p->first)->value, 9u);
  EXPECT_EQ(static_cast<CPair*>(p->first)->first, nullptr);
  // One delete is enough, since first and second are the same pointer.
  delete p->first;
}

TEST(ArchiveTest, DamagedDataFailsCleanly) {
  COleClientItem item;
  item.SetNativeData(std::vector<uint8_t>(40, 7));
  std::vector<uint8_t> good = Store(&item);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const CRuntimeClass* expected;
    CArchiveException::Cause cause;
  };
  std::vector<uint8_t> renamed = good;
  renamed[8] = 'X';  // "COleClientItem" -> "XOleClientItem"
  std::vector<uint8_t> hugeNative = good;
  // The native count sits right before the 40 bytes at the end.
  size_t countAt = hugeNative.size() - 40 - 4;
  // The count is stored low byte first, so this sets its top byte: 40 (0x00000028) becomes
  // 0x7F000028, far more than the 40 bytes that follow.
  hugeNative[countAt + 3] = 0x7F;
  const Case cases[] = {
      {"empty", {}, nullptr, CArchiveException::endOfFile},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1), nullptr, CArchiveException::endOfFile},
      {"unknown class", renamed, nullptr, CArchiveException::badClass},
      {"wrong class asked", good, RUNTIME_CLASS(CPair), CArchiveException::badClass},
      {"reference before any object", {3, 0, 0, 0, 0, 0}, nullptr, CArchiveException::badIndex},
      {"bad tag", {9, 0}, nullptr, CArchiveException::badIndex},
      {"native count beyond the data", hugeNative, nullptr, CArchiveException::endOfFile},
  };
  // The failure line is reached only when Load returns; the trace names the case in the report.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      std::unique_ptr<CObject> o(Load(c.bytes, c.expected));
      ADD_FAILURE() << "read succeeded";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause);
    }
  }
  EXPECT_EQ(Load({0, 0}, nullptr), nullptr);  // the null tag
}

TEST(ArchiveTest, ItemsCloneAndDeleteFromTheirDocument) {
  COleDocument doc;
  auto* a = new COleClientItem(&doc);
  auto* b = new COleClientItem(&doc);
  EXPECT_EQ(b->GetItemName(), "Embedding 2");
  EXPECT_FALSE(b->CreateCloneFrom(a));  // nothing to clone from an empty item
  a->SetNativeData({5});
  ASSERT_TRUE(b->CreateCloneFrom(a));
  EXPECT_EQ(b->GetNativeData(), a->GetNativeData());
  a->Delete();
  // Delete takes the item off its document's list and leaves the clone there.
  EXPECT_EQ(doc.GetItems(), (std::vector<COleClientItem*>{b}));
}

}  // namespace
