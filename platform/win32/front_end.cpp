/*
 * Holds the one installed display front end for the process and forwards the layer's change
 * notices to it. Each notice loads the pointer once into a local, so the null check and the call
 * use the same value even if another thread swaps it in between.
 */
#include "win32/front_end.h"

#include <atomic>

namespace {
// Atomic because wakes may come from another thread. It covers the pointer alone, so the object
// must outlive calls still running.
std::atomic<TXDisplayFrontEnd*> g_frontEnd{nullptr};
}  // namespace

void TXSetDisplayFrontEnd(TXDisplayFrontEnd* frontEnd) { g_frontEnd.store(frontEnd); }

TXDisplayFrontEnd* TXGetDisplayFrontEnd() { return g_frontEnd.load(); }

namespace txwin32 {

void NotifyShown(HWND hwnd, bool visible) {
  if (auto* f = g_frontEnd.load()) f->WindowShown(hwnd, visible);
}
void NotifyPlaced(HWND hwnd) {
  if (auto* f = g_frontEnd.load()) f->WindowPlaced(hwnd);
}
void NotifyText(HWND hwnd) {
  if (auto* f = g_frontEnd.load()) f->WindowTextChanged(hwnd);
}
void NotifyDestroyed(HWND hwnd) {
  if (auto* f = g_frontEnd.load()) f->WindowDestroyed(hwnd);
}
void NotifyCursor(HCURSOR cursor) {
  if (auto* f = g_frontEnd.load()) f->CursorChanged(cursor);
}
void NotifyCapture(HWND capture) {
  if (auto* f = g_frontEnd.load()) f->CaptureChanged(capture);
}
void NotifyClipboard() {
  if (auto* f = g_frontEnd.load()) f->ClipboardChanged();
}
void NotifyWake() {
  if (auto* f = g_frontEnd.load()) f->Wake();
}

}  // namespace txwin32
