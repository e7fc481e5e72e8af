#pragma once
// Scoped access to one stream of a storage: TXScopedStreamReader and
// TXScopedStreamWriter open the stream, hand out its byte stream for an
// archive, and release the byte stream and close the stream on every path
// (also when the caller returns early).
//
//   TXScopedStreamReader r(storage, "DocOptions");
//   if (r.IsMissing()) return defaults;          // absent: nothing to read
//   if (!r.IsOpen()) return failure;              // present but unreadable
//   { TXArchiveIn ar(r.In(), header); ... }
//
//   TXScopedStreamWriter w(storage, "DocOptions");  // opened or made, emptied
//   if (!w.IsOpen()) return failure;
//   bool ok;
//   { TXArchiveOut ar(w.Out(), header); ...; ok = ar.Flush(); }
//   if (w.Close().Failed() || !ok) return failure;
//
// An archive over the byte stream must end before the scope does (declare it
// in an inner block, or after the reader or writer).

#include <cstdint>
#include <vector>

#include "fndkit/stream.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXStorage;
class TXStorageStream;

class TXScopedStreamReader {
 public:
  // Opens `name` in `storage` when it is there; a null storage is a missing
  // stream.
  TXScopedStreamReader(TXStorage* storage, const TXString& name);
  ~TXScopedStreamReader();
  TXScopedStreamReader(const TXScopedStreamReader&) = delete;
  TXScopedStreamReader& operator=(const TXScopedStreamReader&) = delete;

  // No stream of that name (not an error for the caller to report).
  bool IsMissing() const { return m_bMissing; }
  // The stream is there and its byte stream can be read.
  bool IsOpen() const { return m_pIn != nullptr; }
  // The byte stream from the stream's start; only while IsOpen().
  TXVirtualInputStream& In() { return *m_pIn; }
  // The whole stream; false when it is not open or cannot be read whole.
  bool ReadAll(std::vector<uint8_t>& out);

 private:
  TXStorage* m_pStorage = nullptr;
  TXStorageStream* m_pStream = nullptr;
  TXVirtualInputStream* m_pIn = nullptr;
  bool m_bMissing = true;
};

class TXScopedStreamWriter {
 public:
  // Opens `name` in `storage` (made when missing) and empties it.
  TXScopedStreamWriter(TXStorage* storage, const TXString& name);
  // Closes the stream when Close was not called (its outcome is lost then).
  ~TXScopedStreamWriter();
  TXScopedStreamWriter(const TXScopedStreamWriter&) = delete;
  TXScopedStreamWriter& operator=(const TXScopedStreamWriter&) = delete;

  bool IsOpen() const { return m_pOut != nullptr; }
  // The byte stream appending to the stream; only while IsOpen().
  TXVirtualOutputStream& Out() { return *m_pOut; }
  // Writes the bytes; false when the writer is not open or the write fails.
  bool WriteAll(const std::vector<uint8_t>& bytes);
  // Releases the byte stream and closes the stream; failure when the stream
  // could not be opened or the close fails. Later calls answer the same.
  TXSuccess Close();

 private:
  TXStorage* m_pStorage = nullptr;
  TXStorageStream* m_pStream = nullptr;
  TXVirtualOutputStream* m_pOut = nullptr;
  bool m_bClosed = false;
  bool m_bOk = false;
};
