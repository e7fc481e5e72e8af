/*
 * Keeps one sheet's stored record, its view state and the single report it owns. GetReport is the
 * lazy centre: it asks the bus for a report, then either initialises it or loads it through the
 * sub-storage that OpenStorage returns. SaveReport writes through that same handle, and
 * ReleaseReport sends the report back over the bus. m_nNew decides between the two ways of filling
 * a report. A sheet read from an archive needs Attach before it can make a report, because both
 * engine and parent storage start out null.
 */
#include "viewhost/report_sheet.h"

#include "appframe/doc_engine.h"
#include "eventwire/bus.h"
#include "fndkit/archive.h"
#include "gdm/general_data_manager.h"
#include "storecon/storage.h"
#include "tx/manager_interfaces.h"
#include "tx/report_msg.h"
#include "tx/user_doc_engine_interface.h"
#include "viewhost/sheet_report_storage.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_gui.h"
#include "widgetkit/page_setup.h"

TX_IMPLEMENT_DYNCREATE(_TXReportSheet, TXFirst)

_TXReportSheet::_TXReportSheet() = default;

// Nothing is opened or made here; only the storage name is fixed, so number 4 gives
// "ReportSheet4". m_nNew = 1 sends the first GetReport to InitNew instead of to a storage.
_TXReportSheet::_TXReportSheet(TXStorage* sheetsStorage, TXUserDocEngine* engine, int32_t number)
    : m_strStorageName(TXString(kStoragePrefix) + TXString::FromLong(number)),
      m_pSheetsStorage(sheetsStorage),
      m_nNew(1),
      m_nSheetNumber(number),
      m_pEngine(engine) {}

// The report goes first, while the sub-storage it was loaded from is still open.
_TXReportSheet::~_TXReportSheet() {
  if (m_pReport) ReleaseReport();
  CloseStorage();
}

// The order of fields must match SerializeIn exactly. Five view fields are held in 32 bits but
// written in 16, so only values from 0 to 65535 come back unchanged.
TXSuccess _TXReportSheet::SerializeOut(TXArchiveOut& ar) {
  ar << m_strName << m_strStorageName << m_strSourceText;
  ar << static_cast<uint16_t>(m_view.drillMode) << static_cast<uint16_t>(m_view.pageMode)
     << static_cast<uint16_t>(m_view.displayMode) << static_cast<uint16_t>(m_view.zoom)
     << static_cast<uint16_t>(m_view.viewWord) << m_view.splitterRow << m_view.splitterColumn;
  ar << m_view.firstPaneX << m_view.secondColumnX << m_view.firstPaneY << m_view.secondRowY;
  ar << m_nSheetNumber;
  return TXSuccess::From(ar.IsOk());
}

// Everything is read into locals and taken over only when the whole record was valid, so a failed
// read leaves the sheet as it was. m_nNew is not stored: a default-made sheet has 0 and therefore
// loads its report from storage.
TXSuccess _TXReportSheet::SerializeIn(TXArchiveIn& ar) {
  ViewState v;
  TXString name, storageName, source;
  uint16_t drill = 0, page = 0, display = 0;
  ar >> name >> storageName >> source >> drill >> page >> display;
  v.drillMode = drill;
  v.pageMode = page;
  v.displayMode = display;
  // Fields were added over the versions; the number came with 1.03 but is
  // stored last.
  if (ar.VersionAtLeast(1.04)) {
    uint16_t zoom = 0;
    ar >> zoom;
    v.zoom = zoom;
  }
  if (ar.VersionAtLeast(1.05)) {
    uint16_t word = 0;
    ar >> word;
    v.viewWord = word;
  }
  if (ar.VersionAtLeast(1.06)) {
    ar >> v.splitterRow >> v.splitterColumn >> v.firstPaneX >> v.secondColumnX >> v.firstPaneY >> v.secondRowY;
  }
  int32_t number = -1;
  // Read after the 1.06 fields although it is older: a 1.05 record ends with zoom, view word,
  // number, while a 1.03 record has the number directly after the display mode.
  if (ar.VersionAtLeast(1.03)) ar >> number;
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_strName = name;
  m_strStorageName = storageName;
  m_strSourceText = source;
  m_view = v;
  m_nSheetNumber = number;
  return TXSuccess::Success();
}

// A report that was never made counts as unmodified; asking does not make it.
bool _TXReportSheet::IsModified() { return m_pReport && m_pReport->IsModified() != 0; }

// The reply comes back inside the message, so both a failed send and an answer without a report
// mean failure. The caller has checked m_pEngine.
bool _TXReportSheet::CreateReport() {
  TXReportMsg msg(m_pEngine->GetEngine());
  msg.m_nCommand = TXMsg::kCmdNew;
  if (TXBus::SendMessage(msg).Failed() || !msg.GetReport()) return false;
  m_pReport = msg.GetReport();
  return true;
}

