#include "layoutcore/model/report_fmt.h"

#include "calcweave/block_descr.h"
#include "fndkit/archive.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "calcweave/variable_dictionary_registry.h"
#include "storecon/scoped_stream.h"
#include "tx/archive_versions.h"
#include "tx/report_interface.h"

TX_IMPLEMENT_DYNCREATE(TXReportFmt, TXFFTableBlockFmt)

TXReportFmt::TXReportFmt() = default;
TXReportFmt::~TXReportFmt() { ReleaseOleItem(); }

void TXReportFmt::SetOleItem(CTXOleClientItem* item) {
  if (item) item->AddUse();  // first, so setting the held item keeps it alive
  CTXOleClientItem* old = m_pOleItem;
  m_pOleItem = item;
  if (old && old->Release() == 0) old->Delete(TRUE);
}

void TXReportFmt::RecreateOleItem(bool useLoadDocument) {
  if (!m_pOleItem) return;
  // Cloned before the old item is let go: it may be its last holder.
  CTXOleClientItem* clone =
      TXCloneOleItem(*m_pOleItem, TXOleDocumentFor(m_pReport, useLoadDocument), dynamic_cast<_TXReport*>(m_pReport));
  SetOleItem(clone);
}

TXSuccess TXReportFmt::Init(TXReportInterface* report) {
  if (!report) return TXSuccess::Failure();
  m_pReport = report;
  m_nOptionWord = 0;
  ReleaseOleItem();
  return InitStructure(report);
}

TXPageCapFmt* TXReportFmt::GetPageHeader() const { return m_pPageFmt ? m_pPageFmt->GetPageHeader() : nullptr; }
TXPageCapFmt* TXReportFmt::GetPageFooter() const { return m_pPageFmt ? m_pPageFmt->GetPageFooter() : nullptr; }

void TXReportFmt::SetPageFormat(TXReportPageFmt* pageFmt) {
  if (pageFmt != m_pPageFmt.get()) m_pPageFmt.reset(pageFmt);
}

TXBlockDescr* TXReportFmt::BuildCalcStructure() {
  TXBlockDescr* structure = TXFFTableBlockFmt::BuildCalcStructure();
  if (structure) {
    // The page captions are computed with the root, in one structure: their
    // cells are items of it at the report's own level.
    for (TXPageCapFmt* caption : {GetPageHeader(), GetPageFooter()})
      if (caption) {
        (void)caption->AddZoneItems(caption->GetLevelZone(caption->GetRowHead()), 0, 0, structure);  // has items
        caption->SetCalcStruct(structure);
      }
    (void)structure->Prepare();  // an unprepared structure still computes its items
    return structure;
  }
  // Without a structure of its own the root computes an empty one.
  if (!m_pCalcStructure) m_pCalcStructure = std::make_unique<TXBlockDescr>();
  return m_pCalcStructure.get();
}

void TXReportFmt::SetCalcStruct(TXBlockDescr* structure) {
  TXBlockDescr* old = GetCalcStruct();
  if (old && structure != old)
    for (TXPageCapFmt* caption : {GetPageHeader(), GetPageFooter()})
      if (caption && caption->GetCalcStruct() == old) caption->SetCalcStruct(nullptr);
  TXFFTableBlockFmt::SetCalcStruct(structure);
}

namespace {
// Read by border drawing; set when a view is laid out for a device and zoom.
int g_unitsPerPixel = 1;
int g_halfPixel = 0;
}  // namespace

void TXReportFmt::SetPrintScale(int dotsPerInch, int16_t zoomPercent) {
  // Without a resolution the first quotient is 100; a zoom of 0 or less
  // counts as 100% (it divides).
  const int perDevice = dotsPerInch > 0 ? 144000 / dotsPerInch : 100;
  const int zoom = zoomPercent > 0 ? zoomPercent : 100;
  g_unitsPerPixel = perDevice / zoom;
  g_halfPixel = g_unitsPerPixel / 2;
}

int TXReportFmt::GetModelUnitsPerPixel() { return g_unitsPerPixel; }
int TXReportFmt::GetHalfPixel() { return g_halfPixel; }

// Taking variables out of the sorts, filters, alerters, breaks and cells of
// the tree comes with the block formats' variable operations; until then a
// removal that has something to remove answers failure.
TXSuccess TXReportFmt::RemoveVariables(const TXArrayULong& variables) {
  return TXSuccess::From(variables.IsEmpty());
}

// A stored tree may carry the levels it had when it was written.
void TXReportFmt::AfterLoad() { ClearChangeLevel(); }

