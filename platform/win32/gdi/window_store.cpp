/*
 * Keeps a pixel surface for each window and, for each top-level window, one rectangle that bounds
 * what was drawn since it was last collected. Drawing reaches a surface through SurfaceOf and is
 * reported through MarkDrawn, which shifts the area into top-level coordinates and merges it. A
 * front end then collects the area with TakeDrawn and passes it to Compose, which copies the
 * window tree parent first. One mutex guards both maps, while the on/off switch is atomic and read
 * without it.
 */
#include "win32/gdi/window_store.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "win32/gdi/paint.h"
#include "win32/window.h"

namespace {

struct Store {
  std::mutex mu;
  // Held by pointer so that a surface keeps its address while the map changes; SurfaceOf hands
  // that address out beyond the lock.
  std::map<HWND, std::unique_ptr<TXRasterSurface>> surfaces;
  std::map<HWND, RECT> drawn;  // by top-level window, in its coordinates
};

Store& St() {
  // Never deleted, so the store stays usable while other static objects are being destroyed at
  // exit.
  static auto* s = new Store();
  return *s;
}

std::atomic<bool> g_enabled{false};

// Inverted rectangles count as empty too, which is how Intersect reports that two areas do not
// meet.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

RECT Union(const RECT& a, const RECT& b) {
  // Skipping an empty side keeps an all-zero rectangle from stretching the result to the origin.
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// The pixels a window is composed from: its attached raster surface, else
// its own backing surface (white until the window draws).
TXPixelView PixelsOf(HWND hwnd) {
  if (TXGdiSurface* attached = TXGetWindowSurface(hwnd)) return attached->Pixels();
  TXRasterSurface* own = TXWindowStore::SurfaceOf(hwnd);
  return own ? own->Pixels() : TXPixelView{};
}

// `origin`: the window's top-left corner in `out`; `clip`: what of `out` the
// window may cover (its ancestors' rectangles and the composed area).
void ComposeTree(HWND hwnd, POINT origin, RECT clip, const TXPixelView& out) {
  RECT wr;
  if (!GetWindowRect(hwnd, &wr)) return;
  const RECT mine{origin.x, origin.y, origin.x + (wr.right - wr.left), origin.y + (wr.bottom - wr.top)};
  const RECT area = Intersect(mine, clip);
  if (Empty(area)) return;
  const TXPixelView src = PixelsOf(hwnd);
  if (src.Valid()) {
    // The surface may be smaller than the window, so the copy is limited to both; the uncovered
    // part keeps what is already in the output.
    const RECT copy = Intersect(area, RECT{origin.x, origin.y, origin.x + src.width, origin.y + src.height});
    for (int y = copy.top; y < copy.bottom; ++y)
      std::copy_n(src.Row(y - origin.y) + (copy.left - origin.x), copy.right - copy.left, out.Row(y) + copy.left);
  }
  if (IsIconic(hwnd)) return;  // a caption: its children are out of sight
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // A minimised child shows only when it is its caption (a framed one).
    RECT in{};
    if (!IsWindowVisible(c) || (IsIconic(c) && (!TXGetFrameInsets(c, &in) || !in.top))) continue;
    RECT cr;
    if (!GetWindowRect(c, &cr)) continue;
    // Screen positions become offsets from the parent: with the parent at (100, 100), a child at
    // (110, 130) lands 10 right and 30 down from its origin. Passing on the reduced area clips it
    // to all its ancestors.
    ComposeTree(c, POINT{origin.x + (cr.left - wr.left), origin.y + (cr.top - wr.top)}, area, out);
  }
}

}  // namespace

// Switching off keeps existing surfaces and drawn areas; Forget and ResetForTests release them.
void TXWindowStore::Enable(bool on) { g_enabled = on; }

bool TXWindowStore::Enabled() { return g_enabled; }

TXRasterSurface* TXWindowStore::SurfaceOf(HWND hwnd) {
  if (!g_enabled) return nullptr;
  RECT r;
  // Window functions are called before the lock is taken, here and in MarkDrawn, so the mutex is
  // not held during them.
  if (!GetWindowRect(hwnd, &r)) return nullptr;
  std::lock_guard lk(St().mu);
  auto& s = St().surfaces[hwnd];
  if (!s)
    s = std::make_unique<TXRasterSurface>(r.right - r.left, r.bottom - r.top);
  else
    s->Resize(r.right - r.left, r.bottom - r.top);
  return s.get();
}

// Pointers from SurfaceOf for this window are invalid afterwards. Drawn areas are keyed by
// top-level window, so for a child only the surface goes.
void TXWindowStore::Forget(HWND hwnd) {
  std::lock_guard lk(St().mu);
  St().surfaces.erase(hwnd);
  St().drawn.erase(hwnd);
}

void TXWindowStore::MarkDrawn(HWND hwnd, const RECT& client) {
  if (!g_enabled || Empty(client)) return;
  HWND top = TopLevelOf(hwnd);
  RECT wr, tr, in{};
  if (!top || !GetWindowRect(hwnd, &wr) || !GetWindowRect(top, &tr)) return;
  (void)TXGetFrameInsets(hwnd, &in);  // client coordinates start inside the frame
  const RECT inWindow{client.left + in.left, client.top + in.top, client.right + in.left, client.bottom + in.top};
  RECT r = Intersect(inWindow, RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top});
  if (Empty(r)) return;
  // For a window at (110, 130) in a top-level one at (100, 100), with insets 2 and 5, client area
  // 0, 0, 20, 10 becomes 12, 35, 32, 45.
  const int dx = wr.left - tr.left, dy = wr.top - tr.top;
  r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  std::lock_guard lk(St().mu);
  auto it = St().drawn.find(top);
  St().drawn[top] = it == St().drawn.end() ? r : Union(it->second, r);
}

bool TXWindowStore::TakeDrawn(HWND top, RECT* area) {
  // Reading and erasing under one lock keeps an area marked in between from being lost. A null
  // area pointer just discards the record.
  std::lock_guard lk(St().mu);
  auto it = St().drawn.find(top);
  if (it == St().drawn.end()) return false;
  if (area) *area = it->second;
  St().drawn.erase(it);
  return true;
}

void TXWindowStore::Compose(HWND top, const RECT& area, const TXPixelView& out) {
  if (!out.Valid()) return;
  // Keeps the row copies within the output, whatever area is asked for.
  const RECT clip = Intersect(area, RECT{0, 0, out.width, out.height});
  if (Empty(clip) || !IsWindowVisible(top)) return;
  ComposeTree(top, POINT{0, 0}, clip, out);
}

void TXWindowStore::ResetForTests() {
  g_enabled = false;
  std::lock_guard lk(St().mu);
  St().surfaces.clear();
  St().drawn.clear();
}
