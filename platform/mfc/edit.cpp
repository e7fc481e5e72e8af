#include "mfc/edit.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
  (void)TXRegisterEditClass();  // a failed registration fails the creation
  return CreateEx(0, kTXEditClassName, "", style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  (void)::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
