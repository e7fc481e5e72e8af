/*
 * Adapts a storecon storage to the stream and page-setup calls a report makes while it loads or
 * saves. Opening a stream wraps it in a small object that holds the storage and the stream, so the
 * byte stream is released first and the stream is then closed through the storage. A failed write
 * is remembered and shows up again in the result of Close. Page setup goes to two replaceable
 * functions that receive the same storage pointer.
 */
#include "layoutcore/document/storecon_report_storage.h"

#include "storecon/storage.h"

namespace {

// Reads a storecon stream; closes it through its storage when destroyed.
class StoreconInput final : public TXVirtualInputStream {
 public:
  StoreconInput(TXStorage* storage, TXStorageStream* stream)
      : m_storage(storage), m_stream(stream), m_in(stream->GetInputStream()) {}
  // Also runs when no byte stream was obtained: the stream was opened all the same and still has
  // to be closed.
  ~StoreconInput() override {
    if (m_in) m_stream->ReleaseInputStream(m_in);
    m_storage->CloseStream(m_stream);
  }
  bool IsOpen() const { return m_in != nullptr; }
  size_t Read(void* data, size_t n) override { return m_in ? m_in->Read(data, n) : 0; }
  uint64_t GetRemaining() const override { return m_in ? m_in->GetRemaining() : 0; }

 private:
  TXStorage* m_storage;
  TXStorageStream* m_stream;
  TXVirtualInputStream* m_in;
};

// Writes a storecon stream; Close hands the bytes back and closes the stream.
class StoreconOutput final : public TXStorageOutputStream {
 public:
  StoreconOutput(TXStorage* storage, TXStorageStream* stream)
      : m_storage(storage), m_stream(stream), m_out(stream->GetOutputStream()) {}
  ~StoreconOutput() override { Close(); }
  bool IsOpen() const { return m_out != nullptr; }
  bool Write(const void* data, size_t n) override {
    // The failure sticks: if one write fails and the next succeeds, both answer false, and so does
    // Close.
    if (!m_out || !m_out->Write(data, n)) m_ok = false;
    return m_ok;
  }
  bool Close() override {
    // A repeated call returns the first result again, so the destructor can follow an explicit
    // Close without closing the stream twice.
    if (!m_stream) return m_ok;
    if (m_out) m_stream->ReleaseOutputStream(m_out);
    m_out = nullptr;
    if (m_storage->CloseStream(m_stream).Failed()) m_ok = false;
    m_stream = nullptr;
    return m_ok;
  }

 private:
  TXStorage* m_storage;
  TXStorageStream* m_stream;
  TXVirtualOutputStream* m_out;
  bool m_ok = true;
};

}  // namespace

TXStoreconReportStorage::TXStoreconReportStorage(TXStorage* storage)
    : m_pStorage(storage),
      m_reader([](TXStorage*, TXPageSetupRecord&) { return false; }),
      m_writer([](TXStorage*, const TXPageSetupRecord&) { return true; }) {}

TXStoreconReportStorage::~TXStoreconReportStorage() = default;

std::unique_ptr<TXVirtualInputStream> TXStoreconReportStorage::OpenStreamForRead(const TXString& name) {
  if (!m_pStorage) return nullptr;
  TXStorageStream* stream = m_pStorage->OpenStream(name);
  if (!stream) return nullptr;
  auto in = std::make_unique<StoreconInput>(m_pStorage, stream);
  // Leaving here destroys the wrapper, which closes the stream just opened.
  if (!in->IsOpen()) return nullptr;
  return in;
}

std::unique_ptr<TXStorageOutputStream> TXStoreconReportStorage::OpenStreamForWrite(const TXString& name) {
  if (!m_pStorage) return nullptr;
  TXStorageStream* stream = m_pStorage->OpenOrCreateStream(name);
  if (!stream) return nullptr;
  auto out = std::make_unique<StoreconOutput>(m_pStorage, stream);
  if (!out->IsOpen()) return nullptr;
  return out;
}

bool TXStoreconReportStorage::ReadPageSetup(TXPageSetupRecord& record) { return m_reader(m_pStorage, record); }

bool TXStoreconReportStorage::WritePageSetup(const TXPageSetupRecord& record) {
  return m_writer(m_pStorage, record);
}

// Both hooks are replaced together; an empty function would throw std::bad_function_call at the
// next page-setup call.
void TXStoreconReportStorage::SetPageSetupHooks(PageSetupReader reader, PageSetupWriter writer) {
  m_reader = std::move(reader);
  m_writer = std::move(writer);
}
