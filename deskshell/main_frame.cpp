/*
 * Builds the main window around its bars and passes messages between them, the application engine
 * and a running script. OnCreate sets the order: the menu row with its accelerators, the tool
 * bars, the formula bar, then the saved layout, which needs those bars to exist. The table kBars
 * drives registering, docking and command checks, and a bar's window id is also the command that
 * toggles it. While no document window is active, other commands can reach the engine through
 * g_engineTarget. WindowProc notes the extents of a user's sizing or moving in m_lastExtent, and
 * NotifyScript reports them once the drag ends.
 */
#include "deskshell/main_frame.h"

#include <memory>

#include "appframe/command.h"
#include "deskshell/command_texts.h"
#include "deskshell/formula_bar.h"
#include "deskshell/preferences_holder.h"
#include "deskshell/user_app.h"
#include "deskshell/user_app_engine.h"
#include "eventwire/bus.h"
#include "mfc/win_app.h"
#include "scripter/scripter.h"
#include "settingsreg/registery_section.h"
#include "widgetkit/bar_controls.h"
#include "widgetkit/command_table.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/status_object.h"
#include "win32/icon.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"

IMPLEMENT_DYNCREATE(CGUIUserMainFrame, TXMainFrameWnd)

namespace {

// One tool bar. The title is the key the bar manager finds it by, the id is its window id and
// toggle command, and buttons names a set from RegisterShellBarResources. Titles and button sets
// overlap in number: 8505 is the title of the second bar but the button set of the third, so check
// which column a number comes from.
struct BarRow {
  UINT title;
  UINT id;
  UINT buttons;
  DWORD docking;
};
constexpr DWORD kTopOrBottom = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr BarRow kBars[] = {
    {8504, 59392, 8501, kTopOrBottom}, {8505, 59395, 8503, kTopOrBottom}, {8506, 59396, 8505, kTopOrBottom},
    {8507, 59397, 8507, CBRS_ALIGN_ANY}, {8510, 59398, 8506, CBRS_ALIGN_ANY},
};
// These are titles, not window ids, because ShowBar looks bars up by title.
constexpr UINT kHiddenAtStart[] = {8505, 8506, 8507, 8510};
constexpr int kColorAppWorkspace = 12;

// Null when there is no application object or it is of another class, so callers test the result.
CGUIUserApp* UserApp() { return dynamic_cast<CGUIUserApp*>(AfxGetApp()); }
TXUserAppEngine* UserEngine() {
  CGUIUserApp* app = UserApp();
  return app ? app->GetUserEngine() : nullptr;
}

// The application engine as the frame's command target while no document
// window is active.
class TXEngineCommandTarget : public CCmdTarget {
 public:
  BOOL OnCommand(UINT id) override {
    TXUserAppEngine* engine = UserEngine();
    return engine && engine->OnCommand(TXCommand{static_cast<uint16_t>(id)}) ? TRUE : FALSE;
  }
  BOOL OnUpdateCommand(CCmdUI* ui) override {
    TXUserAppEngine* engine = UserEngine();
    // The engine works on a copy of the item's state, which goes back to the item only if the
    // engine takes the command. A third-state check (2) goes in as unchecked.
    TXCommandStatus status{static_cast<uint16_t>(ui->m_nID), ui->m_bEnabled, ui->m_nCheck == 1};
    if (!engine || !engine->OnUpdateCommandStatus(status)) return FALSE;
    ui->Enable(status.enabled ? TRUE : FALSE);
    ui->SetCheck(status.checked ? 1 : 0);
    return TRUE;
  }
};
// Holds no state of its own, since it looks the engine up on each call. Static lifetime keeps the
// address given to SetCommandTarget valid for whichever frame uses it.
TXEngineCommandTarget g_engineTarget;

// The bars' buttons and the bar menu's own entries, defined in code; made
// again whenever the bars are (tests reset widgetkit between runs).
void RegisterShellBarResources() {
  // The set numbers must match the buttons column of kBars. An entry's second string, where it is
  // not empty, names the maker of a control that stands in the bar in place of a plain button.
  TXBarResources::Register(8501, {{0xE100, ""}, {0xE101, ""}, {0xE103, ""}, {kTXBarSeparator, ""}, {0xE107, ""},
                                  {kTXBarSeparator, ""}, {0xE123, ""}, {0xE122, ""}, {0xE125, ""},
                                  {kTXBarSeparator, ""}, {kTXZoomBoxControl, "TXZoomComboBoxMaker"}});
  TXBarResources::Register(8503, {{kTXFontControl, "TXFontsComboBoxMaker"}, {34874, "TXSizesComboBoxMaker"},
                                  {kTXBarSeparator, ""}, {kTXLineStyleControl, "TXLineComboBoxMaker"}});
  TXBarResources::Register(8505, {{37870, ""}, {37869, ""}, {37868, ""}, {37867, ""}, {37866, ""}, {kTXBarSeparator, ""},
                                  {37950, ""}});
  TXBarResources::Register(8506, {{32986, ""}, {36767, ""}, {kTXBarSeparator, ""}, {32961, ""}});
  TXBarResources::Register(8507, {{39897, ""}, {39977, ""}});
  const struct {
    UINT id;
    const char* menu;
    const char* tip;
  } commands[] = {{40841, "&Formula Bar", "Shows or hides the formula bar"},
                  {34842, "&Drawing Tools", "Shows the drawing tools"},
                  {40839, "&Customize...", "Customizes the tool bars"}};
  // Texts registered earlier are kept; this fills in only the commands that have none.
  for (const auto& c : commands)
    if (TXCommandTable::GetText(c.id, 0).IsEmpty()) TXCommandTable::Register(c.id, {c.menu, c.tip, c.tip});
  RegisterShellCommandTexts();
}

bool IsBarCommand(UINT id) {
  // The formula bar is not in kBars, as the bar manager does not make it, so its id is tested
  // apart.
  if (id == TXFormulaEdit::kBarId) return true;
  for (const BarRow& row : kBars)
    if (row.id == id) return true;
  return false;
}

}  // namespace

