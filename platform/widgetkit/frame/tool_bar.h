#pragma once
// widgetkit's tool bars: control bars (mfc/control_bar.h) holding buttons,
// separators and control items (combo boxes made by a maker, by class
// name), laid out left to right. The buttons of a bar come from a button
// resource defined in code:
//
//   TXBarResources::Register(8501, {{57600}, {57601}, {kTXBarSeparator}, {34876, "TXZoomComboBoxMaker"}});
//   bar->CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, 59392);
//   bar->LoadButtons(8501);
//   RECT r; bar->GetItemRect(3, &r);   // the zoom box's place in the bar
//
// Tool tips: a mouse move over the bar (the frame's pre-translation hands it
// to RelayToolTipEvent) asks OnToolHitTest for the tool under the cursor;
// a tool arms the tip timer 57345 (kTipDelayMs). When it fires, the tool
// is hit-tested again and, when it is still there, the bar's tip window
// shows its text below the cursor and the bar receives WM_NOTIFY TTN_SHOW
// (65015). Moving off every tool hides the tip, and so does the cursor
// leaving the bar (watched by timer 57346 while a tip shows). A button
// without a tip text shows no tip.

#include <map>
#include <memory>
#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/control_bar.h"

class TXComboBoxMaker;

inline constexpr UINT kTXBarSeparator = 0xFFFF;
inline constexpr UINT TTN_SHOW = 65015;  // (UINT)-521
inline constexpr UINT_PTR kTXToolTipTimer = 57345;
inline constexpr UINT_PTR kTXToolTipWatchTimer = 57346;

struct TXBarButton {
  UINT id = 0;
  TXString maker;  // a control item's maker class; empty for a button
};

class TXBarResources {
 public:
  static void Register(UINT resourceId, std::vector<TXBarButton> buttons);
  static bool Find(UINT resourceId, std::vector<TXBarButton>* out);
  static void ResetForTests();
};

// What a tool hit test reports.
struct TXToolInfo {
  UINT uFlags = 0;
  HWND hwnd = nullptr;  // the tool's window (a control item), else the bar
  UINT_PTR uId = 0;
  RECT rect{};
  TXString text;
};
inline constexpr UINT TTF_CENTERTIP = 0x0002;
inline constexpr UINT TTF_IDISHWND = 0x0001;

// WM_NOTIFY's record.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

class TXToolBar : public CControlBar {
  DECLARE_DYNAMIC(TXToolBar)
 public:
  static constexpr int kButtonWidth = 23;
  static constexpr int kButtonHeight = 22;
  static constexpr int kSeparatorWidth = 8;
  static constexpr int kBorder = 2;
  // Pixels per unit of a maker's width.
  static constexpr int kWidthUnit = 8;
  static constexpr UINT kTipDelayMs = 500;
  static constexpr UINT kTipWatchMs = 100;

  TXToolBar();
  ~TXToolBar() override;

  // The bar window in the frame; `style` holds the window and CBRS_ bits.
  BOOL CreateBar(CWnd* frame, DWORD style, UINT id);
  // Replaces the items with the resource's; FALSE when there is none.
  BOOL LoadButtons(UINT resourceId);
  UINT GetButtonResource() const { return m_nResource; }
  // A button, kTXBarSeparator, or a control item made by the named maker.
  BOOL AddItem(UINT id, const TXString& maker = {});
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  UINT GetItemID(int index) const;
  // In the bar's client coordinates; FALSE for a bad index.
  BOOL GetItemRect(int index, RECT* rect) const;
  // The item's window (a control item's combo box), else null.
  CWnd* GetItemWindow(int index) const;
  TXComboBoxMaker* GetItemMaker(int index) const;

  // widgetkit's per-bar switch of the bar menu on a right click.
  bool m_bMenuSwitch = false;

  SIZE CalcFixedLayout(BOOL stretch, BOOL horz) override;
  // The tool under the point (bar client coordinates): the item's command
  // id with its tool-tip text, or -1.
  virtual INT_PTR OnToolHitTest(POINT point, TXToolInfo* info);
  // Mouse moves over the bar or its items, in screen coordinates.
  void RelayToolTipEvent(const MSG& msg);
  // Relays mouse moves to the tool tips; consumes nothing.
  BOOL PreTranslateMessage(MSG* msg) override;
  // The bar's own tool-tip window while it shows, else null.
  HWND GetTipWindow() const { return m_hTip; }
  void HideTip();

  // Paints the bar in the classic style; a click on a button (press and
  // release on it) sends its command to the frame as WM_COMMAND.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The button held down by the pointer (-1: none).
  int GetPressedItem() const { return m_nPressed; }

 protected:
  // WM_TIMER of the bar (57345 runs the tip).
  virtual void OnTimer(UINT_PTR id);
  // WM_NOTIFY TTN_SHOW; the base does nothing.
  virtual void OnToolTipShow(const NMHDR& header) { (void)header; }
  // WM_SIZE after the default handling.
  virtual void OnSize(int cx, int cy) {
    (void)cx;
    (void)cy;
  }

 private:
  struct Item {
    UINT id = 0;
    TXString maker;
    std::unique_ptr<TXComboBoxMaker> made;
    CWnd* window = nullptr;
  };
  void LayoutItemWindows();
  void Paint(HDC dc);
  int ItemAt(POINT point) const;
  void ShowTipAtCursor(const TXToolInfo& info);
  std::vector<Item> m_items;
  UINT m_nResource = 0;
  HWND m_hTip = nullptr;
  INT_PTR m_nLastTool = -1;
  int m_nPressed = -1;
};
