/*
 * Ties control bars to their frame and turns the frame's docks into window positions. A bar joins
 * its parent frame's list on WM_CREATE and leaves it on WM_DESTROY or destruction. Docking calls
 * edit the rows in TXFrameDocking and then ask for a new layout, which Layout computes. The list
 * and the rows hold plain pointers, so a bar that goes must be taken out of both. CDockState
 * carries a snapshot of rows and visibility to bytes in the user settings and back. Combo box
 * state and the descendant broadcast stand apart from this.
 */
#include "mfc/control_bar.h"

#include <algorithm>
#include <cstring>

#include "mfc/frame_wnd.h"
#include "mfc/win_app.h"
#include "settingsreg/registery_section.h"
#include "win32/message_queue.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDockState, CObject)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

// ---- Control bars.

CControlBar::~CControlBar() {
  // Takes the bar out of the frame's list and rows, which would otherwise keep a dangling pointer.
  // After WM_DESTROY m_pFrame is already null and nothing is left to do.
  if (m_pFrame) m_pFrame->RemoveControlBar(this);
}

// The base answers the window's present size whatever the arguments are, and 0 by 0 without a
// window.
SIZE CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  RECT r{};
  if (m_hWnd) ::GetWindowRect(m_hWnd, &r);
  SIZE size{r.right - r.left, r.bottom - r.top};
  (void)stretch;
  (void)horz;
  return size;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

LRESULT CControlBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZEPARENT:
      // A docked bar takes its place from the frame's docks, not from the
      // rectangle the other bars share.
      if (m_pDockSite) return 0;
      break;
    case WM_CREATE:
      // The cast gives null when the parent is not a frame; the bar then joins no list.
      if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(::GetParent(m_hWnd)))) frame->AddControlBar(this);
      break;
    case WM_DESTROY:
      if (m_pFrame) m_pFrame->RemoveControlBar(this);
      break;
    default:
      break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

// ---- Docks of a frame.

TXFrameDocking::TXFrameDocking(DWORD allowed) : m_allowed(allowed & CBRS_ALIGN_ANY) {
  // The order matters twice: FirstDockFor takes the first match, and Layout serves top and bottom
  // before left and right, so horizontal rows get the full width and side docks the height between
  // them.
  m_docks[0] = {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP, {}};
  m_docks[1] = {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM, {}};
  m_docks[2] = {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT, {}};
  m_docks[3] = {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT, {}};
}

TXFrameDocking::Dock* TXFrameDocking::FindDock(UINT dockId) {
  for (Dock& d : m_docks)
    if (d.id == dockId) return &d;
  return nullptr;
}

// A bar that allows bottom and left lands at the bottom, provided the frame allows that side too.
TXFrameDocking::Dock* TXFrameDocking::FirstDockFor(DWORD style) {
  for (Dock& d : m_docks)
    if ((style & d.align) && (m_allowed & d.align)) return &d;
  return nullptr;
}

// Each out pointer may be null, and they are written only when the bar is found.
bool TXFrameDocking::Locate(const CControlBar* bar, Dock** dock, size_t* row, size_t* index) {
  for (Dock& d : m_docks)
    for (size_t r = 0; r < d.rows.size(); ++r) {
      auto it = std::find(d.rows[r].begin(), d.rows[r].end(), bar);
      if (it == d.rows[r].end()) continue;
      if (dock) *dock = &d;
      if (row) *row = r;
      if (index) *index = static_cast<size_t>(it - d.rows[r].begin());
      return true;
    }
  return false;
}

// Rows left empty are dropped, so row and place numbers found earlier may no longer hold after
// this call.
void TXFrameDocking::Remove(CControlBar* bar) {
  for (Dock& d : m_docks) {
    for (auto& row : d.rows) row.erase(std::remove(row.begin(), row.end(), bar), row.end());
    d.rows.erase(std::remove_if(d.rows.begin(), d.rows.end(), [](const auto& row) { return row.empty(); }),
                 d.rows.end());
  }
}

