/*
 * Lays out one document window of the multi-document frame around a splitter of up to 2 x 2 panes,
 * with a tab bar below, outline bars along the top and left, and a small strip of level buttons
 * for each axis. Button counts come in through SetOutlineButtons, which makes or drops the strips
 * and runs RecalcLayout; that moves the splitter, and LayoutChildren then fits the outline bars to
 * the panes. A button click travels from the button window to its strip, from there to the frame
 * as WM_COMMAND, and on to the document view. The frame also mirrors pane scrolling in the bars,
 * shows a tip while the thumb is dragged, and reports size, move and show-state changes as script
 * events. The document view is held by a plain pointer, so it must be told before the frame goes.
 */
#include "viewhost/user_mdi_child_wnd.h"

#include <algorithm>
#include <string>

#include "settingsreg/report_user_preferences.h"
#include "tx/report_view_controller.h"
#include "viewhost/gui_user_view.h"
#include "viewhost/outline_bar_view.h"
#include "viewhost/report_canvas.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/user_doc_view.h"
#include "win32/input_state.h"
#include "mfc/win_app.h"
#include "widgetkit/status_object.h"
#include "win32/gdi/gdi.h"
#include "widgetkit/draw/image_list.h"
#include "win32/icon.h"
#include "win32/gdi/paint.h"
#include "win32/system.h"
#include "win32/win_messages.h"

IMPLEMENT_DYNCREATE(CUserMDIChildWnd, CMDIChildWnd)

namespace {

// A button id is its axis base, plus 100 for the second group, plus its place in the group: the
// third button of the second column group is 3500 + 100 + 2 = 3602. DecodeCommand spells these
// ranges out as numbers again, so both must change together.
constexpr int kRowBase = 3000;
constexpr int kColumnBase = 3500;
constexpr int kSecondGroup = 100;

// The button bitmap 8702: 11 columns of 11 x 11 cells (levels 1 to 9, 0
// for the tenth, and the mark of a second group's first button), the
// normal row above the pressed one, in the system's button colours of the
// moment it is loaded.
void PaintButtonCells(CGUIView& v) {
  auto fill = [&](const RECT& r, int sysColor) {
    const COLORREF c = GetSysColor(sysColor);
    v.SetPattern(2);
    v.SetColors(c, c);
    v.FillRect(r);
  };
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 11; ++col) {
      const RECT cell{col * 11, row * 11, col * 11 + 11, row * 11 + 11};
      fill(cell, row ? COLOR_BTNSHADOW : COLOR_BTNFACE);
      v.SetLine(GetSysColor(COLOR_BTNTEXT), 0, 0);
      v.FrameRect(cell);
      const int x = cell.left + 5, y = cell.top + 3;
      if (col == 10) {  // a plus
        v.DrawLine(POINT{x - 2, y + 2}, POINT{x + 3, y + 2});
        v.DrawLine(POINT{x, y}, POINT{x, y + 5});
      } else {  // a bar per level, up to five, taller for the higher ones
        // Column 9 is level 0 and gets no bars. For level 3, k runs from 0 to 2 and the lines
        // start at y + 5, y + 4 and y + 3, a rising stair; levels 5 to 9 all draw five bars and
        // look alike.
        const int level = col + 1 == 10 ? 0 : col + 1;
        for (int k = 0; k < std::min(level, 5); ++k)
          v.DrawLine(POINT{cell.left + 2 + k, y + 5 - k}, POINT{cell.left + 2 + k, y + 6});
      }
    }
}

