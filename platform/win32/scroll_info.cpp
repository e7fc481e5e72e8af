/*
 * Keeps one SCROLLINFO per window and bar in a map under one mutex. SetScrollInfo merges the
 * masked parts into the entry, creating it at first use, and clamps the position; the getters only
 * copy out. An entry can outlive its window until ResetScrollBars, hidden by the IsWindow checks.
 */
#include "win32/scroll_info.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "win32/window.h"

namespace {

struct Bars {
  std::mutex mu;
  std::map<std::pair<HWND, int>, SCROLLINFO> kept;
};

Bars& B() {
  static auto* b = new Bars();
  return *b;
}

int Clamp(const SCROLLINFO& s, int pos) {
  // 0..99 with page 10 gives 90, and page 0 gives nMax itself; the max keeps the bounds in order
  // when the page fills the range.
  const int last = std::max(s.nMin, s.nMax - static_cast<int>(s.nPage) + (s.nPage ? 1 : 0));
  return std::clamp(pos, s.nMin, last);
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info || !IsWindow(hwnd) || bar < SB_HORZ || bar > SB_CTL) return 0;
  int pos = 0;
  {
    std::lock_guard lk(B().mu);
    SCROLLINFO& s = B().kept[{hwnd, bar}];
    if (info->fMask & SIF_RANGE) {
      s.nMin = info->nMin;
      s.nMax = std::max(info->nMin, info->nMax);
    }
    // The range must be in place first, as it limits the page.
    if (info->fMask & SIF_PAGE) s.nPage = std::min<UINT>(info->nPage, static_cast<UINT>(s.nMax - s.nMin + 1));
    if (info->fMask & SIF_POS) s.nPos = info->nPos;
    if (info->fMask & SIF_TRACKPOS) s.nTrackPos = info->nTrackPos;
    // Runs whatever the mask, since a new range or page can push the old position out.
    s.nPos = Clamp(s, s.nPos);
    pos = s.nPos;
  }
  if (redraw) (void)InvalidateRect(hwnd, nullptr, FALSE);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!info || !IsWindow(hwnd)) return FALSE;
  std::lock_guard lk(B().mu);
  auto it = B().kept.find({hwnd, bar});
  if (it == B().kept.end()) return FALSE;
  const SCROLLINFO& s = it->second;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.nMin;
    info->nMax = s.nMax;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.nPage;
  if (info->fMask & SIF_POS) info->nPos = s.nPos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.nTrackPos;
  return TRUE;
}

void txwin32::ResetScrollBars() {
  std::lock_guard lk(B().mu);
  B().kept.clear();
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO s;
  s.fMask = SIF_POS;
  return GetScrollInfo(hwnd, bar, &s) ? s.nPos : 0;
}
