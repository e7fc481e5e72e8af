#pragma once
// CUserMDIChildWnd: the frame of one document window inside the main
// frame. From the bottom up it holds the sheet tab bar (control 9005) and
// the splitter (59648) with up to 2 x 2 panes, each a view of the
// document; the outline level buttons of the shown sheet sit in two button
// strips. It tells the scripting module
// when the user moved, resized, minimised, maximised or restored it, and
// shows the busy cursor while the engine works.
//
// Scripting events (Part of the document GUI's events): 16 resized (the
// window's 1-based index among the document's views, width, height), 17
// moved (index, x, y), 18 minimised, maximised or restored (index, state:
// 1, 2, 0). A size or move loop that ends where it started sends nothing.
//
//   CUserMDIChildWnd* child = ...;            // made by the template
//   child->GetSheetTabBar()->ClickTab(1, false);

#include <cstdint>
#include <memory>
#include <vector>

#include "mfc/mdi_frame_wnd.h"
#include "mfc/splitter_wnd.h"
#include "viewhost/scroll_tip_wnd.h"
#include "widgetkit/tab_window.h"

class _TXUserDocView;
class CGUIUserView;
class TXOutlineBarView;
class TXReportViewController;
class CUserMDIChildWnd;

// The document window's splitter. After a split into two rows each new
// lower pane takes the horizontal scroll position of the pane above it;
// after a split into two columns each new right pane the vertical one of
// the pane to its left.
class TXUserSplitterWnd : public CSplitterWnd {
 public:
  BOOL SplitRow(int cyBefore) override;
  BOOL SplitColumn(int cxBefore) override;
  // The frame lays out what follows the panes (the outline bars).
  void RecalcLayout() override;
  // After the panes scrolled vertically, the frame's scroll tip follows
  // the thumb (codes 5 and 8).
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The pane's view when it is a document view pane.
  CGUIUserView* GetPaneView(int row, int col) const;
  uint16_t IsTipShown() const { return m_bTipShown; }
  void SetTipShown(uint16_t shown) { m_bTipShown = shown; }

 private:
  uint16_t m_bTipShown = 0;
};

// What the window events carry besides the document's name.
struct TXWindowEventRecord {
  int32_t index = 0;
  int32_t first = 0;   // width, x, or the new state
  int32_t second = 0;  // height, y
};

// A strip of outline level buttons: kind 0 for the row axis (beside the
// panes), 1 for the column axis (above them). Buttons of the first group
// are numbered from 0, those of the second group from 0 too, plus 100;
// the control id adds 3000 (rows) or 3500 (columns). Once the strip has
// its window (Create), each button is an 11 x 11 child window at i * 11 + 2
// along it (downwards in the column strip, rightwards in the row strip)
// drawing its cell of the button bitmap; a click sends the button's id to
// the owner frame as a command.
class TXOutlineButtonStrip : public CWnd {
 public:
  static constexpr int kButtonSize = 11;
  static constexpr int kMaxButtons = 16;
  TXOutlineButtonStrip(CUserMDIChildWnd* owner, int kind);
  ~TXOutlineButtonStrip() override;
  // The strip's window, a child of `parent` (the owner frame's window).
  bool Create(HWND parent);
  // The button window of the index; null without one.
  HWND GetButtonWindow(int index) const;
  CUserMDIChildWnd* GetOwnerFrame() const { return m_pOwner; }
  // A button shows its pressed cell while the left button holds it.
  bool IsButtonPressed(int index) const;
  void SetButtonPressed(int index, bool pressed);
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int GetKind() const { return m_nKind; }
  // Buttons 0..first-1 shown, the hidden group hidden, the second group
  // shown; buttons past them destroyed.
  void SetButtons(int first, int hidden, int second);
  // The thickness of the band: 0 without buttons, else 11 per button + 8.
  int GetExtent() const;
  // Where the frame placed the strip (frame client coordinates); its
  // window moves there.
  void SetRect(const RECT& rect);
  RECT GetRect() const { return m_rect; }
  // The control ids of the buttons in order (0 for none), and whether one
  // is shown.
  int GetButtonId(int index) const;
  bool IsButtonShown(int index) const;
  // The picture column of the button's bitmap cell (10 for the first
  // button of the second group).
  int GetButtonColumn(int index) const;
  // A button's command: level, axis and group for the four id ranges;
  // false for other ids.
  static bool DecodeCommand(UINT id, int* level, int* axis, int* group);

 private:
  CUserMDIChildWnd* m_pOwner;
  int m_nKind;
  int m_counts[3] = {0, 0, 0};
  RECT m_rect{0, 0, 0, 0};
  struct Button {
    int id = 0;
    bool shown = false;
    bool pressed = false;
    HWND window = nullptr;
  };
  // Makes, shows, hides or destroys the button windows as the slots say.
  void SyncButtonWindows();
  Button m_buttons[kMaxButtons];
};

class CUserMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CUserMDIChildWnd)
 public:
  static constexpr UINT kTabBarId = 9005;
  static constexpr DWORD kTabBarStyle = WS_CHILD | WS_VISIBLE | 0x11;
  static constexpr int kEventResized = 16;
  static constexpr int kEventMoved = 17;
  static constexpr int kEventShowState = 18;

  CUserMDIChildWnd();
  ~CUserMDIChildWnd() override;

  static constexpr DWORD kSplitterStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT;

  // The window class of document windows (registered once per process):
  // no class style, the arrow cursor, the window background and the
  // document icon 8503.
  static constexpr const char* kClassName = "TXUserMDIChildWnd";
  static constexpr UINT kIconId = 8503;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The tab bar, then the splitter with its first pane.
  BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
  // The first document window opens maximised.
  void ActivateFrame(int showCommand = -1) override;
  // The tab bar along the bottom (when shown), the splitter above it.
  void RecalcLayout(BOOL notify = TRUE) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  TXTabWindow* GetSheetTabBar() { return &m_tabs; }
  TXUserSplitterWnd& GetSplitter() { return m_splitter; }
  // The outline bars belong to the view: another view (or none) has none.
  void SetDocView(_TXUserDocView* view);
  _TXUserDocView* GetDocView() const { return m_pDocView; }
  // The scroll-bar preferences give the splitter its scroll bars, the sheet
  // tabs preference shows or hides the tab bar; the frame lays itself out
  // again.
  void ApplyWindowPreferences();

  // The six outline button counts (row axis first, hidden, second, then
  // the column axis); the strips are made or destroyed as the axes need.
  void SetOutlineButtons(const uint16_t counts[6]);
  TXOutlineButtonStrip* GetButtonStrip(int kind) const { return kind ? m_pColumnBox.get() : m_pRowBox.get(); }

  // Places what follows the splitter's panes: the outline bars beside the
  // pane rows and above the pane columns (while the axis has buttons).
  void LayoutChildren();
  // A pane of the splitter scrolled by `distance`: the outline bar of its
  // column (pane row 0) follows horizontally, that of its row (pane column
  // 0) vertically.
  void SyncOutlineScroll(CGUIUserView* view, SIZE distance);
  // The outline bars' canvases given to the controller (kind 1 the top
  // bars, 0 the left ones), or taken from it; each is repainted.
  void AttachOutlinePanes(TXReportViewController* controller);
  void DetachOutlinePanes(TXReportViewController* controller);
  // The bar's window went: its slot is cleared.
  void ForgetOutlineWindow(TXOutlineBarView* bar);
  // The bar above pane column `index` (kind 1) or beside pane row `index`
  // (kind 0); null when none.
  TXOutlineBarView* GetOutlineBar(int kind, int index) const;

  // The splitter's vertical scroll: while the thumb is dragged (code 5)
  // the tip shows the shown sheet's text for the position (thumb times the
  // first pane's line step, in twips); an empty text hides it, as does the
  // end of the scroll (code 8).
  void OnSplitterVerticalScroll(int code, int thumb);
  TXScrollTipWnd& GetScrollTip() { return m_tip; }
  // The caps, num and scroll lock indicators (59137-59139) of the
  // application's status object.
  BOOL OnUpdateCommand(CCmdUI* ui) override;

  // 0 none, 1 sizing, 2 moving.
  int GetSystemCommandState() const { return m_nSysCommand; }
  // The level buttons' bitmap (8702) in the system's colours, loaded on
  // the first button drawing and kept while the window lives.
  static constexpr uint16_t kButtonBitmapId = 8702;
  HBITMAP GetButtonBitmap();

 private:
  void SendWindowEvent(int code, int32_t first, int32_t second);

  TXTabWindow m_tabs;
  TXUserSplitterWnd m_splitter;
  TXScrollTipWnd m_tip;
  _TXUserDocView* m_pDocView = nullptr;
  // Places (makes, moves, destroys) the bars of one band.
  void LayoutBand(int kind, const RECT& splitter);

  TXOutlineBarView* m_pTopBars[2] = {nullptr, nullptr};
  TXOutlineBarView* m_pLeftBars[2] = {nullptr, nullptr};
  std::unique_ptr<TXOutlineButtonStrip> m_pRowBox;
  std::unique_ptr<TXOutlineButtonStrip> m_pColumnBox;
  uint16_t m_counts[6] = {0, 0, 0, 0, 0, 0};
  int m_nSysCommand = 0;
  int32_t m_seen[2] = {0, 0};
  HBITMAP m_hButtonBitmap = nullptr;
};