// A button: draws its cell; a release of the left button is its click.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null when the parent is not a strip, so the cases below test it before use.
  auto* strip = dynamic_cast<TXOutlineButtonStrip*>(CWnd::FromHandle(::GetParent(hwnd)));
  switch (msg) {
    case WM_PAINT: {
      // BeginPaint and EndPaint run even when there is nothing to draw, because the window would
      // otherwise stay invalid and be sent WM_PAINT again and again.
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      // The slot index that SyncButtonWindows stored in the window, not the command id, which also
      // carries axis and group.
      const int index = static_cast<int>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
      const int column = strip ? strip->GetButtonColumn(index) : -1;
      HBITMAP bitmap = strip && strip->GetOwnerFrame() ? strip->GetOwnerFrame()->GetButtonBitmap() : nullptr;
      if (column >= 0 && bitmap) {
        HDC cells = CreateCompatibleDC(dc);
        // The old bitmap is selected back before the memory DC is deleted, so the frame's shared
        // bitmap is not left selected in it.
        HGDIOBJ old = SelectObject(cells, bitmap);
        (void)BitBlt(dc, 0, 0, 11, 11, cells, column * 11, strip->IsButtonPressed(index) ? 11 : 0, SRCCOPY);
        (void)SelectObject(cells, old);
        (void)DeleteDC(cells);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    // The capture brings the release to this button even when the pointer has left it; without it
    // the button could stay drawn as pressed.
    case WM_LBUTTONDOWN:
      // Pressed while the button is held.
      if (strip) strip->SetButtonPressed(static_cast<int>(GetWindowLongPtr(hwnd, GWLP_USERDATA)), true);
      (void)SetCapture(hwnd);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) (void)ReleaseCapture();
      // The command goes last and the strip is not touched after it, because a change of the
      // button counts can delete a strip whose counts fall to zero.
      if (strip) {
        strip->SetButtonPressed(static_cast<int>(GetWindowLongPtr(hwnd, GWLP_USERDATA)), false);
        (void)strip->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), 0);
      }
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

constexpr const char* kButtonClass = "TXOutlineButton";

}  // namespace

TXOutlineButtonStrip::TXOutlineButtonStrip(CUserMDIChildWnd* owner, int kind) : m_pOwner(owner), m_nKind(kind) {}

TXOutlineButtonStrip::~TXOutlineButtonStrip() {
  if (m_hWnd) DestroyWindow();  // the buttons go with it
}

// Works from stored state: SetRect and SetButtons only record their values while there is no
// window, and the window and its buttons are made here from m_rect and m_buttons. A false return
// leaves the strip usable for its counts and extent.
bool TXOutlineButtonStrip::Create(HWND parent) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &ButtonProc;
  wc.lpszClassName = kButtonClass;
  (void)RegisterClass(&wc);  // a class made before answers 0 and stays
  if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, m_rect.left, m_rect.top, m_rect.right - m_rect.left,
                m_rect.bottom - m_rect.top, parent, 0))
    return false;
  SyncButtonWindows();
  return true;
}

void TXOutlineButtonStrip::SetRect(const RECT& rect) {
  m_rect = rect;
  if (m_hWnd) MoveWindow(rect);
}

bool TXOutlineButtonStrip::IsButtonPressed(int index) const {
  return index >= 0 && index < kMaxButtons && m_buttons[index].pressed;
}

void TXOutlineButtonStrip::SetButtonPressed(int index, bool pressed) {
  // An unchanged state returns early and so causes no repaint.
  if (index < 0 || index >= kMaxButtons || m_buttons[index].pressed == pressed) return;
  m_buttons[index].pressed = pressed;
  if (m_buttons[index].window) ::InvalidateRect(m_buttons[index].window, nullptr, FALSE);
}

HWND TXOutlineButtonStrip::GetButtonWindow(int index) const {
  return index >= 0 && index < kMaxButtons ? m_buttons[index].window : nullptr;
}

// Brings the button windows in line with m_buttons. A slot with id 0 has no window, a slot that is
// not shown has a hidden one. Does nothing before the strip has its own window.
void TXOutlineButtonStrip::SyncButtonWindows() {
  if (!m_hWnd) return;
  for (int i = 0; i < kMaxButtons; ++i) {
    Button& b = m_buttons[i];
    if (!b.id) {
      if (b.window) ::DestroyWindow(b.window);
      b.window = nullptr;
      continue;
    }
    // The position follows the slot index, so a hidden button leaves its gap and the buttons after
    // it do not move up.
    const int along = i * kButtonSize + 2;
    if (!b.window) {
      // Made without WS_VISIBLE; the ShowWindow below decides whether it is seen.
      b.window = CreateWindowEx(0, kButtonClass, "", WS_CHILD, m_nKind ? 0 : along, m_nKind ? along : 0, kButtonSize,
                                kButtonSize, m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(b.id)), nullptr,
                                nullptr);
      // A button that could not be made leaves its slot without a window, and the next sync tries
      // again.
      if (!b.window) continue;
      SetWindowLongPtr(b.window, GWLP_USERDATA, i);
    }
    ::SetWindowLongPtr(b.window, GWLP_ID, b.id);
    ::ShowWindow(b.window, b.shown ? SW_SHOWNA : SW_HIDE);
    ::InvalidateRect(b.window, nullptr, FALSE);
  }
}

