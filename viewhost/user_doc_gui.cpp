/*
 * Carries the window side of one open user document: commands, timers, saving, script events and
 * the views that show its sheets. A command goes through OnCommand, which passes it to the base or
 * brackets it for RunIdleCommand; jobs run on the engine's worker, and the poll timer follows
 * their state under the worker lock until they end. The engine owns the busy state and the
 * modified mark, and the code here asks it before acting. Views are made per child window and
 * shown once the document is attached. SaveAsFrom takes the chosen type either to an export or
 * through checks to the framework's save. The destructor ends the job first, then stops the timers
 * and cuts the link from the MFC document.
 */
#include "viewhost/user_doc_gui.h"

#include "viewhost/report_canvas.h"
#include "viewhost/user_doc_view.h"
#include "viewhost/user_mdi_child_wnd.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "appframe/app_engine.h"
#include "eventwire/bus.h"
#include "jobpublish/web_dlg.h"
#include "fndkit/file_descriptor.h"
#include "fndkit/file_kinds.h"
#include "gdm/general_data_manager.h"
#include "notetext/note_text.h"
#include "textpool/text_pool.h"
#include "scripter/scripter.h"
#include "settingsreg/registery_section.h"
#include "settingsreg/report_user_preferences.h"
#include "tx/report_interface.h"
#include "tx/shell_services.h"
#include "viewhost/gui_user_doc.h"
#include "viewhost/html_frameset_export.h"
#include "viewhost/report_sheet.h"
#include "viewhost/report_sheets_list.h"
#include "viewhost/user_doc_engine.h"
#include "widgetkit/display_switch.h"
#include "widgetkit/file_dialog.h"
#include "widgetkit/message_box.h"
#include "widgetkit/property_sheet.h"
#include "widgetkit/status_object.h"
#include "widgetkit/user_rights.h"

namespace {

constexpr const char* kScripter = "SCRIPTER";
// An id of a note text. The control ids of TXSummaryInfoPage lie in the same range but count
// dialog controls, so equal numbers there have nothing to do with the texts.
constexpr uint32_t kTitleSaveAs = 17517;

// The redraw switch off for a scope.
struct RedrawOff {
  // The destructor switches redraw on again, so a scope may return from its middle, as the text
  // export does with its result.
  RedrawOff() { TXRedrawSwitch(0); }
  ~RedrawOff() { TXRedrawSwitch(1); }
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;
};

// Only the answers 2 and 3 count as a refusal; any other answer lets the entry be offered.
bool RightHeld(uint32_t right) {
  const int answer = TXCheckUserRight(right);
  return answer != 2 && answer != 3;
}

// The Summary Info page on a summary: the file's folder and name and the
// dates shown, the five texts edited and written back on OK. Each shown
// value has its label beside it (label control, label text).
class TXSummaryInfoPage : public TXPropertyPage {
 public:
  // A value has an even id and its label the odd id after it: kTitle is 17506, its label 17507.
  // The pattern ends at kLastPrinted, because 17521 is already kPicture.
  enum : int {
    kFolder = 17502,
    kFileName = 17504,
    kTitle = 17506,
    kSubject = 17508,
    kAuthor = 17510,
    kKeywords = 17512,
    kComments = 17514,
    kCreated = 17516,
    kLastSaved = 17518,
    kLastPrinted = 17520,
    kPicture = 17521,
  };
  static constexpr uint32_t kPageTitle = 8512;
  explicit TXSummaryInfoPage(_TXRootSummaryInfo* summary)
      : TXPropertyPage(TXSummarySheet::kPageTemplate, TXTextPool::Get(kPageTitle)), m_pSummary(summary) {
    // The static makes the registration happen once, with the first page constructed; later pages
    // reuse that template and the label texts read then. The base constructor has run by now with
    // only the template's id, so the template must be in place before the dialog is shown, not
    // earlier.
    static const bool registered = [] {
      TXDialogTemplate t;
      t.id = TXSummarySheet::kPageTemplate;
      t.caption = TXTextPool::Get(kPageTitle);
      // The labels are the next ids, their texts 8513 to 8521 in order.
      uint32_t label = 8513;
      // The order of this list pairs labels with texts, since the label number only counts up:
      // kFolder gets control 17503 with text 8513, and kLastSaved, the ninth, gets control 17519
      // with text 8521. A new entry in the middle shifts the texts of those after it.
      for (int id : {kFolder, kFileName, kTitle, kSubject, kAuthor, kKeywords, kComments, kCreated, kLastSaved}) {
        t.controls.emplace_back(id + 1, TXControlKind::Static, TXTextPool::Get(label++));
        // The range test relies on the five edited ids being consecutive even numbers, 17506 to
        // 17514. An id put between them becomes an edit control, though OnApply would not write it
        // back.
        const bool edited = id >= kTitle && id <= kComments;
        t.controls.emplace_back(id, edited ? TXControlKind::Edit : TXControlKind::Static);
      }
      // Added outside the loop because its label would take id 17521, which belongs to kPicture.
      t.controls.emplace_back(kLastPrinted, TXControlKind::Static);
      // The braces turn the enumerator into an int; a list that mixes the enum with plain ints has
      // no single element type and would not compile.
      for (int id : {int{kPicture}, 17522, 17523}) t.controls.emplace_back(id, TXControlKind::Static);
      TXDialogTemplates::Register(t);
      return true;
    }();
    (void)registered;
  }
  // Needs a summary: the pointer is used without a test, so callers of RunSummaryPage check for
  // null first.
  BOOL OnInitDialog() override {
    SetControlText(kFolder, m_pSummary->GetFileText1());
    SetControlText(kFileName, m_pSummary->GetFileText2());
    SetControlText(kTitle, m_pSummary->GetTitle());
    SetControlText(kSubject, m_pSummary->GetSubject());
    SetControlText(kAuthor, m_pSummary->GetAuthor());
    SetControlText(kKeywords, m_pSummary->GetKeywords());
    SetControlText(kComments, m_pSummary->GetComments());
    SetControlText(kCreated, m_pSummary->GetCreatedText());
    SetControlText(kLastSaved, m_pSummary->GetLastSavedText());
    SetControlText(kLastPrinted, m_pSummary->GetLastPrintedText());
    return TRUE;
  }
  // A setter is called only for a text that differs from the summary's, so OK on an untouched page
  // calls none of them.
  void OnApply(UINT command) override {
    if (command != 1) return;  // Cancel keeps the summary as it was
    auto text = [&](int id) { return GetControl(id) ? GetControl(id)->GetText() : TXString(); };
    if (text(kTitle) != m_pSummary->GetTitle()) m_pSummary->SetTitle(text(kTitle));
    if (text(kSubject) != m_pSummary->GetSubject()) m_pSummary->SetSubject(text(kSubject));
    if (text(kAuthor) != m_pSummary->GetAuthor()) m_pSummary->SetAuthor(text(kAuthor));
    if (text(kKeywords) != m_pSummary->GetKeywords()) m_pSummary->SetKeywords(text(kKeywords));
    if (text(kComments) != m_pSummary->GetComments()) m_pSummary->SetComments(text(kComments));
  }

