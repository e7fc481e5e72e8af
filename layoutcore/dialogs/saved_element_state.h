#pragma once
// TXSavedElementState: a drawing surface's origin and zoom kept while a
// painter moves them, and put back by Restore.
//
//   TXSavedElementState saved(surface);
//   surface->SetOrigin(viewPosition);
//   ... paint ...
//   saved.Restore();

#include "win32/win_types.h"

class CGUIView;

class TXSavedElementState {
 public:
  // The surface is not owned; null saves nothing.
  explicit TXSavedElementState(CGUIView* view);
  void Restore() const;

 private:
  CGUIView* m_pView;
  POINT m_origin{0, 0};
  int m_nValue = 100;
};
