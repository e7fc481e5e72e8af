#include "win32/gdi/paint.h"

#include <algorithm>
#include <atomic>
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

std::atomic<TXFramePainter> g_framePainter{nullptr};

bool HasFrame(const RECT& in) { return in.left || in.top || in.right || in.bottom; }

TXGdiSurface* SurfaceFor(HWND hwnd) {
  TXGdiSurface* surface = hwnd ? TXGetWindowSurface(hwnd) : nullptr;
  if (!surface && hwnd) surface = TXWindowStore::SurfaceOf(hwnd);
  return surface;
}

// The border and caption of a framed window, on the window's own pixels
// (headless there are none: nothing is drawn).
void PaintFrameOf(HWND hwnd, const RECT& in) {
  TXFramePainter painter = g_framePainter.load();
  TXGdiSurface* surface = painter ? SurfaceFor(hwnd) : nullptr;
  RECT wr;
  if (!surface || !GetWindowRect(hwnd, &wr)) return;
  HDC dc = TXCreateSurfaceDC(surface);
  if (!dc) return;
  char title[256];
  const int n = GetWindowText(hwnd, title, sizeof title);
  title[std::max(n, 0)] = '\0';
  painter(dc, RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top}, in, title, TXIsFrameActive(hwnd) != FALSE);
  DeleteDC(dc);
  TXWindowStore::MarkDrawn(hwnd, RECT{-in.left, -in.top, wr.right - wr.left - in.left, wr.bottom - wr.top - in.top});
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

void TXSetFramePainter(TXFramePainter painter) { g_framePainter = painter; }

HDC GetDC(HWND hwnd) {
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  TXGdiSurface* surface = SurfaceFor(hwnd);
  HDC dc = TXCreateSurfaceDC(surface ? surface : TXGdiScreenSurface());
  RECT in{}, client{};
  if (dc && surface && TXGetFrameInsets(hwnd, &in) && HasFrame(in) && GetClientRect(hwnd, &client)) {
    // The client area starts inside the frame, and ends there.
    SetViewportOrgEx(dc, in.left, in.top, nullptr);
    IntersectClipRect(dc, 0, 0, client.right, client.bottom);
  }
  return dc;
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
  RECT in{};
  if (TXGetFrameInsets(hwnd, &in) && HasFrame(in)) PaintFrameOf(hwnd, in);
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  if (!DeleteDC(ps->hdc)) return FALSE;
  TXWindowStore::MarkDrawn(hwnd, ps->rcPaint);
  return TRUE;
}