LRESULT TXOutlineButtonStrip::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      TXEraseWithButtonFace(m_hWnd, reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_COMMAND: {
      // A button's click goes to the owner frame (its strips' commands).
      HWND owner = m_pOwner && m_pOwner->m_hWnd ? m_pOwner->m_hWnd : ::GetParent(m_hWnd);
      if (owner) (void)::SendMessage(owner, WM_COMMAND, wParam, lParam);
      return 0;
    }
    case WM_DESTROY:
      for (Button& b : m_buttons) b.window = nullptr;  // children go with the strip
      break;
    default:
      break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

// Fills the slots in the order first group, hidden, second group, then empty. On a new row strip,
// counts of 2, 1 and 3 give ids 3000 and 3001, a hidden 3002, then 3100 to 3102.
void TXOutlineButtonStrip::SetButtons(int first, int hidden, int second) {
  const int base = m_nKind ? kColumnBase : kRowBase;
  // Counts past the strip's 16 buttons are cut at its end.
  auto clampTo = [](int v, int room) { return v < 0 ? 0 : v > room ? room : v; };
  // Each count is cut to the room the earlier ones leave: with 16 slots, 12, 3 and 4 become 12, 3
  // and 1. The cut values are the ones kept in m_counts, so the extent matches the slots.
  first = clampTo(first, kMaxButtons);
  hidden = clampTo(hidden, kMaxButtons - first);
  second = clampTo(second, kMaxButtons - first - hidden);
  for (int i = 0; i < kMaxButtons; ++i) {
    Button& b = m_buttons[i];
    if (i < first) {
      b = Button{base + i, true};
    } else if (i < first + hidden) {
      b.shown = false;
      // A slot that had a button keeps its id while hidden. A new one needs an id here, since 0
      // means an empty slot to SyncButtonWindows.
      if (!b.id) b.id = base + i;
    } else if (i < first + hidden + second) {
      b = Button{base + kSecondGroup + (i - first - hidden), true};
    } else {
      b = Button{};
    }
  }
  m_counts[0] = first, m_counts[1] = hidden, m_counts[2] = second;
  SyncButtonWindows();
}

// Hidden buttons count too, as they keep their place. Zero means that the band takes no room.
int TXOutlineButtonStrip::GetExtent() const {
  const int n = m_counts[0] + m_counts[1] + m_counts[2];
  return n ? n * kButtonSize + 8 : 0;
}

int TXOutlineButtonStrip::GetButtonId(int index) const {
  return index >= 0 && index < kMaxButtons ? m_buttons[index].id : 0;
}

bool TXOutlineButtonStrip::IsButtonShown(int index) const {
  return index >= 0 && index < kMaxButtons && m_buttons[index].shown;
}

// Turns the id into a column of the button bitmap: 3004 gives 4, 3102 gives 102 % 100 = 2, and
// 3100, which starts a second group, gives 10, the plus. An empty slot gives -1 and nothing is
// drawn.
int TXOutlineButtonStrip::GetButtonColumn(int index) const {
  const int id = GetButtonId(index);
  if (!id) return -1;
  const int value = id - (m_nKind ? kColumnBase : kRowBase);
  return value == kSecondGroup ? 10 : value % kSecondGroup;
}

// The reverse of the numbering in SetButtons: 3602 gives level 2, axis 1, group 1. Ten levels are
// accepted per group, and on false the three outputs are left as they were.
bool TXOutlineButtonStrip::DecodeCommand(UINT id, int* level, int* axis, int* group) {
  struct Range {
    UINT first;
    int axis, group;
  };
  static constexpr Range kRanges[] = {{3000, 0, 0}, {3100, 0, 1}, {3500, 1, 0}, {3600, 1, 1}};
  for (const Range& r : kRanges)
    if (id >= r.first && id <= r.first + 9) {
      *level = static_cast<int>(id - r.first);
      *axis = r.axis;
      *group = r.group;
      return true;
    }
  return false;
}

BOOL TXUserSplitterWnd::SplitRow(int cyBefore) {
  if (!CSplitterWnd::SplitRow(cyBefore)) return FALSE;
  // Panes above each other must show the same columns, so the lower one takes the upper one's
  // horizontal position and keeps its own vertical one.
  for (int c = 0; c < GetColumnCount(); ++c)
    if (CGUIUserView* upper = GetPaneView(0, c); upper)
      if (CGUIUserView* lower = GetPaneView(1, c)) {
        const POINT at = lower->GetScrollPosition();
        lower->ScrollToPosition(POINT{upper->GetScrollPosition().x, at.y});
      }
  return TRUE;
}

BOOL TXUserSplitterWnd::SplitColumn(int cxBefore) {
  if (!CSplitterWnd::SplitColumn(cxBefore)) return FALSE;
  // The mirror of SplitRow: the right pane takes the vertical position of the left one and keeps
  // its own horizontal one.
  for (int r = 0; r < GetRowCount(); ++r)
    if (CGUIUserView* left = GetPaneView(r, 0); left)
      if (CGUIUserView* right = GetPaneView(r, 1)) {
        const POINT at = right->GetScrollPosition();
        right->ScrollToPosition(POINT{at.x, left->GetScrollPosition().y});
      }
  return TRUE;
}

void TXUserSplitterWnd::RecalcLayout() {
  // The base class goes first, because the frame fits its outline bars to the new pane rectangles.
  // LayoutChildren does not move the splitter, so this does not call itself again.
  CSplitterWnd::RecalcLayout();
  if (auto* frame = dynamic_cast<CUserMDIChildWnd*>(GetParent())) frame->LayoutChildren();
}

LRESULT TXUserSplitterWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The splitter handles the scroll first; the frame then gets the scroll code from the low word
  // and the thumb position from the high word, for the tip.
  const LRESULT r = CSplitterWnd::WindowProc(msg, wParam, lParam);
  if (msg == WM_VSCROLL)
    if (auto* frame = dynamic_cast<CUserMDIChildWnd*>(GetParent()))
      frame->OnSplitterVerticalScroll(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
  return r;
}

// Null when the pane is not a CGUIUserView, so callers must test the result.
CGUIUserView* TXUserSplitterWnd::GetPaneView(int row, int col) const {
  return dynamic_cast<CGUIUserView*>(GetPane(row, col));
}

CUserMDIChildWnd::CUserMDIChildWnd() = default;

CUserMDIChildWnd::~CUserMDIChildWnd() {
  // WM_DESTROY has normally cleared m_pDocView already; this covers a frame that goes without that
  // message, so the view does not keep a dangling frame pointer.
  if (m_pDocView) m_pDocView->OnFrameGone();
  if (m_hButtonBitmap) (void)DeleteObject(m_hButtonBitmap);
}

// Made at the first paint that needs it and kept until the frame is destroyed. The strips borrow
// the handle and must not delete it. Its size of 121 x 22 is 11 columns by two rows of 11 x 11
// cells.
HBITMAP CUserMDIChildWnd::GetButtonBitmap() {
  if (!m_hButtonBitmap) {
    TXBitmapResources::Register(kButtonBitmapId, 11 * 11, 22, PaintButtonCells);  // in today's colours
    m_hButtonBitmap = TXBitmapResources::Load(kButtonBitmapId);
  }
  return m_hButtonBitmap;
}

BOOL CUserMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  WNDCLASS wc;
  // The class is registered by the first frame only; later ones find it and skip this. A failed
  // registration stops the window from being created.
  if (!GetClassInfo(nullptr, kClassName, &wc)) {
    wc = WNDCLASS{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(kIconId));
    wc.lpszClassName = kClassName;
    if (!RegisterClass(&wc)) return FALSE;
  }
  cs.lpszClass = kClassName;
  return CMDIChildWnd::PreCreateWindow(cs);
}

