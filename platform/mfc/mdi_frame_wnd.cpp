/*
 * Hosts document windows inside a main frame: a window of class MDIClient fills the frame's client
 * pane and the CMDIChildWnd windows are created in it. The frame's m_pActiveChild gets commands
 * first and supplies the active document; MDIActivate switches it, and ChildGone finds a successor
 * when that child is destroyed. Presses on a child's caption or border become WM_SYSCOMMAND
 * messages, which OnSysCommand carries out. Moving and sizing run from BeginDrag through DragTo to
 * EndDrag or CancelDrag under mouse capture. While the active child is maximised,
 * PlaceChildButtons shows its buttons at the right end of the menu bar row.
 */
#include "mfc/mdi_frame_wnd.h"

#include <algorithm>

#include "mfc/document.h"
#include "mfc/view.h"
#include "mfc/win_app.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/shown_windows.h"
#include "win32/gdi/paint.h"
#include "win32/input_state.h"
#include "win32/system.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

constexpr const char* kClientClass = "MDIClient";
constexpr const char* kChildButtonsClass = "MDIChildButtons";
// How much of a document window stays inside the client: its caption's
// height, and this much of its width.
constexpr int kReach = 40;
// A minimised document window's width, the least a window is sized to.
constexpr int kIconicWidth = 160;
// How far from a corner a press on the border sizes the corner.
constexpr int kCornerZone = 16;

// A child's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND child) {
  // GetWindowRect answers in screen coordinates, while SetWindowPos takes a child's position in
  // its parent's. Only the corner needs converting; the size carries over.
  RECT r{};
  ::GetWindowRect(child, &r);
  POINT corner{r.left, r.top};
  ::ScreenToClient(::GetParent(child), &corner);
  return RECT{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
}

// Where the top-left corner of `child`'s rectangle `r` may lie in `area`
// so that its caption can still be reached (grabbed, double-clicked).
POINT Reachable(HWND child, const RECT& r, const RECT& area) {
  // A child 200 wide in a client 500 wide may have its left edge from -160 to 460, so 40 pixels
  // stay in view at either side. The min and max with 0 keep the lower bound from passing the
  // upper one, which std::clamp requires, even in a client narrower than kReach.
  const int w = r.right - r.left;
  RECT in{};
  const int caption = TXGetFrameInsets(child, &in) && in.top ? in.top : TXClassicStyle::CaptionHeight(true);
  return POINT{std::clamp<LONG>(r.left, std::min<LONG>(0, area.left - (w - kReach)), std::max<LONG>(0, area.right - kReach)),
               std::clamp<LONG>(r.top, 0, std::max<LONG>(0, area.bottom - caption))};
}

