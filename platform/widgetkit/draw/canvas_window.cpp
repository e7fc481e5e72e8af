/*
 * Gives a canvas object its child window and turns that window's messages into calls on the
 * canvas. Create stores the object's pointer in the window's user data and installs WindowProc,
 * which looks the pointer up for each message and passes it to Handle. Handle offers the message
 * to OnMessage first, then converts points with ToLogical and calls the matching virtual method.
 * The window and the object can end in either order, so both DestroyWindow and WM_NCDESTROY cut
 * the link between them. Drags go through the drop part to whatever target the canvas names at
 * that moment.
 */
#include "widgetkit/draw/canvas_window.h"

#include "win32/gdi/paint.h"
#include "win32/message_queue.h"
#include "win32/window.h"

namespace {

// The casts to int16_t keep the sign, since a point left of or above the client area is negative:
// 0x0005FFFE gives (-2, 5), not (65534, 5).
POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

void RegisterCanvasClass() {
  WNDCLASS wc;
  // The class is shared by name, so canvases after the first find it here and do not register it
  // again.
  if (GetClassInfo(nullptr, TXCanvasWindow::kClassName, &wc)) return;
  wc = WNDCLASS{};
  // Messages sent while the window is being made get default handling; the canvas is not linked to
  // it yet.
  wc.lpfnWndProc = DefWindowProc;
  // The report's paper where nothing is drawn.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = TXCanvasWindow::kClassName;
  (void)RegisterClass(&wc);
}

}  // namespace

TXCanvasWindow::TXCanvasWindow(int kind) : m_nKind(kind) {}

// The window must go while m_view and m_dropPart still exist, because both are tied to it.
TXCanvasWindow::~TXCanvasWindow() { DestroyWindow(); }

bool TXCanvasWindow::Create(HWND parent, const RECT& rect, UINT id) {
  if (m_hWnd) return false;
  RegisterCanvasClass();
  HWND w = CreateWindowEx(0, kClassName, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr,
                          nullptr);
  if (!w) return false;
  m_hWnd = w;
  // The pointer goes in before the procedure, so WindowProc finds its canvas from its first
  // message.
  SetWindowLongPtr(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TXCanvasWindow::WindowProc));
  m_view.SetWindow(w);
  (void)TXDragDrop::RegisterDropTarget(w, &m_dropPart);
  return true;
}

void TXCanvasWindow::DestroyWindow() {
  if (!m_hWnd) return;
  HWND w = m_hWnd;
  // Cleared first, so a call that comes back here during the teardown returns at the check above.
  m_hWnd = nullptr;
  (void)TXDragDrop::RevokeDropTarget(w);
  // From here WindowProc finds no canvas and uses default handling, so the messages of the
  // destruction do not reach the object, which may be in its destructor.
  SetWindowLongPtr(w, GWLP_USERDATA, 0);
  m_view.SetWindow(nullptr);
  if (IsWindow(w)) ::DestroyWindow(w);
}

TXCanvasWindow* TXCanvasWindow::FromHandle(HWND hwnd) {
  // User data is read as a canvas pointer only when the procedure is ours; another window may keep
  // anything there. The answer is also null for a canvas window already unlinked by DestroyWindow.
  if (!hwnd || !IsWindow(hwnd) ||
      GetWindowLongPtr(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&TXCanvasWindow::WindowProc))
    return nullptr;
  return reinterpret_cast<TXCanvasWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

void TXCanvasWindow::SetMapping(int mode, int numerator, int denominator) {
  m_nMappingMode = mode;
  m_nScaleNum = numerator;
  // A zero or negative denominator becomes 1, so the stored pair can be divided.
  m_nScaleDen = denominator > 0 ? denominator : 1;
  m_view.SetTwips(mode == 1);
}

// The scroll position is in logical units, so it is added after the conversion: a point that
// converts to (150, 300) with a scroll of (0, 1440) gives (150, 1740).
POINT TXCanvasWindow::ToLogical(POINT device) const {
  POINT p = device;
  m_view.DeviceToLogical(&p, 1);
  const POINT scroll = m_view.GetScrollPosition();
  return POINT{p.x + scroll.x, p.y + scroll.y};
}

void TXCanvasWindow::UpdateVisibleRect() {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) GetClientRect(m_hWnd, &client);
  m_view.DeviceToLogical(&client);
  const POINT scroll = m_view.GetScrollPosition();
  m_view.SetVisibleRect(RECT{client.left + scroll.x, client.top + scroll.y, client.right + scroll.x,
                             client.bottom + scroll.y});
}

void TXCanvasWindow::InvalidateBase(const RECT* rect) { m_view.Invalidate(rect); }

void TXCanvasWindow::SetExtentBase(SIZE extent) { m_view.SetScrollSize(extent); }