CGUIUserMainFrame::CGUIUserMainFrame() = default;

CGUIUserMainFrame::~CGUIUserMainFrame() {
  if (m_hAccelTable) (void)DestroyAcceleratorTable(m_hAccelTable);
  DestroyToolBars();
  DestroyFormulaBar();
  CleanUpFrame();
}

BOOL CGUIUserMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  TXString iconFile;
  const TXRegisterySection app = GetApplicationSection();
  if (app.IsNull() || app.GetStringValue("IconFile", iconFile).Failed()) iconFile = {};
  WNDCLASS wc;
  // The class is registered once per process. Later frames find it here and keep its icon, so a
  // changed "IconFile" value has no effect until the class is gone.
  if (!GetClassInfo(nullptr, kClassName, &wc)) {
    wc = WNDCLASS{};
    wc.lpfnWndProc = DefWindowProc;
    if (!iconFile.IsEmpty())
      wc.hIcon = static_cast<HICON>(LoadImage(nullptr, iconFile.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    // Catches both an empty file name and a file that LoadImage could not read, since wc was
    // zeroed above.
    if (!wc.hIcon) wc.hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(kResourceId));
    wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
    // A class brush may be a system colour index plus one, so that index 0 differs from no brush:
    // 12 is passed as 13.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(kColorAppWorkspace + 1));
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);
  }
  cs.lpszClass = kClassName;
  return TXMainFrameWnd::PreCreateWindow(cs);
}

int CGUIUserMainFrame::OnCreate(CREATESTRUCT* cs) {
  if (TXMainFrameWnd::OnCreate(cs) == -1) return -1;
  // Set after the one early return, so a failed creation cannot leave the pointer behind; the
  // matching reset is at the end.
  SetCreatingFrame(this);
  (void)SetUpFrame();
  CreateMenuRow();
  CreateToolBars();
  CreateFormulaBar();
  LoadToolBarState();
  SetCommandTarget(&g_engineTarget);  // the frame is active as it is made
  if (TXUserAppEngine* engine = UserEngine())
    if (TXPreferencesHolder* prefs = engine->GetPreferencesHolder())
      prefs->SetWidgetOption(TXWidgetSettings::GetDisplayOption() == 1 ? 1 : 0);
  SetCreatingFrame(nullptr);
  return 0;
}