void MoveChild(HWND child, POINT to) {
  ::SetWindowPos(child, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The client shows the application workspace colour where no child covers
// it. When its size changes a maximised child fills it again, a minimised
// one goes back to its bottom edge and the others are kept reachable.
LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE) {
    // The children are listed first because moving or showing one runs handlers that may reorder
    // or destroy others; IsWindow skips those that have gone.
    std::vector<HWND> children;
    for (HWND c = ::GetWindow(hwnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    RECT area{};
    ::GetClientRect(hwnd, &area);
    for (HWND c : children) {
      if (!::IsWindow(c)) continue;
      const RECT r = PlaceInParent(c);
      // Showing a maximised child again refits it to the new size. A minimised one keeps its left
      // edge and is put on the new bottom: a client 300 high and a child 24 high give a top of
      // 276.
      if (::IsZoomed(c))
        ::ShowWindow(c, SW_SHOWMAXIMIZED);
      else if (::IsIconic(c))
        MoveChild(c, POINT{r.left, area.bottom - (r.bottom - r.top)});
      else if (const POINT to = Reachable(c, r, area); to.x != r.left || to.y != r.top)
        MoveChild(c, to);
    }
    return 0;
  }
  if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
  TXShownWindows::Paint(hwnd, [hwnd](HDC dc) {
    RECT r{};
    ::GetClientRect(hwnd, &r);
    TXClassicStyle::Fill(dc, r, GetSysColor(COLOR_APPWORKSPACE));
  });
  return 0;
}

// A document window's caption bar within its window rectangle: inside the
// border, down to where the client area starts.
RECT CaptionIn(const RECT& window, const RECT& insets) {
  // The top inset spans border and caption together, so the border's thickness above the caption
  // is taken from the right inset. A window of 200 by 100 at the origin, with side insets of 4 and
  // a top inset of 23, has its caption from (4, 4) to (196, 23).
  return RECT{window.left + insets.left, window.top + insets.right, window.right - insets.right,
              window.top + insets.top};
}

// The look of a document window's frame (win32/gdi/paint.h).
void PaintChildFrame(HDC dc, const RECT& window, const RECT& insets, const char* title, bool active) {
  // PaintFrame takes the rectangle by pointer, so it gets a copy; the caption is worked out from
  // the untouched window rectangle.
  RECT r = window;
  TXClassicStyle::PaintFrame(dc, &r, true);
  const RECT caption = CaptionIn(window, insets);
  TXClassicStyle::PaintCaption(dc, caption, TXString(title), active, true, caption.bottom - caption.top < 18);
}

// The right and bottom edges lie outside, so two rectangles that touch never both claim a point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// This variable exists for its initialiser, which installs PaintChildFrame during static
// initialisation; the comma expression only supplies a value to store.
[[maybe_unused]] const bool g_framed = (TXSetFramePainter(PaintChildFrame), true);

void EnsureClientClass() {
  WNDCLASS wc;
  if (GetClassInfo(nullptr, kClientClass, &wc)) return;
  wc = WNDCLASS{};
  wc.lpfnWndProc = ClientProc;
  wc.lpszClassName = kClientClass;
  RegisterClass(&wc);
}

}  // namespace

BOOL CMDIFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext*) {
  EnsureClientClass();
  RECT r{};
  GetClientRect(&r);
  // The client window takes the first pane's id, which is how RecalcLayout finds it and lays it
  // over the area the bars leave. No view is made here, as views belong to the children.
  m_hWndMDIClient = CreateWindowEx(0, kClientClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, r.right,
                                   r.bottom, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST)), nullptr,
                                   nullptr);
  return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  if (maximized) *maximized = m_pActiveChild && ::IsZoomed(m_pActiveChild->m_hWnd);
  return m_pActiveChild;
}

void CMDIFrameWnd::MDIActivate(CWnd* wnd) {
  // Null, or a window that is not an MDI child, leaves `child` null and so deactivates the present
  // one. A child of another frame changes nothing.
  CMDIChildWnd* child = nullptr;
  if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) child = static_cast<CMDIChildWnd*>(wnd);
  if (child && child->GetMDIFrame() != this) return;
  CMDIChildWnd* old = m_pActiveChild;
  if (old == child) return;
  // Set before any message goes out, so that handlers asking MDIGetActive see the new child. The
  // title comes after the notifications because it depends on the new child's document.
  m_pActiveChild = child;
  // The frames show which child is active.
  if (old && old->m_hWnd) ::SendMessage(old->m_hWnd, WM_NCACTIVATE, FALSE, 0);
  if (child && child->m_hWnd) ::SendMessage(child->m_hWnd, WM_NCACTIVATE, TRUE, 0);
  if (old) old->OnMDIActivate(FALSE, child, old);
  if (child) child->OnMDIActivate(TRUE, child, old);
  OnUpdateFrameTitle(TRUE);
  PlaceChildButtons();
}

void CMDIFrameWnd::RecalcLayout(BOOL notify) {
  CFrameWnd::RecalcLayout(notify);
  // The buttons are placed against the menu bar row, so the base class must have moved the row
  // first.
  PlaceChildButtons();
}

