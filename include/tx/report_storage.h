#pragma once
// TXReportStorage: the storage of a report sheet, as the report reads and
// writes it: named streams and the page-setup record kept beside them.
//
// The document engine passes the sheet's storage container; an adapter over
// storecon's containers implements this interface, and tests use a memory
// one. Readers never create a stream; writers open or create it:
//
//   auto out = storage->OpenStreamForWrite("Data ReportFmt");
//   { TXArchiveOut ar(*out, TXMakeReportFormatHeader()); report->SerializeOut(ar); }
//   bool written = out->Close();

#include <memory>

#include "fndkit/stream.h"
#include "fndkit/tx_string.h"

struct TXPageSetupRecord;

// An output byte stream of a storage: its bytes are kept once Close succeeds.
class TXStorageOutputStream : public TXVirtualOutputStream {
 public:
  // Ends the stream; false when anything failed to reach the storage.
  virtual bool Close() = 0;
};

class TXReportStorage {
 public:
  virtual ~TXReportStorage() = default;
  // The stream's bytes for reading; null when the stream does not exist.
  virtual std::unique_ptr<TXVirtualInputStream> OpenStreamForRead(const TXString& name) = 0;
  // The stream, emptied, for writing; created when absent; null when neither works.
  virtual std::unique_ptr<TXStorageOutputStream> OpenStreamForWrite(const TXString& name) = 0;
  // The page-setup record the windowing layer keeps in this storage: false
  // (record untouched) when none is stored.
  virtual bool ReadPageSetup(TXPageSetupRecord& record) = 0;
  virtual bool WritePageSetup(const TXPageSetupRecord& record) = 0;
};
