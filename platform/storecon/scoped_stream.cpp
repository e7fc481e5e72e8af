/*
 * Ties an open stream to the life of a local object. The constructors record in pointers how far
 * opening got, and the later calls go by those pointers, so a partly opened stream is still
 * closed. The storage must outlive the object.
 */
#include "storecon/scoped_stream.h"

#include "storecon/storage.h"

TXScopedStreamReader::TXScopedStreamReader(TXStorage* storage, const TXString& name) : m_pStorage(storage) {
  if (!storage || storage->HasStream(name) != TXTrue) return;
  // Set before opening, so a stream that exists but cannot be opened is not taken for a missing
  // one.
  m_bMissing = false;
  m_pStream = storage->OpenStream(name);
  if (m_pStream) m_pIn = m_pStream->GetInputStream();
}

TXScopedStreamReader::~TXScopedStreamReader() {
  // The byte stream belongs to m_pStream, so it goes first.
  if (m_pIn) m_pStream->ReleaseInputStream(m_pIn);
  // A failed close of a stream only read loses nothing.
  if (m_pStream) (void)m_pStorage->CloseStream(m_pStream);
}

bool TXScopedStreamReader::ReadAll(std::vector<uint8_t>& out) {
  if (!m_pIn) return false;
  out.resize(static_cast<size_t>(m_pIn->GetRemaining()));
  size_t got = out.empty() ? 0 : m_pIn->Read(out.data(), out.size());
  return got == out.size();
}

TXScopedStreamWriter::TXScopedStreamWriter(TXStorage* storage, const TXString& name) : m_pStorage(storage) {
  if (!storage) return;
  m_pStream = storage->OpenOrCreateStream(name);
  if (m_pStream) m_pOut = m_pStream->GetOutputStream();
}

TXScopedStreamWriter::~TXScopedStreamWriter() { (void)Close(); }

bool TXScopedStreamWriter::WriteAll(const std::vector<uint8_t>& bytes) {
  return m_pOut && (bytes.empty() || m_pOut->Write(bytes.data(), bytes.size()));
}

TXSuccess TXScopedStreamWriter::Close() {
  if (!m_bClosed) {
    // Later calls, the destructor's included, skip the close and repeat m_bOk.
    m_bClosed = true;
    bool opened = m_pOut != nullptr;
    if (m_pOut) m_pStream->ReleaseOutputStream(m_pOut);
    m_pOut = nullptr;
    // A stream that gave no byte stream is closed too, but the answer is failure.
    m_bOk = m_pStream && m_pStorage->CloseStream(m_pStream).Succeeded() && opened;
    m_pStream = nullptr;
  }
  return TXSuccess::From(m_bOk);
}