// The buttons' look: minimise and restore side by side, close apart, as on
// a caption of the menu bar row's height.
namespace {
std::vector<RECT> ChildButtonRects(const RECT& client) {
  // The rectangles come in the order minimise, restore, close. kMarks and kCommands in
  // ChildButtonsProc are indexed the same way, so the three lists must be changed together.
  const RECT caption{client.left - 2, client.top + 1, client.right + 2, client.bottom - 1};
  return {TXClassicStyle::CaptionButton(caption, 2), TXClassicStyle::CaptionButton(caption, 1),
          TXClassicStyle::CaptionButton(caption, 0)};
}
}  // namespace

LRESULT CMDIFrameWnd::ChildButtonsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null for messages that arrive during CreateWindowEx, since the pointer is stored only after
  // that call returns; the press handling below therefore checks it.
  auto* frame = reinterpret_cast<CMDIFrameWnd*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
  RECT client{};
  ::GetClientRect(hwnd, &client);
  if (msg == WM_PAINT) {
    TXShownWindows::Paint(hwnd, [&](HDC dc) {
      TXClassicStyle::Fill(dc, client, GetSysColor(COLOR_BTNFACE));
      static constexpr TXClassicStyle::CaptionMark kMarks[] = {
          TXClassicStyle::CaptionMark::Minimise, TXClassicStyle::CaptionMark::Restore, TXClassicStyle::CaptionMark::Close};
      const std::vector<RECT> buttons = ChildButtonRects(client);
      for (size_t i = 0; i < buttons.size(); ++i) TXClassicStyle::PaintCaptionButton(dc, buttons[i], kMarks[i]);
    });
    return 0;
  }
  if (msg == WM_LBUTTONDOWN && frame && frame->m_pActiveChild) {
    static constexpr WPARAM kCommands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    const POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    // A press between the buttons matches none of them but is still consumed.
    const std::vector<RECT> buttons = ChildButtonRects(client);
    for (size_t i = 0; i < buttons.size(); ++i)
      if (Inside(buttons[i], at)) {
        ::SendMessage(frame->m_pActiveChild->m_hWnd, WM_SYSCOMMAND, kCommands[i], MAKELONG(at.x, at.y));
        break;
      }
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void CMDIFrameWnd::PlaceChildButtons() {
  if (!m_hWnd) return;
  HWND row = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_MENUBAR));
  // The buttons need a visible row to sit on and a maximised active child to act on. Activation,
  // layout, a resize of the active child and the loss of the last child all lead here, so each
  // call decides afresh.
  const bool wanted = row && ::IsWindowVisible(row) && m_pActiveChild && m_pActiveChild->m_hWnd &&
                      ::IsZoomed(m_pActiveChild->m_hWnd);
  if (!wanted) {
    // Hidden rather than destroyed, so that the next maximised child can use the same window.
    if (m_hWndChildButtons) ::ShowWindow(m_hWndChildButtons, SW_HIDE);
    return;
  }
  if (!m_hWndChildButtons) {
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, kChildButtonsClass, &wc)) {
      wc = WNDCLASS{};
      wc.lpfnWndProc = &CMDIFrameWnd::ChildButtonsProc;
      wc.lpszClassName = kChildButtonsClass;
      RegisterClass(&wc);
    }
    // Made after the row, so it lies above the row's right end.
    m_hWndChildButtons = CreateWindowEx(0, kChildButtonsClass, "", WS_CHILD, 0, 0, 1, 1, m_hWnd, nullptr, nullptr, nullptr);
    if (!m_hWndChildButtons) return;
    ::SetWindowLongPtr(m_hWndChildButtons, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  RECT r{};
  ::GetWindowRect(row, &r);
  POINT corner{r.left, r.top};
  ::ScreenToClient(m_hWnd, &corner);
  const int height = r.bottom - r.top;
  // Three buttons, each 6 less than the row's height, and 8 more for the gaps: a row 22 high gives
  // 3 * 16 + 8 = 56. The window is then aligned to the row's right end.
  const int width = 3 * (height - 6) + 8;
  ::MoveWindow(m_hWndChildButtons, corner.x + (r.right - r.left) - width, corner.y, width, height, TRUE);
  ::ShowWindow(m_hWndChildButtons, SW_SHOWNA);
  ::InvalidateRect(m_hWndChildButtons, nullptr, FALSE);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child) {
  if (child) child->ShowWindow(SW_MAXIMIZE);
}

