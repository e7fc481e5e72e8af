/*
 * Gives a hidden window a raster surface and a view that draws on it, and can point that view at a
 * bitmap for a while to produce an image. Rendering saves the view's mapping and the window's
 * flags and scales, redirects the view to a memory context, calls the virtual Draw, then puts
 * everything back. Derived classes supply the content through Draw and can reach the raw context
 * through DrawInDevice. The view is shared by all of this, so calls must not overlap.
 */
#include "widgetkit/draw/offscreen_window.h"

#include <algorithm>
#include <cmath>

#include "win32/gdi/paint.h"
#include "win32/window.h"

namespace {

constexpr const char* kClassName = "TXOffscreenWindow";

LRESULT OffscreenProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Looks the class up first, because registering the same name twice fails and each window comes
// through here.
bool RegisterOnce() {
  WNDCLASS wc;
  if (GetClassInfo(nullptr, kClassName, &wc)) return true;
  wc = WNDCLASS{};
  wc.lpfnWndProc = OffscreenProc;
  wc.lpszClassName = kClassName;
  return RegisterClass(&wc) != 0;
}

// Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
LONG RoundAway(double v) { return static_cast<LONG>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

}  // namespace

TXOffscreenWindow::TXOffscreenWindow(int width, int height, int dpi)
    : m_pSurface(std::make_unique<TXRasterSurface>(width, height, dpi)) {
  if (RegisterOnce())
    m_hWnd = CreateWindowEx(0, kClassName, "", 0, 0, 0, std::max(width, 1), std::max(height, 1), nullptr, nullptr,
                            nullptr, nullptr);
  if (m_hWnd) TXSetWindowSurface(m_hWnd, m_pSurface.get());
  m_view.SetWindow(m_hWnd);
  m_view.SetSurfaceWindow(this);
  (void)m_view.AttachSurface(m_pSurface.get());
}

TXOffscreenWindow::~TXOffscreenWindow() {
  if (m_hWnd) {
    // The window must let go of the surface first; the surface itself is freed only after this
    // body, when the members are destroyed.
    TXSetWindowSurface(m_hWnd, nullptr);
    (void)DestroyWindow(m_hWnd);
  }
}

void TXOffscreenWindow::EraseBackground(const RECT& rect) {
  m_view.Save();
  m_view.SetPattern(1);
  // Both colours are the background, so the fill looks the same whichever one the pattern picks.
  m_view.SetColors(m_background, m_background);
  m_view.FillRect(rect);
  (void)m_view.Restore();
}

// Paints nothing, so without an override a rendered image stays white.
void TXOffscreenWindow::Draw(CGUIView*, const RECT&) {}

bool TXOffscreenWindow::MapToDevice(const RECT& logical, RECT* device) const {
  if (!m_view.GetDC()) return false;
  *device = logical;
  m_view.LogicalToDevice(device);
  // Rejects a rectangle that comes out flipped, but accepts an empty one; the output is written
  // either way.
  return device->right >= device->left && device->bottom >= device->top;
}

TXImage* TXOffscreenWindow::RenderToImage(const RECT& logical, const RECT& pixels, int screen, int bitsPerPixel) {
  m_nBitsPerPixel = bitsPerPixel;
  HDC memory = CreateCompatibleDC(nullptr);
  if (!memory) return nullptr;
  const int w = pixels.right - pixels.left, h = pixels.bottom - pixels.top;
  HDC screenDC = screen ? GetDC(nullptr) : nullptr;
  HDC reference = screenDC ? screenDC : memory;
  // The palette is borrowed from the view's present context, so it must be read before the view is
  // attached elsewhere.
  HPALETTE palette = m_view.GetDC() ? TXHandleCast<HPALETTE>(GetCurrentObject(m_view.GetDC(), OBJ_PAL)) : nullptr;
  TXSetCurrentPicturePalette(palette);
  HBITMAP bitmap = TXCreateDepthBitmap(reference, bitsPerPixel, w, h, palette);
  // Shared by both exits below; a context from GetDC is released, whereas a created one is
  // deleted.
  auto release = [&] {
    if (screenDC) (void)ReleaseDC(nullptr, screenDC);
    (void)DeleteDC(memory);
  };
  if (!bitmap) {
    release();
    return nullptr;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  (void)FillRect(memory, &pixels, TXHandleCast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  // Retarget the surface at the bitmap, keeping its state to put back.
  const bool twips = m_view.IsTwips();
  const int dpiX = m_view.GetResolutionX(), dpiY = m_view.GetResolutionY(), zoom = m_view.GetZoom();
  const POINT origin = m_view.GetOrigin();
  const uint32_t flags = m_nFlags;
  const float scaleX = m_scaleX, scaleY = m_scaleY;
  const double lw = std::max<LONG>(logical.right - logical.left, 1), lh = std::max<LONG>(logical.bottom - logical.top, 1);
  // An override of Draw can see from these flags and scales that it is rendering; the saved copies
  // return afterwards.
  m_nFlags = (m_nFlags & ~kFixedClient) | kRendering | kScaled;
  // Logical units per pixel: 1440 twips over 96 pixels give 15, and 1440 / 15 below yields a
  // resolution of 96. The lower limits of 1 prevent division by zero.
  m_scaleX = static_cast<float>(lw / std::max(w, 1));
  m_scaleY = static_cast<float>(lh / std::max(h, 1));
  TXImage* image = nullptr;
  if (m_view.AttachDC(memory)) {
    // Tests the saved flags, as they were before rendering changed them.
    const bool keepPalette = (flags & kKeepPalette) || bitsPerPixel == 8;
    m_view.SetTwips(true);
    // Twips to pixels at W / Lw per axis: the resolution that gives it.
    m_view.SetResolution(std::max<LONG>(RoundAway(1440.0 / m_scaleX), 1), std::max<LONG>(RoundAway(1440.0 / m_scaleY), 1));
    m_view.SetZoom(100);
    // Shifts the logical rectangle's top-left corner to the bitmap's origin.
    m_view.SetOrigin(POINT{-logical.left, -logical.top});
    Draw(&m_view, logical);
    (void)SelectObject(memory, old);
    // Null marks that the image now owns the bitmap; otherwise the block below deselects and
    // deletes it.
    old = nullptr;
    image = new TXImage(bitmap);
    if (keepPalette) image->SetPalette(palette);
  }
  if (old) {
    (void)SelectObject(memory, old);
    (void)DeleteObject(bitmap);
  }
  m_nFlags = flags;
  m_scaleX = scaleX;
  m_scaleY = scaleY;
  (void)m_view.AttachSurface(m_pSurface.get());
  m_view.SetTwips(twips);
  m_view.SetResolution(dpiX, dpiY);
  m_view.SetZoom(zoom);
  m_view.SetOrigin(origin);
  // Comes last, once the view no longer draws on the memory context.
  release();
  return image;
}

int TXOffscreenWindow::DrawInDevice(const RECT& logical, const std::function<int(HDC, const RECT&)>& draw) {
  RECT device;
  // Mapped before the context's modes are reset, while the view's own mapping still applies.
  if (!MapToDevice(logical, &device)) return 0;
  HDC dc = m_view.GetDC();
  // The saved state also undoes whatever the callback changes in the context.
  const int saved = SaveDC(dc);
  (void)SetMapMode(dc, MM_TEXT);
  (void)SetWindowOrgEx(dc, 0, 0, nullptr);
  (void)SetViewportOrgEx(dc, 0, 0, nullptr);
  const int drawn = draw(dc, device);
  (void)RestoreDC(dc, saved);
  return drawn;
}
