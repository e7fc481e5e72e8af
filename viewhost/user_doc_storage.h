#pragma once
// TXUserDocStorage: the storage directory of one open document, made by
// "USERDOCRES" for the document engine.
//
// A document container holds the streams "AlerterManager",
// "NumberFormatManager", "DocOptions", "DocumentSummary" and
// "\x05SummaryInformation", and the sub-storages "GDM", "PageFormat",
// "ReportSheets" and "OLEItems". The directory opens (or makes) each
// sub-storage once and keeps the handle; "PageFormat" is only ever opened.
// It owns the document summary and writes it when the framework saves the
// document (SaveResource).
//
//   TXStorage* sheets = directory->GetSheetsStorage();   // "ReportSheets"
//   _TXRootSummaryInfo* summary = directory->GetSummaryInfo();

#include "appframe/resource_desc.h"

class TXStorage;
class _TXRootSummaryInfo;
class TXDocEngine;

class TXUserDocStorage : public TXResourceDesc {
  TX_DECLARE_DYNAMIC(TXUserDocStorage)
 public:
  static constexpr const char* kDataManagerStorage = "GDM";
  static constexpr const char* kPageFormatStorage = "PageFormat";
  static constexpr const char* kSheetsStorage = "ReportSheets";
  static constexpr const char* kOleItemsStorage = "OLEItems";

  // `owner` is the document engine that sent the resource message.
  TXUserDocStorage(TXDocEngine* owner, TXResourceDesc* parent, TXStorageContainer* container);
  // Deletes the summary. The sub-storage handles belong to the container.
  ~TXUserDocStorage() override;

  // Writes the summary into `container`; its failure is the answer (the
  // framework then keeps the previous file).
  TXSuccess SaveResource(TXStorageContainer* container) override;

  // Opened, or made when missing; null when neither works.
  TXStorage* GetDataManagerStorage();
  TXStorage* GetSheetsStorage();
  TXStorage* GetOleItemsStorage();
  // Opened when it exists; never made.
  TXStorage* GetPageFormatStorage();
  void ClosePageFormatStorage();
  // Closes a cached handle when it is open.
  void CloseSheetsStorage();
  void CloseOleItemsStorage();
  // The cached handle without opening anything.
  TXStorage* PeekSheetsStorage() const { return m_pSheetsStorage; }

  // Made on first call (author from the framework's user, the owner's
  // application name) and read from "DocumentSummary".
  _TXRootSummaryInfo* GetSummaryInfo();
  // The first call marks the document modified; later calls do nothing.
  void SetModified();

 private:
  TXStorage* Cached(TXStorage*& slot, const char* name, bool create);
  void Close(TXStorage*& slot);

  _TXRootSummaryInfo* m_pSummary = nullptr;
  int32_t m_nModified = 0;
  TXDocEngine* m_pOwner;
  TXStorage* m_pSheetsStorage = nullptr;
  TXStorage* m_pDataManagerStorage = nullptr;
  TXStorage* m_pPageFormatStorage = nullptr;
  TXStorage* m_pOleItemsStorage = nullptr;
};
