#include "win32/gdi/paint.h"

#include <map>
#include <mutex>

#include "win32/gdi/window_store.h"
#include "win32/window.h"

namespace {

std::mutex g_mu;
std::map<HWND, TXGdiSurface*>& Surfaces() {
  static std::map<HWND, TXGdiSurface*> s;
  return s;
}

}  // namespace

void TXSetWindowSurface(HWND hwnd, TXGdiSurface* surface) {
  std::lock_guard lock(g_mu);
  if (surface) Surfaces()[hwnd] = surface;
  else Surfaces().erase(hwnd);
}

TXGdiSurface* TXGetWindowSurface(HWND hwnd) {
  std::lock_guard lock(g_mu);
  auto it = Surfaces().find(hwnd);
  return it == Surfaces().end() ? nullptr : it->second;
}

HDC GetDC(HWND hwnd) {
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  TXGdiSurface* surface = hwnd ? TXGetWindowSurface(hwnd) : nullptr;
  if (!surface && hwnd) surface = TXWindowStore::SurfaceOf(hwnd);
  return TXCreateSurfaceDC(surface ? surface : TXGdiScreenSurface());
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (!dc || !DeleteDC(dc)) return 0;
  RECT client;
  if (hwnd && TXWindowStore::Enabled() && GetClientRect(hwnd, &client)) TXWindowStore::MarkDrawn(hwnd, client);
  return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps || !IsWindow(hwnd)) return nullptr;
  *ps = PAINTSTRUCT{};
  GetUpdateRect(hwnd, &ps->rcPaint, FALSE);
  ps->fErase = TRUE;
  ValidateRect(hwnd, nullptr);
  ps->hdc = GetDC(hwnd);
  if (ps->hdc)
    IntersectClipRect(ps->hdc, ps->rcPaint.left, ps->rcPaint.top, ps->rcPaint.right, ps->rcPaint.bottom);
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  if (!DeleteDC(ps->hdc)) return FALSE;
  TXWindowStore::MarkDrawn(hwnd, ps->rcPaint);
  return TRUE;
}
