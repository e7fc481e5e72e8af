/*
 * Runs a modal dialog from template to result: DoModal builds the controls and window, lets the
 * derived class initialise them, has the user agent drive the dialog, then tears everything down.
 * User actions come in through Notify, and EndDialog only records the outcome in m_ended and
 * m_result, which the run checks between its steps. Control pointers are good only until the
 * teardown or the next CreateControls.
 */
#include "widgetkit/dialog.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "widgetkit/dialog_driver.h"
#include "widgetkit/user_agent.h"
#include "win32/window.h"

namespace {

constexpr const char* kDialogClass = "TXDialogWindow";

LRESULT DialogWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Registered on first use, and again after a test reset dropped it.
void EnsureDialogClass() {
  WNDCLASS wc;
  if (GetClassInfo(nullptr, kDialogClass, &wc)) return;
  wc = WNDCLASS{};
  wc.lpfnWndProc = DialogWindowProc;
  wc.lpszClassName = kDialogClass;
  RegisterClass(&wc);
}

}  // namespace

TXDialog::TXDialog(HWND parent, int templateId, int helpId, HWND owner)
    : m_parent(parent), m_owner(owner), m_templateId(templateId), m_helpId(helpId) {}

TXDialog::~TXDialog() { DestroyControlsAndWindow(); }

BOOL TXDialog::OnNotify(UINT, UINT, LPARAM) { return FALSE; }

BOOL TXDialog::OnCommand(WPARAM) { return FALSE; }

void TXDialog::Notify(UINT id, UINT code, LPARAM item) {
  // The first handler to answer TRUE stops the rest. OnCommand gets the id in the low word and the
  // code in the high one, so id 1000 with code 300 arrives as 300 * 65536 + 1000 = 19661800.
  if (OnNotify(id, code, item)) return;
  if (OnCommand(MAKELONG(static_cast<WORD>(id), static_cast<WORD>(code)))) return;
  DefaultNotify(id, code, item);
}

void TXDialog::DefaultNotify(UINT id, UINT code, LPARAM) {
  if (code == 300 && (id == 1 || id == 2)) EndDialog(static_cast<int>(id));
}

// Closes nothing itself: the window stays until the run tears it down, and a later call overwrites
// the result. The cast keeps 16 bits, so 65535 would read back as -1, the same as kAborted.
void TXDialog::EndDialog(int result) {
  m_ended = true;
  m_result = static_cast<int16_t>(result);
}

TXControl* TXDialog::GetControl(int id) {
  for (auto& c : m_controls)
    if (c->GetId() == id) return c.get();
  return nullptr;
}

BOOL TXDialog::BindControl(int id, TXControl** out) {
  TXControl* c = TXDialogTemplates::IsBindFailing(m_templateId, id) ? nullptr : GetControl(id);
  if (out) *out = c;
  return c ? TRUE : FALSE;
}

BOOL TXDialog::SetControlText(int id, const TXString& text) {
  TXControl* c = GetControl(id);
  if (!c) return FALSE;
  c->SetText(text);
  return TRUE;
}

BOOL TXDialog::EnableControl(int id, bool enable) {
  TXControl* c = GetControl(id);
  if (!c) return FALSE;
  c->Enable(enable);
  return TRUE;
}

BOOL TXDialog::ShowControl(int id, bool show) {
  TXControl* c = GetControl(id);
  if (!c) return FALSE;
  c->Show(show);
  return TRUE;
}

TXControl* TXDialog::AddControl(int id, TXControlKind kind, const TXString& text) {
  // An id already present wins: the kind and text passed are ignored and the existing control is
  // returned, still owned by the dialog.
  if (TXControl* existing = GetControl(id)) return existing;
  m_controls.push_back(std::make_unique<TXControl>(id, kind, text));
  return m_controls.back().get();
}

TXString TXDialog::GetClassName() const {
  const char* raw = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
  TXString name = (status == 0 && demangled) ? TXString(demangled) : TXString(raw);
  // The demangler's buffer comes from malloc, hence free, which also accepts the null left by a
  // failed demangling.
  std::free(demangled);
  return name;
}

