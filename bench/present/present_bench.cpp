// A full-screen window of text cells on a private Xvfb: after one cell
// changes, the window repaints what was invalidated and the front end
// presents just that, against the whole window repainted and presented, in
// the same run. Prints both times per update and their ratio (the one-cell
// update should take well under a tenth of the whole).
//
//   bench_present [updates]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"
#include "win32/gdi/window_store.h"
#include "win32/message_queue.h"
#include "win32/win32.h"
#include "x11/x11_front_end.h"
#include "x11/xvfb.h"

namespace {

constexpr int kWidth = 1280, kHeight = 1024, kCellW = 80, kCellH = 20;
constexpr int kCols = kWidth / kCellW, kRows = kHeight / kCellH;
int g_values[kRows][kCols];

RECT CellRect(int r, int c) { return RECT{c * kCellW, r * kCellH, (c + 1) * kCellW, (r + 1) * kCellH}; }

// Paints the cells the paint rectangle touches, as a report view does.
LRESULT GridProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HBRUSH shade = CreateSolidBrush(RGB(255, 255, 204));
  HPEN line = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ oldPen = SelectObject(dc, line);
  SetBkMode(dc, TRANSPARENT);
  const int r0 = ps.rcPaint.top / kCellH, r1 = std::min(kRows - 1, (ps.rcPaint.bottom - 1) / kCellH);
  const int c0 = ps.rcPaint.left / kCellW, c1 = std::min(kCols - 1, (ps.rcPaint.right - 1) / kCellW);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      RECT cell = CellRect(r, c);
      FillRect(dc, &cell, (r + c) % 2 ? shade : TXHandleCast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
      LineTo(dc, cell.right - 1, cell.bottom - 1);
      LineTo(dc, cell.right - 1, cell.top - 1);
      const std::string text = std::to_string(g_values[r][c]);
      TextOut(dc, cell.left + 4, cell.top + 3, text.c_str(), static_cast<int>(text.size()));
    }
  SelectObject(dc, oldPen);
  DeleteObject(line);
  DeleteObject(shade);
  EndPaint(h, &ps);
  return 0;
}

// Paints what is invalid and presents it, as the loop does before it waits.
void Update(TXX11FrontEnd& display) {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  display.Present();
}

double MillisecondsPerUpdate(TXX11FrontEnd& display, HWND grid, int updates, bool wholeWindow) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < updates; ++i) {
    const int r = (i * 7) % kRows, c = (i * 3) % kCols;
    g_values[r][c] += 1;
    const RECT cell = CellRect(r, c);
    InvalidateRect(grid, wholeWindow ? nullptr : &cell, FALSE);
    Update(display);
  }
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / updates;
}

// Presents the whole window again without repainting it: the part of a
// whole-window update that is the display's.
double MillisecondsPerPresent(TXX11FrontEnd& display, HWND grid, int updates) {
  const RECT all{0, 0, kWidth, kHeight};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < updates; ++i) {
    TXWindowStore::MarkDrawn(grid, all);
    display.Present();
  }
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / updates;
}

}  // namespace

int main(int argc, char** argv) {
  const int updates = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  TXXvfb server;
  std::string why;
  if (!server.Start(kWidth, kHeight, &why)) {
    std::printf("bench_present: skipped: %s\n", why.c_str());
    return 0;
  }
  TXString fail;
  auto display = TXX11FrontEnd::Open(server.Display().c_str(), &fail);
  if (!display) {
    std::printf("bench_present: skipped: %s\n", fail.c_str());
    return 0;
  }
  display->Install();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) g_values[r][c] = r * 1000 + c;
  WNDCLASS wc;
  wc.lpfnWndProc = GridProc;
  wc.lpszClassName = "Grid";
  RegisterClass(&wc);
  HWND grid = CreateWindowEx(0, "Grid", "grid", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(grid, SW_SHOW);
  for (int i = 0; i < 20; ++i) {  // mapped, exposed and painted once
    Update(*display);
    (void)TXWaitMessage(10);
  }
  (void)MillisecondsPerUpdate(*display, grid, 10, false);  // warm up
  const double cell = MillisecondsPerUpdate(*display, grid, updates, false);
  const double whole = MillisecondsPerUpdate(*display, grid, std::max(1, updates / 4), true);
  const double present = MillisecondsPerPresent(*display, grid, std::max(1, updates / 4));
  std::printf("bench_present: %dx%d window, %s images, %d updates\n", kWidth, kHeight,
              display->UsesSharedMemory() ? "shared-memory" : "plain", updates);
  std::printf("  one cell changed, its part repainted and presented: %8.3f ms per update\n", cell);
  std::printf("  whole window repainted and presented:               %8.3f ms per update\n", whole);
  std::printf("  whole window presented again, not repainted:       %8.3f ms per update\n", present);
  std::printf("  ratio one cell / whole window: %.4f (aim: within 0.1)\n", cell / whole);
  DestroyWindow(grid);
  display.reset();
  return 0;
}
