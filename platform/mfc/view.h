#pragma once
// CView: a child window that shows a document. It is made by its frame from
// a creation context (frame_wnd.h) that names its class and document; it
// adds itself to the document at WM_CREATE and leaves it when deleted.
// Views delete themselves when their window goes.
//
// The class library's initial-update message (WM_INITIALUPDATE, 0x364)
// reaches OnInitialUpdate, which by default calls OnUpdate. Commands a
// view does not handle go on to its document.
//
//   class CReportView : public CView {
//     void OnDraw(CDC* dc) override { ... }
//     void OnUpdate(CView* sender, LPARAM hint, CObject* obj) override { ... }
//   };
//   IMPLEMENT_DYNCREATE(CReportView, CView)

#include "mfc/dc.h"
#include "mfc/document.h"
#include "mfc/wnd.h"

class CFrameWnd;

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView() = default;
  // Leaves its document (which may close because of it).
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // The nearest ancestor that is a frame window, null when none is.
  CFrameWnd* GetParentFrame() const;

  // Draws the document's view on the device context (screen or printer).
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  // The document changed; the base invalidates the whole view.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  // The frame made this view active (activate TRUE) or another one.
  virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);

  CCmdTarget* GetNextCommandTarget() const override { return m_pDocument; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 protected:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};