// Makes the tab bar, then the splitter, and only then applies the preferences, which act on both.
// The limit of 2 x 2 panes is why there are two bar slots per axis. A failed tab bar or splitter
// fails the frame.
BOOL CUserMDIChildWnd::OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) {
  if (!m_tabs.Create(m_hWnd, kTabBarStyle, kTabBarId)) return FALSE;
  (void)cs;
  m_tabs.SetFrameBar(true);
  if (!m_splitter.Create(this, 2, 2, SIZE{10, 10}, context, kSplitterStyle, AFX_IDW_PANE_FIRST)) return FALSE;
  (void)m_tip.Create(m_hWnd);  // without its tip the window still works
  ApplyWindowPreferences();
  return TRUE;
}

void CUserMDIChildWnd::ActivateFrame(int showCommand) {
  CMDIFrameWnd* mdi = GetMDIFrame();
  // -1 means that the caller chose no state. The first window, with no other one active, then
  // opens maximized. This has to be asked before the base class activates this frame.
  if (showCommand == -1 && mdi && !mdi->MDIGetActive()) showCommand = SW_SHOWMAXIMIZED;
  CMDIChildWnd::ActivateFrame(showCommand);
}

// Cuts the client area down in a fixed order, tab bar, column band, row band, and gives the rest
// to the splitter. With a client area of 600 x 400, no tab bar, a column extent of 30 and a row
// extent of 40, the splitter runs from (40, 30) to (600, 400).
void CUserMDIChildWnd::RecalcLayout(BOOL notify) {
  (void)notify;
  if (!m_hWnd) return;
  RECT area{};
  GetClientRect(&area);
  // The tab bar along the bottom, starting after the row outline band.
  const int rowBand = m_pRowBox ? m_pRowBox->GetExtent() : 0;
  const int tabs = m_tabs.GetHwnd() && m_tabs.IsShown() ? TXTabWindow::kHeight : 0;
  if (m_tabs.GetHwnd())
    ::MoveWindow(m_tabs.GetHwnd(), area.left + rowBand, area.bottom - tabs, area.right - area.left - rowBand, tabs,
                 TRUE);
  area.bottom -= tabs;
  // The column band along the top, its box over the vertical scroll bar;
  // the row band along the left, its box over the horizontal one.
  const int bar = GetSystemMetrics(SM_CYHSCROLL);
  const int size = TXOutlineButtonStrip::kButtonSize;
  if (m_pColumnBox) {
    const int e = m_pColumnBox->GetExtent();
    // Centres the strip on a scroll bar at the edge, then shifts it 2 pixels inward. With a size
    // of 11 and a bar of 17 this is (11 - 17) / 2 - 2 = -5, so the strip ends 5 pixels before the
    // edge.
    const int right = area.right + (size - bar) / 2 - 2;
    m_pColumnBox->SetRect(RECT{right - size, area.top, right, area.top + e});
    area.top += e;
  }
  if (m_pRowBox) {
    const int e = m_pRowBox->GetExtent();
    const int bottom = area.bottom + (size - bar) / 2 - 2;
    m_pRowBox->SetRect(RECT{area.left, bottom - size, area.left + e, bottom});
    area.left += e;
  }
  if (m_splitter.m_hWnd) {
    // Taken before the move. Only width and height are compared, so it does not matter that this
    // rectangle is in screen coordinates and area in client ones.
    RECT was{};
    m_splitter.GetWindowRect(&was);
    m_splitter.MoveWindow(area);
    // An unchanged size sends no WM_SIZE: the bands still follow.
    if (was.right - was.left == area.right - area.left && was.bottom - was.top == area.bottom - area.top)
      LayoutChildren();
  }
}