void CMDIFrameWnd::MDIRestore(CWnd* child) {
  if (child) child->ShowWindow(SW_RESTORE);
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildren() const {
  std::vector<CMDIChildWnd*> out;
  if (!m_hWndMDIClient) return out;
  for (HWND c = ::GetWindow(m_hWndMDIClient, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    // Windows in the client that are not CMDIChildWnd objects are passed over, which makes the
    // cast below valid.
    CWnd* w = CWnd::FromHandle(c);
    if (w && w->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) out.push_back(static_cast<CMDIChildWnd*>(w));
  }
  return out;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  if (m_pActiveChild) return m_pActiveChild;
  return this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  // The active child's answer stands even when it is null; the frame's own view counts only when
  // no child is active.
  if (m_pActiveChild) return m_pActiveChild->GetActiveDocument();
  return CFrameWnd::GetActiveDocument();
}

BOOL CMDIFrameWnd::RouteInFrame(UINT id, CCmdUI* ui) {
  // The child's RouteInFrame is called instead of its OnCmdMsg, which would go on to the
  // application before this frame had its turn.
  if (m_pActiveChild && m_pActiveChild->RouteInFrame(id, ui)) return TRUE;
  return CFrameWnd::RouteInFrame(id, ui);
}

void CMDIFrameWnd::ChildGone(CMDIChildWnd* child) {
  if (m_pActiveChild != child) return;
  // The most recently made child that remains takes over.
  CMDIChildWnd* next = nullptr;
  for (CMDIChildWnd* c : GetChildren())
    if (c != child) next = c;
  // Cleared before MDIActivate, which would otherwise send deactivation messages to the child that
  // is being destroyed.
  m_pActiveChild = nullptr;
  if (next) {
    MDIActivate(next);
  } else {
    OnUpdateFrameTitle(TRUE);
    PlaceChildButtons();
  }
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  CWnd* owner = parent ? parent : AfxGetMainWnd();
  // The parent must be an MDI frame whose client window already exists, because the child is
  // created inside that client. Without a parent the application's main window is tried.
  if (!owner || !owner->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ||
      !static_cast<CMDIFrameWnd*>(owner)->GetMDIClient()) {
    PostNcDestroy();  // as for any failed creation: the frame goes
    return FALSE;
  }
  // Set before CreateFrame, because messages during the creation, and ActivateFrame at its end,
  // already use it.
  m_pMDIFrame = static_cast<CMDIFrameWnd*>(owner);
  m_nIDHelp = resourceId;
  m_strTitle = ResourceTitle(resourceId);
  m_dwFrameStyle = style & FWS_ADDTOTITLE;
  CREATESTRUCT cs;
  cs.style = static_cast<LONG>((style & ~FWS_ADDTOTITLE) | WS_CHILD);
  cs.x = cs.y = CW_USEDEFAULT;
  cs.cx = cs.cy = CW_USEDEFAULT;
  cs.lpszName = m_strTitle.c_str();
  // The child lives in the MDI client, not in the frame's own client area.
  return CreateFrame(cs, m_pMDIFrame->GetMDIClient(), context);
}

void CMDIChildWnd::ActivateFrame(int showCommand) {
  // When another child is active and maximised, this one is shown maximised too, so switching
  // documents keeps the full-size view.
  if (showCommand == -1) {
    BOOL maximized = FALSE;
    CMDIChildWnd* active = m_pMDIFrame ? m_pMDIFrame->MDIGetActive(&maximized) : nullptr;
    if (active && active != this && maximized)
      showCommand = SW_SHOWMAXIMIZED;
    else
      showCommand = ::IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW;
  }
  // Shown before it is activated, so that PlaceChildButtons, reached through MDIActivate, sees the
  // final maximised state.
  ShowWindow(showCommand);
  if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!m_hWnd) return;
  CDocument* doc = GetActiveDocument();
  if (addToTitle && (m_dwFrameStyle & FWS_ADDTOTITLE) && doc)
    SetWindowText(doc->GetTitle());
  else
    SetWindowText(m_strTitle);
  // The main frame's caption contains the active document's title, so a change in the active child
  // is passed on; other children leave it alone.
  if (m_pMDIFrame && m_pMDIFrame->MDIGetActive() == this) m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
  CView* view = GetActiveView();
  // The view hears only about itself: it is passed as the new view with no old one on activation,
  // and the other way round on deactivation.
  if (view) view->OnActivateView(activate, activate ? view : nullptr, activate ? nullptr : view);
}

void CMDIChildWnd::OnCaption(POINT at, bool doubled) {
  RECT wr{}, in{};
  if (!::GetWindowRect(m_hWnd, &wr) || !TXGetFrameInsets(m_hWnd, &in)) return;
  const bool iconic = ::IsIconic(m_hWnd) != FALSE;
  const LPARAM point = MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
  // Buttons are numbered 0 for close, 1 for maximise and 2 for minimise; on a minimised child the
  // last one restores. They are tested before `doubled`, so a double click on a button acts as
  // that button. Elsewhere on the caption a double click toggles the size and a single press
  // starts a move.
  switch (TXClassicStyle::CaptionButtonAt(CaptionIn(wr, in), at, true)) {
    case 0:
      ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, point);
      return;
    case 1:
      ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, point);
      return;
    case 2:
      ::SendMessage(m_hWnd, WM_SYSCOMMAND, iconic ? SC_RESTORE : SC_MINIMIZE, point);
      return;
    default:
      break;
  }
  if (doubled)
    ::SendMessage(m_hWnd, WM_SYSCOMMAND, iconic ? SC_RESTORE : SC_MAXIMIZE, point);
  else
    ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_MOVE, point);
}