void CGUIUserMainFrame::CreateMenuRow() {
  // The class library's own file commands, routed as the bars' buttons are.
  const struct {
    UINT id;
    const char* text;
  } file[] = {{kTXCmdFileOpen, "&Open...\tCtrl+O"}, {kTXCmdFileClose, "&Close"}, {kTXCmdFileSave, "&Save\tCtrl+S"},
              {kTXCmdFileSaveAs, "Save &As..."}, {57607, "&Print...\tCtrl+P"}, {0, nullptr}, {kTXCmdAppExit, "E&xit"}};
  for (const auto& item : file)
    if (item.text)
      m_fileMenu.AppendItem(item.id, item.text);
    else
      m_fileMenu.AppendSeparator();
  // The shortcuts the entries name, for the frame's own accelerators.
  const std::vector<ACCEL> keys = TXMenuAccelerators(m_fileMenu);
  // Guarded so that a second call does not lose the handle the destructor frees.
  if (!m_hAccelTable) m_hAccelTable = CreateAcceleratorTable(keys.data(), static_cast<int>(keys.size()));
  auto row = std::make_unique<TXMenuRow>();
  // The row is given the address of a member declared before m_pMenuRow, so the menu is destroyed
  // after the row.
  row->AddMenu("&File", &m_fileMenu);
  if (row->Create(this)) m_pMenuRow = std::move(row);  // a row that cannot be made is simply missing
}

void CGUIUserMainFrame::CreateToolBars() {
  RegisterShellBarResources();
  m_pBarManager = TXBarManager::New();
  if (!m_pBarManager) return;  // no memory: a frame without bars
  // Titles and ids have to be registered before CreateBars can make the windows, and the buttons
  // are set on the finished bars.
  for (const BarRow& row : kBars) (void)m_pBarManager->Register(row.title, 1, row.id);
  (void)m_pBarManager->CreateBars(this);  // a bar that cannot be made is simply missing
  for (const BarRow& row : kBars) (void)m_pBarManager->SetButtons(row.title, row.buttons);
  ArrangeToolBars();
  // Hidden after docking, so each of these bars already has its place in the dock when it is
  // shown.
  for (UINT title : kHiddenAtStart) (void)m_pBarManager->ShowBar(title, false);
  m_pBarManager->RefreshMenu();
  if (TXPopupMenu* menu = m_pBarManager->GetMenu()) {
    auto append = [menu](UINT id) {
      // A command without a text gets no entry, rather than a blank one.
      const TXString text = TXCommandTable::GetText(id, 0);
      if (!text.IsEmpty()) menu->AppendItem(id, text);
    };
    menu->AppendSeparator();
    append(kFormulaBarCommand);
    append(kMenuCommand);
    menu->AppendSeparator();
    append(kCustomizeCommand);
  }
}

// Docks in two passes. The first puts 8504, 8505 and 8507 at the top in table order; the second
// sets 8506 beside 8504 and 8510 beside 8505, which must be docked by then. The result is three
// rows: 59392 and 59396, 59395 and 59398, then 59397. A bar that was not made is skipped in both
// passes.
void CGUIUserMainFrame::ArrangeToolBars() {
  EnableDocking(CBRS_ALIGN_ANY);
  if (!m_pBarManager) return;
  for (const BarRow& row : kBars) {
    TXToolBar* bar = m_pBarManager->FindBar(row.title);
    if (!bar) continue;
    bar->EnableDocking(row.docking);
    bar->m_bMenuSwitch = true;
    // Fixed and dynamic sizing exclude each other, so one bit is cleared as the other is set.
    if (row.title == 8507 || row.title == 8510)
      bar->SetBarStyle((bar->GetBarStyle() & ~DWORD{CBRS_SIZE_FIXED}) | CBRS_SIZE_DYNAMIC);
    if (row.title == 8504 || row.title == 8505 || row.title == 8507) DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  }
  auto beside = [this](UINT bar, UINT other) {
    TXToolBar* a = m_pBarManager->FindBar(bar);
    TXToolBar* b = m_pBarManager->FindBar(other);
    if (a && b) (void)m_pBarManager->DockBeside(this, a, b);
  };
  beside(8506, 8504);
  beside(8510, 8505);
}