void CUserMDIChildWnd::ApplyWindowPreferences() {
  // Without preferences the tabs and both scroll bars are shown. The object is given back once the
  // last value has been read, before the layouts run.
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  m_tabs.Show(!prefs || prefs->GetWindowReportTabs());
  DWORD scroll = 0;
  if (!prefs || prefs->GetWindowVerScrollBar()) scroll |= WS_VSCROLL;
  if (!prefs || prefs->GetWindowHorScrollBar()) scroll |= WS_HSCROLL;
  ReleaseReportUserPreferences(prefs);
  m_splitter.SetScrollStyle(scroll);
  // The splitter lays out its new scroll bars itself, since the frame's layout below may leave its
  // size unchanged; the frame's layout then accounts for the tab bar being shown or hidden.
  m_splitter.RecalcLayout();
  RecalcLayout();
}

// The six counts are first, hidden and second for the rows, then the same for the columns. {3, 0,
// 2, 0, 0, 0} gives a row strip with five buttons and no column strip. Equal counts return early
// and save a layout.
void CUserMDIChildWnd::SetOutlineButtons(const uint16_t counts[6]) {
  bool same = true;
  for (int i = 0; i < 6; ++i) same = same && counts[i] == m_counts[i];
  if (same) return;
  for (int i = 0; i < 6; ++i) m_counts[i] = counts[i];
  auto place = [this](std::unique_ptr<TXOutlineButtonStrip>& box, int kind, const uint16_t* c) {
    // Without a strip the axis has no band, and the layout below also destroys its outline bars in
    // LayoutBand.
    if (c[0] + c[1] + c[2] == 0) {
      box.reset();
      return;
    }
    if (!box) {
      box = std::make_unique<TXOutlineButtonStrip>(this, kind);
      if (m_hWnd) (void)box->Create(m_hWnd);  // without its window the strip still counts
    }
    box->SetButtons(c[0], c[1], c[2]);
  };
  place(m_pRowBox, 0, m_counts);
  place(m_pColumnBox, 1, m_counts + 3);
  RecalcLayout();
}