 private:
  // Borrowed: the page lives on the stack of RunSummaryPage and the summary stays with its owner.
  _TXRootSummaryInfo* m_pSummary;
};

// Runs the page in a sheet; 1 for OK.
int RunSummaryPage(_TXRootSummaryInfo* summary) {
  // The page is declared before the sheet that gets its address, so it is destroyed after the
  // sheet.
  TXSummaryInfoPage page(summary);
  TXPropertySheet sheet(TXNoteText::Get(8530));
  sheet.AddPage(&page);
  return sheet.DoModal() == 1 ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Timers

void TXWorkerPollTimer::OnTick() {
  // The same token must take and release the lock. The cases below leave by break and none
  // returns, because a return would skip the release at the end and keep the worker waiting.
  // OnActivate and OnDeactivate also call this directly, outside the timer's rhythm.
  const void* token = TXDocWorkerStateInterface::ThreadToken();
  (void)m_pState->WaitLock(token);
  TXWorkerJobObject* refresher = m_pState->GetRefresher();
  TXWorkerJobObject* computer = m_pState->GetComputer();
  const int active = m_pGUI->IsActive() ? 1 : 0;
  switch (m_pState->GetState()) {
    case TXDocWorkerState::kStateRefreshing:
      // A document in the background still passes 0 to ShowProgress, so a window that loses the
      // front is told so; only the active one steps its progress.
      if (refresher) {
        refresher->ShowProgress(active);
        if (active) refresher->StepProgress();
      }
      break;
    case TXDocWorkerState::kStateComputing:
      // Computing follows the refresh, so the refresh job is done with once this state is seen.
      // The local pointer must not be used after this line.
      if (refresher) m_pState->SetRefresher(nullptr);  // the record deletes it
      if (computer) {
        computer->ShowProgress(active);
        if (active) computer->StepProgress();
      }
      break;
    case TXDocWorkerState::kStateIdle:
    case TXDocWorkerState::kStateStop:
      // The job has ended: the timer stops itself until StartWorkerPoll starts it for the next
      // one, both job objects are dropped, and canvases that put off painting are drawn now.
      Stop();
      m_pState->SetRefresher(nullptr);
      m_pState->SetComputer(nullptr);
      m_pGUI->RepaintDeferredCanvases();
      break;
    default:
      break;
  }
  (void)m_pState->ReleaseLock(token);
}

void TXRefreshCheckTimer::OnTick() {
  _TXUserDocEngine* engine = m_pGUI->GetUserEngine();
  TXGeneralDataManager* data = engine ? engine->GetDataManager() : nullptr;
  // The busy test comes before the due test, so a running job or command is left alone and the due
  // refresh is found again on a later tick. The argument 1 is the one the refresh command passes;
  // RecomputeReports passes 0.
  if (data && !engine->IsBusy() && data->IsRefreshDue()) (void)engine->RequestCompute(1, nullptr);  // a refused one waits for the next tick
}

void TXIndicatorTimer::OnTick() {
  _TXUserDocEngine* engine = m_pGUI->GetUserEngine();
  // The status image belongs to the whole application, so only the active document may set it.
  if (m_pGUI->IsActive() && engine && !engine->IsBusy()) m_pGUI->UpdateIndicator();
}

// ---------------------------------------------------------------------------
// The properties change

TXSummarySheet::TXSummarySheet(_TXRootSummaryInfo* summary, _TXUserDocGUI* gui) : m_pSummary(summary), m_pGUI(gui) {
  // The copy is taken before the page can change anything, since Exchange needs the old texts.
  // Without a summary the backup stays as constructed, Run fails and Exchange does nothing.
  if (m_pSummary) m_backup.CopyFrom(*m_pSummary);
  SetText(TXNoteText::Get(8530));
}

bool TXSummarySheet::IsModified() { return m_pGUI->GetUserEngine()->IsModified(); }

// A zero is ignored, so undoing this change does not clear the document's modified mark, which
// other edits may have set.
void TXSummarySheet::SetModified(int modified) {
  if (modified) m_pGUI->GetUserEngine()->SetModified(1);
}

// Fails on a null summary before the page is opened, and also when the page is cancelled.
TXSuccess TXSummarySheet::Run() { return TXSuccess::From(m_pSummary && RunSummaryPage(m_pSummary) != 0); }

// Swaps the summary with the backup, so the same call serves undo and redo. With the title edited
// from "A" to "B", the first call puts "A" in the summary and "B" in the backup, and the second
// brings "B" back. The temporary copy is needed because the first CopyFrom overwrites the summary.
void TXSummarySheet::Exchange() {
  if (!m_pSummary) return;
  _TXRootSummaryInfo before(*m_pSummary);
  m_pSummary->CopyFrom(m_backup);
  m_backup.CopyFrom(before);
  SetModified(1);
}

// ---------------------------------------------------------------------------
// The GUI

_TXUserDocGUI::_TXUserDocGUI(_TXUserDocEngine* engine, int value)
    : TXDocGUI(engine, value),
      m_pUserEngine(engine),
      m_pollTimer(&engine->GetWorkerState(), this),
      m_refreshTimer(this),
      m_indicatorTimer(this) {
  // This timer runs for the GUI's whole life. The poll timer starts with a job and the indicator
  // timer with activation.
  m_refreshTimer.Start();
}

_TXUserDocGUI::~_TXUserDocGUI() {
  // A close without asking can come while a job runs: it must not use the
  // windows and canvases that go away here.
  m_pUserEngine->EndWorkerJob();
  // A document that has no path closes without this event.
  if (!m_pUserEngine->GetPath().IsEmpty()) SendScriptEvent(kEventClosed, m_pUserEngine->GetDocumentName(), nullptr);
  // The timers hold a pointer to this object, so they are stopped while it is still whole.
  m_pollTimer.Stop();
  m_refreshTimer.Stop();
  m_indicatorTimer.Stop();
  // The base closes the MFC document, which must not reach this part of
  // the GUI any more.
  if (CGUIUserDoc* doc = GetUserDoc()) doc->SetDocGUI(nullptr);
}

bool _TXUserDocGUI::IsModified() { return m_pUserEngine->IsModified(); }

// Refused while the engine is busy or when right 6 is not held, before the descriptor is touched.
TXSuccess _TXUserDocGUI::SaveToCurrentFile() {
  if (m_pUserEngine->IsBusy() || TXCheckUserRight(6) != kTXRightHeld) return TXSuccess::Failure();
  TXDocDescriptor& d = GetDescriptor();
  // Only a document that has a path and a descriptor of kind 2 is turned into kind 3, with both
  // texts set to the user object's name. It must happen before the base call, which saves with
  // this descriptor in place.
  if (!m_pUserEngine->GetPath().IsEmpty() && d.kind == 2) {
    d.kind = 3;
    d.text1 = d.text2 = m_pUserEngine->GetUserObject().GetName();
  }
  return TXDocGUI::SaveToCurrentFile();
}

TXSuccess _TXUserDocGUI::SaveIfModified() {
  // An unmodified document answers success without asking, so a caller can go on as after a save.
  return m_pUserEngine->IsModified() ? SavePrompt() : TXSuccess::Success();
}

CGUIUserDoc* _TXUserDocGUI::GetUserDoc() const {
  // The base may hold no MFC document, or one of another class; both give null, which the callers
  // here take as having no windows to handle.
  CDocument* d = GetMFCDocument();
  return d && d->IsKindOf(RUNTIME_CLASS(CGUIUserDoc)) ? static_cast<CGUIUserDoc*>(d) : nullptr;
}

void _TXUserDocGUI::OnMFCDocumentMade() {
  if (CGUIUserDoc* doc = GetUserDoc()) doc->SetDocGUI(this);
}

TXSuccess _TXUserDocGUI::AttachDocument(int isNew) {
  // The embedded objects are read before the base attaches the document, so a damaged record stops
  // the opening with an error text and before a view is shown. A new document has nothing to read.
  if (!isNew)
    if (CGUIUserDoc* doc = GetUserDoc(); doc && doc->ReadOleItems().Failed()) {
      m_pUserEngine->SetLastError("the document's record of embedded objects is damaged");
      return TXSuccess::Failure();
    }
  if (TXDocGUI::AttachDocument(isNew).Failed()) return TXSuccess::Failure();
  // Set only after the base has succeeded. Views that exist by now are shown by the loop below;
  // those made later are shown by ViewForFrame, which tests this flag. Setting it earlier would
  // show sheets of a document not yet attached.
  m_bAttached = true;
  for (int i = 0; i < GetDocViewCount(); ++i) GetDocView(i)->ShowActiveSheet();
  return TXSuccess::Success();
}

void _TXUserDocGUI::OnActivate() {
  TXThread* worker = m_pUserEngine->GetWorker();
  // Busy alone does not mean that the worker has begun, so its state is tested too. The direct
  // tick brings the progress up to date at once rather than at the next interval.
  if (m_pUserEngine->IsBusy() && m_pUserEngine->GetWorkerState().GetState() != TXDocWorkerState::kStateNotStarted) {
    if (worker) (void)worker->SetLevel(TXThread::kLevelNormal);
    m_pollTimer.OnTick();
  }
  m_indicatorTimer.Start();
  TXDocGUI::OnActivate();
}

void _TXUserDocGUI::OnDeactivate() {
  m_pollTimer.OnTick();
  // A background document's job goes on at a low thread level; OnActivate and StartWorkerPoll
  // raise it again.
  if (TXThread* worker = m_pUserEngine->GetWorker()) (void)worker->SetLevel(TXThread::kLevelLow);
  m_indicatorTimer.Stop();
  // Gives up the shared status image; -1 is also what UpdateIndicator sets when the flag is down.
  TXGetApplicationStatusObject().SetImage(-1);
  TXDocGUI::OnDeactivate();
}

void _TXUserDocGUI::StartWorkerPoll() {
  // The level may still be low from a deactivation, so it is set again before the polling starts.
  if (TXThread* worker = m_pUserEngine->GetWorker()) (void)worker->SetLevel(TXThread::kLevelNormal);
  m_pollTimer.Start();
}

void _TXUserDocGUI::RecomputeReports(int flag) {
  // PeekReport gives only a report that is already there, so a sheet without one is skipped rather
  // than loaded. The change level is raised before the compute request, so that the job finds it;
  // a nonzero flag leaves the levels alone and only makes the request.
  if (TXReportSheetsList* sheets = m_pUserEngine->GetSheetsList())
    for (int i = 0; i < sheets->GetCount(); ++i)
      if (TXReportInterface* report = sheets->GetAt(i)->PeekReport(); report && flag == 0)
        report->PropagateChangeLevel(6);
  (void)m_pUserEngine->RequestCompute(0, nullptr);  // refused while a job runs: that job recomputes
}

void _TXUserDocGUI::UpdateIndicator() {
  TXGeneralDataManager* data = m_pUserEngine->GetDataManager();
  const int flag = data ? data->GetStateFlag() : 0;
  // Only the change between zero and nonzero counts. With m_nIndicator at 1, a state flag of 4
  // returns here, while a flag of 0 goes on, sets the indicator to 0 and the image to -1. The
  // status object is thus not touched on each tick.
  if ((flag != 0) == (m_nIndicator != 0)) return;
  m_nIndicator = m_nIndicator ? 0 : 1;
  TXGetApplicationStatusObject().SetImage(m_nIndicator ? 6 : -1);
}

void _TXUserDocGUI::SendScriptEvent(int code, const TXString& first, const void* second) {
  // An id of 0 means that no script engine is registered, and the event is dropped quietly. The
  // same silent return follows a failed probe or a missing scripter, so callers cannot tell
  // whether a script heard them.
  if (TXBus::GetEngineId(kScripter) == 0) return;
  TXScripterMsg msg(m_pUserEngine);
  msg.m_nCommand = TXMsg::kCmdProbe;
  if (TXBus::SendMessage(msg).Failed()) return;
  msg.m_nCommand = TXScripter::kCmdShared;
  if (TXBus::SendMessage(msg).Failed() || !msg.GetScripter()) return;
  TXScriptingObject* scripter = msg.GetScripter();
  // Only a running script gets the event. The release below stands outside this test because the
  // shared scripter was obtained either way and has to be given back.
  if (scripter->GetState() == TXScriptingObject::kStateRunning) {
    TXSuccess taken;
    scripter->Event(taken, code, first, second);
    (void)taken;  // an event nobody takes changes nothing
  }
  msg.m_nCommand = TXMsg::kCmdRelease;
  msg.SetScripter(scripter);
  (void)TXBus::SendMessage(msg);  // the engine keeps its count
}

TXSuccess _TXUserDocGUI::OpenNewWindow() {
  if (OpenAnotherWindow(1, 0, 0).Failed()) return TXSuccess::Failure();
  (void)IsModified();
  return TXSuccess::Success();
}

bool _TXUserDocGUI::OnCommand(uint16_t id) {
  // While busy, cancel is the one command taken here; others go to the base and do not reach
  // RunIdleCommand.
  if (m_pUserEngine->IsBusy()) {
    if (id != kCmdCancel) return TXDocGUI::OnCommand(id);  // widgetkit's default: not taken
    (void)m_pUserEngine->GetWorkerState().Cancel();  // nothing to cancel leaves the job as it is
    return true;
  }
  // The ids listed here must match the cases of RunIdleCommand. One missing here goes to the base
  // instead, and one missing there would open the bracket only to answer false.
  switch (id) {
    case kCmdProperties:
    case kCmdNewWindow:
    case kCmdScriptEvent:
    case kCmdDrillSettings:
    case kCmdEditProviders:
    case kCmdAddProvider:
    case kCmdRefresh:
    case kCmdProviderList:
    case kCmdProviderProperties:
      break;
    default:
      return TXDocGUI::OnCommand(id);
  }
  // The command bracket and the redraw switch are closed in reverse order after the call, so the
  // cases of RunIdleCommand may return early without closing anything themselves.
  m_pUserEngine->BeginCommand();
  TXRedrawSwitch(0);
  const bool handled = RunIdleCommand(id);
  TXRedrawSwitch(1);
  m_pUserEngine->EndCommand();
  return handled;
}

// Expects OnCommand's open bracket and redraw off, and must return with both as it found them.
bool _TXUserDocGUI::RunIdleCommand(uint16_t id) {
  TXGeneralDataManager* data = m_pUserEngine->GetDataManager();
  switch (id) {
    // The new sheet object is handed to the modifier runner, which gets the undo through its
    // Exchange; it is not kept here.
    case kCmdProperties: {
      (void)GetModifierRunner().Run(new TXSummarySheet(m_pUserEngine->GetSummaryInfo(), this), 0);  // a cancelled page keeps nothing to undo
      TXString leaks;
      // Any non-empty value turns the dump on, even "0"; a missing or empty one leaves it off.
      if (GetApplicationSection().GetStringValue("MemoryLeaks", leaks).Succeeded() && !leaks.IsEmpty())
        TXDumpMemoryCounters();
      return true;
    }
    case kCmdNewWindow:
      (void)OpenNewWindow();  // without a template there is no other window
      return true;
    case kCmdScriptEvent:
      SendScriptEvent(kEventScript, m_pUserEngine->GetDocumentName(), nullptr);
      return true;
    case kCmdDrillSettings:
      // Drill settings mark the document as modified once the data manager has accepted them; the
      // provider commands below recompute the reports instead.
      if (data && data->RunCommand(id, TXString(), m_pUserEngine).Succeeded()) m_pUserEngine->SetModified(1);
      return true;
    case kCmdEditProviders:
    case kCmdAddProvider:
      if (data && data->RunCommand(id, TXString(), m_pUserEngine).Succeeded()) RecomputeReports(0);
      return true;
    case kCmdRefresh:
      if (data) (void)data->PrepareRefresh();  // the refresh says what it could not read
      // The command bracket is the command's; the job counts from the
      // worker's busy state.
      m_pUserEngine->EndCommand();
      (void)m_pUserEngine->RequestCompute(1, nullptr);  // refused while a job runs
      // Opens the bracket again, so that the EndCommand in OnCommand finds its pair.
      m_pUserEngine->BeginCommand();
      // The answer of the request was dropped, so the script gets this event even when the request
      // was refused.
      SendScriptEvent(kEventRefresh, m_pUserEngine->GetDocumentName(), nullptr);
      return true;
    case kCmdProviderList:
    case kCmdProviderProperties:
      if (data) (void)data->RunCommand(id, TXString(), m_pUserEngine);  // passed through as they are
      return true;
    default:
      return false;
  }
}

bool _TXUserDocGUI::OnUpdateCommandStatus(TXCommandStatus& status) {
  // While busy, only kCmdKeptWhileBusy is answered as handled, and its enabled state is left as it
  // came in.
  if (m_pUserEngine->IsBusy()) return status.id == kCmdKeptWhileBusy;
  TXGeneralDataManager* data = m_pUserEngine->GetDataManager();
  // The zeros stand when there is no data manager, which leaves the provider and refresh commands
  // disabled. Entries 1, 2 and 3 serve edit, add and refresh.
  int flags[4] = {0, 0, 0, 0};
  if (data) data->GetAvailability(flags);
  switch (status.id) {
    case kCmdProperties:
    case kCmdViewOwn:
    case kCmdNewWindow:
      status.enabled = true;
      return true;
    case kCmdDrillSettings: {
      uint32_t record[2] = {0, 0};
      if (data) data->GetStateRecord(record);
      // Needs both a registered drill-down engine and a nonzero first entry in the record, which
      // stays 0 without a data manager.
      status.enabled = TXBus::GetEngineId("DRILLDOWN") != 0 && record[0] != 0;
      return true;
    }
    case kCmdEditProviders:
      status.enabled = flags[1] != 0;
      return true;
    case kCmdAddProvider:
      status.enabled = flags[2] != 0;
      return true;
    case kCmdRefresh:
      status.enabled = flags[3] != 0;
      return true;
    default:
      return TXDocGUI::OnUpdateCommandStatus(status);
  }
}

// ---------------------------------------------------------------------------
// Save As

TXSuccess _TXUserDocGUI::SaveAs() { return SaveAsFrom(0); }

// The depth counts how often the dialog came back because the user chose the document's own
// read-only file. It starts at 0 and the round at depth 16 gives up, so the dialog is shown at
// most 17 times.
TXSuccess _TXUserDocGUI::SaveAsFrom(int depth) {
  // 1. The export types.
  const int32_t rtfType = TXGetFileTypeFromExtension("rtf");
  const int32_t htmType = TXGetFileTypeFromExtension("htm");
  // The bracket covers the folder lookups and the dialog. It is closed right after the dialog,
  // before the test for cancel, so that each return below leaves it balanced.
  m_pUserEngine->BeginCommand();
  // 2. Folders and the proposed name.
  const TXString documents = TXGetDirectoryOfKind(kTXDirDocuments);
  const TXString templates = TXGetDirectoryOfKind(kTXDirTemplates);
  const TXString exports = TXGetDirectoryOfKind(kTXDirExports);
  const TXString current = m_pUserEngine->GetPath();
  TXString name = m_pUserEngine->GetDocumentName();
  int32_t initialType = GetDefaultFileType();
  TXString folder = documents;
  // A stored document proposes its own folder, name and type: "reports/q3.rtf" gives the folder
  // "reports", the name "q3" and the rtf type. An extension without a known type answers below 0
  // and keeps the default type.
  if (!current.IsEmpty()) {
    const TXFileDescriptor file(current);
    name = file.GetNameWithoutExtension();
    folder = file.GetDirectory();
    const int32_t type = TXGetFileTypeOfPath(current);
    if (type >= 0) initialType = type;
  } else if (TXIsShortNamePlatform() == 1 && name.GetLength() > 8) {
    name = name.Left(8);
  }
  // 3. The dialog.
  TXFileDialog dialog(false, TXNoteText::Get(kTitleSaveAs));
  dialog.AddTypedEntry(kTXFileTypeDocument, TXGetFileTypeExtension(kTXFileTypeDocument), TXNoteText::Get(8532),
                       documents);
  // The template entry depends on right 10 and the web entry on right 94; without the right the
  // dialog does not list the type.
  if (RightHeld(10))
    dialog.AddTypedEntry(kTXFileTypeTemplate, TXGetFileTypeExtension(kTXFileTypeTemplate), TXNoteText::Get(8539),
                         templates);
  dialog.AddTypedEntry(rtfType, "rtf", TXNoteText::Get(8540), exports);
  dialog.AddTypedEntry(kTXFileTypeText, TXGetFileTypeExtension(kTXFileTypeText), TXNoteText::Get(8541), exports);
  if (RightHeld(94)) dialog.AddTypedEntry(htmType, "htm", TXNoteText::Get(8542), exports);
  dialog.SetFolder(folder);
  dialog.SetFileName(name);
  dialog.SetInitialType(initialType);
  const bool chosen = dialog.DoModal() == IDOK;
  m_pUserEngine->EndCommand();
  // 4. By the chosen type.
  if (!chosen) return TXSuccess::Failure();
  const TXString target = dialog.GetPathName();
  const int32_t type = dialog.GetSelectedType();
  TXReportInterface* report = m_pUserEngine->GetActiveReport();
  // Without an active report the first sheet's report is used, and GetReport may have to make or
  // load it. A document without sheets leaves this null, and the template, text and rtf exports
  // then fail.
  if (!report && m_pUserEngine->GetSheetCount() > 0) report = m_pUserEngine->GetSheetByIndex(0)->GetReport();
  // The exports return from here on, before step 5, so they send no saving event and do not pass
  // through FrameworkSaveAs.
  if (type == kTXFileTypeTemplate) return report ? report->SaveAsTemplate(target) : TXSuccess::Failure();
  if (type == kTXFileTypeText) {
    RedrawOff off;
    return report ? report->SaveAsText(target) : TXSuccess::Failure();
  }
  if (type == rtfType) return report ? report->SaveAsRtf(target) : TXSuccess::Failure();
  if (type == htmType) {
    // Web publishing goes through the batch client's dialog; the client
    // is handed back whatever the dialog answered.
    TXBusClient* sender = m_pUserEngine->GetAppEngine() ? m_pUserEngine->GetAppEngine()->GetBusClient() : nullptr;
    TXMsg get(sender, "BATCHCLIENT");
    get.m_nCommand = TXMsg::kCmdNew;
    // Nothing has been obtained yet, so this is the last plain return. From here the result
    // travels in r, so that the client is released on each path.
    if (TXBus::SendMessage(get).Failed() || !get.GetResult()) return TXSuccess::Failure();
    auto* client = static_cast<_TXBatchClient*>(get.GetResult());
    TXSuccess r = TXSuccess::Failure();
    const TXFileDescriptor chosenFile(target);
    TXString title = chosenFile.GetNameWithoutExtension();
    // Changes the title in place before both uses, so the page's file and the title offered in the
    // dialog carry the same name. The extension the user typed is dropped, and ".htm" is added.
    TXMakeHtmlFileName(title);
    const TXString page = chosenFile.GetDirectory() + "/" + title + ".htm";
    TXWebParametersDlg request;
    request.m_nVersion = 1;
    request.m_pDocEngine = m_pUserEngine;
    request.m_strPrefix = TXNoteText::Get(8543);
    request.m_strTitle = title;
    request.m_strSuffix = TXNoteText::Get(8544);
    // Any other answer leaves r at failure and goes on to the release.
    if (client->RunWebDialogBox(request) == TXTrue) {
      TXArrayULong sheets;
      for (int32_t n : request.m_sheetNumbers) sheets.Add(static_cast<uint32_t>(n));
      // The array holds options 2 to 6, so o[0] is option 2 and o[4] option 6; options 1 and 7
      // have fields of their own.
      const int32_t* o = request.m_nWriterOptions2To6;
      RedrawOff off;
      r = m_pUserEngine->ExportHtml(page, sheets, request.m_nWriterOption1, o[0], o[1], o[2], o[3], o[4],
                                    request.m_nFrameset, request.m_nDownload, request.m_nWriterOption7);
    }
    TXMsg release(sender, "BATCHCLIENT");
    release.m_nCommand = TXMsg::kCmdRelease;
    release.SetResult(client);
    // The engine is released only after it has taken its client back.
    if (TXBus::SendMessage(release).Succeeded()) {
      TXMsg engine(sender, "BATCHCLIENT");
      engine.m_nCommand = TXMsg::kCmdReleaseEngine;
      (void)TXBus::SendMessage(engine);  // the engine's own release: nothing depends on it
    }
    return r;
  }
  // 5. The document types: its own file again.
  std::error_code ec;
  // The plain comparison settles equal paths without the file system. Otherwise equivalent finds
  // the same file under another spelling or through a link, and with the error code it answers
  // false for a target that does not exist, where the other overload would throw.
  const bool sameFile = !current.IsEmpty() && (current == target || std::filesystem::equivalent(current.str(), target.str(), ec));
  if (sameFile && m_pUserEngine->IsReadOnly()) {
    TXMessageBox(TXNoteText::Get(17508), TXNoteText::Get(kTitleSaveAs));
    if (depth >= 16) return TXSuccess::Failure();  // a script that keeps choosing it ends here
    return SaveAsFrom(depth + 1);
  }
  // 6. Another file that exists.
  if (!sameFile && std::filesystem::exists(target.str(), ec)) {
    // A file that another document has open is refused outright, whatever its write access.
    if (IsFileOfAnotherDocument(target)) {
      TXMessageBox(TXNoteText::Format(17506, {target}), TXNoteText::Get(kTitleSaveAs));
      return TXSuccess::Failure();
    }
    if (m_pUserEngine->CheckWriteAccess(target, 0).Failed()) {
      const int kind = m_pUserEngine->GetLastErrorKind();
      if (kind == 2) {
        TXMessageBox(TXNoteText::Get(17508), TXNoteText::Get(kTitleSaveAs));
        m_pUserEngine->ClearLastErrorKind();
        return TXSuccess::Failure();
      }
      // For kinds 3 and 4 a second check with 1 decides. If it succeeds, the error kind is cleared
      // below and the save goes on; if it fails, the save ends without a message from here.
      if ((kind == 3 || kind == 4) && m_pUserEngine->CheckWriteAccess(target, 1).Failed()) {
        m_pUserEngine->ClearLastErrorKind();
        return TXSuccess::Failure();
      }
    }
    // The kind is cleared on each way out of the check, so a later reader does not take it for an
    // error of the save.
    m_pUserEngine->ClearLastErrorKind();
  }
  // 7. The properties first, when the user wants them.
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  // The answer is copied out first, so the preferences can be released before a dialog opens.
  const bool askProperties = prefs && prefs->GetPromptDocProperties() == TXTrue;
  ReleaseReportUserPreferences(prefs);
  if (askProperties && m_pUserEngine->GetSummaryInfo()) {
    m_pUserEngine->BeginCommand();
    (void)RunSummaryPage(m_pUserEngine->GetSummaryInfo());  // a cancelled page saves all the same
    m_pUserEngine->EndCommand();
  }
  // 8. The script hears of it.
  SendScriptEvent(kEventSaving, m_pUserEngine->GetDocumentName(), &target);
  // 9. The save.
  TXSuccess saved = FrameworkSaveAs(1, target, type);
  // The saving event has gone out by now, so a script may have heard of a save that then failed.
  if (saved.Failed()) TXMessageBox(TXNoteText::Format(17510, {target}));
  return saved;
}

// ---------------------------------------------------------------------------

void TXDumpMemoryCounters() {
  const TXString folder = TXGetDirectoryOfKind(kTXDirLogs);
  (void)TXMakeDirectories(folder);  // an unmade folder makes the open fail below
  const TXString path = folder + "/dumpmem." + TXGetFileTypeExtension(kTXFileTypeText);
  std::FILE* f = std::fopen(path.c_str(), "a");
  // A folder or file that cannot be written means no dump, and the command goes on.
  if (!f) return;
  // One line per call, appended: counters 1 and 2, their difference, then counter 3. The
  // difference is taken signed, so 100, 120 and 7 give "100,120,-20,7" instead of a huge unsigned
  // number.
  const uint64_t a = TXGetMemoryCounter(1), b = TXGetMemoryCounter(2), c = TXGetMemoryCounter(3);
  std::fprintf(f, "%llu,%llu,%lld,%llu\n", static_cast<unsigned long long>(a), static_cast<unsigned long long>(b),
               static_cast<long long>(a) - static_cast<long long>(b), static_cast<unsigned long long>(c));
  std::fclose(f);
}

// Each window of the document once: the document windows their scroll bars
// and tabs, an in-place frame its tabs.
void _TXUserDocGUI::ApplyWindowPreferences() {
  CGUIUserDoc* doc = GetUserDoc();
  std::vector<CFrameWnd*> done;
  for (int i = 0; doc && i < doc->GetViewCount(); ++i) {
    CFrameWnd* frame = doc->GetView(i)->GetParentFrame();
    // Several views can share a frame, so frames already handled are remembered; a view without a
    // frame is passed over.
    if (!frame || std::find(done.begin(), done.end(), frame) != done.end()) continue;
    done.push_back(frame);
    if (auto* child = dynamic_cast<CUserMDIChildWnd*>(frame))
      child->ApplyWindowPreferences();
    else if (auto* inPlace = dynamic_cast<CTXUserOleIPFrameWnd*>(frame))
      inPlace->UpdateTabBar();
  }
}

TXFirst* _TXUserDocGUI::CreateDocView() {
  // Takes the first child window that has no view yet. The new view is only returned, whereas
  // ViewForFrame adds its own to the list.
  if (CGUIUserDoc* doc = GetUserDoc())
    for (int i = 0; i < doc->GetViewCount(); ++i)
      if (auto* child = dynamic_cast<CUserMDIChildWnd*>(doc->GetView(i)->GetParentFrame()); child && !child->GetDocView())
        return new _TXUserDocView(this, child);
  return nullptr;  // no window: nothing shows a sheet
}

int _TXUserDocGUI::GetDocViewCount() const {
  int n = 0;
  // Views of other classes in the base's list are not counted, so the indexes of GetDocView run
  // over the user views only.
  for (TXFirst* v : GetViews()) n += dynamic_cast<_TXUserDocView*>(v) ? 1 : 0;
  return n;
}

_TXUserDocView* _TXUserDocGUI::GetDocView(int index) const {
  // The index goes down only at user views, because the test before it stops at others. With views
  // A, another class, B and index 1, A lowers it to 0, the other is skipped and B is returned. A
  // negative index finds nothing.
  for (TXFirst* v : GetViews())
    if (auto* view = dynamic_cast<_TXUserDocView*>(v); view && index-- == 0) return view;
  return nullptr;
}

int _TXUserDocGUI::IndexOfDocView(const _TXUserDocView* view) const {
  for (int i = 0; i < GetDocViewCount(); ++i)
    if (GetDocView(i) == view) return i;
  return -1;
}

_TXUserDocView* _TXUserDocGUI::ViewForFrame(CFrameWnd* frame) {
  auto* child = dynamic_cast<CUserMDIChildWnd*>(frame);
  if (!child) return nullptr;
  // A window keeps the view it has, so repeated calls for one frame give the same view.
  if (child->GetDocView()) return child->GetDocView();
  auto* view = new _TXUserDocView(this, child);
  AddView(view);
  // Before the document is attached the view is only listed; AttachDocument shows it later.
  if (m_bAttached) view->ShowActiveSheet();
  return view;
}

void _TXUserDocGUI::NotifySheetAdded(int index, int flag) {
  (void)flag;
  // Each window of the document keeps tabs of its own, so the same index goes to each view.
  for (int i = 0; i < GetDocViewCount(); ++i) GetDocView(i)->OnSheetAdded(index);
}

void _TXUserDocGUI::NotifySheetRemoving(int index) {
  for (int i = 0; i < GetDocViewCount(); ++i) GetDocView(i)->OnSheetRemoving(index);
}

void _TXUserDocGUI::NotifySheetRemoved(int index) {
  for (int i = 0; i < GetDocViewCount(); ++i) GetDocView(i)->OnSheetRemoved(index);
}

void _TXUserDocGUI::SyncAllTabs() {
  for (int i = 0; i < GetDocViewCount(); ++i) GetDocView(i)->SyncTabs();
}

// The poll timer calls this when a job has ended. Canvases that painted normally are left alone.
void _TXUserDocGUI::RepaintDeferredCanvases() {
  for (int i = 0; i < GetDocViewCount(); ++i)
    for (TXReportCanvas* canvas : GetDocView(i)->GetCanvases())
      if (canvas->IsPaintDeferred()) canvas->Repaint(nullptr);
}
