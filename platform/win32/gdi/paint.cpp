#include "win32/gdi/paint.h"

#include <map>
#include <mutex>

#include "win32/gdi/window_store.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/window.h"

namespace {

std::mutex g_mu;
std::map<HWND, TXGdiSurface*>& Surfaces() {
  static std::map<HWND, TXGdiSurface*> s;
  return s;
}

// DefWindowProc's painting (window.h): the class brush over the client
// area, and a paint bracket that erases and paints nothing else.
LRESULT EraseWithBrush(HWND hwnd, HDC dc, HBRUSH brush) {
  RECT r;
  if (!dc || !GetClientRect(hwnd, &r)) return 0;
  const auto value = reinterpret_cast<uintptr_t>(brush);
  if (value > 0 && value <= 64) {  // a system colour index + 1
    HBRUSH b = CreateSolidBrush(GetSysColor(static_cast<int>(value - 1)));
    FillRect(dc, &r, b);
    DeleteObject(b);
  } else {
    FillRect(dc, &r, brush);
  }
  return 1;
}

void PaintNothing(HWND hwnd) {
  PAINTSTRUCT ps;
  if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
}

[[maybe_unused]] const bool g_painting = (TXSetDefaultPainting(EraseWithBrush, PaintNothing), true);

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
  const bool erase = TXTakeEraseRequest(hwnd);
  ValidateRect(hwnd, nullptr);
  ps->hdc = GetDC(hwnd);
  if (!ps->hdc) return nullptr;
  IntersectClipRect(ps->hdc, ps->rcPaint.left, ps->rcPaint.top, ps->rcPaint.right, ps->rcPaint.bottom);
  // The window erases its background first when the invalidation asked for
  // it; fErase tells the paint it still has to (nobody erased).
  ps->fErase = erase && !SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0);
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  if (!DeleteDC(ps->hdc)) return FALSE;
  TXWindowStore::MarkDrawn(hwnd, ps->rcPaint);
  return TRUE;
}
