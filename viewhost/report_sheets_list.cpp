/*
 * Owns a document's sheets in display order and hands out their numbers from one counter,
 * m_nNextNumber. Reading checks that numbers and storage names are unique before the counter is
 * accepted; inserting keeps that true by skipping taken names. After a read, Attach passes storage
 * and engine to the sheets, and NumberUnnumberedSheets has to run before reports are made. Lookups
 * are linear scans in display order and return the first match.
 */
#include "viewhost/report_sheets_list.h"

#include <algorithm>

#include <limits>
#include <set>

#include "appframe/doc_engine.h"
#include "textpool/text_pool.h"
#include "tx/user_doc_engine_interface.h"

TX_IMPLEMENT_DYNCREATE(TXReportSheetsList, TXFirst)

TXArchiveHeader TXMakeSheetListHeader() {
  // The sheets' VersionAtLeast tests work against this number: a field added to the sheet record
  // needs a higher version here and a matching test in the sheet's SerializeIn.
  return TXArchiveHeader("V1.0.6", "Tessellographix 4.0.4 Report Sheet List", 1.06);
}

TXReportSheetsList::TXReportSheetsList() = default;

TXReportSheetsList::TXReportSheetsList(TXStorage* sheetsStorage, TXUserDocEngine* engine)
    : m_pSheetsStorage(sheetsStorage), m_pEngine(engine) {}

TXReportSheetsList::~TXReportSheetsList() { m_sheets.RemoveAll(); }

TXSuccess TXReportSheetsList::SerializeOut(TXArchiveOut& ar) {
  ar << m_nNextNumber;
  if (m_sheets.SerializeOut(ar).Failed()) return TXSuccess::Failure();
  return TXSuccess::From(ar.IsOk());
}

// The counter is taken over only after all checks, but m_sheets is filled before them, so a list
// whose read failed must not be used.
TXSuccess TXReportSheetsList::SerializeIn(TXArchiveIn& ar) {
  int32_t next = 0;
  ar >> next;
  if (!ar.IsValid() || m_sheets.SerializeIn(ar).Failed()) return TXSuccess::Failure();
  // A sheet's number names its report's frames in the document's one result
  // store and its storage holds its report: two sheets sharing either would
  // compute into, free and save over each other's. Sheets of lists older than
  // numbers all carry -1.
  std::set<int32_t> numbers;
  std::set<TXString> storages;
  for (int i = 0; i < m_sheets.GetSize(); ++i) {
    _TXReportSheet* sheet = m_sheets.GetAt(i);
    if (!sheet) {
      // The list holds no empty entries.
      ar.SetFailed("an empty sheet entry");
      return TXSuccess::Failure();
    }
    const int32_t number = sheet->GetSheetNumber();
    TXString storage = sheet->GetStorageName();
    storage.MakeUpper();  // storage names compare without case
    // Only -1 may repeat; storage names must be unique even among unnumbered sheets.
    // "ReportSheet1" and "REPORTSHEET1" count as the same storage.
    if (number < -1 || (number >= 0 && !numbers.insert(number).second) || storage.IsEmpty() ||
        !storages.insert(storage).second) {
      ar.SetFailed("two sheets share a number or a storage");
      return TXSuccess::Failure();
    }
    // Sheets 0, 1 and 4 need a counter of at least 5; with 4 the next new sheet would repeat a
    // number.
    if (number >= next) {
      ar.SetFailed("the next sheet number is taken");
      return TXSuccess::Failure();
    }
  }
  // Reached with a negative counter only when the list is empty, since even a sheet numbered -1
  // fails the test above.
  if (next < 0) {
    ar.SetFailed("a negative next sheet number");
    return TXSuccess::Failure();
  }
  m_nNextNumber = next;
  return TXSuccess::Success();
}

// The caller owns the returned list. An error already recorded in the archive is kept; the general
// one is set only when there is none.
TXReportSheetsList* TXReportSheetsList::ReadFromArchive(TXArchiveIn& ar) {
  TXReportSheetsList* list = nullptr;
  if (!ar.ReadObjectAs(list, true) || !list) {
    delete list;
    if (ar.IsValid()) ar.SetFailed("no sheet list");
    return nullptr;
  }
  return list;
}

// Two sheets with -1 and a counter of 3 become 3 and 4, and the counter 5. At the largest counter
// value the remaining sheets keep -1.
void TXReportSheetsList::NumberUnnumberedSheets() {
  for (int i = 0; i < GetCount(); ++i) {
    _TXReportSheet* sheet = GetAt(i);
    if (sheet->GetSheetNumber() >= 0) continue;
    if (m_nNextNumber == std::numeric_limits<int32_t>::max()) return;
    sheet->SetSheetNumber(m_nNextNumber++);
  }
}

