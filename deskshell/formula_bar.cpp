/*
 * Puts a button bar with a formula edit box into a frame and runs the box's own tip window. Mouse
 * hit tests on the bar arm a timer on the box; when it fires and the cursor has not moved, the tip
 * is created, takes the mouse capture and from then on decides in its window procedure when to
 * close and what input to hand back to the box. Bar, box, hooks and tip share one process-wide
 * state record whose flags say which stage is current. CreateBar registers the box before the
 * command object, because that object reads and writes its text, focus and selection through the
 * registered box.
 */
#include "deskshell/formula_bar.h"

#include <algorithm>

#include "fndkit/process_registry.h"
#include "widgetkit/frame/bar_manager.h"
#include "widgetkit/resource_texts.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"
#include "win32/hook.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/timer.h"

IMPLEMENT_DYNAMIC(TXFormulaEditBox, CEdit)
IMPLEMENT_DYNAMIC(TXFormulaEdit, TXToolBar)
TX_IMPLEMENT_DYNCREATE(TXCommandEditFormulaBar, TXFirst)

namespace {

// Allocated once and never freed, so a bar destroyed during static teardown can still clear its
// entry.
TXProcessKeyed<TXFormulaEditBox*>& FormulaEdits() {
  static auto* edits = new TXProcessKeyed<TXFormulaEditBox*>();
  return *edits;
}

constexpr const char* kTooltipClass = "CTooltipWnd";
// The order matters: OnSize takes index 0 as the left margin and index 5, with the separator
// counted, as the item the box follows. Adding or removing an entry means changing that index too.
constexpr UINT kItems[] = {33272, 33250, kTXBarSeparator, 33098, 33097, 33135};
// A fixed text colour for the tip on platforms without info colours.
constexpr COLORREF kOldInfoBack = 0xE0FFFF;

// Hook and window procedures receive no context pointer, so what they need sits in this single
// record.
struct TooltipState {
  int flags = 0;
  POINT lastCursor{-1, -1};
  // Set to 2 by PreTranslateMessage and to 1 by a timer message, then counted down by
  // OnToolHitTest, which reports the box at exactly 0. After a timer the next test reports it;
  // after another message the first test answers -1.
  int hitCounter = 0;
  // -1 means not measured yet; OnToolTipShow fills it once and Place uses 18 until then.
  int cursorOffset = -1;
  HFONT font = nullptr;
  HWND window = nullptr;
  // Outlives the tip window: closing keeps it, and the box clears it in its own WM_DESTROY.
  TXFormulaEditBox* owner = nullptr;
  HHOOK callHook = nullptr;
  HHOOK keyHook = nullptr;
};
TooltipState& Tip() {
  static TooltipState state;
  return state;
}

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

POINT Cursor() {
  POINT p{};
  GetCursorPos(&p);
  return p;
}

// A nonzero answer to HCBT_ACTIVATE makes the system refuse the activation, so the popup appears
// while the frame stays active.
LRESULT RefuseActivation(int code, WPARAM, LPARAM) { return code == HCBT_ACTIVATE ? 1 : 0; }

LRESULT CloseOnCallWnd(int code, WPARAM wParam, LPARAM lParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && cwp &&
      (cwp->message == WM_ACTIVATEAPP || cwp->message == WM_COMMAND || cwp->message == WM_SYSCOMMAND))
    txtooltip::Close();
  return CallNextHookEx(Tip().callHook, code, wParam, lParam);
}

// The key is not swallowed: the tip closes and the next hook's answer is passed on.
LRESULT CloseOnKey(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) txtooltip::Close();
  return CallNextHookEx(Tip().keyHook, code, wParam, lParam);
}

// Clearing both handles makes a second call harmless, as when ResetForTests runs after WM_DESTROY
// has already removed them.
void RemoveHooks() {
  if (Tip().callHook) UnhookWindowsHookEx(Tip().callHook);
  if (Tip().keyHook) UnhookWindowsHookEx(Tip().keyHook);
  Tip().callHook = Tip().keyHook = nullptr;
}