void TXFrameDocking::AddRow(Dock& dock, CControlBar* bar) {
  Remove(bar);
  dock.rows.push_back({bar});
}

bool TXFrameDocking::PlaceBeside(CControlBar* bar, CControlBar* beside) {
  if (bar == beside) return false;
  // The bar comes out before `beside` is located, because its removal can shift places. With the
  // row A, B, placing A beside B first leaves B at 0, then inserts A at 1, giving B, A.
  Remove(bar);
  Dock* dock = nullptr;
  size_t row = 0, index = 0;
  if (!Locate(beside, &dock, &row, &index)) return false;
  auto& r = dock->rows[row];
  r.insert(r.begin() + static_cast<std::ptrdiff_t>(index) + 1, bar);
  return true;
}

// Rows are taken from the edge inwards, each one shrinking `area` for the next. With an area 800
// wide starting at 0, 0, a top row of bars 200x30 and 100x40 is 40 thick: the bars span x 0 to 200
// and 200 to 300, both y 0 to 40, and area.top becomes 40.
void TXFrameDocking::Layout(RECT& area, HDWP& batch) {
  for (Dock& d : m_docks) {
    const bool horz = d.align == CBRS_ALIGN_TOP || d.align == CBRS_ALIGN_BOTTOM;
    for (auto& row : d.rows) {
      int thickness = 0;
      std::vector<std::pair<CControlBar*, SIZE>> shown;
      for (CControlBar* bar : row) {
        if (!bar->IsVisible()) continue;
        SIZE s = bar->CalcFixedLayout(bar->m_bStretch, horz);
        if (bar->m_bStretch) (horz ? s.cx : s.cy) = horz ? area.right - area.left : area.bottom - area.top;
        thickness = std::max(thickness, static_cast<int>(horz ? s.cy : s.cx));
        shown.push_back({bar, s});
      }
      // A row of hidden bars takes no space but stays in the dock, so a bar shown again returns to
      // its place.
      if (shown.empty()) continue;
      int along = horz ? area.left : area.top;
      for (auto& [bar, s] : shown) {
        RECT r{};
        if (d.align == CBRS_ALIGN_TOP) r = {along, area.top, along + s.cx, area.top + thickness};
        if (d.align == CBRS_ALIGN_BOTTOM) r = {along, area.bottom - thickness, along + s.cx, area.bottom};
        if (d.align == CBRS_ALIGN_LEFT) r = {area.left, along, area.left + thickness, along + s.cy};
        if (d.align == CBRS_ALIGN_RIGHT) r = {area.right - thickness, along, area.right, along + s.cy};
        along += horz ? s.cx : s.cy;
        // The handle may change with each call and is null after a failure, so it is stored back
        // each time. Without a batch no window moves, but the area still shrinks.
        if (batch)
          batch = ::DeferWindowPos(batch, bar->m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (d.align == CBRS_ALIGN_TOP) area.top += thickness;
      if (d.align == CBRS_ALIGN_BOTTOM) area.bottom -= thickness;
      if (d.align == CBRS_ALIGN_LEFT) area.left += thickness;
      if (d.align == CBRS_ALIGN_RIGHT) area.right -= thickness;
    }
  }
}

// ---- The frame's side.

void CFrameWnd::EnableDocking(DWORD style) {
  // A repeated call only adds sides; the existing docks and their rows are kept.
  if (m_pDocking)
    m_pDocking->Allow(style);
  else
    m_pDocking = std::make_unique<TXFrameDocking>(style);
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT*) {
  if (!m_pDocking || !bar) return;
  TXFrameDocking::Dock* dock = dockBarId ? m_pDocking->FindDock(dockBarId) : m_pDocking->FirstDockFor(bar->m_dwDockStyle);
  // FindDock looks at the id alone, so a dock asked for by id is checked here against what both
  // the bar and the frame allow.
  if (!dock || !(dock->align & bar->m_dwDockStyle) || !(dock->align & m_pDocking->GetAllowed())) return;
  m_pDocking->AddRow(*dock, bar);
  bar->m_pDockSite = this;
  RecalcLayout();
}

BOOL CFrameWnd::DockControlBarBeside(CControlBar* bar, CControlBar* beside) {
  if (!m_pDocking || !bar || !beside || !m_pDocking->PlaceBeside(bar, beside)) return FALSE;
  bar->m_pDockSite = this;
  RecalcLayout();
  return TRUE;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
  if (!bar || !bar->m_hWnd) return;
  ::ShowWindow(bar->m_hWnd, show ? SW_SHOWNA : SW_HIDE);
  // With `delay` the caller lays out later, as SetDockState does once after setting all the bars.
  if (!delay) RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
  for (CControlBar* bar : m_listControlBars)
    if (bar->m_hWnd && static_cast<UINT>(::GetDlgCtrlID(bar->m_hWnd)) == id) return bar;
  return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* bar) {
  // Keeps one entry per bar, even when it is added again.
  if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) != m_listControlBars.end()) return;
  m_listControlBars.push_back(bar);
  bar->m_pFrame = this;
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) {
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), bar),
                          m_listControlBars.end());
  if (m_pDocking) m_pDocking->Remove(bar);
  // Both links are cleared so that the bar's destructor does not come back to this frame.
  bar->m_pFrame = nullptr;
  bar->m_pDockSite = nullptr;
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
  CControlBar* bar = GetControlBar(id);
  if (!bar) return FALSE;
  ShowControlBar(bar, !bar->IsVisible(), FALSE);
  return TRUE;
}

