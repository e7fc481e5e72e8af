/*
 * Lets a report read and write named streams and its page setup in a storage it does not own.
 * Reads hand back a memory copy of the stream, and writes gather in memory until Close puts them
 * into the storage in one go. Page setup takes another path: it is converted field by field to the
 * windowing layer's object, which loads and saves itself. One process-wide switch makes both kinds
 * of write fail.
 */
#include "viewhost/sheet_report_storage.h"

#include <atomic>
#include <vector>

#include "storecon/scoped_stream.h"
#include "widgetkit/page_setup.h"

namespace {

std::atomic<bool> gFailWrites{false};

// Has no destructor that flushes: an output dropped without Close writes nothing.
class CollectingOutput final : public TXStorageOutputStream {
 public:
  CollectingOutput(TXStorage* storage, const TXString& name) : m_pStorage(storage), m_strName(name) {}
  // Only gathers bytes and so reports success; a storage failure first shows in the result of
  // Close.
  bool Write(const void* data, size_t n) override {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
    return true;
  }
  bool Close() override {
    // A repeated Close answers the first result again and does not write the stream twice.
    if (m_bClosed) return m_bOk;
    m_bClosed = true;
    m_bOk = false;
    if (gFailWrites.load()) return false;
    TXScopedStreamWriter stream(m_pStorage, m_strName);
    bool ok = stream.WriteAll(m_bytes);
    // Close stands first in the condition, so the stream is closed even after a failed WriteAll;
    // success needs both.
    m_bOk = stream.Close().Succeeded() && ok;
    return m_bOk;
  }

 private:
  TXStorage* m_pStorage;
  TXString m_strName;
  std::vector<uint8_t> m_bytes;
  bool m_bClosed = false;
  bool m_bOk = false;
};

}  // namespace

std::unique_ptr<TXVirtualInputStream> TXSheetReportStorage::OpenStreamForRead(const TXString& name) {
  TXScopedStreamReader stream(m_pStorage, name);
  std::vector<uint8_t> bytes;
  if (!stream.ReadAll(bytes)) return nullptr;
  return std::make_unique<TXMemoryInputStream>(std::move(bytes));
}

std::unique_ptr<TXStorageOutputStream> TXSheetReportStorage::OpenStreamForWrite(const TXString& name) {
  if (!m_pStorage) return nullptr;
  return std::make_unique<CollectingOutput>(m_pStorage, name);
}

TXPageSetupRecord TXToPageSetupRecord(const TXDocPageSetup& s) {
  TXPageSetupRecord r;
  r.m_nPaperWidth = s.m_nPaperWidth;
  r.m_nPaperHeight = s.m_nPaperHeight;
  r.m_nOrientation = s.m_nOrientation;
  r.m_nMarginLeft = s.m_nMarginLeft;
  r.m_nMarginTop = s.m_nMarginTop;
  r.m_nMarginRight = s.m_nMarginRight;
  r.m_nMarginBottom = s.m_nMarginBottom;
  r.m_nUnprintableLeft = s.m_nUnprintableLeft;
  r.m_nUnprintableTop = s.m_nUnprintableTop;
  r.m_nUnprintableRight = s.m_nUnprintableRight;
  r.m_nUnprintableBottom = s.m_nUnprintableBottom;
  return r;
}

void TXToDocPageSetup(const TXPageSetupRecord& r, TXDocPageSetup& s) {
  // Fills the given object in place, so whatever else it holds besides these fields stays as it
  // was.
  s.m_nPaperWidth = r.m_nPaperWidth;
  s.m_nPaperHeight = r.m_nPaperHeight;
  s.m_nOrientation = r.m_nOrientation;
  s.m_nMarginLeft = r.m_nMarginLeft;
  s.m_nMarginTop = r.m_nMarginTop;
  s.m_nMarginRight = r.m_nMarginRight;
  s.m_nMarginBottom = r.m_nMarginBottom;
  s.m_nUnprintableLeft = r.m_nUnprintableLeft;
  s.m_nUnprintableTop = r.m_nUnprintableTop;
  s.m_nUnprintableRight = r.m_nUnprintableRight;
  s.m_nUnprintableBottom = r.m_nUnprintableBottom;
}

bool TXSheetReportStorage::ReadPageSetup(TXPageSetupRecord& record) {
  TXDocPageSetup setup;
  // On failure the caller's record is left untouched.
  if (!setup.LoadFromStorage(m_pStorage)) return false;
  record = TXToPageSetupRecord(setup);
  return true;
}

bool TXSheetReportStorage::WritePageSetup(const TXPageSetupRecord& record) {
  if (!m_pStorage || gFailWrites.load()) return false;
  TXDocPageSetup setup;
  TXToDocPageSetup(record, setup);
  return setup.SaveToStorage(m_pStorage);
}

void TXSheetReportStorage::FailWritesForTests(bool fail) { gFailWrites = fail; }