int CMDIChildWnd::BorderEdgeAt(POINT p) const {
  RECT wr{}, in{};
  // Without a top inset the child has no caption frame, and 0 says that no edge was hit.
  if (!::GetWindowRect(m_hWnd, &wr) || !TXGetFrameInsets(m_hWnd, &in) || !in.top) return 0;
  bool left = p.x < wr.left + in.left, right = p.x >= wr.right - in.right;
  // The bottom inset stands for the top border's thickness, since the top inset includes the
  // caption.
  bool top = p.y < wr.top + in.bottom, bottom = p.y >= wr.bottom - in.bottom;
  // Near a corner a side sizes the corner.
  if (left || right) {
    // In a window at the origin with borders of 4, a press at (2, 10) is on the left side and
    // within 16 of the top, so it sizes the top-left corner. The block below does the same for
    // presses on the top or bottom side.
    top = top || p.y < wr.top + kCornerZone;
    bottom = bottom || p.y >= wr.bottom - kCornerZone;
  }
  if (top || bottom) {
    left = left || p.x < wr.left + kCornerZone;
    right = right || p.x >= wr.right - kCornerZone;
  }
  // Top is tested before bottom and left before right, which settles windows so small that
  // opposite zones overlap.
  if (top) return left ? WMSZ_TOPLEFT : right ? WMSZ_TOPRIGHT : WMSZ_TOP;
  if (bottom) return left ? WMSZ_BOTTOMLEFT : right ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM;
  return left ? WMSZ_LEFT : right ? WMSZ_RIGHT : 0;
}