// The point is handed on in client pixels, unlike the mouse methods' points, so a target that
// needs report units has to convert it with ToLogical.
DWORD TXCanvasWindow::DropPart::OnDragEnter(HWND window, const TXDataObject& data, DWORD keys, POINT point) {
  TXDropTarget* t = m_canvas.GetDropTarget();
  return t ? t->OnDragEnter(window, data, keys, point) : DROPEFFECT_NONE;
}

DWORD TXCanvasWindow::DropPart::OnDragOver(HWND window, const TXDataObject& data, DWORD keys, POINT point) {
  TXDropTarget* t = m_canvas.GetDropTarget();
  return t ? t->OnDragOver(window, data, keys, point) : DROPEFFECT_NONE;
}

void TXCanvasWindow::DropPart::OnDragLeave(HWND window) {
  if (TXDropTarget* t = m_canvas.GetDropTarget()) t->OnDragLeave(window);
}

DWORD TXCanvasWindow::DropPart::OnDrop(HWND window, const TXDataObject& data, DWORD effect, POINT point) {
  TXDropTarget* t = m_canvas.GetDropTarget();
  return t ? t->OnDrop(window, data, effect, point) : DROPEFFECT_NONE;
}

LRESULT TXCanvasWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* canvas = reinterpret_cast<TXCanvasWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!canvas) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Reached when the window is destroyed from outside, for instance with its parent. The object
  // stays and, with m_hWnd null, can be given a new window by Create.
  if (msg == WM_NCDESTROY) {
    (void)TXDragDrop::RevokeDropTarget(hwnd);
    canvas->m_hWnd = nullptr;
    canvas->m_view.SetWindow(nullptr);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  return canvas->Handle(msg, wParam, lParam);
}

LRESULT TXCanvasWindow::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnMessage(msg, wParam, lParam, result)) return result;
  // Only the mouse cases use the keys; in other messages wParam does not hold key flags.
  const TXKeyState keys(static_cast<uint32_t>(wParam), (wParam & MK_LBUTTON) ? 1u : 0u);
  switch (msg) {
    case WM_PAINT: {
      UpdateVisibleRect();
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(m_hWnd, &ps);
      // A surface attached by the owner (a printer, a test) keeps drawing
      // there; otherwise the paint context is lent for the paint.
      const bool lent = dc && !m_view.GetDC();
      if (dc) {
        // The part to paint in the report's coordinates (taken before a lent
        // context is scrolled).
        RECT clip = ps.rcPaint;
        m_view.DeviceToLogical(&clip);
        const POINT scroll = m_view.GetScrollPosition();
        clip.left += scroll.x, clip.right += scroll.x, clip.top += scroll.y, clip.bottom += scroll.y;
        if (lent) {
          // What is drawn at the scroll position shows at the window's corner.
          const POINT scrolled = m_view.GetScrollOffsetInPixels();
          (void)OffsetViewportOrgEx(dc, -scrolled.x, -scrolled.y, nullptr);
          m_view.AttachDC(dc);
        }
        Paint(clip);
        // The context is valid only until EndPaint, so the view has to let go of it first.
        if (lent) m_view.DetachDC();
        EndPaint(m_hWnd, &ps);
        // A dispatched paint leaves the window valid: the new invalidation
        // comes afterwards, as a message of its own.
        if (m_bInvalidateAfterPaint) (void)PostMessage(m_hWnd, kMsgInvalidateAll, 0, 0);
        m_bInvalidateAfterPaint = false;
      }
      return 0;
    }
    case kMsgInvalidateAll:
      InvalidateRect(m_hWnd, nullptr, FALSE);
      return 0;
    case WM_MOUSEMOVE: {
      const POINT at = ToLogical(PointOf(lParam));
      // Both tests are needed: if the button was let go where the window did not see it, the move
      // no longer carries the flag and counts as a plain one.
      if (m_bPressed && (wParam & MK_LBUTTON)) {
        const POINT previous = m_previous;
        m_previous = at;
        return OnDrag(m_press, previous, at, keys, 1);
      }
      return OnMouseMove(at);
    }
    case WM_LBUTTONDOWN:
      m_bPressed = true;
      m_press = m_previous = ToLogical(PointOf(lParam));
      return OnButtonDown(m_press, keys);
    case WM_LBUTTONUP: {
      // A double click sets no press, so the release that follows it is dropped here.
      if (!m_bPressed) return 0;
      m_bPressed = false;
      return OnButtonUp(m_press, ToLogical(PointOf(lParam)), keys);
    }
    case WM_LBUTTONDBLCLK:
      return OnDoubleClick(ToLogical(PointOf(lParam)), keys);
    case WM_RBUTTONDOWN:
      return OnRightButtonDown(ToLogical(PointOf(lParam)), keys);
    case WM_COMMAND:
      return OnCommand(static_cast<uint16_t>(wParam & 0xFFFF)) ? 1 : 0;
    default:
      return DefWindowProc(m_hWnd, msg, wParam, lParam);
  }
}