BOOL CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
  CControlBar* bar = ui ? GetControlBar(ui->m_nID) : nullptr;
  if (!bar) return FALSE;
  ui->SetCheck(bar->IsVisible() ? 1 : 0);
  ui->Enable(TRUE);
  return TRUE;
}

// Writes one record per bar, then one for each of the four docks, empty ones included. A dock with
// the rows A, B and C lists A, B, mark, C, mark.
void CFrameWnd::GetDockState(CDockState& state) const {
  state.Clear();
  for (CControlBar* bar : m_listControlBars) {
    CControlBarInfo info;
    info.m_nBarID = static_cast<UINT>(::GetDlgCtrlID(bar->m_hWnd));
    info.m_bVisible = bar->IsVisible();
    state.m_arrBarInfo.push_back(info);
  }
  if (!m_pDocking) return;
  for (const TXFrameDocking::Dock& dock : m_pDocking->m_docks) {
    CControlBarInfo info;
    info.m_nBarID = dock.id;
    info.m_bDockBar = TRUE;
    for (const auto& row : dock.rows) {
      for (CControlBar* bar : row) info.m_arrBarID.push_back(static_cast<uint32_t>(::GetDlgCtrlID(bar->m_hWnd)));
      info.m_arrBarID.push_back(kTXDockRowMark);
    }
    state.m_arrBarInfo.push_back(std::move(info));
  }
}

void CFrameWnd::SetDockState(const CDockState& state) {
  for (const CControlBarInfo& info : state.m_arrBarInfo) {
    if (!info.m_bDockBar || !m_pDocking) continue;
    TXFrameDocking::Dock* dock = m_pDocking->FindDock(info.m_nBarID);
    if (!dock) continue;
    // Starts with one open row. A mark closes it only if it holds a bar, so rows whose bars are
    // all unknown here leave no gap.
    std::vector<std::vector<CControlBar*>> rows(1);
    for (uint32_t id : info.m_arrBarID) {
      if (id == kTXDockRowMark) {
        if (!rows.back().empty()) rows.emplace_back();
        continue;
      }
      CControlBar* bar = GetControlBar(id);
      // A bar that is missing or does not allow this side is skipped and keeps its present place.
      if (!bar || !(bar->m_dwDockStyle & dock->align)) continue;
      m_pDocking->Remove(bar);
      // The new rows are not in the dock yet, so Remove cannot see them; a bar named twice ends up
      // at its last mention.
      for (auto& row : rows) row.erase(std::remove(row.begin(), row.end(), bar), row.end());
      rows.back().push_back(bar);
      bar->m_pDockSite = this;
    }
    if (rows.back().empty()) rows.pop_back();
    // The rows go after those the dock still holds, so bars the state does not name stay docked in
    // front.
    for (auto& row : rows) dock->rows.push_back(row);
  }
  for (const CControlBarInfo& info : state.m_arrBarInfo)
    if (!info.m_bDockBar)
      if (CControlBar* bar = GetControlBar(info.m_nBarID)) ShowControlBar(bar, info.m_bVisible, TRUE);
  RecalcLayout();
}