TXReportFmt* TXReportFmt::Clone(TXReportInterface* report) const {
  auto copy = std::make_unique<TXReportFmt>();
  copy->m_pReport = report;
  if (report && !copy->Init(report).Succeeded()) return nullptr;
  // The content: chains, zones, cells and nested blocks.
  if (!copy->CopyFrom(*this, report ? report : m_pReport).Succeeded()) return nullptr;
  copy->SetOwnerReport(report ? report : m_pReport);
  if (m_pPageFmt) copy->m_pPageFmt.reset(m_pPageFmt->Clone());
  // The copied captions belong to the copy's report.
  for (TXPageCapFmt* caption : {copy->GetPageHeader(), copy->GetPageFooter()})
    if (caption) caption->SetReport(copy->GetOwnerReport());
  copy->SetNextBlockNumber(GetNextBlockNumber());
  copy->m_nOptionWord = m_nOptionWord;
  copy->SetOleItem(m_pOleItem);
  return copy.release();
}

TXSuccess TXReportFmt::SerializeIn(TXArchiveIn& ar) {
  // The root belongs to the report being read.
  m_pReport = Get_GblReportInLoad();
  if (!TXFFTableBlockFmt::SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  TXReportPageFmt* pageFmt = nullptr;
  if (!ar.ReadObjectAs(pageFmt, true)) return TXSuccess::Failure();
  m_pPageFmt.reset(pageFmt);
  uint16_t option = 0, hasItem = 0;
  ar >> option >> m_itemText >> hasItem;
  if (!ar.IsValid()) return TXSuccess::Failure();
  if (hasItem > 1) {
    ar.SetFailed("report format: a damaged embedded-object flag");
    return TXSuccess::Failure();
  }
  m_nOptionWord = option;
  CTXOleClientItem* item = nullptr;
  if (hasItem && !(item = TXReadOleItem(ar))) return TXSuccess::Failure();
  SetOleItem(item);
  return TXSuccess::Success();
}

TXSuccess TXReportFmt::SerializeOut(TXArchiveOut& ar) {
  if (!TXFFTableBlockFmt::SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  ar.WriteObject(m_pPageFmt.get());
  if (m_pOleItem) m_itemText = m_pOleItem->GetItemName();
  ar << static_cast<uint16_t>(m_nOptionWord) << m_itemText << static_cast<uint16_t>(m_pOleItem ? 1 : 0);
  if (m_pOleItem && !TXWriteOleItem(ar, *m_pOleItem)) return TXSuccess::Failure();
  return TXSuccess::From(ar.IsOk());
}

namespace {
constexpr const char* kStreamReportFmt = "ReportFmt";
}  // namespace

TXSuccess TXReportFmt::SaveToStorage(TXStorage* storage) {
  TXScopedStreamWriter writer(storage, kStreamReportFmt);
  if (!writer.IsOpen()) return TXSuccess::Failure();
  bool ok = false;
  {
    TXArchiveOut ar(writer.Out(), TXMakeReportFormatHeader());
    // As an object, so that the links of its content back to it are references.
    ar.WriteObject(this);
    ok = ar.IsOk() && ar.Flush();
  }
  return TXSuccess::From(writer.Close().Succeeded() && ok);
}

TXSuccess TXReportFmt::LoadFromStorage(TXStorage* storage) {
  TXScopedStreamReader reader(storage, kStreamReportFmt);
  if (!reader.IsOpen()) return TXSuccess::Failure();
  TXArchiveIn ar(reader.In(), TXMakeReportFormatHeader());
  if (!ar.IsValid()) return TXSuccess::Failure();
  Set_GblReportInLoad(dynamic_cast<_TXReport*>(m_pReport));
  TXSetVariableDictionary(m_pReport ? m_pReport->GetVariableDictionary() : nullptr);
  // Read apart, so that a damaged stream leaves this root as it was.
  TXReportFmt* object = nullptr;
  if (!ar.ReadObjectAs(object) || !object) return TXSuccess::Failure();
  std::unique_ptr<TXReportFmt> read(object);
  if (CopyFrom(*read, m_pReport).Failed()) return TXSuccess::Failure();
  SetOwnerReport(m_pReport);
  SetNextBlockNumber(1);
  m_pPageFmt = std::move(read->m_pPageFmt);
  for (TXPageCapFmt* caption : {GetPageHeader(), GetPageFooter()})
    if (caption) caption->SetReport(m_pReport);
  m_nOptionWord = read->m_nOptionWord;
  m_itemText = read->m_itemText;
  SetOleItem(read->m_pOleItem);
  return TXSuccess::Success();
}
