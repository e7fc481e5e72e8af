#pragma once
// TXSheetReportStorage: a sheet's storecon sub-storage seen as the
// TXReportStorage its report reads and writes.
//
// A read copies the stream's bytes and closes it at once; a write collects
// the bytes and puts them into the stream (made when missing) when the
// output is closed, so a report that fails half-way leaves the stored
// stream as it was:
//
//   TXSheetReportStorage storage(sheet->OpenStorage());
//   report->SaveToStorage(&storage);
//
// The page-setup record is kept beside the report's stream by the windowing
// layer's page-setup object (stream "PageSetup"); the two forms convert into
// each other with TXToPageSetupRecord and TXToDocPageSetup.

#include "tx/page_setup_record.h"
#include "tx/report_storage.h"

class TXDocPageSetup;
class TXStorage;

TXPageSetupRecord TXToPageSetupRecord(const TXDocPageSetup& setup);
void TXToDocPageSetup(const TXPageSetupRecord& record, TXDocPageSetup& setup);

class TXSheetReportStorage : public TXReportStorage {
 public:
  // `storage` is not owned; it must outlive this object and its streams.
  explicit TXSheetReportStorage(TXStorage* storage) : m_pStorage(storage) {}

  std::unique_ptr<TXVirtualInputStream> OpenStreamForRead(const TXString& name) override;
  std::unique_ptr<TXStorageOutputStream> OpenStreamForWrite(const TXString& name) override;
  bool ReadPageSetup(TXPageSetupRecord& record) override;
  bool WritePageSetup(const TXPageSetupRecord& record) override;

  // Makes every write close fail while set (tests of failed saves).
  static void FailWritesForTests(bool fail);

 private:
  TXStorage* m_pStorage;
};