BOOL CFrameWnd::LoadBarState(const TXString& profileName) {
  CDockState state;
  // A failed load returns before any bar is touched.
  if (!state.LoadState(profileName)) return FALSE;
  SetDockState(state);
  return TRUE;
}

BOOL CFrameWnd::SaveBarState(const TXString& profileName) const {
  CDockState state;
  GetDockState(state);
  return state.SaveState(profileName);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (!msg || !msg->hwnd) return FALSE;
  const std::vector<CControlBar*> bars = m_listControlBars;  // a bar may go while it handles the message
  for (CControlBar* bar : bars) {
    if (!bar->m_hWnd || (msg->hwnd != bar->m_hWnd && !::IsChild(bar->m_hWnd, msg->hwnd))) continue;
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end()) continue;
    if (bar->PreTranslateMessage(msg)) return TRUE;
  }
  // Accelerators come after the bars have had their chance at the message, and only in the main
  // window's frame.
  return AfxGetMainWnd() == this && AfxTranslateFrameAccelerators(msg);
}

// ---- Dock state.

namespace {

constexpr uint8_t kMagic[4] = {'T', 'X', 'D', 'S'};
constexpr uint32_t kVersion = 1;
// More bars or ids than any frame has: a value claiming more is damaged.
constexpr uint32_t kMaxRecords = 256;
constexpr uint32_t kMaxIds = 4096;
constexpr const char* kStateValue = "State";

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // The low byte goes first on any machine: 0x10000 is written as 00 00 01 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Reader {
  const uint8_t* p;
  size_t left;
  // With fewer than four bytes left, neither the value nor the position changes.
  bool Get32(uint32_t& v) {
    if (left < 4) return false;
    v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    p += 4;
    left -= 4;
    return true;
  }
};

}  // namespace

std::vector<uint8_t> CDockState::ToBytes() const {
  // The header is 12 bytes (mark, version, record count) and each record 12 more plus 4 per id, so
  // one bar without ids makes 24 bytes.
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  Put32(out, kVersion);
  Put32(out, static_cast<uint32_t>(m_arrBarInfo.size()));
  for (const CControlBarInfo& info : m_arrBarInfo) {
    Put32(out, info.m_nBarID);
    // Bit 0 is visible and bit 1 is a dock; a visible dock record gives 3.
    Put32(out, (info.m_bVisible ? 1u : 0u) | (info.m_bDockBar ? 2u : 0u));
    Put32(out, static_cast<uint32_t>(info.m_arrBarID.size()));
    for (uint32_t id : info.m_arrBarID) Put32(out, id);
  }
  return out;
}