// The bars were created for the old view, so they go before the pointer changes. New ones are not
// made here but by the next LayoutChildren.
void CUserMDIChildWnd::SetDocView(_TXUserDocView* view) {
  if (view == m_pDocView) return;
  for (TXOutlineBarView* bar : m_pTopBars)
    if (bar) bar->DestroyWindow();
  for (TXOutlineBarView* bar : m_pLeftBars)
    if (bar) bar->DestroyWindow();
  m_pDocView = view;
}

TXOutlineBarView* CUserMDIChildWnd::GetOutlineBar(int kind, int index) const {
  if (index < 0 || index > 1) return nullptr;
  return kind ? m_pTopBars[index] : m_pLeftBars[index];
}

// Clears the slot of a bar that is going. SetDocView and LayoutBand destroy bars without clearing
// the slots themselves, so a bar has to report here or its slot would dangle.
void CUserMDIChildWnd::ForgetOutlineWindow(TXOutlineBarView* bar) {
  for (TXOutlineBarView*& slot : m_pTopBars)
    if (slot == bar) slot = nullptr;
  for (TXOutlineBarView*& slot : m_pLeftBars)
    if (slot == bar) slot = nullptr;
}

// Joins the bars that exist now to the controller, each with its axis, and redraws them. Bars made
// later are attached by LayoutBand.
void CUserMDIChildWnd::AttachOutlinePanes(TXReportViewController* controller) {
  if (!controller) return;
  for (int kind = 0; kind < 2; ++kind)
    for (TXOutlineBarView* bar : kind ? m_pTopBars : m_pLeftBars)
      if (bar && bar->GetCanvas()) {
        (void)controller->AttachOutlinePane(&bar->GetCanvas()->GetView(), kind);
        bar->GetCanvas()->InvalidateBase(nullptr);
      }
}

void CUserMDIChildWnd::DetachOutlinePanes(TXReportViewController* controller) {
  if (!controller) return;
  for (int kind = 0; kind < 2; ++kind)
    for (TXOutlineBarView* bar : kind ? m_pTopBars : m_pLeftBars)
      if (bar && bar->GetCanvas()) {
        (void)controller->DetachOutlinePane(&bar->GetCanvas()->GetView());
        bar->GetCanvas()->InvalidateBase(nullptr);
      }
}

void CUserMDIChildWnd::LayoutChildren() {
  // Layouts already run while the window is being created, before a view is set; there is nothing
  // to fit then.
  if (!m_pDocView || !m_splitter.m_hWnd || !m_hWnd) return;
  RECT splitter{};
  m_splitter.GetWindowRect(&splitter);
  // The splitter's rectangle comes in screen coordinates, while the bars are placed in the frame's
  // client coordinates.
  POINT corner{splitter.left, splitter.top};
  ::ScreenToClient(m_hWnd, &corner);
  splitter = RECT{corner.x, corner.y, corner.x + (splitter.right - splitter.left),
                  corner.y + (splitter.bottom - splitter.top)};
  LayoutBand(0, splitter);
  LayoutBand(1, splitter);
}

