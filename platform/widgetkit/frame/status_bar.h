#pragma once
// The main frame's status bar: a control bar along the frame's bottom edge
// (it takes its height from the rectangle the frame's undocked bars share)
// that shows the application's status object (status_object.h): its text
// in the first pane, then the caps, num and scroll lock indicators. At each
// idle update it asks the frame for the indicators' states (their command
// updates, which set the status object's texts) and paints again only when
// something it shows changed.
//
//   TXStatusBar bar;
//   bar.Create(frame);                  // id AFX_IDW_STATUS_BAR, visible
//   bar.OnUpdateCmdUI(frame, FALSE);    // what the idle update does

#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/control_bar.h"

class CFrameWnd;

inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;

class TXStatusBar : public CControlBar {
 public:
  static constexpr int kHeight = 20;

  TXStatusBar() = default;
  ~TXStatusBar() override;
  // FALSE when the window cannot be made.
  BOOL Create(CWnd* frame);
  // The panes as last shown: the status text, then caps, num and scroll.
  const std::vector<TXString>& GetPanes() const { return m_panes; }

  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  std::vector<TXString> m_panes;
};