HFONT TipFont() {
  LOGFONT lf{};
  const bool old = TXWidgetSettings::GetPlatformVersion() < 4;
  // A negative height asks for the character height without internal leading. The caller owns the
  // returned font.
  lf.lfHeight = old ? -9 : -12;  // the status font of the non-client metrics otherwise
  lf.lfWeight = FW_NORMAL;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
  return CreateFontIndirect(&lf);
}

void ShowTooltip(TXFormulaEditBox* box) {
  TooltipState& t = Tip();
  TXBarControl* command = TXBarControls::Find(kTXFormulaBarControl);
  const TXString text = command ? command->GetText() : TXString();
  // Returning here leaves the flags at 0, since the timer handler has already cleared the armed
  // bit, so a later rest can try again.
  if (text.IsEmpty()) return;
  HFONT font = TipFont();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT draws nothing and only widens r to the one-line extent; the same font is used for
  // painting, so the measured size holds.
  DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  const SIZE size = txtooltip::Measure(r.right - r.left, tm.tmHeight, screen);
  const bool ibeam = TXInputState::CursorId(GetCursor()) == IDC_IBEAM;
  const POINT at = txtooltip::Place(Cursor(), t.cursorOffset, ibeam, size.cx, screen);
  TXRegisterTooltipClass();
  // The hook spans just the creation call. Left installed, it would block every activation in this
  // thread.
  HHOOK refuse = SetWindowsHookEx(WH_CBT, RefuseActivation, nullptr, GetCurrentThreadId());
  HWND tip = CreateWindowEx(WS_EX_LEFT, kTooltipClass, "", WS_POPUP | WS_VISIBLE, at.x, at.y, size.cx, size.cy,
                            box->m_hWnd, nullptr, nullptr, nullptr);
  if (refuse) UnhookWindowsHookEx(refuse);
  if (!tip) {
    // The tip's own procedure is not attached yet, so its WM_DESTROY cannot free the font on this
    // path.
    DeleteObject(font);
    return;
  }
  // Swapped in after creation; from here WM_DESTROY does the cleanup for the font, hooks and
  // capture recorded below.
  SetWindowLongPtr(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TXTooltipWindowProc));
  SetWindowText(tip, text.c_str());
  t.window = tip;
  t.font = font;
  t.owner = box;
  // With the capture, moves and clicks outside the tip also reach its procedure, which is how it
  // notices the pointer leaving the box.
  SetCapture(tip);
  // kShown falls when the window is destroyed, but kShownForRest stays until the pointer leaves
  // the box. That keeps a tip closed by a key from coming straight back over the same spot.
  t.flags |= txtooltip::kShown | txtooltip::kShownForRest;
  t.callHook = SetWindowsHookEx(WH_CALLWNDPROC, CloseOnCallWnd, nullptr, GetCurrentThreadId());
  t.keyHook = SetWindowsHookEx(WH_KEYBOARD, CloseOnKey, nullptr, GetCurrentThreadId());
}

bool IsMouseButton(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN ||
         msg == WM_RBUTTONUP || msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP;
}
bool IsNonClientButton(UINT msg) { return msg == WM_NCLBUTTONDOWN || msg == WM_NCRBUTTONDOWN || msg == WM_NCMBUTTONDOWN; }

}  // namespace

TXFormulaEditBox* Get_GblFormulaEdit() { return FormulaEdits().Get(); }
void Set_GblFormulaEdit(TXFormulaEditBox* box) { FormulaEdits().Set(box); }

// ---- The tool tip.