// Fits the bars of one axis: kind 1 puts bar i above pane (0, i), kind 0 puts it left of pane (i,
// 0). Bars are made, moved or destroyed as the splits and the band come and go, so it can run at
// any layout.
void CUserMDIChildWnd::LayoutBand(int kind, const RECT& splitter) {
  TXOutlineBarView** bars = kind ? m_pTopBars : m_pLeftBars;
  const bool band = (kind ? m_pColumnBox : m_pRowBox) != nullptr;
  const int lines = kind ? m_splitter.GetColumnCount() : m_splitter.GetRowCount();
  for (int i = 0; i < 2; ++i) {
    CGUIUserView* pane = i < lines ? (kind ? m_splitter.GetPaneView(0, i) : m_splitter.GetPaneView(i, 0)) : nullptr;
    if (!band || !pane) {
      // No band (no buttons on the axis) or no pane line: no bar.
      if (bars[i]) bars[i]->DestroyWindow();
      continue;
    }
    RECT paneRect{};
    pane->GetWindowRect(&paneRect);
    POINT from{paneRect.left, paneRect.top}, to{paneRect.right, paneRect.bottom};
    ::ScreenToClient(m_hWnd, &from);
    ::ScreenToClient(m_hWnd, &to);
    const RECT place = kind ? RECT{from.x, 0, to.x, splitter.top} : RECT{0, from.y, splitter.left, to.y};
    if (bars[i]) {
      bars[i]->MoveWindow(place);
    } else {
      auto* bar = new TXOutlineBarView;
      if (!bar->Create(this, place, m_pDocView->GetDocGUI(), m_pDocView, kind)) continue;  // gone with its window
      bars[i] = bar;
      bar->SendMessage(0x0364);  // the class library's initial update
      // A controller bound before this bar existed has not seen it, so it is attached here.
      if (TXReportViewController* controller = m_pDocView->GetViewController())
        (void)controller->AttachOutlinePane(&bar->GetCanvas()->GetView(), kind);
    }
    // The bar starts where its pane is scrolled to, in the pane's zoom.
    TXReportCanvas* canvas = pane->GetReportCanvas();
    // At zoom 150, a pane scrolled to y = 200 puts its left bar at 200 * 150 / 100 = 300. The
    // bar's position on its other axis is kept.
    const int zoom = canvas ? canvas->GetView().GetZoom() : 100;
    const POINT at = pane->GetScrollPosition();
    CGUIView& barView = bars[i]->GetCanvas()->GetView();
    const POINT was = barView.GetScrollPosition();
    barView.ScrollTo(kind ? POINT{at.x * zoom / 100, was.y} : POINT{was.x, at.y * zoom / 100});
  }
}

// Moves the bars by the distance a pane was scrolled. The distance is added without zooming, so it
// must already be in the bars' own units.
void CUserMDIChildWnd::SyncOutlineScroll(CGUIUserView* view, SIZE distance) {
  int row = 0, col = 0;
  if (!m_splitter.IsChildPane(view, &row, &col)) return;
  auto scroll = [](TXOutlineBarView* bar, SIZE by) {
    if (!bar || !bar->GetCanvas()) return;
    CGUIView& v = bar->GetCanvas()->GetView();
    const POINT at = v.GetScrollPosition();
    v.ScrollTo(POINT{at.x + by.cx, at.y + by.cy});
    bar->GetCanvas()->InvalidateBase(nullptr);
  };
  // Only the panes next to a bar drive it: pane (1, 0) moves the second left bar but no top bar,
  // and pane (1, 1) moves none.
  if (row == 0 && distance.cx) scroll(m_pTopBars[col], SIZE{distance.cx, 0});
  if (col == 0 && distance.cy) scroll(m_pLeftBars[row], SIZE{0, distance.cy});
}

void CUserMDIChildWnd::OnSplitterVerticalScroll(int code, int thumb) {
  if (code == SB_ENDSCROLL) {
    if (m_splitter.IsTipShown()) m_tip.Hide();
    m_splitter.SetTipShown(0);
    return;
  }
  if (code != SB_THUMBTRACK || !m_pDocView) return;
  CGUIUserView* first = m_splitter.GetPaneView(0, 0);
  TXReportCanvas* canvas = first ? first->GetReportCanvas() : nullptr;
  if (!canvas) return;
  // The canvas scales its coordinates (twips at its resolution).
  const CGUIView& view = canvas->GetView();
  // The thumb counts scroll steps. With a step of 20, thumb 10 is 200 units; at a resolution of 96
  // that is 200 * 1440 / 96 = 3000 twips. The max keeps a resolution of 0 from dividing by zero.
  int32_t position = thumb * view.GetScrollSteps().cy;
  if (view.IsTwips()) position = position * 1440 / std::max(view.GetResolutionY(), 1);
  TXString text;
  if (m_pDocView->GetScrollTip(text, position).Failed() || text.IsEmpty()) {
    if (m_splitter.IsTipShown()) m_tip.Hide();
    m_splitter.SetTipShown(0);
    return;
  }
  // The same text needs no new tip, so the tip is not placed again for each small thumb move.
  if (text == m_tip.GetText()) return;
  m_splitter.SetTipShown(1);
  POINT cursor{0, 0};
  (void)GetCursorPos(&cursor);
  m_tip.ShowAt(text, cursor);
}

