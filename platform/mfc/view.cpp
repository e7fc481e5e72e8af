/*
 * Ties a view to its document and frame through its window messages, and runs the document's
 * printing. WM_CREATE joins the document and WM_DESTROY gives up the frame's active slot. A print
 * job goes through prepare, begin, a loop over the pages and end; a preview shares these hooks but
 * leaves the pages to a CPreviewView window. Hooks and loop talk through one CPrintInfo, which
 * carries the page number, the continue flag and the error text.
 */
#include "mfc/view.h"

#include <algorithm>
#include <cstdio>

#include "mfc/frame_wnd.h"
#include "mfc/preview_view.h"
#include "widgetkit/print_manager.h"
#include "widgetkit/user_agent.h"
#include "win32/gdi/surface.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::~CView() {
  // Leave the frame first: it must not keep a view that is gone.
  if (CFrameWnd* f = GetParentFrame(); f && f->m_pViewActive == this) f->m_pViewActive = nullptr;
  if (m_pDocument) m_pDocument->RemoveView(this);  // may close the document
}

CFrameWnd* CView::GetParentFrame() const {
  if (!m_hWnd) return nullptr;
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* w = CWnd::FromHandle(h);
    if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(w);
  }
  return nullptr;
}

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL activate, CView* activateView, CView*) {
  if (activate && activateView == this && m_hWnd) SetFocus();
}

LRESULT CView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      auto* context = cs ? static_cast<CCreateContext*>(cs->lpCreateParams) : nullptr;
      if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
      return Default();
    }
    case WM_INITIALUPDATE:
      OnInitialUpdate();
      return 0;
    case WM_DESTROY:
      // The frame is looked up here because the window still has its parent. By the time
      // PostNcDestroy deletes the view, m_hWnd is null and GetParentFrame answers null.
      if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this) f->SetActiveView(nullptr, FALSE);
      return Default();
    default:
      return CWnd::WindowProc(msg, wParam, lParam);
  }
}

TXString TXPrintPageFileName(int page) {
  char name[32];
  // Four digits is a minimum width: page 7 gives page-0007.png and page 12345 gives
  // page-12345.png. Even the longest int fits the 32 bytes.
  std::snprintf(name, sizeof name, "page-%04d.png", page);
  return TXString(name);
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  if (!info) return FALSE;
  // A preview returns before the printer is looked at, so it works without one and leaves
  // m_bStarted alone.
  if (info->m_bPreview) return TRUE;
  if (!info->m_pPrinter) {
    info->m_strError = "there is no printer";
    return FALSE;
  }
  if (!info->m_pPrinter->StartJob(!info->m_bDirect, info->m_strTitle)) {
    info->m_bCancelled = info->m_pPrinter->WasCancelled() ? TRUE : FALSE;
    info->m_strError = info->m_bCancelled
                           ? TXString("the print was cancelled")
                           : TXString::Formatted("the printer's folder %s cannot be made", info->m_pPrinter->GetFolder());
    return FALSE;
  }
  info->m_bStarted = TRUE;
  return TRUE;
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
  // Page 1 passes; at page 2 the cleared flag makes DoFilePrint leave its loop, which still counts
  // as success.
  if (info && info->GetMaxPage() == CPrintInfo::kUnknownPages && info->m_nCurPage > 1)
    info->m_bContinuePrinting = FALSE;
}

BOOL CView::DoFilePrint(CPrintInfo* info) {
  if (!info || info->m_bPreview || !OnPreparePrinting(info)) return FALSE;
  if (!info->m_pPrinter) {  // a hook that started no job: there is nowhere to print
    info->m_strError = "there is no printer";
    return FALSE;
  }
  CDC dc;
  if (!dc.CreatePrinterDC(info->m_mode, TXDocPrintManager::GetResolution())) {
    info->m_strError = "the printer has no paper";
    return FALSE;
  }
  OnBeginPrinting(&dc, info);
  BOOL ok = TRUE;
  // The pages the user chose, within the job's.
  const UINT from = std::max<UINT>(info->GetMinPage(), static_cast<UINT>(info->m_pPrinter->GetFromPage()));
  // With job pages 1 to 10 and a choice of 3 to 5 the loop runs 3, 4, 5. A choice of 12 to 15
  // gives from 12 and to 10, so no page is printed and the answer is still TRUE.
  const UINT to = std::min<UINT>(info->GetMaxPage(), static_cast<UINT>(info->m_pPrinter->GetToPage()));
  for (info->m_nCurPage = from; info->m_nCurPage <= to; ++info->m_nCurPage) {
    // Set again for each page, because the hooks answer by clearing it. Cleared by OnPrepareDC it
    // means there are no more pages; cleared by OnPrint it means this page failed.
    info->m_bContinuePrinting = TRUE;
    OnPrepareDC(&dc, info);
    if (!info->m_bContinuePrinting) break;
    dc.StartPage();
    info->m_rectDraw = RECT{0, 0, dc.GetPage()->Width(), dc.GetPage()->Height()};
    OnPrint(&dc, info);
    if (!info->m_bContinuePrinting) {
      info->m_strError = TXString::Formatted("page %u could not be printed", info->m_nCurPage);
      ok = FALSE;
      break;
    }
    const TXString file = info->m_pPrinter->GetFolder() + "/" + TXPrintPageFileName(static_cast<int>(info->m_nCurPage));
    if (!dc.GetPage()->WritePng(file.str())) {
      info->m_strError = TXString::Formatted("page %u could not be written", info->m_nCurPage);
      ok = FALSE;
      break;
    }
    ++info->m_nPagesPrinted;
  }
  // Every way out of the loop comes through here, so OnBeginPrinting is paired with OnEndPrinting
  // even after a failed page.
  OnEndPrinting(&dc, info);
  return ok;
}

BOOL CView::DoPrintPreview(CPrintInfo* info) {
  if (!info) return FALSE;
  info->m_bPreview = TRUE;
  if (!OnPreparePrinting(info)) return FALSE;
  CFrameWnd* frame = GetParentFrame();
  auto* preview = new CPreviewView(this, info);  // deletes itself with its window
  if (!preview->Create(frame ? frame->m_hWnd : nullptr)) {
    // OnBeginPrinting has not run on this path and there is no device context, so an OnEndPrinting
    // override must cope with both.
    OnEndPrinting(nullptr, info);
    return FALSE;
  }
  // The handle is kept apart from the object, since closing the window deletes the preview and its
  // members could not be read afterwards.
  HWND window = preview->m_hWnd;
  OnBeginPrinting(preview->GetPreviewDC(), info);
  preview->UpdateWindow();
  // The user looks at the pages; without a display the user agent logs the
  // preview and closes it.
  TXQuestion question;
  question.kind = TXQuestionKind::MessageBox;
  question.text =
      TXString::Formatted("Print preview of %s: %u pages", info->m_strTitle.c_str(), preview->GetPageCount());
  question.caption = "Print preview";
  (void)TXUserAgent::Get().Ask(question);
  // A close command during the question may have ended it already.
  if (::IsWindow(window)) preview->Close();
  return TRUE;
}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView* preview) {
  // The printing ends while the preview still exists; DestroyWindow deletes it, so nothing may use
  // the preview after that call.
  OnEndPrinting(dc, info);
  if (preview) (void)preview->DestroyWindow();
}
