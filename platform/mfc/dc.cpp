/*
 * Holds a device-context handle that is either attached by a caller or made over a raster page the
 * object owns. m_page tells the two apart: ResetDC needs it, and the destructor deletes the handle
 * only when it is set.
 */
#include "mfc/dc.h"

#include "win32/gdi/gdi.h"
#include "win32/gdi/surface.h"

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// Rounds up, so a positive size gives at least one pixel: 1 twip at 300 dpi is 1739 / 1440 = 1.
// The 64-bit product keeps large papers from overflowing.
int ToPixels(int32_t twips, int dpi) { return static_cast<int>((int64_t{twips} * dpi + 1439) / 1440); }

}  // namespace

CDC::CDC() = default;

CDC::CDC(HDC hdc) : m_hDC(hdc) {}

CDC::~CDC() {
  // The printer DC's handle is its own; an attached one is the caller's.
  if (m_page && m_hDC) (void)DeleteDC(m_hDC);
}

BOOL CDC::Attach(HDC hdc) {
  if (m_hDC || !hdc) return FALSE;
  m_hDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = nullptr;
  return h;
}

int CDC::GetResolution() const { return m_mode.dpi > 0 ? m_mode.dpi : m_nDefaultResolution; }

BOOL CDC::CreatePrinterDC(const TXDeviceMode& mode, int resolution) {
  if (m_hDC) return FALSE;
  m_nDefaultResolution = resolution > 0 ? resolution : 300;
  m_bPrinting = true;
  auto empty = std::make_unique<TXRasterSurface>(1, 1, m_nDefaultResolution);
  m_page = std::move(empty);  // marks this a printer DC for ResetDC
  if (!ResetDC(&mode)) {
    m_page.reset();
    m_bPrinting = false;
    return FALSE;
  }
  return TRUE;
}

BOOL CDC::ResetDC(const TXDeviceMode* mode) {
  if (!m_page || !mode || mode->paperWidth <= 0 || mode->paperHeight <= 0) return FALSE;
  const int dpi = mode->dpi > 0 ? mode->dpi : m_nDefaultResolution;
  auto page = std::make_unique<TXRasterSurface>(ToPixels(mode->paperWidth, dpi), ToPixels(mode->paperHeight, dpi), dpi);
  HDC dc = TXCreateSurfaceDC(page.get());
  if (!dc) return FALSE;
  // The new DC exists by now, so a failure above changes nothing. The old DC goes while its
  // surface is still alive.
  if (m_hDC) (void)DeleteDC(m_hDC);
  m_hDC = dc;
  m_page = std::move(page);
  m_mode = *mode;
  return TRUE;
}

void CDC::StartPage() {
  if (m_page) m_page->Clear(RGB(255, 255, 255));
}