bool CMDIChildWnd::OnSysCommand(WPARAM command, LPARAM lParam) {
  // The low four bits can carry the edge to size and are masked off for the comparison: SC_SIZE
  // with WMSZ_LEFT is 0xF001 and compares as 0xF000.
  switch (command & 0xFFF0) {
    case SC_MOVE:
      // A maximised child stays put, but the command still counts as handled and does not reach
      // the base class.
      if (!::IsZoomed(m_hWnd)) BeginDrag(lParam, 0);
      return true;
    case SC_SIZE:
      if (!::IsZoomed(m_hWnd) && !::IsIconic(m_hWnd) && (command & 0xF)) BeginDrag(lParam, static_cast<int>(command & 0xF));
      return true;
    case SC_MINIMIZE:
      ShowWindow(SW_MINIMIZE);
      // The latest other window that is not minimised takes over.
      if (m_pMDIFrame && m_pMDIFrame->MDIGetActive() == this) {
        CMDIChildWnd* next = nullptr;
        for (CMDIChildWnd* c : m_pMDIFrame->GetChildren())
          if (c != this && c->m_hWnd && !::IsIconic(c->m_hWnd)) next = c;
        // If every other child is minimised too, this one stays active.
        if (next) m_pMDIFrame->MDIActivate(next);
      }
      return true;
    case SC_MAXIMIZE:
      MDIMaximize();
      return true;
    case SC_RESTORE:
      MDIRestore();
      return true;
    // Posted rather than sent, so that the child is not destroyed while OnCaption or
    // ChildButtonsProc is still running on its behalf.
    case SC_CLOSE:
      ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
      return true;
    default:
      return false;
  }
}

void CMDIChildWnd::BeginDrag(LPARAM screenPoint, int edge) {
  // A second start during a drag would overwrite the rectangle that CancelDrag goes back to. An
  // edge of 0 means a move.
  if (m_bDragging) return;
  m_bDragging = true;
  m_nDragEdge = edge;
  // Each half is read as a signed 16-bit number, because screen positions can be negative: -10 is
  // packed as 0xFFF6, which would otherwise read as 65526.
  m_dragFrom = POINT{static_cast<int16_t>(LOWORD(screenPoint)), static_cast<int16_t>(HIWORD(screenPoint))};
  m_dragStart = PlaceInParent(m_hWnd);
  ::SendMessage(m_hWnd, WM_ENTERSIZEMOVE, 0, 0);
  ::SetCapture(m_hWnd);
}

