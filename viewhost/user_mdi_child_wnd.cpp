#include "viewhost/user_mdi_child_wnd.h"

#include "settingsreg/report_user_preferences.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_gui.h"
#include "viewhost/user_doc_view.h"
#include "win32/input_state.h"
#include "win32/win_messages.h"

IMPLEMENT_DYNCREATE(CUserMDIChildWnd, CMDIChildWnd)

namespace {

constexpr int kRowBase = 3000;
constexpr int kColumnBase = 3500;
constexpr int kSecondGroup = 100;

}  // namespace

TXOutlineButtonStrip::TXOutlineButtonStrip(CUserMDIChildWnd* owner, int kind) : m_pOwner(owner), m_nKind(kind) {}

TXOutlineButtonStrip::~TXOutlineButtonStrip() = default;

void TXOutlineButtonStrip::SetButtons(int first, int hidden, int second) {
  const int base = m_nKind ? kColumnBase : kRowBase;
  // Counts past the strip's 16 buttons are cut at its end.
  auto clampTo = [](int v, int room) { return v < 0 ? 0 : v > room ? room : v; };
  first = clampTo(first, kMaxButtons);
  hidden = clampTo(hidden, kMaxButtons - first);
  second = clampTo(second, kMaxButtons - first - hidden);
  for (int i = 0; i < kMaxButtons; ++i) {
    Button& b = m_buttons[i];
    if (i < first) {
      b = Button{base + i, true};
    } else if (i < first + hidden) {
      b.shown = false;
      if (!b.id) b.id = base + i;
    } else if (i < first + hidden + second) {
      b = Button{base + kSecondGroup + (i - first - hidden), true};
    } else {
      b = Button{};
    }
  }
  m_counts[0] = first, m_counts[1] = hidden, m_counts[2] = second;
}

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

int TXOutlineButtonStrip::GetButtonColumn(int index) const {
  const int id = GetButtonId(index);
  if (!id) return -1;
  const int value = id - (m_nKind ? kColumnBase : kRowBase);
  return value == kSecondGroup ? 10 : value % kSecondGroup;
}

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

CUserMDIChildWnd::CUserMDIChildWnd() = default;

CUserMDIChildWnd::~CUserMDIChildWnd() {
  if (m_pDocView) m_pDocView->OnFrameGone();
}

BOOL CUserMDIChildWnd::OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) {
  if (!m_tabs.Create(m_hWnd, kTabBarStyle, kTabBarId)) return FALSE;
  m_tabs.SetFrameBar(true);
  if (!CMDIChildWnd::OnCreateClient(cs, context)) return FALSE;
  ApplyWindowPreferences();
  return TRUE;
}

void CUserMDIChildWnd::ActivateFrame(int showCommand) {
  CMDIFrameWnd* mdi = GetMDIFrame();
  if (showCommand == -1 && mdi && !mdi->MDIGetActive()) showCommand = SW_SHOWMAXIMIZED;
  CMDIChildWnd::ActivateFrame(showCommand);
}

void CUserMDIChildWnd::RecalcLayout(BOOL notify) {
  (void)notify;
  if (!m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  const int tabs = m_tabs.GetHwnd() && m_tabs.IsShown() ? TXTabWindow::kHeight : 0;
  if (m_tabs.GetHwnd())
    ::MoveWindow(m_tabs.GetHwnd(), client.left, client.bottom - tabs, client.right - client.left, tabs, TRUE);
  if (CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST))
    pane->MoveWindow(RECT{client.left, client.top, client.right, client.bottom - tabs});
}

void CUserMDIChildWnd::ApplyWindowPreferences() {
  TXReportUserPreferences* prefs = InitReportUserPreferences();
  m_tabs.Show(!prefs || prefs->GetWindowReportTabs());
  ReleaseReportUserPreferences(prefs);
  RecalcLayout();
}

void CUserMDIChildWnd::SetOutlineButtons(const uint16_t counts[6]) {
  bool same = true;
  for (int i = 0; i < 6; ++i) same = same && counts[i] == m_counts[i];
  if (same) return;
  for (int i = 0; i < 6; ++i) m_counts[i] = counts[i];
  auto place = [this](std::unique_ptr<TXOutlineButtonStrip>& box, int kind, const uint16_t* c) {
    if (c[0] + c[1] + c[2] == 0) {
      box.reset();
      return;
    }
    if (!box) box = std::make_unique<TXOutlineButtonStrip>(this, kind);
    box->SetButtons(c[0], c[1], c[2]);
  };
  place(m_pRowBox, 0, m_counts);
  place(m_pColumnBox, 1, m_counts + 3);
  RecalcLayout();
}

void CUserMDIChildWnd::SendWindowEvent(int code, int32_t first, int32_t second) {
  if (!m_pDocView) return;
  _TXUserDocGUI* gui = m_pDocView->GetDocGUI();
  TXWindowEventRecord record;
  record.index = gui->IndexOfDocView(m_pDocView) + 1;
  record.first = first;
  record.second = second;
  gui->SendScriptEvent(code, gui->GetUserEngine()->GetDocumentName(), &record);
}

LRESULT CUserMDIChildWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SYSCOMMAND:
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
        if (m_nSysCommand == 1 && !(pos->flags & SWP_NOSIZE)) m_seen[0] = pos->cx, m_seen[1] = pos->cy;
        if (m_nSysCommand == 2 && !(pos->flags & SWP_NOMOVE)) m_seen[0] = pos->x, m_seen[1] = pos->y;
      }
      break;
    case WM_EXITSIZEMOVE:
      if (m_nSysCommand && (m_seen[0] || m_seen[1])) {
        const int code = m_nSysCommand == 1 ? kEventResized : kEventMoved;
        m_nSysCommand = 0;
        SendWindowEvent(code, m_seen[0], m_seen[1]);
      }
      m_nSysCommand = 0;
      break;
    case WM_SETCURSOR:
      if (m_pDocView && m_pDocView->GetEngine()->IsBusy()) {
        (void)SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_APPSTARTING)));
        return TRUE;
      }
      break;
    case WM_SIZE: {
      const LRESULT r = CMDIChildWnd::WindowProc(msg, wParam, lParam);
      RecalcLayout();
      return r;
    }
    case WM_COMMAND: {
      int level = 0, axis = 0, group = 0;
      if (m_pDocView && TXOutlineButtonStrip::DecodeCommand(static_cast<UINT>(wParam & 0xFFFF), &level, &axis, &group)) {
        m_pDocView->OnOutlineButton(level, axis, group);
        return 0;
      }
      break;
    }
    case WM_DESTROY:
      if (m_pDocView) m_pDocView->OnFrameGone();
      m_pDocView = nullptr;
      break;
    default:
      break;
  }
  return CMDIChildWnd::WindowProc(msg, wParam, lParam);
}
