#pragma once
// Small helpers the Format pages share to bind and read their controls.

#include <initializer_list>

#include "widgetkit/dialog.h"

namespace txformatdlg {

// Binds every id (TXDialog::BindControl); false at the first that fails.
inline bool BindAll(TXDialog& page, std::initializer_list<int> ids) {
  for (int id : ids) {
    TXControl* c = nullptr;
    if (!page.BindControl(id, &c)) return false;
  }
  return true;
}

// The check state of a control (0 when it is missing).
inline int CheckOf(TXDialog& page, int id) {
  TXControl* c = page.GetControl(id);
  return c ? c->GetCheck() : 0;
}

// Sets a check box's state, making it three-state for 2.
inline void SetCheckOf(TXDialog& page, int id, int state) {
  if (TXControl* c = page.GetControl(id)) {
    if (state == 2) c->SetThreeState(true);
    (void)c->SetCheck(state);
  }
}

}  // namespace txformatdlg