namespace txtooltip {

// A 300 x 16 text on a 1200 wide screen gives 306 x 20. A 1600 wide text is wrapped to 1200 * 2 /
// 3 = 800, two lines of 16, giving 806 x 36. The 6 and 4 are room for border and margin.
SIZE Measure(int textWidth, int lineHeight, int screenWidth) {
  SIZE size{textWidth, lineHeight};
  if (textWidth > screenWidth && screenWidth > 0) {
    size.cx = screenWidth * 2 / 3;
    // A screen width of 1 makes size.cx 0, and the test avoids dividing by it.
    size.cy = size.cx > 0 ? (textWidth / size.cx) * lineHeight : lineHeight;
  }
  size.cx += 6;
  size.cy += 4;
  return size;
}

// With no measured offset, a cursor at (100, 200) gives (100, 218). Over an I-beam 2 - 18 / 2 = -7
// is added, giving y 211, so the tip moves up. At x 1000 a 306 wide tip on a 1200 wide screen
// shifts left to 894.
POINT Place(POINT cursor, int cursorOffset, bool ibeam, int width, int screenWidth) {
  const int offset = cursorOffset < 1 ? 18 : cursorOffset;
  POINT at{cursor.x, cursor.y + offset};
  if (ibeam) at.y += 2 - offset / 2;
  if (at.x + width > screenWidth) at.x -= at.x + width - screenWidth;
  return at;
}

int GetFlags() { return Tip().flags; }
HWND GetWindow() { return Tip().window; }
int GetCursorOffset() { return Tip().cursorOffset; }

// DestroyWindow sends WM_DESTROY before it returns, and that handler frees the rest. IsWindow
// covers a window that has already gone.
void Close() {
  if (Tip().window && IsWindow(Tip().window)) DestroyWindow(Tip().window);
  Tip().window = nullptr;
}

void ResetForTests() {
  // Closing comes first so the font and hooks are released while the state still holds their
  // handles.
  Close();
  RemoveHooks();
  Tip() = TooltipState{};
}

}  // namespace txtooltip

void TXRegisterTooltipClass() {
  WNDCLASS wc;
  if (GetClassInfo(nullptr, kTooltipClass, &wc)) return;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = kTooltipClass;
  // Lets the system keep the pixels under the popup, so the windows below need not repaint when it
  // goes.
  wc.style = CS_SAVEBITS;
  RegisterClass(&wc);
}

