#include "win32/gdi/paint.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "win32/gdi/surface.h"
#include "win32/system.h"
#include "win32/win32.h"

namespace {

LRESULT PaintingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    Rectangle(dc, 0, 0, 10, 10);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST(PaintTest, PaintDrawsOnTheWindowsSurfaceAndValidatesIt) {
  TXWin32::ResetForTests();
  WNDCLASS wc{};
  wc.lpfnWndProc = PaintingProc;
  wc.lpszClassName = "Painting";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(0, "Painting", "", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  TXRecordingSurface surface(100, 50);
  TXSetWindowSurface(w, &surface);

  RECT part{5, 5, 20, 20};
  InvalidateRect(w, &part, TRUE);
  UpdateWindow(w);
  auto calls = surface.CallTexts();
  ASSERT_FALSE(calls.empty());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Rectangle(0,0,10,10)"), calls.end());
  RECT after{};
  EXPECT_FALSE(GetUpdateRect(w, &after, FALSE));  // valid again

  PAINTSTRUCT ps;
  DestroyWindow(w);
  EXPECT_EQ(BeginPaint(w, &ps), nullptr);
  EXPECT_EQ(GetDC(w), nullptr);
  TXSetWindowSurface(w, nullptr);
  TXWin32::ResetForTests();
}

// Painting leaves what it does not cover in the class brush when the
// invalidation asked for an erase: a window that answers WM_ERASEBKGND
// itself, a class without a brush and an invalidation without erase leave
// the pixels as they were; the default paint erases too.
LRESULT OwnEraseProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ERASEBKGND) return 1;  // it erases its own way (here: not at all)
  return PaintingProc(h, m, w, l);
}

TEST(PaintTest, TheBackgroundIsErasedWithTheClassBrushWhenAsked) {
  TXWin32::ResetForTests();
  const COLORREF kWhite = RGB(255, 255, 255), kWorkspace = GetSysColor(COLOR_APPWORKSPACE);
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  struct Case {
    const char* name;
    WNDPROC proc;
    HBRUSH brush;
    BOOL erase;
    COLORREF outside;  // a pixel the paint itself does not draw
    BOOL fErase;       // what the paint was told
  };
  BOOL told = -1;
  static BOOL* s_told;
  s_told = &told;
  auto recordingProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    *s_told = ps.fErase;
    EndPaint(h, &ps);
    return 0;
  };
  const HBRUSH workspace = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1));
  const Case cases[] = {
      {"ByColourIndex", DefWindowProc, workspace, TRUE, kWorkspace, -1},
      {"ByBrush", PaintingProc, green, TRUE, RGB(0, 128, 0), -1},
      {"NoEraseAsked", PaintingProc, green, FALSE, kWhite, -1},
      {"ItsOwnErase", OwnEraseProc, green, TRUE, kWhite, -1},
      {"NoBrushTellsThePaint", recordingProc, nullptr, TRUE, kWhite, TRUE},
      {"ErasedTellsThePaintNot", recordingProc, workspace, TRUE, kWorkspace, FALSE},
  };
  for (const Case& c : cases) {
    WNDCLASS wc{};
    wc.lpfnWndProc = c.proc;
    wc.lpszClassName = c.name;
    wc.hbrBackground = c.brush;
    ASSERT_TRUE(RegisterClass(&wc)) << c.name;
    HWND w = CreateWindowEx(0, c.name, "", 0, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
    TXRasterSurface surface(40, 30);
    surface.Clear(kWhite);
    TXSetWindowSurface(w, &surface);
    told = -1;
    InvalidateRect(w, nullptr, c.erase);
    UpdateWindow(w);
    EXPECT_EQ(surface.GetPixel(30, 20), c.outside) << c.name;
    if (c.fErase != -1) { EXPECT_EQ(told, c.fErase) << c.name; }
    RECT after{};
    EXPECT_FALSE(GetUpdateRect(w, &after, FALSE)) << c.name;
    // The request was used up: the next paint without one erases nothing.
    surface.Clear(kWhite);
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(surface.GetPixel(30, 20), kWhite) << c.name;
    TXSetWindowSurface(w, nullptr);
    DestroyWindow(w);
  }
  DeleteObject(green);
  TXWin32::ResetForTests();
}

}  // namespace
