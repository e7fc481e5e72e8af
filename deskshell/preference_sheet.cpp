/*
 * Builds the Options sheet, fills its pages from the stored settings, and writes them back on OK.
 * The sheet's constructor must set g_engine before it makes a page, because the page base takes
 * its preferences holder from there. Prepare then records command states and the active report
 * before the dialog opens, and the display page depends on that record when it fills its controls
 * and when it applies. While the sheet is open, Event keeps dependent controls consistent. OK
 * passes the save page's password check before the pages apply, and Finish sends the frame
 * commands whose wanted state differs from the record.
 */
#include "deskshell/preference_sheet.h"

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "deskshell/main_frame.h"
#include "deskshell/preferences_holder.h"
#include "deskshell/user_app_engine.h"
#include "eventwire/bus.h"
#include "mfc/win_app.h"
#include "settingsreg/report_user_preferences.h"
#include "tx/drill_interfaces.h"
#include "tx/report_interface.h"
#include "tx/user_doc_engine_interface.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/child_object.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/file_dialog.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/user_rights.h"

namespace {

constexpr int kRightSave = 6;
constexpr int kRightDrill = 33;
constexpr int kRightNewDocument = 3;
constexpr UINT kFormulaBarCommand = 40841;
constexpr UINT kCommand34845 = 34845;

// The engine of the sheet being built (pages take its holder).
TXUserAppEngine* g_engine = nullptr;

TXString Text(UINT id) { return TXResourceTexts::Get(id); }

// Gives null both for a null client and for one whose engine is of another type, so users of
// g_engine test it first.
TXUserAppEngine* EngineOf(TXUserBusClient* client) {
  return client ? dynamic_cast<TXUserAppEngine*>(client->GetAppEngine()) : nullptr;
}

TXDocEngine* ActiveDocument() { return g_engine ? g_engine->GetActiveDocument() : nullptr; }
TXUserDocEngine* ActiveUserDocument() { return dynamic_cast<TXUserDocEngine*>(ActiveDocument()); }

bool IsShellFrame() { return dynamic_cast<CGUIUserMainFrame*>(AfxGetMainWnd()) != nullptr; }

// A command's checked state along the main frame's road.
bool CommandChecked(UINT id) {
  // The frame's own update handlers are asked for the state, so no copy of it is kept here. A
  // missing frame reads as unchecked, and so does an indeterminate mark, since 1 is the one value
  // accepted.
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!frame) return false;
  CCmdUI ui(id);
  (void)ui.DoUpdate(frame, FALSE);
  return ui.m_nCheck == 1;
}

// Sent rather than posted, so the command has been handled by the time this returns. With no main
// window the request is dropped.
void IssueCommand(UINT id) {
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->SendMessage(WM_COMMAND, id, 0);
}

}  // namespace

// ---- The page base.

TXPreferencePage::TXPreferencePage(uint16_t templateId, uint16_t helpId)
    : TXPropertyPage(templateId, {}, helpId),
      m_pHolder(g_engine ? g_engine->GetPreferencesHolder() : nullptr),
      m_nTemplate(templateId),
      m_nHelp(helpId) {}

// The created flag set here is what lets OnApply through, and what the sheet checks before it runs
// the password confirmation.
int TXPreferencePage::CreatePage() {
  m_bCreated = true;
  SetHelpContext(m_nHelp);
  return 1;
}

// InitPage comes first, so a page that lacks its holder or a control is not marked created and
// later gets no Apply.
BOOL TXPreferencePage::OnInitDialog() {
  if (!m_pHolder || !InitPage()) return FALSE;
  return CreatePage();
}

// Apply reads controls and state that InitPage sets up, so a page that has not been created is
// skipped. Commands other than OK and Cancel are ignored.
void TXPreferencePage::OnApply(UINT commandId) {
  if (!m_bCreated) return;
  if (commandId == 1 || commandId == 2) Apply(static_cast<int>(commandId));
}

BOOL TXPreferencePage::OnNotify(UINT id, UINT code, LPARAM) {
  Event(id, code);
  return FALSE;  // buttons 1 and 2 still reach the sheet
}

