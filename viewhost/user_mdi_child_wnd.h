#pragma once
// CUserMDIChildWnd: the frame of one document window inside the main
// frame. From the bottom up it holds the sheet tab bar (control 9005) and
// the pane (the first view, 59648); the outline level buttons of the
// shown sheet sit in two button strips. It tells the scripting module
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
#include "widgetkit/tab_window.h"

class _TXUserDocView;
class CUserMDIChildWnd;

// What the window events carry besides the document's name.
struct TXWindowEventRecord {
  int32_t index = 0;
  int32_t first = 0;   // width, x, or the new state
  int32_t second = 0;  // height, y
};

// A strip of outline level buttons: kind 0 for the row axis (beside the
// panes), 1 for the column axis (above them). Buttons of the first group
// are numbered from 0, those of the second group from 0 too, plus 100;
// the control id adds 3000 (rows) or 3500 (columns).
class TXOutlineButtonStrip {
 public:
  static constexpr int kButtonSize = 11;
  static constexpr int kMaxButtons = 16;
  TXOutlineButtonStrip(CUserMDIChildWnd* owner, int kind);
  ~TXOutlineButtonStrip();
  int GetKind() const { return m_nKind; }
  // Buttons 0..first-1 shown, the hidden group hidden, the second group
  // shown; buttons past them destroyed.
  void SetButtons(int first, int hidden, int second);
  // The thickness of the band: 0 without buttons, else 11 per button + 8.
  int GetExtent() const;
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
  struct Button {
    int id = 0;
    bool shown = false;
  };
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

  // The tab bar, then the class library's client (the view).
  BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
  // The first document window opens maximised.
  void ActivateFrame(int showCommand = -1) override;
  // The tab bar along the bottom (when shown), the pane above it.
  void RecalcLayout(BOOL notify = TRUE) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  TXTabWindow* GetSheetTabBar() { return &m_tabs; }
  void SetDocView(_TXUserDocView* view) { m_pDocView = view; }
  _TXUserDocView* GetDocView() const { return m_pDocView; }
  // The sheet tabs preference shows or hides the tab bar; the frame lays
  // itself out again.
  void ApplyWindowPreferences();

  // The six outline button counts (row axis first, hidden, second, then
  // the column axis); the strips are made or destroyed as the axes need.
  void SetOutlineButtons(const uint16_t counts[6]);
  TXOutlineButtonStrip* GetButtonStrip(int kind) const { return kind ? m_pColumnBox.get() : m_pRowBox.get(); }

  // 0 none, 1 sizing, 2 moving.
  int GetSystemCommandState() const { return m_nSysCommand; }

 private:
  void SendWindowEvent(int code, int32_t first, int32_t second);

  TXTabWindow m_tabs;
  _TXUserDocView* m_pDocView = nullptr;
  std::unique_ptr<TXOutlineButtonStrip> m_pRowBox;
  std::unique_ptr<TXOutlineButtonStrip> m_pColumnBox;
  uint16_t m_counts[6] = {0, 0, 0, 0, 0, 0};
  int m_nSysCommand = 0;
  int32_t m_seen[2] = {0, 0};
};
