/*
 * Answers message boxes through one atomic handler pointer, which may be swapped while other
 * threads open boxes, and otherwise falls back on a table of button rows that the default answer
 * and the button list share.
 */
#include "win32/message_box.h"

#include <vector>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<TXMessageBoxHandler> g_handler{nullptr};
}

namespace {
// The buttons of each box type, in order; 0 ends a shorter row.
constexpr int kButtons[][3] = {{IDOK, 0, 0},           {IDOK, IDCANCEL, 0}, {IDABORT, IDRETRY, IDIGNORE},
                               {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},    {IDRETRY, IDCANCEL, 0}};

UINT KindOf(UINT type) {
  UINT kind = type & MB_TYPEMASK;
  return kind > 5 ? 0 : kind;
}
}  // namespace

int TXMessageBoxDefaultAnswer(UINT type) {
  UINT kind = KindOf(type);
  UINT def = (type & MB_DEFMASK) >> 8;
  // MB_YESNO with MB_DEFBUTTON2 (0x100) gives def 1 and so IDNO; MB_OK with it finds the filler 0
  // in slot 1 and goes back to IDOK.
  if (def > 2 || kButtons[kind][def] == 0) def = 0;
  return kButtons[kind][def];
}

std::vector<int> TXMessageBoxButtons(UINT type) {
  std::vector<int> out;
  for (int b : kButtons[KindOf(type)])
    if (b) out.push_back(b);
  return out;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (TXMessageBoxHandler h = g_handler.load()) return h(owner, text, caption, type);
  int answer = TXMessageBoxDefaultAnswer(type);
  std::fprintf(stderr, "message box (no display): %s: %s -> %d\n", caption ? caption : "", text ? text : "", answer);
  return answer;
}

TXMessageBoxHandler TXSetMessageBoxHandler(TXMessageBoxHandler handler) { return g_handler.exchange(handler); }
