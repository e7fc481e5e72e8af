#pragma once
// The multi-document frames: CMDIFrameWnd, the main window whose client is
// the MDI client window holding the document windows, and CMDIChildWnd, a
// document window inside it.
//
// The MDI frame keeps which child is active. Commands go first to the
// active child's road (its view, document and itself), then to the MDI
// frame, then to the application.
//
// A child shown with the default command (-1) takes the state of the child
// that was active: maximised when that one was.
//
// A document window is worked by its caption and border as on the
// desktop: a drag on the caption moves it (kept where its caption can be
// reached), a drag on the border sizes it (the side or corner under the
// pointer, showing the sizing cursor there), a double click
// maximises it (a minimised one is restored), its buttons close, maximise
// and minimise it (a minimised window is its caption along the bottom of
// the MDI client; its minimise button restores it). Each of these is the
// system command (WM_SYSCOMMAND: SC_MOVE and SC_SIZE with WM_ENTERSIZEMOVE
// and WM_EXITSIZEMOVE about the drag, SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE,
// SC_CLOSE) the child is sent, so a child's own handling sees them. Escape
// during a drag puts the window back where it was and ends the drag. While
// the active child is maximised its minimise, restore and close buttons sit
// at the right end of the frame's menu bar row. When the MDI client's size
// changes, maximised children fill it, minimised ones go back to its
// bottom edge and the others are moved back so that their captions stay
// inside.
//
//   auto* main = new CMainFrame;               // a CMDIFrameWnd
//   main->LoadFrame(8500);
//   template->OpenDocumentFile(nullptr);      // makes a CMDIChildWnd in it

#include <vector>

#include "mfc/frame_wnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd() = default;

  // Makes the MDI client (control id AFX_IDW_PANE_FIRST). FALSE when it
  // cannot be made.
  BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
  HWND GetMDIClient() const { return m_hWndMDIClient; }

  // The active child; *maximized tells whether it is maximised.
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  // Makes the child active (the previous one is told it lost activation).
  void MDIActivate(CWnd* child);
  void MDIMaximize(CWnd* child);
  void MDIRestore(CWnd* child);
  // The children in creation order.
  std::vector<CMDIChildWnd*> GetChildren() const;

  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  // The frame's layout, then the maximised child's buttons on the menu
  // bar row.
  void RecalcLayout(BOOL notify = TRUE) override;

 protected:
  BOOL RouteInFrame(UINT id, CCmdUI* ui) override;

 private:
  friend class CMDIChildWnd;
  void ChildGone(CMDIChildWnd* child);
  // Shows the buttons beside the menu bar while the active child is
  // maximised, else hides them.
  void PlaceChildButtons();
  static LRESULT ChildButtonsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND m_hWndMDIClient = nullptr;
  HWND m_hWndChildButtons = nullptr;
  CMDIChildWnd* m_pActiveChild = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd() = default;

  // Made inside the MDI client of `parent` (the application's main window
  // when null, which must be an MDI frame). FALSE as CFrameWnd's.
  BOOL LoadFrame(UINT resourceId, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }

  // -1: maximised when the active child is maximised, else as it was;
  // then the child becomes active.
  void ActivateFrame(int showCommand = -1) override;
  // The child's title is its document's title.
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // Activation changed: `activate` TRUE for the child now active.
  virtual void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);

  void MDIActivate() {
    if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
  }
  void MDIMaximize() {
    if (m_pMDIFrame) m_pMDIFrame->MDIMaximize(this);
  }
  void MDIRestore() {
    if (m_pMDIFrame) m_pMDIFrame->MDIRestore(this);
  }
  void MDIDestroy() { DestroyWindow(); }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // While the caption or the border is dragged, Escape (to whichever of
  // its windows has the focus) cancels the drag.
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  // A press or double click on the caption (the screen point).
  void OnCaption(POINT at, bool doubled);
  // The side or corner of the border at a screen point (WMSZ_LEFT ..
  // WMSZ_BOTTOMRIGHT; 0 off the border).
  int BorderEdgeAt(POINT at) const;
  // The default handling of the system commands; false for others.
  bool OnSysCommand(WPARAM command, LPARAM lParam);
  // Following the pointer while the caption or the border is dragged.
  void BeginDrag(LPARAM screenPoint, int edge);
  void DragTo(POINT cursor);
  void EndDrag();
  // Back to where the drag began, then EndDrag.
  void CancelDrag();
  CMDIFrameWnd* m_pMDIFrame = nullptr;
  bool m_bDragging = false;
  int m_nDragEdge = 0;  // 0: moving; else the border's side or corner that sizes
  POINT m_dragFrom{};   // the pointer where the drag began (screen)
  RECT m_dragStart{};   // the window's place then (MDI client)
};
