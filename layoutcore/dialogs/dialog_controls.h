#pragma once
// Small helpers the report dialogs share to bind, label and tick their
// controls.

#include <initializer_list>
#include <utility>

#include "widgetkit/dialog.h"
#include "widgetkit/resource_texts.h"

namespace txdialogs {

// Binds every id; false at the first that is missing.
inline bool BindAll(TXDialog& dialog, std::initializer_list<int> ids) {
  TXControl* bound = nullptr;
  for (int id : ids)
    if (!dialog.BindControl(id, &bound)) return false;
  return true;
}

// Each control's text from the text pool: {control id, text id}.
inline void SetTexts(TXDialog& dialog, std::initializer_list<std::pair<int, UINT>> texts) {
  for (const auto& [id, text] : texts) (void)dialog.SetControlText(id, TXResourceTexts::Get(text));
}

inline bool IsTicked(TXDialog& dialog, int id) {
  const TXControl* c = dialog.GetControl(id);
  return c && c->GetCheck() == 1;
}

inline void Tick(TXDialog& dialog, int id, bool on) {
  if (TXControl* c = dialog.GetControl(id)) (void)c->SetCheck(on ? 1 : 0);
}

}  // namespace txdialogs
