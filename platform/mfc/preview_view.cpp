/*
 * Shows one page of a print job in a window by letting the view print it to a memory page and
 * scaling that page to fit. Each WM_PAINT renders the current page afresh through the view's
 * OnPrepareDC and OnPrint, with the shared print info telling it which page. The commands change
 * the page and invalidate the window, or hand over to the view to end the preview. Create must
 * have made the printer DC before anything is painted.
 */
#include "mfc/preview_view.h"

#include <algorithm>

#include "mfc/print_info.h"
#include "mfc/view.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"
#include "win32/gdi/surface.h"
#include "win32/system.h"

CPreviewView::CPreviewView(CView* view, CPrintInfo* info) : m_pView(view), m_pInfo(info) {}

BOOL CPreviewView::Create(HWND parent) {
  // The job's paper at screen resolution (so is any paper a hook gives
  // without a resolution of its own).
  TXDeviceMode screen = m_pInfo->m_mode;
  // Clears the job's own resolution so that the screen resolution passed below applies.
  screen.dpi = 0;
  if (!m_dc.CreatePrinterDC(screen, kScreenResolution)) {
    // No window exists yet whose destruction would run this cleanup, so it is called by hand.
    PostNcDestroy();
    return FALSE;
  }
  RECT area{0, 0, 640, 480};
  if (parent) (void)::GetClientRect(parent, &area);
  return CreateEx(0, nullptr, "Print Preview", (parent ? WS_CHILD : 0) | WS_VISIBLE, area.left, area.top,
                  area.right - area.left, area.bottom - area.top, parent, 0);
}

UINT CPreviewView::GetPageCount() const {
  const UINT last = m_pInfo->GetMaxPage();
  // With an unknown length the preview stays on page 1, as SetCurrentPage clamps to this count.
  return last == CPrintInfo::kUnknownPages ? 1 : last;
}

void CPreviewView::SetCurrentPage(UINT page) {
  // Of five pages, 0 gives 1 and 6 gives 5. The inner maximum keeps the upper bound from falling
  // below 1 for a job of no pages.
  m_nPage = std::clamp<UINT>(page, 1, std::max<UINT>(GetPageCount(), 1));
  if (m_hWnd) Invalidate(TRUE);
}

bool CPreviewView::RenderPage(UINT page) {
  m_pInfo->m_nCurPage = page;
  // Set anew for each page, since the view clears it to say that the page should not be printed,
  // and an earlier refusal must not stick.
  m_pInfo->m_bContinuePrinting = TRUE;
  m_pView->OnPrepareDC(&m_dc, m_pInfo);
  if (!m_pInfo->m_bContinuePrinting) return false;
  m_dc.StartPage();
  const TXRasterSurface* sheet = m_dc.GetPage();
  // The drawing area is the whole sheet, in its pixels, and is set before OnPrint so that the view
  // can lay out by it.
  m_pInfo->m_rectDraw = RECT{0, 0, sheet->Width(), sheet->Height()};
  m_pView->OnPrint(&m_dc, m_pInfo);
  return m_pInfo->m_bContinuePrinting != FALSE;
}

void CPreviewView::Paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(&client);
  // Painted before the page, so the window still has a background when the view refuses to render.
  HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
  (void)FillRect(dc, &client, back);
  (void)DeleteObject(back);
  if (RenderPage(m_nPage)) {
    // The page fits the window, its proportions kept.
    const TXRasterSurface* sheet = m_dc.GetPage();
    const int roomW = std::max<int>(client.right - 2 * kMargin, 1);
    const int roomH = std::max<int>(client.bottom - 2 * kMargin, 1);
    // Fits the width first. A sheet of 800 by 1000 in a room of 600 by 400 would be 750 high, so
    // the height is held to 400 and the width becomes 320. The products are 64-bit to avoid
    // overflow, and the divisors are at least 1.
    int w = roomW, h = static_cast<int>(int64_t{roomW} * sheet->Height() / std::max(sheet->Width(), 1));
    if (h > roomH) {
      h = roomH;
      w = static_cast<int>(int64_t{roomH} * sheet->Width() / std::max(sheet->Height(), 1));
    }
    const int x = (client.right - w) / 2, y = (client.bottom - h) / 2;
    (void)SetStretchBltMode(dc, HALFTONE);
    (void)StretchBlt(dc, x, y, w, h, m_dc.GetSafeHdc(), 0, 0, sheet->Width(), sheet->Height(), SRCCOPY);
  }
  // Reached also when no page was drawn; without it the window would not be validated and the
  // painting would not be finished.
  EndPaint(m_hWnd, &ps);
}

void CPreviewView::Close() {
  if (m_bClosing) return;
  // Set before the call, so a second close command arriving while the view ends the preview does
  // nothing.
  m_bClosing = true;
  POINT none{0, 0};
  // The view ends the printing and destroys this window (and object).
  m_pView->OnEndPrintPreview(&m_dc, m_pInfo, none, this);
}

LRESULT CPreviewView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return TRUE;  // the page's paint fills everything
    case WM_COMMAND:
      // The low word holds the command id; the high word may carry a notification code.
      switch (wParam & 0xFFFF) {
        case AFX_ID_PREVIEW_NEXT:
          SetCurrentPage(m_nPage + 1);
          return 0;
        case AFX_ID_PREVIEW_PREV:
          // The page number is unsigned, so it is tested before the subtraction.
          SetCurrentPage(m_nPage > 1 ? m_nPage - 1 : 1);
          return 0;
        case AFX_ID_PREVIEW_CLOSE:
          Close();
          // The object may be gone after Close, so nothing of it is touched here and the base
          // class is not called.
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}
