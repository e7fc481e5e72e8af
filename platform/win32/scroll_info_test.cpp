// The scroll bars' state the layer keeps: ranges, pages and positions,
// positions kept inside what the page leaves.
#include "win32/scroll_info.h"

#include <gtest/gtest.h>

#include "win32/win32.h"

namespace {

class ScrollInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TXWin32::ResetForTests();
    WNDCLASS wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); };
    wc.lpszClassName = "Scrolled";
    RegisterClass(&wc);
    window = CreateWindowEx(0, "Scrolled", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override { TXWin32::ResetForTests(); }
  HWND window = nullptr;
};

TEST_F(ScrollInfoTest, APositionStaysWhereThePageLeavesRoom) {
  const struct {
    int min, max;
    UINT page;
    int pos, kept;
  } cases[] = {
      {0, 99, 10, 40, 40},   // inside
      {0, 99, 10, 95, 90},   // the page's end at the range's end
      {0, 99, 10, -5, 0},    // before the start
      {0, 9, 50, 3, 0},      // the page holds it all
      {10, 20, 0, 25, 20},   // no page: up to the last
      {5, 1, 0, 3, 5},       // a reversed range is one position
  };
  for (const auto& c : cases) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = c.min;
    si.nMax = c.max;
    si.nPage = c.page;
    si.nPos = c.pos;
    EXPECT_EQ(SetScrollInfo(window, SB_VERT, &si, FALSE), c.kept) << c.min << ".." << c.max << " at " << c.pos;
    EXPECT_EQ(GetScrollPos(window, SB_VERT), c.kept);
  }
  // The bars are apart; a part set alone leaves the others.
  SCROLLINFO pos;
  pos.fMask = SIF_POS;
  pos.nPos = 7;
  EXPECT_EQ(SetScrollInfo(window, SB_HORZ, &pos, FALSE), 0) << "an empty range has one position";
  SCROLLINFO all;
  all.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &all));
  EXPECT_EQ(all.nMin, 5);
  EXPECT_EQ(all.nMax, 5);
}

TEST_F(ScrollInfoTest, NothingIsKeptForABarNeverSetOrAWindowGone) {
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  EXPECT_FALSE(GetScrollInfo(window, SB_VERT, &si));
  si.fMask = SIF_RANGE;
  si.nMax = 50;
  (void)SetScrollInfo(window, SB_VERT, &si, FALSE);
  DestroyWindow(window);
  si.fMask = SIF_ALL;
  EXPECT_FALSE(GetScrollInfo(window, SB_VERT, &si));
  EXPECT_EQ(SetScrollInfo(window, SB_VERT, &si, FALSE), 0);
}

}  // namespace