BOOL CUserMDIChildWnd::OnUpdateCommand(CCmdUI* ui) {
  // The key indicators are answered here for the whole id range from caps to scroll; for a status
  // bar pane, Enable decides whether its text is shown. Other commands go on to the base class.
  if (ui && ui->m_nID >= TXStatusObject::kCapsIndicator && ui->m_nID <= TXStatusObject::kScrollIndicator) {
    if (!AfxGetApp()) return FALSE;  // the status object is the application's
    ui->Enable(TXGetApplicationStatusObject().UpdateKeyIndicator(ui->m_nID) ? TRUE : FALSE);
    return TRUE;
  }
  return CMDIChildWnd::OnUpdateCommand(ui);
}

void CUserMDIChildWnd::SendWindowEvent(int code, int32_t first, int32_t second) {
  if (!m_pDocView) return;
  _TXUserDocGUI* gui = m_pDocView->GetDocGUI();
  TXWindowEventRecord record;
  // Scripts count the windows from 1. The record lives on the stack, so its pointer is good only
  // during the call.
  record.index = gui->IndexOfDocView(m_pDocView) + 1;
  record.first = first;
  record.second = second;
  gui->SendScriptEvent(code, gui->GetUserEngine()->GetDocumentName(), &record);
}

LRESULT CUserMDIChildWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      // What the panes and bars leave uncovered looks like the bars.
      TXEraseWithButtonFace(m_hWnd, reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_SYSCOMMAND:
      // The low four bits of the command are used by the system itself and must be masked off
      // before comparing. The show-state events (0 restored, 1 minimized, 2 maximized) are sent
      // before the base class carries the command out.
      switch (wParam & 0xFFF0) {
        case SC_SIZE:
        case SC_MOVE:
          m_nSysCommand = (wParam & 0xFFF0) == SC_SIZE ? 1 : 2;
          m_seen[0] = m_seen[1] = 0;
          break;
        case SC_MINIMIZE:
          SendWindowEvent(kEventShowState, 1, 0);
          break;
        case SC_MAXIMIZE:
          SendWindowEvent(kEventShowState, 2, 0);
          break;
        case SC_RESTORE:
          SendWindowEvent(kEventShowState, 0, 0);
          break;
        default:
          break;
      }
      break;
    case WM_WINDOWPOSCHANGED:
      if (const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam)) {
        // Only the latest size or position is remembered during a drag, so the script gets one
        // event at the end and not one per step.
        if (m_nSysCommand == 1 && !(pos->flags & SWP_NOSIZE)) m_seen[0] = pos->cx, m_seen[1] = pos->cy;
        if (m_nSysCommand == 2 && !(pos->flags & SWP_NOMOVE)) m_seen[0] = pos->x, m_seen[1] = pos->y;
      }
      break;
    case WM_EXITSIZEMOVE:
      if (m_nSysCommand && (m_seen[0] || m_seen[1])) {
        const int code = m_nSysCommand == 1 ? kEventResized : kEventMoved;
        // Cleared before the event is sent, so that a size or position change made while it is
        // handled is not taken for part of the drag.
        m_nSysCommand = 0;
        SendWindowEvent(code, m_seen[0], m_seen[1]);
      }
      m_nSysCommand = 0;
      break;
    case WM_SETCURSOR:
      // While the engine is busy the frame sets the cursor itself, and TRUE stops the default
      // handling from replacing it.
      if (m_pDocView && m_pDocView->GetEngine()->IsBusy()) {
        (void)SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_APPSTARTING)));
        return TRUE;
      }
      break;
    case WM_SIZE: {
      // The base class handles the new size first; the frame's own arrangement then has the last
      // word.
      const LRESULT r = CMDIChildWnd::WindowProc(msg, wParam, lParam);
      RecalcLayout();
      return r;
    }
    case WM_COMMAND: {
      int level = 0, axis = 0, group = 0;
      // Only ids in the strips' ranges are taken, and only with a view to receive them; other
      // commands reach the base class.
      if (m_pDocView && TXOutlineButtonStrip::DecodeCommand(static_cast<UINT>(wParam & 0xFFFF), &level, &axis, &group)) {
        m_pDocView->OnOutlineButton(level, axis, group);
        return 0;
      }
      break;
    }
    case WM_DESTROY:
      // The frame gets WM_DESTROY before its child windows do, so the view can let go while the
      // panes still exist. SetDocView then destroys the bars and clears the pointer, which keeps
      // the destructor from telling the view again.
      if (m_pDocView) m_pDocView->OnFrameGone();
      SetDocView(nullptr);
      break;
    default:
      break;
  }
  return CMDIChildWnd::WindowProc(msg, wParam, lParam);
}