void TXReportSheetsList::Attach(TXStorage* sheetsStorage, TXUserDocEngine* engine) {
  m_pSheetsStorage = sheetsStorage;
  m_pEngine = engine;
  for (TXFirst* s : m_sheets) static_cast<_TXReportSheet*>(s)->Attach(sheetsStorage, engine);
}

int TXReportSheetsList::AddSheet(const TXString& sourceText) { return InsertSheet(sourceText, GetCount(), 1); }

// A failed insert leaves the list unchanged, though the counter may have moved on. With obtain 0
// the report is left for the first GetReport.
int TXReportSheetsList::InsertSheet(const TXString& sourceText, int index, int obtain) {
  if (index < 0 || index > GetCount()) return -1;
  // A read list's storage names need not follow its numbers: the counter
  // skips names that are taken, so a new sheet never opens another's report.
  while (m_nNextNumber < std::numeric_limits<int32_t>::max() &&
         StorageNameTaken(TXString(_TXReportSheet::kStoragePrefix) + TXString::FromLong(m_nNextNumber)))
    ++m_nNextNumber;
  // The largest value is never given out, so the increment below cannot overflow. If the counter
  // is 3 and "ReportSheet3" is taken, the new sheet gets number 4 and the name ends in 5.
  if (m_nNextNumber == std::numeric_limits<int32_t>::max()) return -1;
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

// Sheets before the failing one have already been written. A sheet whose report was never made
// succeeds and still moves the progress.
TXSuccess TXReportSheetsList::SaveSheets(int32_t step) {
  for (int i = 0; i < GetCount(); ++i) {
    TXSuccess r = GetAt(i)->SaveReport();
    if (r.Failed()) return r;
    if (m_pEngine) m_pEngine->GetEngine()->SetProgress(step, 1);
  }
  return TXSuccess::Success();
}

bool TXReportSheetsList::IsModified() {
  for (int i = 0; i < GetCount(); ++i)
    if (GetAt(i)->IsModified()) return true;
  return false;
}

// Sheet names are not kept unique here, so the first in display order wins.
_TXReportSheet* TXReportSheetsList::GetSheetByName(const TXString& name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetAt(i)->GetName() == name) return GetAt(i);
  return nullptr;
}

// Ignores case, as the check in SerializeIn does.
bool TXReportSheetsList::StorageNameTaken(const TXString& name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetAt(i)->GetStorageName().CompareNoCase(name) == 0) return true;
  return false;
}

_TXReportSheet* TXReportSheetsList::GetSheetByNumber(int32_t number) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetAt(i)->GetSheetNumber() == number) return GetAt(i);
  return nullptr;
}

// Equal counts, known numbers and no repeats together prove a permutation: for sheets 0, 1, 2 the
// order {2, 0, 2} fails at the second 2. All this is settled before the first sheet is detached.
TXSuccess TXReportSheetsList::Reorder(const std::vector<int32_t>& numbers) {
  if (numbers.size() != static_cast<size_t>(GetCount())) return TXSuccess::Failure();
  std::vector<_TXReportSheet*> order;
  for (int32_t number : numbers) {
    _TXReportSheet* sheet = GetSheetByNumber(number);
    if (!sheet || std::find(order.begin(), order.end(), sheet) != order.end()) return TXSuccess::Failure();
    order.push_back(sheet);
  }
  // Emptied without deleting: the same sheets go back in the new order.
  while (GetCount() > 0) m_sheets.DetachAt(GetCount() - 1);
  for (_TXReportSheet* sheet : order) m_sheets.Add(sheet);
  return TXSuccess::Success();
}

// Both sides are compared as TXReportSheet pointers, because that base is not the first one of
// _TXReportSheet.
int TXReportSheetsList::IndexOf(const TXReportSheet* sheet) const {
  for (int i = 0; i < GetCount(); ++i)
    if (static_cast<const TXReportSheet*>(GetAt(i)) == sheet) return i;
  return -1;
}

void TXReportSheetsList::CollectSheetNames(TXListTXString& names) const {
  for (int i = 0; i < GetCount(); ++i) names.AddTail(GetAt(i)->GetName());
}

// An empty list answers true.
bool TXReportSheetsList::AllReportsLoaded() const {
  for (int i = 0; i < GetCount(); ++i)
    if (!GetAt(i)->PeekReport()) return false;
  return true;
}
