#pragma once
// CGUIUserView: the MFC view of one pane of a document window; its client
// area is a report canvas (TXReportCanvas). At its initial update the
// canvas joins the document view of its frame, which attaches the shown
// sheet's controller to it.
//
// Window messages of its own: 5125 (a report asks its views to refresh),
// 5126 (the deferred update, sent from another thread), 5127 and 5128
// (the canvas's marshalled operations); command 32793 runs the print
// preview, the class library's print command (57607), sent to the window or
// routed from the frame's menu and shortcut, posts command 32794 and has
// its state.
// WM_VSCROLL and WM_HSCROLL (from the splitter's bars) scroll the canvas:
// a line by the view's line step, a page by the window's height (width),
// the thumb to its position times the line step. The mouse wheel (over the
// canvas or the view) scrolls up or down by three lines a notch (a line:
// the line step, at least 20 pixels; the report canvas's step is a row).

#include "mfc/view.h"

class TXReportCanvas;
class _TXUserDocGUI;

class CGUIUserView : public CView {
  DECLARE_DYNCREATE(CGUIUserView)
 public:
  static constexpr UINT kMsgRefreshRequest = 5125;
  static constexpr UINT kMsgDeferredUpdate = 5126;
  static constexpr UINT kCmdPrintPreview = 32793;
  static constexpr UINT kCmdPrint = 32794;
  static constexpr UINT kCmdFilePrint = 57607;

  CGUIUserView();
  ~CGUIUserView() override;
  // A view without a window that prints a document that has none: its
  // canvas is made here, without a window either.
  bool CreateWindowless(_TXUserDocGUI* gui);
  void OnDraw(CDC* dc) override { (void)dc; }
  // The canvas's window.
  HWND GetCanvas() const;
  TXReportCanvas* GetReportCanvas() const { return m_pCanvas; }
  void OnInitialUpdate() override;
  // The window's document view is activated with its pane (or
  // deactivated): it then offers its shown controller as the active
  // window's report view object.
  void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
  // Suppressed while a preview ends.
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  // The update a layout asks for: on the GUI thread (or inside a message
  // sent from another thread) the window is invalidated and the MFC
  // document's update is marked pending; elsewhere the view sends itself
  // message 5126, which does that on the GUI thread.
  void RequestUpdate();
  bool IsPreviewEnding() const { return m_bPreviewEnding; }
  // The canvas's scroll position; scrolling to another one repaints it and
  // lets the window's outline bars follow.
  POINT GetScrollPosition() const;
  void ScrollToPosition(POINT position);
  // The window's scroll info (SB_HORZ, SB_VERT, in scroll lines) from the
  // canvas's extent, scroll position and visible size, for the splitter's
  // strips; the strips are painted again.
  void UpdateScrollBars();
  // Commands go to the canvas (its controller), then to the document view
  // of the window, then on to the document.
  BOOL OnCommand(UINT id) override;
  BOOL OnUpdateCommand(CCmdUI* ui) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // ---- Printing: the canvas carries the job (TXReportCanvas print job).
  // The page count, once the canvas is laid out on the printer's page.
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  // Before the first page of each report of the job (but the job's very
  // first, whose paper the printer has already), the printer DC takes that
  // report's paper.
  void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
  // The canvas prints the page on the DC's page; a page that cannot be
  // printed stops the job.
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  // The end of a preview: no update runs while the preview window goes,
  // then the print controllers go.
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) override;
  // The printer's paper for a report's page setup.
  static TXDeviceMode DeviceModeOf(const struct TXPageSetupRecord& setup);

 private:
  // The canvas draws on the DC's current page.
  void AttachPrinterPage(CDC* dc);

  void OnScroll(bool vertical, int code, int thumb);
  void OnWheel(int delta);

  TXReportCanvas* m_pCanvas = nullptr;
  bool m_bPreviewEnding = false;
};
