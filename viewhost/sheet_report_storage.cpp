#include "viewhost/sheet_report_storage.h"

#include <atomic>
#include <vector>

#include "storecon/scoped_stream.h"

namespace {

std::atomic<bool> gFailWrites{false};

class CollectingOutput final : public TXStorageOutputStream {
 public:
  CollectingOutput(TXStorage* storage, const TXString& name) : m_pStorage(storage), m_strName(name) {}
  bool Write(const void* data, size_t n) override {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
    return true;
  }
  bool Close() override {
    if (m_bClosed) return m_bOk;
    m_bClosed = true;
    m_bOk = false;
    if (gFailWrites.load()) return false;
    TXScopedStreamWriter stream(m_pStorage, m_strName);
    bool ok = stream.WriteAll(m_bytes);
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

bool TXSheetReportStorage::ReadPageSetup(TXPageSetupRecord&) { return false; }
bool TXSheetReportStorage::WritePageSetup(const TXPageSetupRecord&) { return true; }

void TXSheetReportStorage::FailWritesForTests(bool fail) { gFailWrites = fail; }