void CGUIUserMainFrame::DestroyToolBars() {
  // Makes a repeated call harmless. The pointer is reset below because other methods read null as
  // a frame without bars.
  if (!m_pBarManager) return;
  m_pBarManager->DestroyBars();
  delete m_pBarManager;
  m_pBarManager = nullptr;
}

void CGUIUserMainFrame::CreateFormulaBar() {
  // The unique_ptr deletes the bar if its window cannot be made, and m_pFormulaBar stays null.
  // After release the frame owns it through the raw pointer until DestroyFormulaBar.
  auto bar = std::make_unique<TXFormulaEdit>();
  if (!bar->CreateBar(this, TXFormulaEdit::kBarId)) return;
  bar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
  ShowControlBar(bar.get(), FALSE, FALSE);
  m_pFormulaBar = bar.release();
}

void CGUIUserMainFrame::DestroyFormulaBar() {
  if (!m_pFormulaBar) return;
  // The window may already be gone along with the frame's own; if not, it has to go before its
  // object.
  if (m_pFormulaBar->m_hWnd) m_pFormulaBar->DestroyWindow();
  delete m_pFormulaBar;
  m_pFormulaBar = nullptr;
}

void CGUIUserMainFrame::TrimDockState(CDockState& state) {
  for (CControlBarInfo& info : state.m_arrBarInfo) {
    auto& ids = info.m_arrBarID;
    // Starts at 1 to compare each id with the one before, so empty and one-entry lists pass
    // unchanged. With {59392, mark, mark, 59395} the test first holds at i = 2, and resize(2)
    // leaves {59392, mark}.
    for (size_t i = 1; i < ids.size(); ++i)
      if (ids[i] == kTXDockRowMark && ids[i - 1] == kTXDockRowMark) {
        ids.resize(i);
        break;
      }
  }
}

void CGUIUserMainFrame::SaveToolBarState() {
  // A local snapshot: trimming it changes what is written, not the bars on screen.
  CDockState state;
  GetDockState(state);
  TrimDockState(state);
  (void)state.SaveState(kStateName);  // a profile that cannot be written keeps the last layout
}

void CGUIUserMainFrame::LoadToolBarState() {
  // A missing or damaged state leaves the table's layout.
  (void)LoadBarState(kStateName);
}

void CGUIUserMainFrame::UpdateControlBars() {
  // A copy of the list, so a handler that adds or removes a bar does not upset the loop.
  const std::vector<CControlBar*> bars = GetControlBars();
  for (CControlBar* bar : bars) bar->OnUpdateCmdUI(this, TRUE);
}

void CGUIUserMainFrame::OnClose() {
  // Saved before the base class closes anything, while the bars still exist to be asked. The
  // engine's step also comes first, since it lists the open documents and the base call closes
  // them.
  SaveToolBarState();
  auto* framework = dynamic_cast<TXApplication*>(AfxGetApp());
  if (framework && framework->m_pMainWnd == this && framework->GetAppEngine())
    (void)framework->GetAppEngine()->FrameCloseStep();  // an unwritten list only loses the reopening
  TXMainFrameWnd::OnClose();
}

// Runs one exchange over the bus: probe, ask for the shared object, tell it the event, release it.
// The value points to a local of the caller, whose type depends on the event: an int for 18 and
// 21, a SIZE for 16, a POINT for 17. It is valid only during the call.
void CGUIUserMainFrame::NotifyScript(int event, const TXString& name, const void* value) {
  TXScripterMsg probe(nullptr);
  probe.m_nCommand = TXMsg::kCmdProbe;
  // No scripter answers, so nothing has been taken and nothing needs releasing.
  if (TXBus::SendMessage(probe).Failed()) return;
  TXScripterMsg shared(nullptr);
  shared.m_nCommand = TXScripter::kCmdShared;
  TXScriptingObject* object = TXBus::SendMessage(shared).Succeeded() ? shared.GetScripter() : nullptr;
  // A script that is loaded but not running hears nothing, yet the release below is still sent.
  if (object && object->GetState() == TXScriptingObject::kStateRunning) {
    TXSuccess told;
    object->Event(told, event, name, value);
    (void)told;  // the script decides what the event means to it
  }
  TXScripterMsg release(nullptr);
  release.m_nCommand = TXMsg::kCmdRelease;
  release.SetScripter(object);
  (void)TXBus::SendMessage(release);  // a null object's release is answered success
}

