#pragma once
// CDC: the class library's device-context object, as thin as the system
// uses it: a holder of a device-context handle that views draw on (OnDraw)
// and that knows whether it prints. The drawing itself is the handle's
// (win32/gdi).

#include "mfc/object.h"

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC() = default;
  explicit CDC(HDC hdc) : m_hDC(hdc) {}

  // FALSE when a handle is attached already.
  BOOL Attach(HDC hdc);
  HDC Detach();
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL IsPrinting() const { return m_bPrinting ? TRUE : FALSE; }

  HDC m_hDC = nullptr;
  bool m_bPrinting = false;
};
