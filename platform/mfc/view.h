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
#include "mfc/print_info.h"
#include "mfc/wnd.h"

class CFrameWnd;
class CPreviewView;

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

  // ---- Printing (mfc/print_info.h). The hooks in the order a job runs
  // them; a preview runs them too, with m_bPreview set.
  // The default asks DoPreparePrinting.
  virtual BOOL OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
  // Starts the printer's job (its dialog unless the job is direct); FALSE
  // when the user cancels or there is no printer. A preview starts none.
  BOOL DoPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) { (void)dc, (void)info; }
  // Before each page. The default ends a job whose page count is unknown
  // after its first page.
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
  // Prints page m_nCurPage; the default draws the view (OnDraw).
  virtual void OnPrint(CDC* dc, CPrintInfo* info) { (void)info, OnDraw(dc); }
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) { (void)dc, (void)info; }
  // Runs a print job; FALSE when it was cancelled or a page could not be
  // printed or written (info->m_strError says which; the pages before it
  // stay written).
  BOOL DoFilePrint(CPrintInfo* info);
  // Shows the job's pages in a preview window over the view's frame
  // (preview_view.h) until the user closes it, which runs
  // OnEndPrintPreview. FALSE when the preview cannot be shown.
  BOOL DoPrintPreview(CPrintInfo* info);
  // The preview closed: the default ends the printing (OnEndPrinting) and
  // destroys the preview window.
  virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview);

  CCmdTarget* GetNextCommandTarget() const override { return m_pDocument; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 protected:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};