BOOL TXPreferencePage::Bind(std::initializer_list<int> ids) {
  for (int id : ids) {
    TXControl* c = nullptr;
    if (!BindControl(id, &c)) return FALSE;
  }
  return TRUE;
}

// ---- General.

TXGeneralPreferencePage::TXGeneralPreferencePage(TXUserBusClient* client) : TXPreferencePage(1004, 4102), m_pClient(client) {}

TXGeneralPreferencePage::~TXGeneralPreferencePage() { delete m_pEditor; }

// Stored values are loaded first and the dependent boxes are adjusted afterwards, because the
// adjustments read the check marks just set.
BOOL TXGeneralPreferencePage::InitPage() {
  if (!Bind({1009, 1017, 1010, 1011, 1012, 1013, 1014, 1016, 1018, 1020, 1000, 1005, 1015, 1019, 1008, 1001}))
    return FALSE;
  TXPreferencesHolder& p = *m_pHolder;
  Check(1009, p.GetShowWelcomeWizard());
  Check(1017, p.GetReopenLastOpenDoc());
  Check(1010, p.GetAutoImportDomains());
  Check(1011, p.GetNotifyDocumentReception());
  Check(1012, p.GetShowMRUList());
  C(1013)->SetRange(0, 9);
  C(1013)->SetValue(p.GetMRUListNumber());
  // The page works on its own copy, so choosing another editor leaves the holder's descriptor
  // alone until OK.
  if (TXFileDescriptor* editor = p.GetPictureEditor()) {
    m_pEditor = new TXFileDescriptor(*editor);
    C(1016)->SetText(editor->GetFullPath());
  }
  C(1016)->Enable(false);
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  const TXString current = prefs ? prefs->GetLanguage() : TXString();
  ReleaseReportUserPreferences(prefs);
  const std::vector<TXString> languages = TXReportUserPreferences::GetPresentLanguageList();
  // List positions equal positions in the language vector, and Apply relies on that when it turns
  // the selection back into a language. If the current language is not in the list, nothing is
  // selected here.
  for (size_t i = 0; i < languages.size(); ++i) {
    (void)C(1020)->AddString(languages[i]);
    if (languages[i] == current) (void)C(1020)->SetCurSel(static_cast<int>(i));
  }
  Check(1000, CGUIView::m_bOldPrintFont);
  // The two start-up choices exclude each other. If both are stored as on, 1009 wins: 1017 is
  // cleared and disabled.
  if (Checked(1009)) {
    Check(1017, false);
    Enable(1017, false);
  } else if (Checked(1017)) {
    Check(1009, false);
    Enable(1009, false);
  }
  if (TXCheckUserRight(kRightNewDocument) != kTXRightHeld) Enable(1009, false);
  TXUserAppEngine* engine = g_engine;
  // Apply reads the check marks even of disabled boxes, so OK in this mode stores both settings as
  // off.
  if (engine && engine->GetSession().GetMode() == 2) {
    Check(1010, false);
    Check(1011, false);
    Enable(1010, false);
    Enable(1011, false);
  }
  if (!Checked(1012)) {
    Enable(1013, false);
    Enable(1014, false);
  }
  (void)m_pClient;
  return TRUE;
}

void TXGeneralPreferencePage::Event(UINT id, UINT code) {
  if (code == TXPrefEvent::kCheck && (id == 1009 || id == 1017)) {
    // Ticking one box clears and disables the other. Unticking it enables the other again but
    // leaves it clear: 1009 on then off ends with both off and both available.
    const int other = id == 1009 ? 1017 : 1009;
    if (Checked(static_cast<int>(id))) Check(other, false);
    Enable(other, !Checked(static_cast<int>(id)));
  } else if (code == TXPrefEvent::kCheck && id == 1012) {
    Enable(1013, Checked(1012));
    Enable(1014, Checked(1012));
  } else if (code == TXPrefEvent::kButton && id == 1018) {
    TXFileDialog chooser(true, Text(9108));
    chooser.AddTypedEntry(75, "exe", Text(9013), {});
    if (chooser.DoModal() == IDOK) {
      // Replaced after the chooser's OK and not before, so a cancelled choice keeps the earlier
      // descriptor and the path shown.
      delete m_pEditor;
      m_pEditor = new TXFileDescriptor(chooser.GetPathName());
      C(1016)->SetText(chooser.GetPathName());
    }
  }
}

