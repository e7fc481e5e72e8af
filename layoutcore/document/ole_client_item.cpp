#include "layoutcore/document/ole_client_item.h"

#include <memory>
#include <vector>

#include "fndkit/archive.h"
#include "layoutcore/document/current_ole_document.h"
#include "layoutcore/document/process_registries.h"
#include "mfc/archive.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"

IMPLEMENT_SERIAL(CTXOleClientItem, COleClientItem, 1)

CTXOleClientItem::CTXOleClientItem(COleDocument* document, _TXReport* owner)
    : COleClientItem(document), m_pOwner(owner) {}

CTXOleClientItem::~CTXOleClientItem() { COleClientItem::Release(OLECLOSE_NOSAVE); }

void CTXOleClientItem::Serialize(CArchive& ar) {
  COleClientItem::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strUserType;
  } else if (ar.Remaining() > 0) {
    ar >> m_strUserType;
  }
}

bool TXWriteOleItem(TXArchiveOut& ar, const CTXOleClientItem& item) {
  CMemFile file(1024);
  CArchive out(&file, CArchive::store, 4096);
  out.m_bForceFlat = false;
  out.WriteObject(&item);
  out.Close();
  const std::vector<uint8_t>& bytes = file.GetBytes();
  ar.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return ar.IsOk();
}

CTXOleClientItem* TXReadOleItem(TXArchiveIn& ar) {
  std::vector<uint8_t> bytes;
  if (!ar.ReadBytes(bytes)) return nullptr;
  CMemFile file(bytes.data(), bytes.size());
  CArchive in(&file, CArchive::load, 4096);
  in.m_pDocument = TXCurrentOleDocument;
  in.m_bForceFlat = false;
  CTXOleClientItem* item = nullptr;
  try {
    item = static_cast<CTXOleClientItem*>(in.ReadObject(RUNTIME_CLASS(CTXOleClientItem)));
  } catch (const CException&) {
    item = nullptr;  // the class-library archive deleted what it had made
  }
  if (!item) {
    ar.SetFailed("an embedded object cannot be read");
    return nullptr;
  }
  item->SetOwner(Get_GblReportInLoad());
  return item;
}

COleDocument* TXOleDocumentFor(TXReportInterface* report, bool useLoadDocument) {
  if (useLoadDocument) return TXCurrentOleDocument;
  TXDocEngineInterface* engine = report ? report->GetDocEngine() : nullptr;
  return engine ? engine->GetOleDocument() : nullptr;
}

CTXOleClientItem* TXCloneOleItem(const CTXOleClientItem& item, COleDocument* document, _TXReport* owner) {
  auto clone = std::make_unique<CTXOleClientItem>(document, owner);
  if (!clone->CreateCloneFrom(&item)) return nullptr;
  clone->SetUserType(item.GetUserType());
  return clone.release();
}
