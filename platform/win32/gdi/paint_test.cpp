#include "win32/gdi/paint.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "win32/gdi/surface.h"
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

}  // namespace