void TXGeneralPreferencePage::Apply(int how) {
  if (how != 1) return;
  TXPreferencesHolder& p = *m_pHolder;
  (void)p.SetShowWelcomeWizard(TXToBool(Checked(1009)));
  (void)p.SetAutoImportDomains(TXToBool(Checked(1010)));
  (void)p.SetReopenLastOpenDoc(TXToBool(Checked(1017)));
  (void)p.SetNotifyDocumentReception(TXToBool(Checked(1011)));
  // Stays 0 when the list is switched off, whatever the field holds. Otherwise the value is
  // limited before the cast, since converting an out-of-range double to an integer is undefined:
  // 12 becomes 9, -1 becomes 0, and 3.7 becomes 3.
  uint16_t number = 0;
  if (Checked(1012)) {
    const double typed = C(1013)->GetValue();
    number = static_cast<uint16_t>(typed < 0 ? 0 : typed > 9 ? 9 : typed);
    (void)p.SetShowMRUList(TXTrue);
  } else {
    (void)p.SetShowMRUList(TXFalse);
  }
  if (g_engine) g_engine->SetMRUListLength(number);
  (void)p.SetMRUListNumber(number);
  (void)p.SetPictureEditor(m_pEditor);
  // This is a static of the view class and not a holder setting, so the change reaches every view
  // that reads it.
  CGUIView::m_bOldPrintFont = Checked(1000);
  const int chosen = C(1020)->GetCurSel();
  const std::vector<TXString> languages = TXReportUserPreferences::GetPresentLanguageList();
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  // The index test covers an empty selection, which is -1. The notice appears when the language
  // really changed and was stored, so pressing OK with the same language shows no box.
  if (prefs && chosen >= 0 && chosen < static_cast<int>(languages.size()) &&
      languages[static_cast<size_t>(chosen)] != prefs->GetLanguage() &&
      prefs->SetLanguageAs(languages[static_cast<size_t>(chosen)]).Succeeded())
    (void)TXMessageBoxById(9003, 0, MB_OK | MB_ICONINFORMATION);  // the texts change at the next start
  ReleaseReportUserPreferences(prefs);
}

// ---- Save.

TXSavePreferencePage::TXSavePreferencePage() : TXPreferencePage(1021, 4103) {}

BOOL TXSavePreferencePage::InitPage() {
  if (!Bind({1024, 1025, 1026, 1027, 1029, 1030, 1032, 1034, 1028, 1033, 1022, 1023, 1100})) return FALSE;
  TXPreferencesHolder& p = *m_pHolder;
  Check(1024, p.GetPromptDocProperties());
  Check(1025, p.GetAutomaticSave());
  C(1026)->SetRange(0, 99);
  C(1026)->SetValue(p.GetAutomaticSaveDelay());
  Check(1030, false);
  Enable(1030, false);
  // Remembered so that Apply can tell whether the document these fields were filled from is still
  // the active one.
  m_pDocument = ActiveDocument();
  if (m_pDocument) {
    if (TXUserDocEngine* user = ActiveUserDocument()) Check(1029, user->GetRefreshOnOpen() != 0);
    // m_passwords holds the accepted pair. The fields start equal to it, so an untouched field is
    // not asked about in LeaveCheck.
    m_pDocument->GetPasswords(m_passwords[0], m_passwords[1]);
    C(1032)->SetText(m_passwords[0]);
    C(1034)->SetText(m_passwords[1]);
  } else {
    for (int id : {1029, 1028, 1033, 1032, 1034}) Enable(id, false);
  }
  if (!Checked(1025)) {
    Enable(1026, false);
    Enable(1027, false);
  }
  return TRUE;
}

void TXSavePreferencePage::Event(UINT id, UINT code) {
  if (id == 1025 && code == TXPrefEvent::kCheck) {
    Enable(1026, Checked(1025));
    Enable(1027, Checked(1025));
  }
}

