/*
 * Implements the window procedure of the "EDIT" class. The text stays with the window itself;
 * selection, modify flag and font live in a map keyed by window handle. Typing, deleting and
 * EM_REPLACESEL end in ReplaceSelection, which writes the text, moves the caret, sets the flag and
 * notifies the parent. WM_SETTEXT from outside resets selection and flag instead and sends the
 * parent nothing. Positions are byte offsets into the text, not character counts.
 */
#include "win32/edit_control.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "win32/message_queue.h"
#include "win32/window.h"

namespace {

// What an edit window keeps besides its text (the window's own).
struct EditState {
  size_t start = 0;  // selection, start <= end after every change
  size_t end = 0;
  bool modified = false;
  HFONT font = nullptr;
};

// The mutex covers one map access at a time and is free while messages are sent; a parent that
// answers a notification by sending the control a message would otherwise hang.
struct Edits {
  std::mutex mu;
  std::map<HWND, EditState> states;
};

Edits& E() {
  static auto* e = new Edits();
  return *e;
}

std::string TextOf(HWND hwnd) {
  // One extra byte takes the terminator; the resize to the copied length drops it again.
  std::string text(static_cast<size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool IsMultiLine(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & ES_MULTILINE) != 0; }

// A copy of the window's state (windows of one thread: the copy is only
// read and written back by that thread).
EditState Load(HWND hwnd) {
  std::lock_guard lk(E().mu);
  return E().states[hwnd];
}

void Store(HWND hwnd, const EditState& s) {
  std::lock_guard lk(E().mu);
  E().states[hwnd] = s;
}

void Notify(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  const WORD id = static_cast<WORD>(GetDlgCtrlID(hwnd));
  (void)SendMessage(parent, WM_COMMAND, MAKELONG(id, EN_UPDATE), reinterpret_cast<LPARAM>(hwnd));
  // The parent may destroy the control while handling EN_UPDATE.
  if (IsWindow(hwnd)) (void)SendMessage(parent, WM_COMMAND, MAKELONG(id, EN_CHANGE), reinterpret_cast<LPARAM>(hwnd));
}

// Replaces the selection with the text, as the user does: the caret ends
// after it, the control is modified and the parent told.
void ReplaceSelection(HWND hwnd, const std::string& with) {
  std::string text = TextOf(hwnd);
  EditState s = Load(hwnd);
  // End is clamped first, then start against it: (2, 9) on a 3-byte text becomes (2, 3), so
  // replace cannot throw.
  s.end = std::min(s.end, text.size());
  s.start = std::min(s.start, s.end);
  // The result goes to DefWindowProc directly, past the WM_SETTEXT case below that resets
  // selection and flag. Replacing (1, 3) of "abcd" with "X" gives "aXd" and the caret at 2.
  text.replace(s.start, s.end - s.start, with);
  (void)DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  s.start = s.end = s.start + with.size();
  s.modified = true;
  // Stored before Notify, so the parent sees the new state, and so a control destroyed by the
  // parent does not get its erased entry back.
  Store(hwnd, s);
  Notify(hwnd);
}

// The length of the character before (back) or at the position: a line
// break "\r\n" counts as one, a UTF-8 sequence as one.
size_t StepBack(const std::string& t, size_t at) {
  if (at == 0) return 0;
  if (at >= 2 && t[at - 2] == '\r' && t[at - 1] == '\n') return 2;
  // Bytes of the form 10xxxxxx continue a character. For "é" (C3 A9) and at = 2, A9 continues, so
  // n grows to 2 and both bytes count.
  size_t n = 1;
  while (n < at && (static_cast<unsigned char>(t[at - n]) & 0xC0) == 0x80) ++n;
  return n;
}

size_t StepForward(const std::string& t, size_t at) {
  if (at >= t.size()) return 0;
  if (t.compare(at, 2, "\r\n") == 0) return 2;
  size_t n = 1;
  while (at + n < t.size() && (static_cast<unsigned char>(t[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Puts the ends in order, so (5, 2) is stored as 2 to 5; keeping them within the text is the
// caller's part.
void Select(HWND hwnd, size_t start, size_t end) {
  EditState s = Load(hwnd);
  s.start = std::min(start, end);
  s.end = std::max(start, end);
  Store(hwnd, s);
}

LRESULT OnChar(HWND hwnd, WPARAM ch) {
  if (ch == '\r' || ch == '\n') {
    // Both keys store the full pair, the one form StepBack, StepForward and EM_GETLINECOUNT take
    // as a line break.
    if (IsMultiLine(hwnd)) ReplaceSelection(hwnd, "\r\n");
    return 0;
  }
  if (ch == 0x08) {
    const std::string text = TextOf(hwnd);
    EditState s = Load(hwnd);
    if (s.start == s.end) {
      if (s.start == 0) return 0;
      s.start -= StepBack(text, s.start);
      Store(hwnd, s);
    }
    ReplaceSelection(hwnd, "");
    return 0;
  }
  if (ch < 0x20 || ch == 0x7F) return 0;  // other control characters type nothing
  std::string utf8;
  const uint32_t c = static_cast<uint32_t>(ch);
  if (c < 0x80) {
    utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For example, 0x20AC gives the bytes E2 82 AC.
    utf8 += static_cast<char>(0xE0 | (c >> 12));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    return 0;
  }
  ReplaceSelection(hwnd, utf8);
  return 0;
}

LRESULT OnKeyDown(HWND hwnd, WPARAM key) {
  const std::string text = TextOf(hwnd);
  EditState s = Load(hwnd);
  switch (static_cast<int>(key)) {
    case VK_DELETE:
      if (s.start == s.end) {
        s.end += StepForward(text, s.end);
        Store(hwnd, s);
      }
      // At the end of the text nothing was selected, so no change is announced.
      if (s.start != s.end) ReplaceSelection(hwnd, "");
      return 0;
    case VK_LEFT:
      // A selection collapses to its start; a bare caret moves one character back.
      Select(hwnd, s.start == s.end ? s.start - StepBack(text, s.start) : s.start,
             s.start == s.end ? s.start - StepBack(text, s.start) : s.start);
      return 0;
    case VK_RIGHT:
      Select(hwnd, s.end + StepForward(text, s.end), s.end + StepForward(text, s.end));
      return 0;
    case VK_HOME:
      Select(hwnd, 0, 0);
      return 0;
    case VK_END:
      Select(hwnd, text.size(), text.size());
      return 0;
    default:
      return 0;
  }
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      Store(hwnd, EditState{});
      return 0;
    case WM_NCDESTROY: {
      // Erased so a reused handle does not inherit old state; leaving the block frees the mutex
      // before DefWindowProc runs.
      std::lock_guard lk(E().mu);
      E().states.erase(hwnd);
      break;
    }
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      EditState s = Load(hwnd);
      s.start = s.end = 0;
      s.modified = false;
      Store(hwnd, s);
      return r;
    }
    case WM_CHAR:
      return OnChar(hwnd, wParam);
    case WM_KEYDOWN:
      return OnKeyDown(hwnd, wParam);
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (IsMultiLine(hwnd) ? DLGC_WANTALLKEYS : 0);
    case EM_SETSEL: {
      const size_t size = static_cast<size_t>(GetWindowTextLength(hwnd));
      // With 5 bytes of text, 99 and -1 both give 5.
      const auto pick = [&](WPARAM v) {
        const auto n = static_cast<intptr_t>(v);
        return n < 0 ? size : std::min(size, static_cast<size_t>(n));
      };
      // (0, -1) is all of it; a start of -1 only removes the selection.
      if (static_cast<intptr_t>(wParam) == -1) {
        const EditState s = Load(hwnd);
        Select(hwnd, s.end, s.end);
      } else {
        Select(hwnd, pick(wParam), pick(static_cast<WPARAM>(lParam)));
      }
      return 0;
    }
    case EM_GETSEL: {
      const EditState s = Load(hwnd);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s.start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s.end);
      // The words hold 16 bits, so 70000 is answered as 65535 here but in full through the
      // pointers.
      return MAKELONG(static_cast<WORD>(std::min<size_t>(s.start, 0xFFFF)),
                      static_cast<WORD>(std::min<size_t>(s.end, 0xFFFF)));
    }
    case EM_REPLACESEL:
      ReplaceSelection(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return 0;
    case EM_GETMODIFY:
      return Load(hwnd).modified ? TRUE : FALSE;
    case EM_SETMODIFY: {
      EditState s = Load(hwnd);
      s.modified = wParam != 0;
      Store(hwnd, s);
      return 0;
    }
    case EM_SCROLLCARET:
      return TRUE;
    case EM_GETLINECOUNT: {
      const std::string text = TextOf(hwnd);
      if (!IsMultiLine(hwnd)) return 1;
      // Breaks plus one: "a\r\nb\r\n" has 3 lines, an empty text 1.
      LRESULT lines = 1;
      for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
      return lines;
    }
    case WM_SETFONT: {
      EditState s = Load(hwnd);
      s.font = reinterpret_cast<HFONT>(wParam);
      Store(hwnd, s);
      return 0;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(Load(hwnd).font);
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

bool TXRegisterEditClass() {
  WNDCLASS existing;
  // Registering a name twice would fail, so an existing class counts as success.
  if (GetClassInfo(nullptr, kTXEditClassName, &existing)) return true;
  WNDCLASS wc;
  wc.lpfnWndProc = EditProc;
  wc.lpszClassName = kTXEditClassName;
  return RegisterClass(&wc) != 0;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
  if (!rect) return FALSE;
  // A client of 0, 0, 100, 20 becomes -1, -1, 101, 21.
  if (style & WS_BORDER) {
    rect->left -= 1;
    rect->top -= 1;
    rect->right += 1;
    rect->bottom += 1;
  }
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }
