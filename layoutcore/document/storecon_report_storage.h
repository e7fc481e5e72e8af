#pragma once
// TXStoreconReportStorage: a report sheet's storecon storage seen as the
// TXReportStorage the report reads and writes.
//
// The document engine wraps the sheet's storage (the container or a
// sub-container) for the time of one load or save:
//
//   TXStorageContainer* c = TXStorageContainer::Open(&file, 2, 0, 1);
//   TXStorage* sheetStorage = c->OpenOrCreateSubStorage("Sheet1");
//   {
//     TXStoreconReportStorage storage(sheetStorage);
//     report->SaveToStorage(&storage);
//   }
//   c->CloseSubStorage(sheetStorage);
//   c->Commit();
//
// Streams are opened through the storage and closed through it when the
// byte stream handed out is destroyed (reads) or closed (writes). The
// page-setup record is kept by the windowing layer; until it keeps one the
// hooks answer "none stored" and "nothing to write".

#include <functional>

#include "tx/report_storage.h"

class TXStorage;

class TXStoreconReportStorage : public TXReportStorage {
 public:
  using PageSetupReader = std::function<bool(TXStorage*, TXPageSetupRecord&)>;
  using PageSetupWriter = std::function<bool(TXStorage*, const TXPageSetupRecord&)>;

  // `storage` is not owned and must outlive this object.
  explicit TXStoreconReportStorage(TXStorage* storage);
  ~TXStoreconReportStorage() override;

  std::unique_ptr<TXVirtualInputStream> OpenStreamForRead(const TXString& name) override;
  std::unique_ptr<TXStorageOutputStream> OpenStreamForWrite(const TXString& name) override;
  bool ReadPageSetup(TXPageSetupRecord& record) override;
  bool WritePageSetup(const TXPageSetupRecord& record) override;

  // The windowing layer's page-setup persistence for a storage.
  void SetPageSetupHooks(PageSetupReader reader, PageSetupWriter writer);

 private:
  TXStorage* m_pStorage;
  PageSetupReader m_reader;
  PageSetupWriter m_writer;
};