LRESULT TXTooltipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TooltipState& t = Tip();
  const bool old = TXWidgetSettings::GetPlatformVersion() < 4;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH back = CreateSolidBrush(old ? kOldInfoBack : GetSysColor(COLOR_INFOBK));
    FillRect(dc, &client, back);
    DeleteObject(back);
    // Older platforms get a light top and left edge; the old pen is selected back before the right
    // and bottom edges. Otherwise the DC's default pen draws all four.
    HPEN light = old ? CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT)) : nullptr;
    HGDIOBJ oldPen = light ? SelectObject(dc, light) : nullptr;
    MoveToEx(dc, 0, client.bottom - 1, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, client.right - 1, 0);
    if (light) SelectObject(dc, oldPen);
    MoveToEx(dc, client.right - 1, 0, nullptr);
    LineTo(dc, client.right - 1, client.bottom - 1);
    LineTo(dc, 0, client.bottom - 1);
    if (light) DeleteObject(light);
    // A longer formula is cut to 4095 characters in the tip; the box keeps it whole.
    char text[4096];
    GetWindowText(hwnd, text, sizeof text);
    RECT r = client;
    // Moves the text down by half of the 4 pixels Measure added to the height.
    r.top += 2;
    r.bottom += 2;
    HGDIOBJ oldFont = t.font ? SelectObject(dc, t.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    if (!old) SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawText(dc, text, -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    if (oldFont) SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
    return 0;
  }
  // WM_PAINT fills the whole client area, so a separate erase would just flicker.
  if (msg == WM_ERASEBKGND) return 1;
  if ((msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || IsMouseButton(msg) || IsNonClientButton(msg)) {
    TXFormulaEditBox* box = t.owner;
    LPARAM forwarded = lParam;
    if (box && IsMouseButton(msg)) {
      // The signed casts matter under capture: a point left of or above the tip is negative, and
      // 0xFFFB must read as -5. Non-client messages carry screen coordinates and are forwarded
      // unchanged.
      POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
      ClientToScreen(hwnd, &p);
      ScreenToClient(box->m_hWnd, &p);
      forwarded = MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    // Closes after the coordinates are converted, which needs the live window, and before the
    // send, so that the release of capture in WM_DESTROY cannot undo a capture the box takes for
    // the click.
    txtooltip::Close();
    if (box && box->m_hWnd) SendMessage(box->m_hWnd, msg, wParam, forwarded);
    return 0;
  }
  if (msg == WM_MOUSEMOVE) {
    POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    ClientToScreen(hwnd, &p);
    RECT boxRect{};
    // Without an owner the rectangle stays empty, so any move closes the tip.
    if (t.owner && t.owner->m_hWnd) GetWindowRect(t.owner->m_hWnd, &boxRect);
    if (p.x >= boxRect.left && p.x < boxRect.right && p.y >= boxRect.top && p.y < boxRect.bottom)
      return DefWindowProc(hwnd, msg, wParam, lParam);
    txtooltip::Close();
    // The pointer has left the box, so its next rest there may show the tip again.
    t.flags &= ~txtooltip::kShownForRest;
    return 0;
  }
  // Every way of closing ends here, including destruction by the system along with the owner
  // window.
  if (msg == WM_DESTROY) {
    RemoveHooks();
    if (t.font) DeleteObject(t.font);
    t.font = nullptr;
    if (GetCapture() == hwnd) ReleaseCapture();
    t.flags &= ~txtooltip::kShown;
    if (t.window == hwnd) t.window = nullptr;
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// ---- The edit box.

BOOL TXFormulaEditBox::Create(DWORD style, DWORD exStyle, CWnd* bar) {
  if (!TXRegisterEditClass()) return FALSE;
  return CreateEx(exStyle, kTXEditClassName, "", style | WS_CHILD, RECT{0, 0, 100, 20}, bar, kId);
}

LRESULT TXFormulaEditBox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE:
      // Claims Enter, Tab and the arrows, which dialog keyboard handling would otherwise take.
      return DLGC_WANTALLKEYS;
    case WM_CHAR: {
      if (wParam == 13) {
        // Enter applies the text (command 33097) and types nothing.
        auto* bar = dynamic_cast<CControlBar*>(GetParent());
        CFrameWnd* frame = bar ? bar->GetFrame() : nullptr;
        if (frame && frame->m_hWnd) ::SendMessage(frame->m_hWnd, WM_COMMAND, kApplyCommand, 0);
        return 0;
      }
      break;
    }
    case WM_KEYDOWN:
      if (Tip().flags & txtooltip::kShown) txtooltip::Close();
      break;
    case WM_MOUSEMOVE: {
      const POINT at = Cursor();
      // Setting a timer with the same id restarts it, so the 350 ms count from the last move.
      if ((Tip().flags & txtooltip::kTimerArmed) && !SamePoint(at, Tip().lastCursor)) {
        SetTimer(kTipTimer, kTipDelayMs);
        Tip().lastCursor = at;
      }
      break;
    }
    case WM_TIMER:
      if (wParam == kTipTimer) {
        // Window timers repeat; killing it makes this a single shot.
        KillTimer(kTipTimer);
        Tip().flags &= ~txtooltip::kTimerArmed;
        // The cursor may have left the box without a WM_MOUSEMOVE arriving here, so its position
        // is compared once more.
        if (SamePoint(Cursor(), Tip().lastCursor)) ShowTooltip(this);
        return 0;
      }
      break;
    case WM_DESTROY:
      // Otherwise the tip would keep a pointer to this box and forward input to it.
      if (Tip().owner == this) {
        txtooltip::Close();
        Tip().owner = nullptr;
      }
      break;
    default:
      break;
  }
  return CEdit::WindowProc(msg, wParam, lParam);
}

// ---- The bar.

TXFormulaEdit::TXFormulaEdit() { m_bStretch = true; }

TXFormulaEdit::~TXFormulaEdit() {
  // The comparison leaves the registration alone if another bar's box has replaced this one.
  if (Get_GblFormulaEdit() == m_pBox) Set_GblFormulaEdit(nullptr);
  if (TXBarControl* c = TXBarControls::Find(kTXFormulaBarControl); c && dynamic_cast<TXCommandEditFormulaBar*>(c))
    TXBarControls::Remove(kTXFormulaBarControl);
  if (m_hFont) DeleteObject(m_hFont);
  if (m_pBox) {
    if (m_pBox->m_hWnd) m_pBox->DestroyWindow();
    delete m_pBox;
  }
  if (m_hWnd) DestroyWindow();
}

BOOL TXFormulaEdit::CreateBar(CFrameWnd* frame, UINT id) {
  if (!TXToolBar::CreateBar(frame, kStyle, id)) return FALSE;
  for (UINT item : kItems) (void)AddItem(item);
  m_pBox = new TXFormulaEditBox();
  const int kind = TXWidgetSettings::GetPlatformKind();
  const BOOL made = kind == 1 ? m_pBox->Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, this)
                              : m_pBox->Create(WS_VISIBLE | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, this);
  if (!made) {
    // Nothing is registered yet on this path; the bar's window and items stay until the
    // destructor.
    delete m_pBox;
    m_pBox = nullptr;
    return FALSE;
  }
  int stock = -1;
  switch (kind) {
    case 1: stock = ANSI_VAR_FONT; break;
    case 2: stock = SYSTEM_FONT; break;
    case 3: stock = 14; break;  // DEVICE_DEFAULT_FONT
    case 4:
    case 5: stock = DEFAULT_GUI_FONT; break;
    default: break;
  }
  if (stock >= 0) {
    m_hFont = reinterpret_cast<HFONT>(GetStockObject(stock));
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  }
  Set_GblFormulaEdit(m_pBox);
  TXBarControls::Adopt(std::make_unique<TXCommandEditFormulaBar>());
  RECT client{};
  GetClientRect(&client);
  // Any sizing during creation found no box and returned early, so the layout is run once by hand.
  OnSize(client.right, client.bottom);
  return TRUE;
}

void TXFormulaEdit::OnSize(int cx, int) {
  if (!m_hWnd || !m_pBox || !m_pBox->m_hWnd) return;
  RECT first{}, last{};
  if (!GetItemRect(0, &first) || !GetItemRect(5, &last)) return;
  // The box starts 2 pixels after the last item and keeps the first item's left margin on its
  // right. With cx 600, first.left 6 and last.right 140 it starts at 142, is 452 wide and ends at
  // 594.
  const int x = last.right + 2;
  ::SetWindowPos(m_pBox->m_hWnd, nullptr, x, last.top, cx - first.left - x, last.bottom - last.top, SWP_NOZORDER);
}

void TXFormulaEdit::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  if (m_pBox && m_pBox->m_hWnd) {
    CCmdUI ui(TXFormulaEditBox::kId);
    ui.DoUpdate(target, disableIfNoHandler);
    const bool enabled = ui.m_bEnabled;
    // Acting on a change alone keeps repeated status updates from blanking the box again.
    if ((m_pBox->IsWindowEnabled() != FALSE) != enabled) {
      m_pBox->EnableWindow(enabled ? TRUE : FALSE);
      if (!enabled) {
        if (TXBarControl* command = TXBarControls::Find(kTXFormulaBarControl)) {
          // The qualified call stores the text in the base object; the override would write it
          // into the box, which is to be blank.
          command->TXBarControl::SetText(TXResourceTexts::Get(kDisabledText));
          command->SetFilled(false);
        }
        m_pBox->SetWindowText(TXString());
      }
    }
  }
  TXToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
}

