#pragma once
// CFrameWnd: a top-level window that frames a document's views. It is made
// from a resource id (LoadFrame: the title is the first line of that
// resource text), creates its client (by default the view a creation
// context names, as the child AFX_IDW_PANE_FIRST), keeps the active view,
// and routes commands:
//
//   active view -> its document -> the frame itself -> the application
//
// Commands arriving as WM_COMMAND take that road (OnCmdMsg); so does the
// state of a command (UpdateCmdUI), and a command nobody knows is disabled
// when m_bAutoMenuEnable is set (the default).
//
// Frames are made with new and delete themselves when their window goes. When the application's
// main window goes, the message loop is told to end (WM_QUIT 0).
//
//   auto* frame = new CMainFrame;
//   if (!frame->LoadFrame(8500, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;  // frame is gone
//   frame->DragAcceptFiles();

#include <memory>
#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/wnd.h"

class CControlBar;
class CDockState;
class TXFrameDocking;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;

// Frame styles.
inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
// The first pane of a frame's client (splitter panes count from it).
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
// A frame's menu bar row: it spans the client area's top, above the docks.
inline constexpr UINT AFX_IDW_MENUBAR = 0xE80F;

// What a frame needs to make its view: the view's class and the document
// it shows (and the template both come from).
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Makes the window: title from resource text `resourceId` (its first
  // line), PreCreateWindow, then the window with the context as creation
  // parameter (OnCreateClient receives it). FALSE when any step fails;
  // the window is then destroyed and the frame has deleted itself.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* parent = nullptr, CCreateContext* context = nullptr);
  // May change the creation record (class name, style); FALSE stops.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // WM_CREATE: OnCreateClient; -1 when that fails.
  virtual int OnCreate(CREATESTRUCT* cs);
  // Makes the client: the base makes the context's view, when it names
  // one. FALSE fails the creation.
  virtual BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);
  // A view of the context's class as child `id`, shown; null on failure.
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

  // Shows the frame: -1 shows it as it was (restored when minimised).
  virtual void ActivateFrame(int showCommand = -1);
  // After a document was put in the frame: makes the first pane (found
  // with GetDescendantWindow) the active view when none is, sends WM_INITIALUPDATE to every descendant, updates
  // the title and, when `makeVisible`, activates the frame.
  virtual void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  // Puts the menu bar row (AFX_IDW_MENUBAR, at its own height) along the
  // top, lets the control bars take their places below it (the docks, then
  // RepositionBars) and lays the client pane (AFX_IDW_PANE_FIRST) over what
  // remains.
  virtual void RecalcLayout(BOOL notify = TRUE);
  // The title: the frame's title, with " - " and the active document's
  // title when the frame has FWS_ADDTOTITLE.
  virtual void OnUpdateFrameTitle(BOOL addToTitle);

  CView* GetActiveView() const { return m_pViewActive; }
  // Tells the old and the new view (OnActivateView) when `notify`.
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  // The frame whose view is active: this one (an MDI frame: its child).
  virtual CFrameWnd* GetActiveFrame() { return this; }

  // Routes along the road of the file comment; TRUE when a target took it.
  BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;
  // Fills `ui` from the road; disables unknown commands when
  // m_bAutoMenuEnable. Answers whether a target knew the command.
  BOOL UpdateCmdUI(CCmdUI* ui);

  // WM_CLOSE: the active document may refuse (CanCloseFrame). The main
  // window closes every document, other frames close their document when
  // they are its last frame; then the window goes.
  virtual void OnClose();

  void SetTitle(const TXString& title) { m_strTitle = title; }
  const TXString& GetTitle() const { return m_strTitle; }
  UINT GetResourceId() const { return m_nIDHelp; }
  // Frames (direct or deeper) that show a view of `doc`.
  static int CountFramesOf(CDocument* doc);

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

  // Control bars and docking (mfc/control_bar.h). The frame lists the
  // control bars made in it (in creation order); docked bars take their
  // places from the frame's docks in RecalcLayout.
  void EnableDocking(DWORD style);
  // On a new row of the dock `dockBarId` (0: the first dock the bar and the
  // frame both allow). Nothing when the frame has no docks or the bar may
  // not dock there.
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
  // On the row of `beside`, after it; FALSE when `beside` is not docked.
  BOOL DockControlBarBeside(CControlBar* bar, CControlBar* beside);
  // Shows or hides the bar; unless `delay`, lays the frame out again.
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  CControlBar* GetControlBar(UINT id) const;
  const std::vector<CControlBar*>& GetControlBars() const { return m_listControlBars; }
  void AddControlBar(CControlBar* bar);
  void RemoveControlBar(CControlBar* bar);
  TXFrameDocking* GetDocking() const { return m_pDocking.get(); }
  // The bar commands: show or hide the bar whose id the command is; its
  // status is checked while the bar is visible. FALSE without such a bar.
  BOOL OnBarCheck(UINT id);
  BOOL OnUpdateControlBarMenu(CCmdUI* ui);
  // Every bar's visibility and every dock's rows.
  void GetDockState(CDockState& state) const;
  // Bars the state does not name, and ids of bars the frame lacks, are left
  // as they are.
  void SetDockState(const CDockState& state);
  BOOL LoadBarState(const TXString& profileName);
  BOOL SaveBarState(const TXString& profileName) const;
  // Before a message is translated and dispatched: the control bars see
  // it first (their tool tips); then, in the application's main window,
  // the accelerators (AfxTranslateFrameAccelerators). TRUE when consumed.
  virtual BOOL PreTranslateMessage(MSG* msg);

  BOOL m_bAutoMenuEnable = TRUE;
  // The frame's own accelerators (not owned: whoever makes the table
  // destroys it); null for none. Detaching it takes the keys out of play.
  HACCEL m_hAccelTable = nullptr;

 protected:
  // The part of the road inside the frame: the active view (with its
  // document), then the frame itself.
  virtual BOOL RouteInFrame(UINT id, CCmdUI* ui);
  // The first line of a resource text; empty when there is no such text
  // (a frame without title rather than "#id" in its caption).
  static TXString ResourceTitle(UINT id);
  // LoadFrame's window creation, after the title was set: PreCreateWindow,
  // the window (hidden), then ActivateFrame when the style asked for
  // WS_VISIBLE. On failure the frame has deleted itself.
  BOOL CreateFrame(const CREATESTRUCT& cs, HWND parent, CCreateContext* context);

  TXString m_strTitle;
  UINT m_nIDHelp = 0;
  CView* m_pViewActive = nullptr;
  DWORD m_dwFrameStyle = 0;
  std::unique_ptr<TXFrameDocking> m_pDocking;
  std::vector<CControlBar*> m_listControlBars;

 private:
  friend class CMDIFrameWnd;  // asks its active child's part of the road
  friend class CView;
};
