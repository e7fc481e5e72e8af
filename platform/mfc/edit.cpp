/*
 * Paints an edit window in the classic style and turns mouse positions into text offsets. Painting
 * and hit testing each take a fresh TXShownField snapshot and share FieldRect and TXFieldFont, so
 * a click lands on the character that was drawn there. WindowProc handles painting, button presses
 * and double clicks itself, and passes other messages to CWnd before invalidating for those that
 * change the look. m_anchor carries a drag selection from button down to button up.
 */
#include "mfc/edit.h"

#include <algorithm>
#include <memory>

#include "widgetkit/control.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/shown_windows.h"
#include "win32/gdi/gdi.h"
#include "win32/gdi/paint.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
  (void)TXRegisterEditClass();  // a failed registration fails the creation
  return CreateEx(0, kTXEditClassName, "", style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
  // The message fills these through pointers because its return value has only 16 bits for each
  // offset.
  DWORD s = 0, e = 0;
  (void)::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

namespace {

DWORD Style(const CEdit& edit, int which) {
  return static_cast<DWORD>(::GetWindowLongPtr(edit.GetSafeHwnd(), which));
}

// The field as the classic style draws it: the window's text, selection,
// styles and enabled state.
class TXShownField {
 public:
  explicit TXShownField(const CEdit& edit)
      : m_control(edit.GetDlgCtrlID(), TXControlKind::Edit, edit.GetWindowText()) {
    int start = 0, end = 0;
    edit.GetSel(start, end);
    m_control.SetSel(start, end);
    m_control.Enable(edit.IsWindowEnabled() != FALSE);
    m_control.SetMultiLine((Style(edit, GWL_STYLE) & ES_MULTILINE) != 0);
    m_caret = end;
  }
  const TXControl& Control() const { return m_control; }
  int Caret() const { return m_caret; }

 private:
  TXControl m_control;
  int m_caret = 0;
};

// The rectangle the style paints in: the client area, grown over the field
// box's own border when the window has none (the box draws its border).
RECT FieldRect(const CEdit& edit) {
  RECT r{};
  ::GetClientRect(edit.GetSafeHwnd(), &r);
  // With neither border style, a client area of 0,0,100,20 becomes -2,-2,102,22.
  if (!(Style(edit, GWL_STYLE) & WS_BORDER) && !(Style(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
    r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
  return r;
}

// The window's font in a context for a scope (the dialog font without one).
class TXFieldFont {
 public:
  TXFieldFont(HDC dc, HFONT font) : m_dc(dc) {
    // Keeps the font that was selected before, for the destructor to put back; m_old stays null
    // when the dialog font scope is used instead.
    if (font) m_old = SelectObject(dc, font);
    else m_dialog = std::make_unique<TXDialogFontScope>(dc);
  }
  ~TXFieldFont() {
    if (m_old) SelectObject(m_dc, m_old);
  }
  TXFieldFont(const TXFieldFont&) = delete;
  TXFieldFont& operator=(const TXFieldFont&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
  std::unique_ptr<TXDialogFontScope> m_dialog;
};

}  // namespace

void CEdit::Paint() {
  TXShownWindows::Paint(m_hWnd, [this](HDC dc) {
    const TXShownField field(*this);
    TXFieldFont font(dc, GetFont());
    TXControlLook look;
    look.focused = ::GetFocus() == m_hWnd;
    // -1 stands for no caret while the field lacks the focus.
    look.caret = look.focused ? field.Caret() : -1;
    TXClassicStyle::PaintControl(dc, field.Control(), FieldRect(*this), look);
  });
}

int CEdit::OffsetAt(int x) {
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return 0;
  // The inner block makes font give up the context before ReleaseDC runs.
  int at = 0;
  {
    const TXShownField field(*this);
    TXFieldFont font(dc, GetFont());
    at = TXClassicStyle::EditOffsetAt(dc, field.Control(), FieldRect(*this), x);
  }
  ::ReleaseDC(m_hWnd, dc);
  return at;
}

LRESULT CEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Sign extension matters while the mouse is captured: left of the window, a low word of 0xFFFB
  // must read as -5, not 65531.
  const int x = static_cast<int16_t>(LOWORD(lParam));
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
      // The press fixes one end of the selection, and capture keeps moves arriving when the
      // pointer leaves the field.
      m_anchor = OffsetAt(x);
      SetSel(m_anchor, m_anchor);
      ::SetCapture(m_hWnd);
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE:
      // Requires the button as well as an anchor, so a leftover anchor alone cannot extend the
      // selection.
      if (m_anchor >= 0 && (wParam & MK_LBUTTON)) {
        SetSel(m_anchor, OffsetAt(x));
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
      }
      break;
    case WM_LBUTTONUP:
      if (m_anchor >= 0) {
        m_anchor = -1;
        ::ReleaseCapture();
      }
      break;
    case WM_LBUTTONDBLCLK:
      // 0 to -1 selects the whole text.
      SetSel(0, -1);
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  // The base runs first so that the repaint sees the new text, selection or focus.
  const LRESULT result = CWnd::WindowProc(msg, wParam, lParam);
  // Whatever changes what the field shows paints it again.
  switch (msg) {
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_SETTEXT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETFONT:
    case WM_ENABLE:
    case EM_SETSEL:
    case EM_REPLACESEL:
      // Handling the message may have destroyed the window.
      if (::IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, FALSE);
      break;
    default:
      break;
  }
  return result;
}