BOOL CDockState::FromBytes(const uint8_t* bytes, size_t size) {
  if (!bytes || size < 12 || std::memcmp(bytes, kMagic, 4) != 0) return FALSE;
  Reader in{bytes + 4, size - 4};
  uint32_t version = 0, count = 0;
  if (!in.Get32(version) || version != kVersion || !in.Get32(count) || count > kMaxRecords) return FALSE;
  std::vector<CControlBarInfo> infos;
  for (uint32_t i = 0; i < count; ++i) {
    CControlBarInfo info;
    uint32_t id = 0, flags = 0, ids = 0;
    // The id count is compared with the bytes left before any id is read, so a damaged count fails
    // at once.
    if (!in.Get32(id) || !in.Get32(flags) || !in.Get32(ids) || id > 0xFFFF || flags > 3 || ids > kMaxIds ||
        size_t{ids} * 4 > in.left)
      return FALSE;
    info.m_nBarID = id;
    info.m_bVisible = (flags & 1) ? TRUE : FALSE;
    info.m_bDockBar = (flags & 2) ? TRUE : FALSE;
    for (uint32_t k = 0; k < ids; ++k) {
      uint32_t v = 0;
      if (!in.Get32(v) || (v != kTXDockRowMark && v > 0xFFFF)) return FALSE;
      info.m_arrBarID.push_back(v);
    }
    infos.push_back(std::move(info));
  }
  // Bytes after the last record make the whole value invalid.
  if (in.left != 0) return FALSE;
  // The records replace the old ones only here, so each failure above leaves the state as it was.
  m_arrBarInfo = std::move(infos);
  return TRUE;
}

BOOL CDockState::SaveState(const TXString& profileName) const {
  TXRegisterySection section = TXPrf_GetRootSection().GetSubSection(profileName, TXTrue);
  if (section.IsNull()) return FALSE;
  const std::vector<uint8_t> bytes = ToBytes();
  return section.SetBinaryValue(kStateValue, bytes.data(), static_cast<uint32_t>(bytes.size())).Succeeded() ? TRUE
                                                                                                              : FALSE;
}

BOOL CDockState::LoadState(const TXString& profileName) {
  TXRegisterySection section = TXPrf_GetRootSection().GetSubSection(profileName);
  if (section.IsNull()) return FALSE;
  uint32_t size = 0;
  // The first call asks only for the size, which is held to 1 MiB before memory is taken; the
  // second fetches the bytes. A size of zero ends as a failure in FromBytes.
  if (section.GetBinaryValue(kStateValue, nullptr, size).Failed() || size > (1u << 20)) return FALSE;
  std::vector<uint8_t> bytes(size);
  if (size && section.GetBinaryValue(kStateValue, bytes.data(), size).Failed()) return FALSE;
  return FromBytes(bytes.data(), bytes.size());
}

// ---- Combo boxes.

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, nullptr, "", style | WS_CHILD, rect, parent, id);
}

int CComboBox::AddString(const TXString& text) {
  m_items.push_back(text);
  return GetCount() - 1;
}

TXString CComboBox::GetLBText(int index) const {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : TXString();
}

int CComboBox::SetCurSel(int index) {
  // -1 clears the selection and also returns -1; an index out of range returns the same but leaves
  // the selection alone.
  if (index < -1 || index >= GetCount()) return -1;
  m_nCurSel = index;
  return index;
}

LRESULT CComboBox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == CB_SETITEMHEIGHT) {
    // Heights from 1 to 255 are accepted. Index -1 means the edit part, and any other index sets
    // the one height shared by all items.
    if (lParam <= 0 || lParam > 255) return -1;
    (static_cast<int>(wParam) == -1 ? m_nEditHeight : m_nItemHeight) = static_cast<int>(lParam);
    return 0;
  }
  if (msg == CB_GETITEMHEIGHT) return static_cast<int>(wParam) == -1 ? m_nEditHeight : m_nItemHeight;
  return CWnd::WindowProc(msg, wParam, lParam);
}

void SendMessageToDescendants(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, BOOL deep) {
  // The children are collected first because a handler may destroy or reorder windows while the
  // message is sent. Each handle is checked again before the send and before going deeper.
  std::vector<HWND> children;
  for (HWND c = ::GetWindow(hwnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (HWND c : children) {
    if (!::IsWindow(c)) continue;
    ::SendMessage(c, msg, wParam, lParam);
    if (deep && ::IsWindow(c)) SendMessageToDescendants(c, msg, wParam, lParam, TRUE);
  }
}
