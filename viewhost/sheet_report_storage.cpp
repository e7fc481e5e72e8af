#include "viewhost/sheet_report_storage.h"

#include <atomic>
#include <vector>

#include "storecon/storage.h"

namespace {

std::atomic<bool> gFailWrites{false};

// Copies a stream's bytes; false when the stream cannot be read whole.
bool ReadAll(TXStorageStream* s, std::vector<uint8_t>& out) {
  TXVirtualInputStream* in = s->GetInputStream();
  if (!in) return false;
  out.resize(static_cast<size_t>(in->GetRemaining()));
  size_t got = out.empty() ? 0 : in->Read(out.data(), out.size());
  s->ReleaseInputStream(in);
  return got == out.size();
}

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
    TXStorageStream* s = m_pStorage->OpenOrCreateStream(m_strName);
    if (!s) return false;
    TXVirtualOutputStream* out = s->GetOutputStream();
    bool ok = out && (m_bytes.empty() || out->Write(m_bytes.data(), m_bytes.size()));
    if (out) s->ReleaseOutputStream(out);
    m_bOk = m_pStorage->CloseStream(s).Succeeded() && ok;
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
  if (!m_pStorage || m_pStorage->HasStream(name) != TXTrue) return nullptr;
  TXStorageStream* s = m_pStorage->OpenStream(name);
  if (!s) return nullptr;
  std::vector<uint8_t> bytes;
  bool ok = ReadAll(s, bytes);
  m_pStorage->CloseStream(s);
  if (!ok) return nullptr;
  return std::make_unique<TXMemoryInputStream>(std::move(bytes));
}

std::unique_ptr<TXStorageOutputStream> TXSheetReportStorage::OpenStreamForWrite(const TXString& name) {
  if (!m_pStorage) return nullptr;
  return std::make_unique<CollectingOutput>(m_pStorage, name);
}

bool TXSheetReportStorage::ReadPageSetup(TXPageSetupRecord&) { return false; }
bool TXSheetReportStorage::WritePageSetup(const TXPageSetupRecord&) { return true; }

void TXSheetReportStorage::FailWritesForTests(bool fail) { gFailWrites = fail; }
