#pragma once
// CPreviewView: the class library's print preview, a window over the
// client area of the printing view's frame that shows one page of the job
// at screen resolution, drawn by the view's own print hooks (OnPrepareDC,
// OnPrint) when the window paints. Commands: next and previous page
// (AFX_ID_PREVIEW_NEXT, AFX_ID_PREVIEW_PREV), close (AFX_ID_PREVIEW_CLOSE),
// which hands the end of the preview to the view (OnEndPrintPreview).
//
//   CView::DoPrintPreview(&info);   // makes one, asks the user, closes it
//
// It deletes itself with its window.

#include "mfc/dc.h"
#include "mfc/wnd.h"

class CView;
struct CPrintInfo;

inline constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
inline constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;
inline constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;

class CPreviewView : public CWnd {
 public:
  static constexpr int kScreenResolution = 96;
  // The gap around the page, in pixels.
  static constexpr int kMargin = 8;

  CPreviewView(CView* view, CPrintInfo* info);
  // The window over the parent's client area; FALSE (and the object is
  // gone) when it cannot be made.
  BOOL Create(HWND parent);
  // The preview's DC: the job's paper at screen resolution.
  CDC* GetPreviewDC() { return &m_dc; }
  UINT GetCurrentPage() const { return m_nPage; }
  UINT GetPageCount() const;
  // Clamped to the job's pages; the window repaints.
  void SetCurrentPage(UINT page);
  // Prints page `page` on the preview DC through the view's hooks; false
  // when a hook ended or stopped the job there.
  bool RenderPage(UINT page);
  // Ends the preview (the view's OnEndPrintPreview); the window and this
  // object go.
  void Close();

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

 private:
  void Paint();

  CView* m_pView;
  CPrintInfo* m_pInfo;
  CDC m_dc;
  UINT m_nPage = 1;
  bool m_bClosing = false;
};