INT_PTR TXFormulaEdit::OnToolHitTest(POINT point, TXToolInfo* info) {
  TooltipState& t = Tip();
  RECT box{};
  if (m_pBox && m_pBox->m_hWnd) {
    ::GetWindowRect(m_pBox->m_hWnd, &box);
    POINT tl{box.left, box.top}, br{box.right, box.bottom};
    ::ScreenToClient(m_hWnd, &tl);
    ::ScreenToClient(m_hWnd, &br);
    box = RECT{tl.x, tl.y, br.x, br.y};
  }
  const bool onBox = m_pBox && point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
  if (!onBox) {
    t.flags &= ~txtooltip::kShownForRest;
    return TXToolBar::OnToolHitTest(point, info);
  }
  --t.hitCounter;
  const INT_PTR answer = t.hitCounter == 0 ? static_cast<INT_PTR>(TXFormulaEditBox::kId) : -1;
  if (info) {
    info->uFlags = TTF_IDISHWND;  // never a centred tip
    info->hwnd = m_pBox->m_hWnd;
    info->uId = TXFormulaEditBox::kId;
    info->rect = box;
  }
  // Any flag blocks arming: timer running, tip shown, or tip already shown for this rest. The
  // first test at a spot records the cursor, and a second one at the same spot starts the timer.
  if (t.flags == 0) {
    const POINT at = Cursor();
    if (SamePoint(at, t.lastCursor)) {
      m_pBox->SetTimer(TXFormulaEditBox::kTipTimer, TXFormulaEditBox::kTipDelayMs);
      t.flags |= txtooltip::kTimerArmed;
    } else {
      t.lastCursor = at;
    }
  }
  return answer;
}