bool TXDialog::CreateControls() {
  TXDialogTemplate t;
  if (!TXDialogTemplates::Find(m_templateId, &t)) return false;
  m_controls.clear();
  for (const auto& ct : t.controls) {
    if (GetControl(ct.id)) continue;  // one control per id
    auto c = std::make_unique<TXControl>(ct.id, ct.kind, ct.text);
    c->SetGroupStart(ct.flags & TXControlTemplate::kGroupStart);
    c->SetThreeState(ct.flags & TXControlTemplate::kThreeState);
    c->SetPassword(ct.flags & TXControlTemplate::kPassword);
    c->SetMultiLine(ct.flags & TXControlTemplate::kMultiLine);
    c->SetMultiSelect(ct.flags & TXControlTemplate::kMultiSelect);
    c->Show(!(ct.flags & TXControlTemplate::kHidden));
    c->Enable(!(ct.flags & TXControlTemplate::kDisabled));
    if (ct.width > 0 && ct.height > 0) c->SetSize(ct.width, ct.height);
    m_controls.push_back(std::move(c));
  }
  if (m_caption.IsEmpty()) m_caption = t.caption;
  return true;
}

void TXDialog::CreateWindow() {
  EnsureDialogClass();
  HWND owner = m_owner ? m_owner : m_parent;
  if (!IsWindow(owner)) owner = nullptr;
  // A captioned popup: a display's window manager frames it like a dialog.
  m_hwnd = CreateWindowEx(0, kDialogClass, m_caption.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 320, 240, owner, nullptr, nullptr,
                          nullptr);
  // Modal: the owner takes no input while the dialog runs.
  if (owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    // Remembered only when this dialog did the disabling, so an owner that was already disabled,
    // say by an outer dialog, stays that way afterwards.
    m_disabledOwner = owner;
  }
  // Hidden: a dialog the answers drive is never seen; one asked of the
  // user is shown by the front end that asks (widgetkit/show).
}

// Can run twice, from DoModal and again from the destructor, because each handle is cleared after
// use. The owner is enabled before the window goes, since Windows could otherwise activate some
// other window when the dialog is destroyed.
void TXDialog::DestroyControlsAndWindow() {
  if (m_disabledOwner && IsWindow(m_disabledOwner)) EnableWindow(m_disabledOwner, TRUE);
  m_disabledOwner = nullptr;
  if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
  m_hwnd = nullptr;
  m_controls.clear();
}

void TXDialog::ResetRunState() {
  m_ended = false;
  m_result = 0;
}

void TXDialog::AskUserAgent(int questionKind) {
  TXDialogDriver driver(*this);
  TXQuestion q;
  q.kind = static_cast<TXQuestionKind>(questionKind);
  q.templateId = m_templateId;
  q.className = GetClassName();
  q.caption = m_caption;
  q.defaultAnswer = GetDefaultAnswer();
  size_t index = 0;
  int answer = TXUserAgent::Get().Ask(q, &driver, nullptr, &index);
  // kDriven means the driver has already acted on the dialog. Other answers are played as button
  // presses, so the dialog's handlers still see them and may decline to end.
  if (answer != TXUserAgent::kDriven && !m_ended) {
    if (answer == 1)
      driver.PressOK();
    else if (answer == 2)
      driver.PressCancel();
    else
      driver.Click(answer);
  }
  if (!m_ended) {
    // Nobody ended it: close it as the Escape key would, and if the dialog
    // refuses even that, end it with Cancel.
    driver.PressCancel();
    if (!m_ended) EndDialog(2);
  }
  // The log gets the final result, which can differ from the answer given.
  TXUserAgent::Get().SetLoggedAnswer(index, m_result);
}

int16_t TXDialog::DoModal() {
  ResetRunState();
  if (!CreateControls()) {
    TXQuestion q;
    q.kind = TXQuestionKind::Dialog;
    q.templateId = m_templateId;
    q.className = GetClassName();
    q.text = "no such dialog template";
    q.defaultAnswer = kAborted;
    TXUserAgent::Get().Ask(q);  // records it; nothing can drive it
    return kAborted;
  }
  CreateWindow();
  m_running = true;
  if (!OnInitDialog()) {
    // Overrides a result that OnInitDialog may have set through EndDialog. OnDestroy still runs on
    // this path, while the missing-template path above returns without it.
    m_ended = true;
    m_result = kAborted;
  }
  if (!m_ended) AskUserAgent(static_cast<int>(TXQuestionKind::Dialog));
  OnDestroy();
  DestroyControlsAndWindow();
  m_running = false;
  return m_result;
}
