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

 protected:
  BOOL RouteInFrame(UINT id, CCmdUI* ui) override;

 private:
  friend class CMDIChildWnd;
  void ChildGone(CMDIChildWnd* child);
  HWND m_hWndMDIClient = nullptr;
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

 private:
  CMDIFrameWnd* m_pMDIFrame = nullptr;
};