BOOL CGUIUserMainFrame::OnCommand(UINT id) {
  if (!IsBarCommand(id)) return TXMainFrameWnd::OnCommand(id);
  if (m_pBarManager) {
    for (const auto& [name, bar] : m_pBarManager->GetNameMap()) {
      if (!bar->m_hWnd || static_cast<UINT>(::GetDlgCtrlID(bar->m_hWnd)) != id) continue;
      // The script is told before OnBarCheck toggles the bar, so the value is the opposite of the
      // present state: 1 for a hidden bar about to appear. A bar outside the manager's map, such
      // as the formula bar, raises no event.
      int willBeVisible = bar->IsVisible() ? 0 : 1;
      NotifyScript(kEventBarToggled, name, &willBeVisible);
    }
  }
  (void)OnBarCheck(id);
  if (m_pBarManager) m_pBarManager->RefreshMenu();
  return TRUE;
}

BOOL CGUIUserMainFrame::OnUpdateCommand(CCmdUI* ui) {
  if (IsBarCommand(ui->m_nID)) {
    // A bar that was not made has its command disabled. The command still counts as handled, so it
    // does not travel on to the base class.
    if (!OnUpdateControlBarMenu(ui)) ui->Enable(FALSE);
    return TRUE;
  }
  if (ui->m_nID == TXStatusObject::kCapsIndicator || ui->m_nID == TXStatusObject::kNumIndicator ||
      ui->m_nID == TXStatusObject::kScrollIndicator) {
    OnUpdateKeyIndicator(ui);
    return TRUE;
  }
  return TXMainFrameWnd::OnUpdateCommand(ui);
}

void CGUIUserMainFrame::OnUpdateKeyIndicator(CCmdUI* ui) {
  if (!AfxGetApp()) return;  // the status object is the application's
  ui->Enable(TXGetApplicationStatusObject().UpdateKeyIndicator(ui->m_nID) ? TRUE : FALSE);
}

BOOL CGUIUserMainFrame::PreTranslateMessage(MSG* msg) {
  // The menu bar's keys come before the bars and the accelerators.
  if (msg && m_pMenuRow && m_pMenuRow->TranslateKey(*msg)) return TRUE;
  if (msg && msg->message == WM_RBUTTONDOWN && msg->hwnd) {
    auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandle(msg->hwnd));
    auto* widgetBar = dynamic_cast<TXToolBar*>(bar);
    // The formula bar is a widgetkit bar without the switch: no bar menu.
    if (bar && (!widgetBar || widgetBar->m_bMenuSwitch) && m_pBarManager && m_pBarManager->GetMenu()) {
      // Client coordinates are signed 16-bit values. The cast keeps a negative one: 0xFFFB becomes
      // -5 and not 65531.
      POINT at{static_cast<int16_t>(LOWORD(msg->lParam)), static_cast<int16_t>(HIWORD(msg->lParam))};
      ::ClientToScreen(msg->hwnd, &at);
      m_pBarManager->RefreshMenu();
      const int chosen = m_pBarManager->GetMenu()->Track(m_hWnd, at);
      // Zero means that nothing was chosen. A choice is sent as an ordinary WM_COMMAND, so it
      // takes the same route as a button's command.
      if (chosen) ::SendMessage(m_hWnd, WM_COMMAND, static_cast<WPARAM>(chosen), 0);
    }
  }
  return TXMainFrameWnd::PreTranslateMessage(msg);
}

