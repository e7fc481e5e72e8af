#include "viewhost/report_sheets_list.h"

#include "textpool/text_pool.h"
#include "viewhost/user_doc_engine.h"

TX_IMPLEMENT_DYNCREATE(TXReportSheetsList, TXFirst)

TXArchiveHeader TXMakeSheetListHeader() {
  return TXArchiveHeader("V1.0.6", "Tessellographix 4.0.4 Report Sheet List", 1.06);
}

TXReportSheetsList::TXReportSheetsList() = default;

TXReportSheetsList::TXReportSheetsList(TXStorage* sheetsStorage, _TXUserDocEngine* engine)
    : m_pSheetsStorage(sheetsStorage), m_pEngine(engine) {}

TXReportSheetsList::~TXReportSheetsList() { m_sheets.RemoveAll(); }

TXSuccess TXReportSheetsList::SerializeOut(TXArchiveOut& ar) {
  ar << m_nNextNumber;
  if (m_sheets.SerializeOut(ar).Failed()) return TXSuccess();
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXReportSheetsList::SerializeIn(TXArchiveIn& ar) {
  int32_t next = 0;
  ar >> next;
  if (!ar.IsValid() || m_sheets.SerializeIn(ar).Failed()) return TXSuccess();
  for (int i = 0; i < m_sheets.GetSize(); ++i) {
    if (!m_sheets.GetAt(i)) {
      // The list holds no empty entries.
      ar.SetFailed("an empty sheet entry");
      return TXSuccess();
    }
  }
  m_nNextNumber = next;
  return TXSuccess::Success();
}

TXReportSheetsList* TXReportSheetsList::ReadFromArchive(TXArchiveIn& ar) {
  TXReportSheetsList* list = nullptr;
  if (!ar.ReadObjectAs(list, true) || !list) {
    delete list;
    if (ar.IsValid()) ar.SetFailed("no sheet list");
    return nullptr;
  }
  return list;
}

void TXReportSheetsList::Attach(TXStorage* sheetsStorage, _TXUserDocEngine* engine) {
  m_pSheetsStorage = sheetsStorage;
  m_pEngine = engine;
  for (TXFirst* s : m_sheets) static_cast<_TXReportSheet*>(s)->Attach(sheetsStorage, engine);
}

int TXReportSheetsList::AddSheet(const TXString& sourceText) { return InsertSheet(sourceText, GetCount(), 1); }

int TXReportSheetsList::InsertSheet(const TXString& sourceText, int index, int obtain) {
  if (index < 0 || index > GetCount()) return -1;
  auto* sheet = new _TXReportSheet(m_pSheetsStorage, m_pEngine, m_nNextNumber++);
  if (sheet->SetSourceText(sourceText, obtain).Failed()) {
    delete sheet;
    return -1;
  }
  sheet->SetName(TXTextPool::Get(kSheetNameText) + TXString::FromLong(m_nNextNumber));
  m_sheets.InsertAt(index, sheet);
  return index;
}

void TXReportSheetsList::RemoveSheet(int index) {
  _TXReportSheet* sheet = GetAt(index);
  if (!sheet) return;
  sheet->GetReport();
  m_sheets.RemoveAt(index);  // deletes the sheet: report released, storage closed
}

TXSuccess TXReportSheetsList::SaveSheets(int32_t step) {
  for (int i = 0; i < GetCount(); ++i) {
    TXSuccess r = GetAt(i)->SaveReport();
    if (r.Failed()) return r;
    if (m_pEngine) m_pEngine->SetProgress(step, 1);
  }
  return TXSuccess::Success();
}

bool TXReportSheetsList::IsModified() {
  for (int i = 0; i < GetCount(); ++i)
    if (GetAt(i)->IsModified()) return true;
  return false;
}

_TXReportSheet* TXReportSheetsList::GetSheetByName(const TXString& name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetAt(i)->GetName() == name) return GetAt(i);
  return nullptr;
}

_TXReportSheet* TXReportSheetsList::GetSheetByNumber(int32_t number) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetAt(i)->GetSheetNumber() == number) return GetAt(i);
  return nullptr;
}

int TXReportSheetsList::IndexOf(const TXReportSheet* sheet) const {
  for (int i = 0; i < GetCount(); ++i)
    if (static_cast<const TXReportSheet*>(GetAt(i)) == sheet) return i;
  return -1;
}

void TXReportSheetsList::CollectSheetNames(TXListTXString& names) const {
  for (int i = 0; i < GetCount(); ++i) names.AddTail(GetAt(i)->GetName());
}

bool TXReportSheetsList::AllReportsLoaded() const {
  for (int i = 0; i < GetCount(); ++i)
    if (!GetAt(i)->PeekReport()) return false;
  return true;
}