void CMDIChildWnd::DragTo(POINT cursor) {
  const RECT now = PlaceInParent(m_hWnd);
  // The distance is measured from the press, not from the previous step, so a window held back by
  // a limit meets the pointer again at the same spot when it returns.
  const int dx = cursor.x - m_dragFrom.x, dy = cursor.y - m_dragFrom.y;
  RECT area{};
  ::GetClientRect(::GetParent(m_hWnd), &area);
  const RECT& s = m_dragStart;
  if (!m_nDragEdge) {
    const POINT to = Reachable(m_hWnd, RECT{s.left + dx, s.top + dy, s.right + dx, s.bottom + dy}, area);
    if (to.x != now.left || to.y != now.top) MoveChild(m_hWnd, to);
    return;
  }
  // The sides the edge names follow the pointer, down to the least size
  // (a minimised window's: its caption) and never above the client's top.
  RECT in{};
  (void)TXGetFrameInsets(m_hWnd, &in);
  const LONG least = in.top + in.bottom, leastWidth = kIconicWidth;
  const int e = m_nDragEdge;
  RECT r = s;
  // Each limit holds the opposite side still: with a start from 100 to 300, the left edge stops at
  // 300 - 160 = 140 however far right the pointer goes.
  if (e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT) r.left = std::min<LONG>(s.left + dx, s.right - leastWidth);
  if (e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT) r.right = std::max<LONG>(s.right + dx, s.left + leastWidth);
  // The lower bound is 0, or the starting top when that was already above the client, so that
  // starting to size such a window does not make it jump.
  if (e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT) r.top = std::clamp<LONG>(s.top + dy, std::min<LONG>(0, s.top), s.bottom - least);
  if (e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT) r.bottom = std::max<LONG>(s.bottom + dy, s.top + least);
  if (r.left != now.left || r.top != now.top || r.right != now.right || r.bottom != now.bottom)
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMDIChildWnd::EndDrag() {
  if (!m_bDragging) return;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED, which
  // calls EndDrag again; that inner call then returns at once.
  m_bDragging = false;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::SendMessage(m_hWnd, WM_EXITSIZEMOVE, 0, 0);
}

void CMDIChildWnd::CancelDrag() {
  if (!m_bDragging) return;
  const RECT& s = m_dragStart;
  ::SetWindowPos(m_hWnd, nullptr, s.left, s.top, s.right - s.left, s.bottom - s.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The old rectangle is restored first, so WM_EXITSIZEMOVE arrives when the window is back in its
  // place.
  EndDrag();
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* msg) {
  // Key messages go to the window with the focus, often a view inside the child, so Escape is
  // caught here before it is dispatched there.
  if (m_bDragging && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    CancelDrag();
    return TRUE;
  }
  return CFrameWnd::PreTranslateMessage(msg);
}

LRESULT CMDIChildWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A press on the child, its frame or any window inside makes it active.
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // Activation comes first and MA_ACTIVATE lets the press through, so one click both activates
      // the child and reaches what was clicked.
      MDIActivate();
      return MA_ACTIVATE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      MDIActivate();
      // lParam: the screen point.
      if (wParam == HTCAPTION)
        OnCaption(POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))},
                  msg == WM_NCLBUTTONDBLCLK);
      if (wParam == HTBORDER && msg == WM_NCLBUTTONDOWN)
        if (const int edge = BorderEdgeAt(POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))}))
          ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(edge), lParam);
      return 0;
    case WM_SETCURSOR:
      // Over the border: the cursor of the side or corner it would size.
      if (LOWORD(lParam) == HTBORDER && !::IsZoomed(m_hWnd) && !::IsIconic(m_hWnd)) {
        POINT at{};
        ::GetCursorPos(&at);
        // Indexed by what BorderEdgeAt answers: 0 for no edge, then WMSZ_LEFT (1) to
        // WMSZ_BOTTOMRIGHT (8). WMSZ_TOPLEFT is 4 and picks IDC_SIZENWSE.
        static constexpr UINT_PTR kCursors[] = {IDC_ARROW,    IDC_SIZEWE,   IDC_SIZEWE,   IDC_SIZENS,  IDC_SIZENWSE,
                                                IDC_SIZENESW, IDC_SIZENS,   IDC_SIZENESW, IDC_SIZENWSE};
        ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(kCursors[BorderEdgeAt(at)])));
        return TRUE;
      }
      break;
    case WM_SYSCOMMAND:
      if (OnSysCommand(wParam, lParam)) return 0;
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (!m_bDragging) break;
      {
        // The pointer's latest place: the window moves under it meanwhile.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        DragTo(cursor);
      }
      // The release point has been applied by DragTo above, so the drag ends where the button was
      // let go.
      if (msg == WM_LBUTTONUP) EndDrag();
      return 0;
    case WM_KEYDOWN:
      // The child itself has the focus (no view took it).
      if (!m_bDragging || wParam != VK_ESCAPE) break;
      CancelDrag();
      return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // Losing the capture ends the drag where the window now stands; only Escape puts it back.
      EndDrag();
      break;
    case WM_SIZE: {
      // The base class handles the new size first. Maximising and restoring also arrive as
      // WM_SIZE, and so the buttons on the menu bar row appear and vanish.
      const LRESULT r = CFrameWnd::WindowProc(msg, wParam, lParam);
      if (m_pMDIFrame && m_pMDIFrame->MDIGetActive() == this) m_pMDIFrame->PlaceChildButtons();
      return r;
    }
    default:
      break;
  }
  if (msg == WM_DESTROY && m_pMDIFrame) {
    CMDIFrameWnd* frame = m_pMDIFrame;
    LRESULT r = CFrameWnd::WindowProc(msg, wParam, lParam);
    // Done at WM_DESTROY, while this object still exists; it is deleted later through
    // PostNcDestroy, and by then the frame must not point to it.
    frame->ChildGone(this);
    return r;
  }
  return CFrameWnd::WindowProc(msg, wParam, lParam);
}
