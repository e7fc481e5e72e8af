#pragma once
// Control bars and their docking in a frame, the dock state kept in the
// user profile, combo boxes and the descendant broadcast of the class
// library.
//
// A control bar (tool bar, formula bar) is a child window of its frame with
// a CBRS_ style: the sides it may dock on (EnableDocking), its borders, and
// whether it sizes itself (CBRS_SIZE_FIXED) or follows its dock
// (CBRS_SIZE_DYNAMIC). The frame keeps four docks (top, bottom, left,
// right), each a list of rows; DockControlBar puts a bar on a new row of a
// dock it allows, DockControlBarBeside on the row of another bar, after it.
// RecalcLayout lays out the visible docked bars row by row from the client
// area's edges (a bar with m_bStretch takes the whole row), then the other
// bars and the client pane take what remains.
//
//   frame->EnableDocking(CBRS_ALIGN_ANY);
//   bar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
//   frame->DockControlBar(bar);                    // on top: the first side the bar allows
//   frame->SaveBarState("ToolBarState");           // rows and visibility, in settingsreg
//
// The dock state (CDockState) lists, per dock, the ids of its bars row by
// row, each row closed by the mark 0x10000, and per bar whether it is
// visible. Its stored form is bounded: a damaged or foreign value fails to
// load and the frame keeps its layout.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/wnd.h"

class CFrameWnd;

// Control-bar styles.
inline constexpr DWORD CBRS_FLOATING = 0x0001;
inline constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
inline constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
inline constexpr DWORD CBRS_BORDER_3D = 0x0080;
inline constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
inline constexpr DWORD CBRS_BORDER_TOP = 0x0200;
inline constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_ALL = 0xFFFF;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;

// The docks' ids (in the dock state) and the bars' own ids.
inline constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
inline constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
inline constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
inline constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
inline constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
inline constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT AFX_IDW_RESIZE_BAR = 0xE803;
// The row mark of a dock's id list.
inline constexpr uint32_t kTXDockRowMark = 0x10000;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar() = default;
  ~CControlBar() override;

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style) { m_dwStyle = style & CBRS_ALL; }
  // The sides the bar may dock on (CBRS_ALIGN_ bits).
  void EnableDocking(DWORD style) { m_dwDockStyle = style & CBRS_ALIGN_ANY; }
  DWORD GetDockingStyle() const { return m_dwDockStyle; }
  // The frame whose dock holds the bar, null while it floats or is not docked.
  CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
  BOOL IsFloating() const { return m_pDockSite ? FALSE : TRUE; }
  BOOL IsVisible() const { return m_hWnd && (::GetWindowLongPtr(m_hWnd, GWL_STYLE) & WS_VISIBLE) ? TRUE : FALSE; }

  // The size the bar takes on a dock: `horz` for the top and bottom docks;
  // `stretch` asks for the whole length of the row.
  virtual SIZE CalcFixedLayout(BOOL stretch, BOOL horz);
  // The status update of the bar's own commands (the base does nothing).
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);
  // A message for the bar or one of its children, before it is dispatched
  // (the frame's pre-translation); TRUE when consumed.
  virtual BOOL PreTranslateMessage(MSG* msg) {
    (void)msg;
    return FALSE;
  }
  // The frame whose list holds the bar (its parent frame at creation).
  CFrameWnd* GetFrame() const { return m_pFrame; }

  // Bars with this set take their row's whole length.
  bool m_bStretch = false;
  DWORD m_dwStyle = 0;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class CFrameWnd;
  friend class TXFrameDocking;
  DWORD m_dwDockStyle = 0;
  CFrameWnd* m_pDockSite = nullptr;
  CFrameWnd* m_pFrame = nullptr;
};

struct CControlBarInfo {
  UINT m_nBarID = 0;
  BOOL m_bVisible = TRUE;
  // A dock's record: m_nBarID is the dock's id and m_arrBarID its rows.
  BOOL m_bDockBar = FALSE;
  std::vector<uint32_t> m_arrBarID;
};

class CDockState : public CObject {
  DECLARE_DYNAMIC(CDockState)
 public:
  std::vector<CControlBarInfo> m_arrBarInfo;

  void Clear() { m_arrBarInfo.clear(); }
  // Under the profile name in the user preferences (settingsreg); a failed
  // write fails.
  BOOL SaveState(const TXString& profileName) const;
  // FALSE, and the state untouched, when the value is missing or damaged.
  BOOL LoadState(const TXString& profileName);
  // The stored form and its bounded reader.
  std::vector<uint8_t> ToBytes() const;
  BOOL FromBytes(const uint8_t* bytes, size_t size);
};

// A combo box window: items, selection, and the heights of the edit part
// (index -1) and of the list items (CB_SETITEMHEIGHT / CB_GETITEMHEIGHT).
class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  static constexpr const char* kClassName = "ComboBox";
  CComboBox() = default;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(const TXString& text);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  TXString GetLBText(int index) const;
  int SetCurSel(int index);
  int GetCurSel() const { return m_nCurSel; }
  int SetItemHeight(int index, UINT height) {
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
  }
  int GetItemHeight(int index) { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0)); }
  void ResetContent() {
    m_items.clear();
    m_nCurSel = -1;
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<TXString> m_items;
  int m_nCurSel = -1;
  int m_nEditHeight = 18;
  int m_nItemHeight = 16;
};

// Sends the message to every child of the window, and with `deep` to every
// descendant, parents before their children.
void SendMessageToDescendants(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, BOOL deep = TRUE);

// The docks of a frame (CFrameWnd::EnableDocking makes them): rows of bars
// per side, laid out by the frame's RecalcLayout.
class TXFrameDocking {
 public:
  struct Dock {
    UINT id = 0;
    DWORD align = 0;  // CBRS_ALIGN_ bit of its side
    std::vector<std::vector<CControlBar*>> rows;
  };
  explicit TXFrameDocking(DWORD allowed);
  DWORD GetAllowed() const { return m_allowed; }
  void Allow(DWORD allowed) { m_allowed |= allowed & CBRS_ALIGN_ANY; }
  // The dock by id, or by the first side both `style` and the frame allow;
  // null when none.
  Dock* FindDock(UINT dockId);
  Dock* FirstDockFor(DWORD style);
  // Where the bar is: its dock, row and place; false when not docked.
  bool Locate(const CControlBar* bar, Dock** dock, size_t* row, size_t* index);
  void Remove(CControlBar* bar);
  // Appends a row holding the bar (taken out of any other place first).
  void AddRow(Dock& dock, CControlBar* bar);
  // After `beside`, on its row.
  bool PlaceBeside(CControlBar* bar, CControlBar* beside);
  // Lays the visible bars out from the edges of `area`, shrinking it.
  void Layout(RECT& area, HDWP& batch);
  Dock m_docks[4];

 private:
  DWORD m_allowed;
};
