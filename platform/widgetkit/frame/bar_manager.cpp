/*
 * Keeps a list of registered tool bars, creates their windows on a frame and lists them in a popup
 * menu; the main frame's status bar and command routing are here too. Register only records an
 * entry, CreateBars makes the window later, and lookups give null until then. RefreshMenu rebuilds
 * the menu from the entries that have a bar. The dialogs put a question to the user agent and read
 * its answer, while the settings are process-wide values that tests reset.
 */
#include "widgetkit/frame/bar_manager.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <sstream>

#include "widgetkit/resource_texts.h"
#include "widgetkit/status_object.h"
#include "widgetkit/user_agent.h"
#include "win32/message_queue.h"

IMPLEMENT_DYNAMIC(TXMainFrameWnd, CMDIFrameWnd)

namespace {
std::atomic<bool> g_failAllocation{false};
std::atomic<int> g_displayOption{1};
std::atomic<int> g_platformKind{4};
std::atomic<int> g_platformVersion{4};
TXMainFrameWnd* g_creating = nullptr;
}  // namespace

// ---- The manager.

TXBarManager* TXBarManager::New() {
  // The exchange clears the flag as it reads it, so one request fails one allocation.
  if (g_failAllocation.exchange(false)) return nullptr;
  return new (std::nothrow) TXBarManager();
}

void TXBarManager::FailNextAllocation() { g_failAllocation = true; }

TXBarManager::~TXBarManager() { DestroyBars(); }

BOOL TXBarManager::Register(UINT title, int value, UINT controlId) {
  // Title and control id must each be unique, since FindBar and FindBarById stop at the first
  // match.
  for (const Entry& e : m_entries)
    if (e.title == title || e.id == controlId) return FALSE;
  Entry e;
  e.title = title;
  e.value = value;
  e.id = controlId;
  m_entries.push_back(std::move(e));
  m_titles.push_back(title);
  return TRUE;
}

BOOL TXBarManager::CreateBars(CFrameWnd* frame) {
  if (!frame || !frame->m_hWnd) return FALSE;
  bool all = true;
  for (Entry& e : m_entries) {
    // Bars already made are skipped, so a repeated call creates only those that failed before or
    // were registered since.
    if (e.bar) continue;
    auto bar = std::make_unique<TXToolBar>();
    DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_FIXED | CBRS_FLYBY | (m_bToolTips ? CBRS_TOOLTIPS : 0);
    if (!bar->CreateBar(frame, style, e.id)) {
      all = false;
      continue;
    }
    bar->SetWindowText(TXResourceTexts::Get(e.title));
    e.bar = std::move(bar);
  }
  // RefreshMenu returns at once without a menu, so an empty one is put in place first. Items the
  // program appends must be added after this call, as the old menu goes.
  m_menu = std::make_unique<TXPopupMenu>(0);
  RefreshMenu();
  return all ? TRUE : FALSE;
}

void TXBarManager::DestroyBars() {
  // The entries stay registered, so CreateBars can build the bars again.
  for (Entry& e : m_entries) e.bar.reset();
  m_menu.reset();
}

BOOL TXBarManager::SetButtons(UINT title, UINT resourceId) {
  TXToolBar* bar = FindBar(title);
  if (!bar || !bar->LoadButtons(resourceId)) return FALSE;
  if (CFrameWnd* frame = bar->GetFrame()) frame->RecalcLayout();
  return TRUE;
}

TXToolBar* TXBarManager::FindBar(UINT title) const {
  for (const Entry& e : m_entries)
    if (e.title == title) return e.bar.get();
  return nullptr;
}

TXToolBar* TXBarManager::FindBarById(UINT controlId) const {
  for (const Entry& e : m_entries)
    if (e.id == controlId) return e.bar.get();
  return nullptr;
}

BOOL TXBarManager::ShowBar(UINT title, bool show) {
  TXToolBar* bar = FindBar(title);
  if (!bar || !bar->m_hWnd) return FALSE;
  // A bar in a frame is shown through the frame, without delay; one without a frame has just its
  // own window shown or hidden.
  if (CFrameWnd* frame = bar->GetFrame())
    frame->ShowControlBar(bar, show ? TRUE : FALSE, FALSE);
  else
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}

std::map<TXString, TXToolBar*> TXBarManager::GetNameMap() const {
  std::map<TXString, TXToolBar*> names;
  // Names are the keys, so of two bars with the same title text the later one remains.
  for (const Entry& e : m_entries)
    if (e.bar) names[TXResourceTexts::Get(e.title)] = e.bar.get();
  return names;
}

BOOL TXBarManager::DockBeside(CFrameWnd* frame, TXToolBar* bar, TXToolBar* beside) {
  return frame && frame->DockControlBarBeside(bar, beside);
}

// Check marks reflect the bars' visibility at the moment of the call; ShowBar does not call this
// itself.
void TXBarManager::RefreshMenu() {
  if (!m_menu) return;
  auto menu = std::make_unique<TXPopupMenu>(0);
  for (const Entry& e : m_entries)
    if (e.bar) menu->AppendItem(e.id, TXResourceTexts::Get(e.title), e.bar->IsVisible() ? UINT{TXPopupMenu::kChecked} : 0u);
  // Keep what the program appended after the manager's own entries.
  const int own = static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.bar != nullptr; }));
  // The old menu starts with one item per created bar, because bars and menu are made together in
  // CreateBars. With three bars and five items, items 3 and 4 are carried over.
  for (int i = own; i < m_menu->GetItemCount(); ++i) {
    const UINT id = m_menu->GetItemId(i);
    if (id == 0)
      menu->AppendSeparator();
    else
      menu->AppendItem(id, m_menu->GetItemText(i), 0);
  }
  m_menu = std::move(menu);
}