// Compares both fields with the accepted pair and moves a changed text into it once it has been
// retyped. If the first field passes and the second is refused, the first is already accepted, so
// the next OK does not ask for it again. The document itself is not written here but in Apply.
int TXSavePreferencePage::LeaveCheck() {
  if (!m_pDocument) return 1;
  const int fields[2] = {1032, 1034};
  const uint16_t prompts[2] = {9030, 9031};
  for (int i = 0; i < 2; ++i) {
    const TXString typed = C(fields[i]) ? C(fields[i])->GetText() : TXString();
    // An empty field means no password and needs no confirmation.
    if (typed.IsEmpty()) {
      m_passwords[i] = {};
      continue;
    }
    if (typed == m_passwords[i]) continue;
    TXConfirmPasswordDialog confirm(prompts[i]);
    if (confirm.DoModal() != 1) {
      // Cancelling the confirmation empties the field, while a mismatch below leaves the typed
      // text in place. In both cases the accepted password is unchanged at this point.
      C(fields[i])->SetText({});
      return 0;
    }
    if (confirm.GetTyped() != typed) {
      (void)TXMessageBox(Text(9032), {}, MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    m_passwords[i] = typed;
  }
  return 1;
}

void TXSavePreferencePage::Apply(int how) {
  if (how != 1) return;
  TXPreferencesHolder& p = *m_pHolder;
  (void)p.SetPromptDocProperties(TXToBool(Checked(1024)));
  const bool automatic = Checked(1025);
  const auto delay = static_cast<uint16_t>(C(1026)->GetValue());
  // The running automatic save is disturbed only when one of its two settings changed. The holder
  // is written before the stop and start, so a restart that reads it finds the new values.
  if (TXToBool(automatic) != p.GetAutomaticSave() || delay != p.GetAutomaticSaveDelay()) {
    (void)p.SetAutomaticSave(TXToBool(automatic));
    (void)p.SetAutomaticSaveDelay(delay);
    if (g_engine) {
      g_engine->StopAutomaticSave();
      g_engine->StartAutomaticSave();
    }
  }
  // The pointers are compared before the document is used. If another document has become active
  // since InitPage, these fields belong to the former one and are not written.
  if (m_pDocument && m_pDocument == ActiveDocument()) {
    if (TXUserDocEngine* user = ActiveUserDocument()) user->SetRefreshOnOpen(Checked(1029) ? 1 : 0);
    m_pDocument->SetPasswords(m_passwords[0], m_passwords[1]);
  }
}

// ---- The confirmation.

TXConfirmPasswordDialog::TXConfirmPasswordDialog(uint16_t promptText) : TXDialog(nullptr, 8506), m_nPrompt(promptText) {}

BOOL TXConfirmPasswordDialog::OnInitDialog() {
  SetCaption(Text(9029));
  return SetControlText(1000, Text(m_nPrompt)) && GetControl(1001) ? TRUE : FALSE;
}

// The text is taken before the base call, while the field can still be read. On Cancel m_typed
// stays empty.
void TXConfirmPasswordDialog::EndDialog(int result) {
  if (result == 1 && GetControl(1001)) m_typed = GetControl(1001)->GetText();
  TXDialog::EndDialog(result);
}

// ---- Display.

TXDisplayPreferencePage::TXDisplayPreferencePage() : TXPreferencePage(1035, 4104) {}

// Adding 0.5 and truncating rounds to the nearest whole unit for values that are not negative. In
// millimetres 1440 twips give 25.4, shown as 25; in sixteenths 90 twips give 90 * 16 / 1440 = 1.
int TXDisplayPreferencePage::TwipsToUnits(int32_t twips, int unit) {
  const double shown = unit == 1 ? twips * 0.017638888888888888 : twips * 16 * 0.0006944444444444445;
  return static_cast<int>(shown + 0.5);
}

// Rounds the same way: 10 mm give 566.93, stored as 567. Going there and back can lose twips,
// since 1440 shows as 25 mm and 25 mm give 1417.
int32_t TXDisplayPreferencePage::UnitsToTwips(double value, int unit) {
  return static_cast<int32_t>(value * (unit == 1 ? 56.69291338582677 : 90.0) + 0.5);
}

// Runs before the dialog exists. InitPage, Apply and FinishStep use the states and the report
// pointer taken here, so skipping it would leave the page with its defaults. The report can be
// null even when a document is present.
int TXDisplayPreferencePage::PrepareStep() {
  m_bFormulaBarShown = CommandChecked(kFormulaBarCommand);
  m_bDocumentAtPrepare = false;
  if (TXUserDocEngine* user = ActiveUserDocument()) {
    m_bDocumentAtPrepare = true;
    m_pReport = user->GetActiveReport();
    m_b34845 = CommandChecked(kCommand34845);
  }
  return 1;
}

// Both fields are computed from the twips, so a unit change needs no conversion of the number on
// display. Field 1048 shows the height in m_spacing[1], and 1051 the width in m_spacing[0].
void TXDisplayPreferencePage::ShowSpacings() {
  const TXString name = Text(m_nUnit == 1 ? 9100 : 9101);
  C(1049)->SetText(name);
  C(1052)->SetText(name);
  C(1048)->SetValue(TwipsToUnits(m_spacing[1], m_nUnit));
  C(1051)->SetValue(TwipsToUnits(m_spacing[0], m_nUnit));
}

BOOL TXDisplayPreferencePage::InitPage() {
  if (!Bind({1009, 1010, 1012, 1013, 1014, 1053, 1045, 1042, 1044, 1008, 1005, 1046, 1043, 1048, 1051, 1049, 1052}))
    return FALSE;
  TXPreferencesHolder& p = *m_pHolder;
  Check(1009, p.GetWidgetOption() == 1);
  Check(1010, m_bFormulaBarShown);
  if (!IsShellFrame()) {
    Enable(1009, false);
    Enable(1010, false);
  }
  Check(1012, p.GetWindowHorScrollBar());
  Check(1013, p.GetWindowVerScrollBar());
  Check(1014, p.GetWindowReportTabs());
  // The order of the two entries is the unit number: 0 for sixteenths of an inch, 1 for
  // millimetres. The selection index is therefore used directly as m_nUnit.
  C(1053)->AddString(Text(9101));
  C(1053)->AddString(Text(9100));
  m_nUnit = p.GetMeasurementUnits() == 1 ? 1 : 0;
  C(1053)->SetCurSel(m_nUnit);
  Check(1045, m_b34845);
  for (int id : {1048, 1051}) {
    C(id)->SetRange(1, 1000);
    C(id)->SetStep(1);
  }
  TXReportInterface* report = m_bDocumentAtPrepare ? m_pReport : nullptr;
  if (report) {
    Check(1042, report->GetOptionWord() == 1);     // the alerter switch
    Check(1044, report->GetDisplayFlag3() == 1);   // the item-frames switch
    Check(1008, report->GetSnapToGrid() == 1);
    Check(1005, report->GetGridShown() == 1);
    if (TXAnalysisLink* link = report->GetAnalysisObject()) Check(1046, link->IsQueryActive() == 1);
    m_spacing[0] = report->GetGridWidth();
    m_spacing[1] = report->GetGridHeight();
  }
  // The view mode of the active window's report view.
  TXUserDocEngine* user = ActiveUserDocument();
  // The view mode belongs to a report view in a window and not to the report, so box 1043 needs
  // both a user document and an active view.
  TXReportController* shown = TXChildObject::GetActiveViewObject();
  Check(1043, user && shown && user->GetViewMode(shown) == 1);
  Enable(1043, user && shown);
  if (!ActiveDocument()) {
    for (int id : {1005, 1008, 1046, 1042, 1043, 1044, 1045, 1048, 1049, 1051, 1052}) Enable(id, false);
  }
  // A spacing can be edited while snapping or the visible grid is on; with both off it is greyed.
  if (!Checked(1008) && !Checked(1005)) {
    Enable(1048, false);
    Enable(1051, false);
  }
  ShowSpacings();
  return TRUE;
}

void TXDisplayPreferencePage::Event(UINT id, UINT code) {
  if ((id == 1008 || id == 1005) && code == TXPrefEvent::kCheck) {
    const bool on = Checked(1008) || Checked(1005);
    Enable(1048, on);
    Enable(1051, on);
  } else if (id == 1053 && code == TXPrefEvent::kSelection) {
    const int unit = C(1053)->GetCurSel();
    // An empty selection gives -1 and keeps the unit in use.
    if (unit == 0 || unit == 1) {
      m_nUnit = unit;
      ShowSpacings();
    }
  } else if ((id == 1048 || id == 1051) && code == TXPrefEvent::kNumber) {
    // Converts just the edited field, so the other spacing keeps its twips without being rounded
    // again.
    m_spacing[id == 1051 ? 0 : 1] = UnitsToTwips(C(static_cast<int>(id))->GetValue(), m_nUnit);
  }
}

void TXDisplayPreferencePage::Apply(int how) {
  // Cleared so that FinishStep, which also runs after Cancel, sends no command.
  if (how == 2) {
    m_bFormulaBarChanged = false;
    m_b34845Changed = false;
    return;
  }
  if (how != 1) return;
  TXPreferencesHolder& p = *m_pHolder;
  (void)p.SetMeasurementUnits(static_cast<uint16_t>(m_nUnit));
  // The command carries no wanted state, so it is sent later only if the box differs from the
  // state recorded in PrepareStep.
  m_bFormulaBarChanged = Checked(1010) != m_bFormulaBarShown;
  if (TXUserDocEngine* user = ActiveUserDocument())
    if (TXReportController* shown = TXChildObject::GetActiveViewObject())
      (void)user->SetViewMode(shown, Checked(1043) ? 1 : 0);  // a window that no longer shows it refuses
  p.SetWidgetOption(Checked(1009) ? 1 : 0);
  (void)p.SetWindowHorScrollBar(TXToBool(Checked(1012)));
  (void)p.SetWindowVerScrollBar(TXToBool(Checked(1013)));
  (void)p.SetWindowReportTabs(TXToBool(Checked(1014)));
  // The open documents are told after the window options above are stored, so they can pick up the
  // new values. Documents of other types are passed over.
  if (g_engine)
    for (int i = 0; i < g_engine->GetDocumentCount(); ++i)
      if (auto* user = dynamic_cast<TXUserDocEngine*>(g_engine->GetDocument(i))) user->ApplyWindowPreferences();
  if (!m_bDocumentAtPrepare) return;
  m_b34845Changed = Checked(1045) != m_b34845;
  TXReportInterface* report = m_pReport;
  if (!report) return;
  report->SetOptionWord(Checked(1042) ? 1 : 0);
  report->SetDisplayFlag3(Checked(1044) ? 1 : 0);
  report->SetSnapToGrid(Checked(1008) ? 1 : 0);
  // The link is switched only on a real difference, so an unchanged box neither activates nor
  // deactivates it a second time.
  if (TXAnalysisLink* link = report->GetAnalysisObject(); link && Checked(1046) != (link->IsQueryActive() == 1))
    Checked(1046) ? link->Activate() : link->Deactivate();
  report->SetGridShown(Checked(1005) ? 1 : 0);
  report->SetGridWidth(m_spacing[0]);
  report->SetGridHeight(m_spacing[1]);
}

// Runs after the dialog has closed, whichever button closed it. The two commands depend on the
// changed flags, but the compute is requested after Cancel too if a user document was present at
// PrepareStep and one is active now.
int TXDisplayPreferencePage::FinishStep() {
  if (m_bFormulaBarChanged) IssueCommand(kFormulaBarCommand);
  if (m_bDocumentAtPrepare) {
    if (m_b34845Changed) IssueCommand(kCommand34845);
    if (TXUserDocEngine* user = ActiveUserDocument()) (void)user->RequestCompute(0, m_pReport);
  }
  return 1;
}

// ---- The sheet.

TXToolPreferenceSheet::TXToolPreferenceSheet(TXUserBusClient* client)
    : TXPropertySheet(Text(9000)), m_pClient(client) {
  TXRegisterPreferenceTemplates();  // the pages' templates, defined in code
  // Must precede the first page, whose base constructor reads the holder from it.
  g_engine = EngineOf(client);
  auto add = [this](Slot slot, TXPreferencePage* page, uint16_t icon, UINT title) {
    page->SetIconId(icon);
    page->SetTitle(Text(title));
    m_pages[slot] = page;
  };
  add(kGeneral, new TXGeneralPreferencePage(client), 8500, 9001);
  if (TXCheckUserRight(kRightSave) == kTXRightHeld) add(kSave, new TXSavePreferencePage(), 8501, 9017);
  add(kDisplay, new TXDisplayPreferencePage(), 8502, 9033);
  // The drill page is made by the module's object and not by this sheet, so its slot in m_pages
  // stays null and the page is held apart. Without the right no message is sent, and a failed
  // request or a null page leaves the sheet without it.
  if (TXCheckUserRight(kRightDrill) == kTXRightHeld) {
    TXDrillDownMsg msg(nullptr);
    msg.m_nCommand = TXMsg::kCmdNew;
    if (TXBus::SendMessage(msg).Succeeded()) m_pDrill = msg.GetDrillObject();
    if (m_pDrill && (m_pDrillPage = m_pDrill->CreateOptionsPage(this)) != nullptr) m_pDrillPage->SetTitle(Text(9057));
  }
  add(kDirectories, new TXDirectoriesPreferencePage(), 8504, 9076);
  if (TXCheckUserRight(kRightNewDocument) == kTXRightHeld) add(kNewDocument, new TXNewDocumentPreferencePage(client), 8505, 9080);
  add(kScripts, new TXScriptsPreferencePage(), 15399, 9096);
  // Pages are added in slot order, with the drill page put in at its own slot. Slots left null are
  // skipped, so a page index can be lower than its slot: without the save page, display has index
  // 1 but slot 2.
  for (int slot = kGeneral; slot <= kScripts; ++slot) {
    if (slot == kDrill && m_pDrillPage) AddPage(m_pDrillPage);
    if (m_pages[static_cast<size_t>(slot)]) AddPage(m_pages[static_cast<size_t>(slot)]);
  }
  if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) m_pActiveChild = frame->MDIGetActive();
}

TXToolPreferenceSheet::~TXToolPreferenceSheet() {
  for (Slot slot : {kGeneral, kSave, kDisplay, kScripts}) delete m_pages[slot];
  if (m_pDrill) {
    // The page goes back through the object that made it, so this has to come before the release
    // message gives up that object.
    m_pDrill->ReleaseOptionsPage(m_pDrillPage);
    TXDrillDownMsg msg(nullptr);
    msg.m_nCommand = TXMsg::kCmdRelease;
    msg.m_pResult = m_pDrill;
    (void)TXBus::SendMessage(msg);  // the module keeps nothing of a released object
  }
  delete m_pages[kDirectories];
  delete m_pages[kNewDocument];
  // Cleared only if it still names this sheet's engine, so a sheet built since for another engine
  // keeps its own.
  if (g_engine == EngineOf(m_pClient)) g_engine = nullptr;
}

// Call between construction and DoModal: the display page records the frame's state here, before
// its controls are filled.
void TXToolPreferenceSheet::Prepare() {
  SetKey("Tool Preference Dlg");
  m_bPrepared = true;
  if (m_pages[kDisplay]) (void)m_pages[kDisplay]->PrepareStep();
}

BOOL TXToolPreferenceSheet::OnInitDialog() {
  TXBusyState::Begin();
  const BOOL ok = TXPropertySheet::OnInitDialog();
  TXBusyState::End();
  return ok;
}

BOOL TXToolPreferenceSheet::OnNotify(UINT id, UINT code, LPARAM item) {
  if (id == 1 && code == TXPrefEvent::kButton) {
    // A password typed on the save page is confirmed whichever page is
    // active at OK; a refusal shows the save page again.
    auto* save = static_cast<TXSavePreferencePage*>(m_pages[kSave]);
    // A save page that was not shown has no typed text to confirm, so the check is skipped for it.
    if (save && save->IsPageCreated() && !save->LeaveCheck()) {
      // Found by pointer, because slots and page indexes can differ.
      for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i) == save) (void)SetActivePage(i);
      // Reports the click as handled and keeps it from the base class, so OK goes no further and
      // the sheet stays open.
      return TRUE;
    }
  }
  return TXPropertySheet::OnNotify(id, code, item);
}

// Call after DoModal and before the sheet is destroyed, since both steps use the pages.
void TXToolPreferenceSheet::Finish() {
  if (auto* directories = static_cast<TXDirectoriesPreferencePage*>(m_pages[kDirectories]))
    (void)directories->Finish(m_pClient);
  if (m_pages[kDisplay]) (void)m_pages[kDisplay]->FinishStep();
}