// m_pReport is set before the report is filled, so a call back into GetReport during loading gets
// the same report and does not make a second one.
TXReportInterface* _TXReportSheet::GetReport() {
  if (m_pReport) return m_pReport;
  if (!m_pEngine || !CreateReport()) return nullptr;
  TXGeneralDataManager* gdm = m_pEngine->GetDataManager();
  TXDataManager* data = gdm ? gdm->GetDataManager() : nullptr;
  TXSuccess r;
  if (m_nNew) {
    r = m_pReport->InitNew(data, this);
  } else if (TXStorage* own = OpenStorage()) {
    TXSheetReportStorage storage(own);
    r = m_pReport->LoadFromStorage(&storage, data, this);
    // The document's own page setup ("PageFormat") goes over the sheet's.
    auto* setup = dynamic_cast<TXDocPageSetup*>(m_pEngine->GetEngine()->GetPageSetup());
    // A report read always has a page format to take it.
    if (r.Succeeded() && setup) (void)m_pReport->SetPageSetup(TXToPageSetupRecord(*setup));
  }
  // A half-filled report is never kept. The pointer is null again afterwards, so the next call
  // starts from the beginning.
  if (r.Failed()) {
    ReleaseReport();
    return nullptr;
  }
  return m_pReport;
}

void _TXReportSheet::ReleaseReport() {
  if (!m_pReport) return;
  // Sent, not posted: the report gives its variable uses back to the data
  // manager's dictionary. A posted release would be handled after the
  // engine's own "GDM" release, and the report would then give its uses
  // back to a dictionary already deleted.
  TXReportMsg msg(m_pEngine->GetEngine());
  msg.m_nCommand = TXMsg::kCmdRelease;
  msg.SetReport(m_pReport);
  (void)TXBus::SendMessage(msg);  // an unanswered release leaves nothing to do
  m_pReport = nullptr;
}

void _TXReportSheet::SetReport(TXReportInterface* report) {
  // Without this test, setting the report already held would release it and then keep the released
  // pointer.
  if (report == m_pReport) return;
  ReleaseReport();
  m_pReport = report;
  m_view.drillMode = report && report->GetDrillObject() ? 1 : 0;
}

TXSuccess _TXReportSheet::SetDrillMode(int mode, TXFirst* /*controller*/, int keepResult) {
  if (!m_pReport) return TXSuccess::Failure();
  if (mode == m_view.drillMode) return TXSuccess::Success();
  TXSuccess r = TXSuccess::Failure();
  if (mode != 0)
    r = m_pReport->StartDrill();
  else if (keepResult)
    r = TXSuccess::From(m_pReport->EndDrill() == 1);
  else
    r = m_pReport->ExitDrill(1);
  if (r.Failed()) return r;
  m_view.drillMode = mode;
  // The tabs are synchronised after the mode is stored, so they see the new one. An engine of
  // another class, or one without a GUI, simply has no tabs to update.
  if (auto* engine = dynamic_cast<_TXUserDocEngine*>(m_pEngine))
    if (_TXUserDocGUI* gui = engine->GetUserGUI()) gui->SyncAllTabs();
  return r;
}

void _TXReportSheet::BeginCommand() {
  if (m_pEngine) m_pEngine->GetEngine()->BeginCommand();
}

void _TXReportSheet::EndCommand() {
  if (m_pEngine) m_pEngine->GetEngine()->EndCommand();
}

TXDocEngineInterface* _TXReportSheet::GetDocEngine() { return m_pEngine; }

_TXAlerterManager* _TXReportSheet::GetAlerterManager() {
  TXAlerterManagerInterface* m = m_pEngine ? m_pEngine->GetAlerterManager() : nullptr;
  return m ? m->GetManager() : nullptr;
}

_TXNumberFmtManager* _TXReportSheet::GetNumberFmtManager() {
  TXNumberFmtManagerInterface* m = m_pEngine ? m_pEngine->GetNumberFmtManager() : nullptr;
  return m ? m->GetManager() : nullptr;
}

// The text is kept even when obtaining the report fails; InsertSheet then deletes the whole sheet.
TXSuccess _TXReportSheet::SetSourceText(const TXString& text, int obtain) {
  m_strSourceText = text;
  if (obtain) return TXSuccess::From(GetReport() != nullptr);
  return TXSuccess::Success();
}

// To be called before the sub-storage is opened, since CloseStorage closes it through the parent
// set here.
void _TXReportSheet::Attach(TXStorage* sheetsStorage, TXUserDocEngine* engine) {
  m_pSheetsStorage = sheetsStorage;
  m_pEngine = engine;
}

TXStorage* _TXReportSheet::OpenStorage() {
  // An open handle is reused; without a parent storage or a name the answer is null.
  if (m_pOwnStorage || !m_pSheetsStorage || m_strStorageName.IsEmpty()) return m_pOwnStorage;
  m_pOwnStorage = m_pSheetsStorage->HasSubStorage(m_strStorageName) == TXTrue
                      ? m_pSheetsStorage->OpenSubStorage(m_strStorageName)
                      : m_pSheetsStorage->CreateSubStorage(m_strStorageName);
  return m_pOwnStorage;
}

void _TXReportSheet::CloseStorage() {
  // Closing only drops the handle: nothing is lost when it fails.
  if (m_pOwnStorage && m_pSheetsStorage && m_pOwnStorage->IsValid())
    (void)m_pSheetsStorage->CloseSubStorage(m_pOwnStorage);
  m_pOwnStorage = nullptr;
}

TXSuccess _TXReportSheet::SaveReport() {
  if (!m_pReport) return TXSuccess::Success();
  TXStorage* own = OpenStorage();
  if (!own) return TXSuccess::Failure();
  TXSheetReportStorage storage(own);
  TXSuccess r = m_pReport->SaveToStorage(&storage);
  // From now on the storage holds the report, so a later GetReport after a release loads it
  // instead of starting empty. A failed save keeps the sheet new.
  if (r.Succeeded()) m_nNew = 0;
  return r;
}