void CGUIUserMainFrame::OnSysCommand(UINT command, LPARAM lParam) {
  // Windows uses the low four bits itself. Dragging by the caption can send 0xF012, which masks to
  // 0xF010, SC_MOVE.
  const WPARAM kind = command & 0xFFF0;
  if (kind == SC_SIZE) m_nUserMoveState = 1;
  if (kind == SC_MOVE) m_nUserMoveState = 2;
  // Stays -1 for commands that raise no event, because 0 already stands for restore.
  int value = -1;
  if (kind == SC_MINIMIZE) value = 1;
  if (kind == SC_MAXIMIZE) value = 2;
  if (kind == SC_RESTORE) value = 0;
  if (value >= 0) NotifyScript(kEventShowState, {}, &value);
  // Comes last because the default handling of sizing and moving runs its own message loop until
  // the drag ends. WindowProc needs m_nUserMoveState set during that loop.
  TXMainFrameWnd::OnSysCommand(command, lParam);
}

void CGUIUserMainFrame::OnExitSizeMove() {
  if (m_lastExtent[0] == 0 && m_lastExtent[1] == 0) return;
  if (m_nUserMoveState == 1) {
    // Cleared before the script is told, so that a handler which resizes the window is not
    // recorded as the user's drag.
    m_nUserMoveState = 0;
    SIZE size{m_lastExtent[0], m_lastExtent[1]};
    NotifyScript(kEventSized, {}, &size);
  } else if (m_nUserMoveState == 2) {
    m_nUserMoveState = 0;
    POINT point{m_lastExtent[0], m_lastExtent[1]};
    NotifyScript(kEventMoved, {}, &point);
  }
}

void CGUIUserMainFrame::OnActivate(bool active) {
  if (!active && m_pMenuRow && m_pMenuRow->GetBar()) m_pMenuRow->GetBar()->Leave();
  // With a document window active, the command target is left as it is.
  if (!active || MDIGetActive()) return;
  // The engine's framework object has no command target of its own here:
  // the engine takes the commands.
  SetCommandTarget(&g_engineTarget);
}

LRESULT CGUIUserMainFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      // Exit closes the frame, which asks each changed document first.
      if (LOWORD(wParam) == kTXCmdAppExit) {
        ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
        // WM_CLOSE is posted, not sent, so this command has returned before the window starts to
        // close.
        return 0;
      }
      break;
    case WM_DESTROY:
      if (TXUserAppEngine* engine = UserEngine()) engine->DeleteScriptToolTips();
      break;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // Records only during a user's drag. The flag test matters because cx and cy mean nothing
      // under SWP_NOSIZE, nor x and y under SWP_NOMOVE. The same pair holds a size in state 1 and
      // a position in state 2.
      if (pos && m_nUserMoveState == 1 && !(pos->flags & SWP_NOSIZE)) {
        m_lastExtent[0] = pos->cx;
        m_lastExtent[1] = pos->cy;
      } else if (pos && m_nUserMoveState == 2 && !(pos->flags & SWP_NOMOVE)) {
        m_lastExtent[0] = pos->x;
        m_lastExtent[1] = pos->y;
      }
      break;
    }
    case WM_SYSCOLORCHANGE:
      if (CGUIUserApp* app = UserApp()) (void)app->RebuildToolBars();
      return 0;
    case WM_SYSCOMMAND:
      OnSysCommand(static_cast<UINT>(wParam), lParam);
      // OnSysCommand has already called the base class; breaking out here would handle the command
      // twice.
      return 0;
    case WM_EXITSIZEMOVE:
      OnExitSizeMove();
      return 0;
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE:
      SendMessageToDescendants(m_hWnd, msg, wParam, lParam, TRUE);
      // TRUE tells Windows that the palette query was handled; the other message expects no
      // result.
      return msg == WM_QUERYNEWPALETTE ? TRUE : 0;
    case WM_ACTIVATE:
      // The low word is 0 on deactivation and nonzero for activation by click or otherwise; the
      // high word, the minimised flag, is left out.
      OnActivate(LOWORD(wParam) != 0);
      break;
    case WM_IDLEUPDATECMDUI:
      UpdateControlBars();
      return 0;
    default:
      break;
  }
  return TXMainFrameWnd::WindowProc(msg, wParam, lParam);
}