BOOL TXFormulaEdit::PreTranslateMessage(MSG* msg) {
  Tip().hitCounter = 2;
  return TXToolBar::PreTranslateMessage(msg);
}

LRESULT TXFormulaEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) {
    Tip().hitCounter = 1;
    // Holds back the tool bar's own tip while the formula tip is up.
    if (wParam == kTXToolTipTimer && (Tip().flags & txtooltip::kShown)) return 0;
  }
  return TXToolBar::WindowProc(msg, wParam, lParam);
}

void TXFormulaEdit::OnTimer(UINT_PTR id) { TXToolBar::OnTimer(id); }

void TXFormulaEdit::OnToolTipShow(const NMHDR& header) {
  // Takes the distance from cursor to tip top once, from the first tool bar tip shown: top 321
  // with the cursor at 300 gives 21, which Place then uses.
  if (Tip().cursorOffset != -1 || !header.hwndFrom) return;
  RECT tip{};
  ::GetWindowRect(header.hwndFrom, &tip);
  Tip().cursorOffset = tip.top - Cursor().y;
}

// ---- The command object.

void TXCommandEditFormulaBar::SetText(const TXString& text) {
  TXBarControl::SetText(text);
  TXFormulaEditBox* box = Get_GblFormulaEdit();
  // Skipping an equal text keeps the caret and selection, which SetWindowText would reset.
  if (box && box->m_hWnd && box->GetText() != text) box->SetWindowText(text);
}

const TXString& TXCommandEditFormulaBar::GetText() const {
  TXFormulaEditBox* box = Get_GblFormulaEdit();
  if (!box || !box->m_hWnd) return TXBarControl::GetText();
  // The result is returned by reference, so the text is kept in a member; the next call overwrites
  // it.
  m_current = box->GetText();
  return m_current;
}

bool TXCommandEditFormulaBar::HasFocus() const {
  TXFormulaEditBox* box = Get_GblFormulaEdit();
  return box && box->m_hWnd && ::GetFocus() == box->m_hWnd;
}

void TXCommandEditFormulaBar::SetFocus() {
  TXBarControl::SetFocus();
  if (TXFormulaEditBox* box = Get_GblFormulaEdit(); box && box->m_hWnd) ::SetFocus(box->m_hWnd);
}

LRESULT TXCommandEditFormulaBar::SetSel(int start, int end, bool keepScroll) {
  TXFormulaEditBox* box = Get_GblFormulaEdit();
  if (!box || !box->m_hWnd) return 0;
  // The base versions are named explicitly because the overrides call SetSel again and would
  // recurse without end.
  TXBarControl::SetSelection(start, end);
  if (start == end) TXBarControl::SetCaret(end);
  // Positions are cut to 16 bits, so (0, -1) reaches the box as 0 to 65535.
  LRESULT r = box->SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<uint16_t>(start)),
                               static_cast<LPARAM>(static_cast<uint16_t>(end)));
  if (!keepScroll) r = box->SendMessage(EM_SCROLLCARET, 0, 0);
  return r;
}

int TXCommandEditFormulaBar::GetCaret() const {
  TXFormulaEditBox* box = Get_GblFormulaEdit();
  if (!box || !box->m_hWnd) return TXBarControl::GetCaret();
  uint16_t start = 0, end = 0;
  (void)GetSel(&start, &end);  // the answer packs the same two positions
  // The caret is taken as the end of the selection: 7 for a selection from 3 to 7.
  return end;
}

LRESULT TXCommandEditFormulaBar::GetSel(uint16_t* start, uint16_t* end) const {
  TXFormulaEditBox* box = Get_GblFormulaEdit();
  // Without a box the outputs stay untouched, so callers must initialise them, as GetCaret does.
  if (!box || !box->m_hWnd) return 0;
  DWORD s = 0, e = 0;
  const LRESULT r = box->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  if (start) *start = static_cast<uint16_t>(s);
  if (end) *end = static_cast<uint16_t>(e);
  return r;
}
