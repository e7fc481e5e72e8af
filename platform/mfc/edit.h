#pragma once
// CEdit: the class library's edit control over the window class "EDIT"
// (win32/edit_control.h).
//
//   CEdit* e = new MyEdit;    // a derived class may delete itself in PostNcDestroy
//   e->Create(WS_CHILD | WS_BORDER | ES_MULTILINE, RECT{0, 0, 100, 20}, parentHwnd, 4660);
//   e->SetSel(0, -1);
//   if (e->GetModify()) ...
//
// Notifications the control sends its parent (EN_UPDATE, EN_CHANGE) come
// back to the control object first through OnChildNotify when the parent is
// a class-library window (reflection, wnd.h).
//
// On a display the control paints itself as a field of the classic style
// (sunken when it has a border, flat inside a borderless box), with its
// selection and, while it has the focus, its caret; a press gives it the
// focus and puts the caret at the character pressed, a drag selects and a
// double click selects everything.

#include "mfc/wnd.h"
#include "win32/edit_control.h"
#include "win32/message_queue.h"

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  CEdit() = default;
  // FALSE when the window could not be made (PostNcDestroy has run).
  BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id);
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return Create(style, rect, parent ? parent->GetSafeHwnd() : nullptr, id);
  }
  // (0, -1) selects everything.
  void SetSel(int start, int end) { (void)SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
  void GetSel(int& start, int& end) const;
  BOOL GetModify() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0)); }
  void SetModify(BOOL modified = TRUE) { (void)SendMessage(EM_SETMODIFY, modified, 0); }
  void ReplaceSel(const char* text) { (void)SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text)); }
  int GetLineCount() const { return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
  void SetFont(HFONT font) { (void)SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }
  HFONT GetFont() const { return reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)); }
  void ScrollCaret() { (void)SendMessage(EM_SCROLLCARET, 0, 0); }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  // The byte offset of the character nearest to a client x.
  int OffsetAt(int x);
  int m_anchor = -1;  // the fixed end of a drag's selection (-1: no drag)
};