void TXBarManager::SetToolTips(bool on) {
  // The flag is kept for bars created later; the loop changes those that exist.
  m_bToolTips = on;
  for (Entry& e : m_entries)
    if (e.bar) e.bar->SetBarStyle(on ? (e.bar->GetBarStyle() | CBRS_TOOLTIPS) : (e.bar->GetBarStyle() & ~DWORD{CBRS_TOOLTIPS}));
}

// ---- Dialogs through the user agent.

int TXCustomizeBarsDialog::DoModal() {
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = kName;
  q.defaultAnswer = 2;
  TXString text;
  const int answer = TXUserAgent::Get().Ask(q, nullptr, &text);
  if (answer != 1) return 2;
  // The answer is words split by blanks: title, resource, tool tips, large buttons. "12 345 1 0"
  // sets resource 345 for title 12, tips on and large buttons off. After a title of "-" no
  // resource is read, so "- 0 1" means tips off and large buttons on. Missing trailing words leave
  // their answers untouched.
  std::istringstream in(text.str());
  std::string title, tips, large;
  in >> title;
  if (!title.empty() && title != "-") {
    m_answers.hasButtonSetting = true;
    m_answers.title = static_cast<UINT>(std::stoul(title));
    UINT resource = 0;
    in >> resource;
    m_answers.resourceId = resource;
  }
  if (in >> tips) m_answers.toolTips = tips != "0";
  if (in >> large) {
    m_answers.hasLargeButtons = true;
    m_answers.largeButtons = large != "0";
  }
  (void)m_pManager;
  return 1;
}

bool TXChooseFolder(HWND, const TXString& start, TXString* chosen) {
  TXQuestion q;
  q.kind = TXQuestionKind::OutsideDialog;
  q.className = "TXFolderChooser";
  q.text = start;
  q.defaultAnswer = 2;
  TXString folder;
  // An accepted answer without a folder counts as a refusal, and the caller's string is then not
  // written.
  if (TXUserAgent::Get().Ask(q, nullptr, &folder) != 1 || folder.IsEmpty()) return false;
  if (chosen) *chosen = folder;
  return true;
}

int TXWidgetSettings::GetDisplayOption() { return g_displayOption; }
void TXWidgetSettings::SetDisplayOption(int value) { g_displayOption = value ? 1 : 0; }
int TXWidgetSettings::GetPlatformKind() { return g_platformKind; }
void TXWidgetSettings::SetPlatformKind(int kind) { g_platformKind = kind; }
int TXWidgetSettings::GetPlatformVersion() { return g_platformVersion; }
void TXWidgetSettings::SetPlatformVersion(int version) { g_platformVersion = version; }
// Must repeat the initial values of the variables at the top.
void TXWidgetSettings::ResetForTests() {
  g_displayOption = 1;
  g_platformKind = 4;
  g_platformVersion = 4;
}

// ---- The frame class.

TXMainFrameWnd* TXMainFrameWnd::GetCreatingFrame() { return g_creating; }
void TXMainFrameWnd::SetCreatingFrame(TXMainFrameWnd* frame) { g_creating = frame; }

TXMainFrameWnd::TXMainFrameWnd() = default;
TXMainFrameWnd::~TXMainFrameWnd() = default;

BOOL TXMainFrameWnd::SetUpFrame() {
  TXGetApplicationStatusObject().SetText({});
  // A second call keeps the status bar it finds, and before the window exists none is made.
  if (m_hWnd && !m_pStatusBar) {
    auto bar = std::make_unique<TXStatusBar>();
    if (bar->Create(this)) m_pStatusBar = std::move(bar);  // a bar that cannot be made is simply missing
  }
  return TRUE;
}

void TXMainFrameWnd::CleanUpFrame() {
  // Another frame may be the one in creation, so the pointer is cleared only when it is this one.
  if (g_creating == this) g_creating = nullptr;
  m_pCommandTarget = nullptr;
  m_pStatusBar.reset();
}

BOOL TXMainFrameWnd::OnCmdMsg(UINT id, CCmdUI* ui) {
  // One path serves both uses: with a ui object the target updates the command's state, without
  // one it carries the command out.
  const auto target = [&] {
    return m_pCommandTarget && (ui ? m_pCommandTarget->OnUpdateCommand(ui) : m_pCommandTarget->OnCommand(id));
  };
  // With no document window open the target is asked first, and the base class only when it
  // declines.
  if (!MDIGetActive()) return target() || CMDIFrameWnd::OnCmdMsg(id, ui);
  // A command no document window takes is the application's, as it is
  // while none is open (the formula bar's switch from the bars' menu).
  return CMDIFrameWnd::OnCmdMsg(id, ui) || target();
}

void TXMainFrameWnd::OnSysCommand(UINT command, LPARAM) {
  // Windows uses the low four bits of a system command itself, so they are masked off: 0xF063
  // still matches SC_CLOSE, 0xF060.
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
      ShowWindow(SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(SW_SHOWMAXIMIZED);
      break;
    case SC_RESTORE:
      ShowWindow(SW_RESTORE);
      break;
    case SC_CLOSE:
      ::SendMessage(m_hWnd, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

#include "widgetkit/frame/widgetkit_frame.h"

void TXWidgetKitFrame::ResetForTests() {
  TXBarResources::ResetForTests();
  TXWidgetSettings::ResetForTests();
  TXGlobalFontList::SetForTests(nullptr);
  // A failure requested but never used up would otherwise hit the next test's first New.
  g_failAllocation = false;
  g_creating = nullptr;
}
