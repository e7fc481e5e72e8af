/*
 * Plays user actions on a live dialog by changing its controls and firing the notifications a user
 * would cause. The usual path is to find the control and the dialog or page that owns it, refuse
 * if it cannot be used, change its state, tell its hook, and last notify the owner. State changes
 * come before the notification because handlers read the control. A false return means the action
 * was refused; a handler may end the dialog during any notification, after which further actions
 * are refused.
 */
#include "widgetkit/dialog_driver.h"

#include <string>

#include "widgetkit/control.h"
#include "widgetkit/control_drag.h"
#include "widgetkit/dialog.h"
#include "widgetkit/property_sheet.h"
#include "widgetkit/tree_items.h"

// On a property sheet the active page is searched before the sheet, so a page's control hides a
// sheet control with the same id. The owner reported is the one whose Notify must be called; it is
// set to the dialog even when no control is found.
TXControl* TXDialogDriver::Find(int id, TXDialog** owner) {
  if (auto* sheet = dynamic_cast<TXPropertySheet*>(&m_dialog)) {
    if (TXPropertyPage* page = sheet->GetActivePage()) {
      if (TXControl* c = page->GetControl(id)) {
        if (owner) *owner = page;
        return c;
      }
    }
  }
  if (owner) *owner = &m_dialog;
  return m_dialog.GetControl(id);
}

// Accepts null, so callers can pass the result of Find straight in.
bool TXDialogDriver::Usable(TXControl* c) const {
  return c && c->IsEnabled() && c->IsVisible() && !m_dialog.IsEnded();
}

bool TXDialogDriver::SetText(int id, const TXString& text) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (Usable(c) && c->IsKind(TXControlKind::Spin)) return TypeIntoSpin(*c, *owner, text);
  if (!Usable(c) || !(c->IsKind(TXControlKind::Edit) || c->IsKind(TXControlKind::Combo))) return false;
  bool combo = c->IsKind(TXControlKind::Combo);
  // Typed text is not a pick from the list, so the combo's selection is dropped first.
  if (combo) c->SetCurSel(-1);
  c->SetText(c->FilterTyped(text));
  c->SetModify(true);
  if (TXControlHook* hook = c->GetHook()) hook->OnUserChange(*c);
  owner->Notify(static_cast<UINT>(id), combo ? TXNotify::kComboEdited : TXNotify::kTextChanged);
  return true;
}

bool TXDialogDriver::TypeIntoSpin(TXControl& spin, TXDialog& owner, const TXString& text) {
  double low = 0, high = 0;
  spin.GetRange(&low, &high);
  std::string digits;
  for (char ch : text.str()) {
    // Characters other than digits are skipped, and a minus counts only before the first digit and
    // when the range goes below zero. With a range from 0, "-1,200" gives 1200; with a range from
    // -5000 it gives -1200.
    if (ch >= '0' && ch <= '9') digits.push_back(ch);
    if (ch == '-' && low < 0 && digits.empty()) digits.push_back(ch);
  }
  // Long runs of digits saturate rather than overflow; the range clamps.
  double value = 0;
  // Digits stop counting once the value reaches 1e15, so it stays at about 1e16 or less, which
  // fits a long long. Text without digits gives 0.
  bool negative = !digits.empty() && digits[0] == '-';
  for (char ch : digits)
    if (ch != '-') value = value < 1e15 ? value * 10 + (ch - '0') : value;
  spin.SetValue(negative ? -value : value);
  // The text is rewritten from the value the control kept, so it shows the number after clamping
  // and not what was typed.
  spin.SetText(TXString(std::to_string(static_cast<long long>(spin.GetValue()))));
  spin.SetModify(true);
  owner.Notify(static_cast<UINT>(spin.GetId()), TXNotify::kTextChanged);
  return true;
}

// The gate for the pointer actions: null unless the control is usable and its hook draws it. Those
// actions send no notification themselves; the hook decides what a pointer event leads to, and
// true means only that the event was delivered.
TXControl* TXDialogDriver::OwnerDrawn(int id) {
  TXControl* c = Find(id);
  if (!Usable(c) || !c->GetHook() || !c->GetHook()->IsOwnerDrawn()) return nullptr;
  return c;
}

bool TXDialogDriver::PointerPress(int id, int x, int y) {
  TXControl* c = OwnerDrawn(id);
  if (c) c->GetHook()->OnPointerPress(*c, POINT{x, y});
  return c != nullptr;
}

bool TXDialogDriver::PointerMove(int id, int x, int y) {
  TXControl* c = OwnerDrawn(id);
  if (c) c->GetHook()->OnPointerMove(*c, POINT{x, y});
  return c != nullptr;
}

bool TXDialogDriver::PointerLeave(int id) {
  TXControl* c = OwnerDrawn(id);
  if (c) c->GetHook()->OnPointerLeave(*c);
  return c != nullptr;
}

bool TXDialogDriver::PointerClick(int id, int x, int y) {
  TXControl* c = OwnerDrawn(id);
  if (c) c->GetHook()->OnPointerClick(*c, POINT{x, y});
  return c != nullptr;
}

bool TXDialogDriver::Click(int id) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (!Usable(c)) return false;
  UINT uid = static_cast<UINT>(id);
  // An owner-drawn control has its own idea of a click, so it gets one at its centre instead of
  // the handling by kind: a control of 75 by 23 is clicked at (37, 11).
  if (c->GetHook() && c->GetHook()->IsOwnerDrawn()) {
    c->GetHook()->OnPointerClick(*c, POINT{c->GetWidth() / 2, c->GetHeight() / 2});
    return true;
  }
  switch (c->GetKind()) {
    case TXControlKind::Button:
      owner->Notify(uid, TXNotify::kButton);
      return true;
    case TXControlKind::Check: {
      // A three-state box cycles 0, 1, 2, 0; a two-state box goes from any set state to 0, else to
      // 1.
      int next = c->IsThreeState() ? (c->GetCheck() + 1) % 3 : (c->GetCheck() ? 0 : 1);
      c->SetCheck(next);
      owner->Notify(uid, TXNotify::kCheck);
      return true;
    }
    case TXControlKind::Radio: {
      // The group runs from the nearest group mark at or before the radio to
      // the next mark or non-radio.
      const auto& all = owner->GetControls();
      // Take radios A (marked), B, C (marked), D and a click on B: the walk back stops at A, the
      // loop clears A and B and stops at C, then B is set. C and D keep their state.
      size_t at = 0;
      while (at < all.size() && all[at].get() != c) ++at;
      size_t first = at;
      while (first > 0 && !all[first]->IsGroupStart() && all[first - 1]->IsKind(TXControlKind::Radio)) --first;
      for (size_t i = first; i < all.size() && all[i]->IsKind(TXControlKind::Radio); ++i) {
        // The first radio's own mark opens the group, so only a later mark ends it.
        if (i > first && all[i]->IsGroupStart()) break;
        all[i]->SetCheck(0);
      }
      c->SetCheck(1);
      owner->Notify(uid, TXNotify::kRadio);
      return true;
    }
    case TXControlKind::Picture: {
      // A latching button: a click presses a released one (1701) and
      // releases a pressed one (1700); in picture-radio mode it only presses.
      const bool press = c->GetCheck() == 0 || c->IsPictureRadio();
      c->SetCheck(press ? 1 : 0);
      owner->Notify(uid, press ? TXNotify::kPicturePress : TXNotify::kPictureRelease);
      return true;
    }
    default:
      return false;
  }
}

bool TXDialogDriver::SetCheck(int id, int state) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (!Usable(c) || !c->IsKind(TXControlKind::Check) || !c->SetCheck(state)) return false;
  owner->Notify(static_cast<UINT>(id), TXNotify::kCheck);
  return true;
}

bool TXDialogDriver::Select(int id, int index) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (Usable(c) && c->GetTree()) {
    // Trees turn the position into an item number, and the notification carries that number; the
    // other controls below send the position itself.
    const TXTreeItem item = c->GetTree()->ItemAt(index);
    if (!item) return false;
    (void)c->GetTree()->Select(item);
    owner->Notify(static_cast<UINT>(id), TXNotify::kSelectionChanged, item);
    return true;
  }
  // A negative index is refused here because SetCurSel(-1) is how a selection is cleared.
  if (!Usable(c) || !c->HasItems() || index < 0 || !c->SetCurSel(index)) return false;
  if (TXControlHook* hook = c->GetHook()) hook->OnUserChange(*c);
  UINT code = TXNotify::kSelectionChanged;
  if (c->IsKind(TXControlKind::Combo))
    code = TXNotify::kComboSelection;
  else if (c->IsKind(TXControlKind::List) || c->IsKind(TXControlKind::CheckList))
    code = TXNotify::kListSelection;
  // A control's own selection code replaces the one for its kind. Check lists are left out because
  // CheckItem sends that code when an item is ticked.
  if (c->GetSelectionCode() && !c->IsKind(TXControlKind::CheckList)) code = c->GetSelectionCode();
  owner->Notify(static_cast<UINT>(id), code, index);
  return true;
}

// Flips one item through SetItemSelected, where Select would go through SetCurSel. The owner is
// notified with the item's index whether it was selected or deselected.
bool TXDialogDriver::ToggleSelect(int id, int index) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (!Usable(c) || !c->IsMultiSelect() || !c->SetItemSelected(index, !c->IsItemSelected(index))) return false;
  if (TXControlHook* hook = c->GetHook()) hook->OnUserChange(*c);
  owner->Notify(static_cast<UINT>(id),
                c->IsKind(TXControlKind::ListView) ? TXNotify::kSelectionChanged : TXNotify::kListSelection, index);
  return true;
}

bool TXDialogDriver::DoubleClick(int id, int index) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (Usable(c) && c->GetTree()) {
    // The item is chosen alone first, as the first click of the two does.
    if (!Choose(*c, *owner, index, true)) return false;
    // If the item was already chosen, Choose sent nothing and this is the only notification.
    owner->Notify(static_cast<UINT>(id), TXNotify::kRowActivated, ItemOf(*c, index));
    return true;
  }
  if (!Usable(c) || !(c->IsKind(TXControlKind::List) || c->IsKind(TXControlKind::ListView))) return false;
  if (!c->SetCurSel(index) || index < 0) return false;
  UINT code = c->IsKind(TXControlKind::List) ? TXNotify::kListDoubleClick : TXNotify::kRowActivated;
  // Lists get no separate selection notification, though the current selection has already moved
  // when this arrives.
  owner->Notify(static_cast<UINT>(id), code, index);
  return true;
}

bool TXDialogDriver::RenameItem(int id, int index, const TXString& text) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (Usable(c) && c->IsKind(TXControlKind::Tree)) {
    const int item = ItemOf(*c, index);
    // A tree rename involves no label edit or validator; the new text goes straight to the item.
    if (item <= 0 || !c->GetTree()->SetItemText(item, text)) return false;
    owner->Notify(static_cast<UINT>(id), TXNotify::kLabelEditEnded, item);
    return true;
  }
  if (!Usable(c) || !c->IsKind(TXControlKind::ListView) || !c->EditLabel(index)) return false;
  // The rename ends; a validator that refuses may start it again.
  c->EndLabelEdit();
  // The validator runs before the text is stored, so an answer of 0 leaves the old label and sends
  // no notification.
  if (TXLabelValidator validator = c->GetLabelValidator();
      validator && validator(c, index, TXControl::kRenameEnded, text) == 0)
    return false;
  (void)c->SetItemText(index, text);
  owner->Notify(static_cast<UINT>(id), TXNotify::kLabelEditEnded, index);
  return true;
}

// Only lists and list views take keys. The control is left as it is; the key travels in the
// notification's item argument and the handler decides what it does.
bool TXDialogDriver::PressKey(int id, int key) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (!Usable(c) || !(c->IsKind(TXControlKind::ListView) || c->IsKind(TXControlKind::List))) return false;
  owner->Notify(static_cast<UINT>(id), c->IsKind(TXControlKind::ListView) ? TXNotify::kListViewKey : TXNotify::kListKey,
                key);
  return true;
}

bool TXDialogDriver::CheckItem(int id, int index, int state) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (Usable(c) && c->IsKind(TXControlKind::Tree)) {
    const int item = ItemOf(*c, index);
    // Trees take only 0 and 1, since ticking and clearing have separate codes. For the other kinds
    // SetItemCheck decides which states it accepts.
    if (item <= 0 || (state != 0 && state != 1) || !c->GetTree()->SetItemCheck(item, state == 1)) return false;
    owner->Notify(static_cast<UINT>(id), state == 1 ? TXNotify::kTreeItemTicked : TXNotify::kTreeItemCleared, item);
    return true;
  }
  if (!Usable(c) || !(c->IsKind(TXControlKind::CheckList) || c->IsKind(TXControlKind::ListView))) return false;
  if (!c->SetItemCheck(index, state)) return false;
  owner->Notify(static_cast<UINT>(id), c->GetSelectionCode() ? c->GetSelectionCode() : TXNotify::kCheckState, index);
  return true;
}

bool TXDialogDriver::SetValue(int id, double value) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (!Usable(c) || !(c->IsKind(TXControlKind::Spin) || c->IsKind(TXControlKind::Slider))) return false;
  c->SetValue(value);
  owner->Notify(static_cast<UINT>(id), TXNotify::kKey);
  return true;
}

bool TXDialogDriver::Focus(int id) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (!Usable(c)) return false;
  // The control losing focus is told first: moving from 1000 to 1001 sends kFocusOut for 1000,
  // then kFocusIn for 1001. It is looked up again by id, so if it is no longer found, for example
  // after a page change, nothing is sent for it. It need not be usable.
  if (m_focus != 0 && m_focus != id) {
    TXDialog* old = nullptr;
    if (Find(m_focus, &old)) old->Notify(static_cast<UINT>(m_focus), TXNotify::kFocusOut);
  }
  m_focus = id;
  owner->Notify(static_cast<UINT>(id), TXNotify::kFocusIn);
  return true;
}

bool TXDialogDriver::PressButton(int id) {
  // The dialog's (or sheet's) own buttons, never a page's.
  if (m_dialog.IsEnded()) return false;
  // A missing control is no obstacle: the notification goes out anyway, so a dialog whose template
  // has no Cancel button can still be cancelled. A button that exists but is disabled or hidden
  // refuses the press.
  TXControl* c = m_dialog.GetControl(id);
  if (c && !Usable(c)) return false;
  m_dialog.Notify(static_cast<UINT>(id), TXNotify::kButton);
  return true;
}

bool TXDialogDriver::PressApply() {
  // Unlike PressButton, this needs the control to exist, so a dialog without an Apply button
  // refuses.
  TXControl* c = m_dialog.GetControl(TXPropertySheet::kApplyId);
  if (!Usable(c)) return false;
  return PressButton(TXPropertySheet::kApplyId);
}

bool TXDialogDriver::SelectPage(int index) {
  auto* sheet = dynamic_cast<TXPropertySheet*>(&m_dialog);
  if (!sheet || m_dialog.IsEnded()) return false;
  return sheet->SetActivePage(index);
}

bool TXDialogDriver::IsEnded() const { return m_dialog.IsEnded(); }

int TXDialogDriver::GetResult() const { return m_dialog.GetResult(); }

// Turns a position into the number notifications carry: the item number for a tree, the checked
// index itself for other controls, and -1 when there is nothing at that position.
int TXDialogDriver::ItemOf(TXControl& c, int index) {
  if (TXTreeItems* tree = c.GetTree()) {
    const TXTreeItem item = tree->ItemAt(index);
    return item ? item : -1;
  }
  return index >= 0 && index < c.GetCount() ? index : -1;
}

// Selects an item before an action on it. With keep, an item already chosen is left alone and
// nothing is sent, so a drag begun on one of several chosen items does not disturb the choice.
// Without keep, the item is selected and notified again even if it was chosen.
bool TXDialogDriver::Choose(TXControl& c, TXDialog& owner, int index, bool keep) {
  const int item = ItemOf(c, index);
  if (item < 0) return false;
  TXTreeItems* tree = c.GetTree();
  const bool chosen = tree ? tree->IsChosen(item) : c.IsItemSelected(item);
  if (keep && chosen) return true;
  if (tree) (void)tree->Select(item);
  else (void)c.SetCurSel(item);
  owner.Notify(static_cast<UINT>(c.GetId()), TXNotify::kSelectionChanged, item);
  return true;
}

// Adds a tree item to those chosen and does not toggle: an item chosen before stays chosen, and
// the owner is notified all the same.
bool TXDialogDriver::SelectMore(int id, int index) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  if (!Usable(c) || !c->GetTree()) return false;
  const int item = ItemOf(*c, index);
  if (item < 0) return false;
  (void)c->GetTree()->SetChosen(item, true);
  owner->Notify(static_cast<UINT>(id), TXNotify::kSelectionChanged, item);
  return true;
}

bool TXDialogDriver::ContextMenu(int id, int index) {
  TXDialog* owner = nullptr;
  TXControl* c = Find(id, &owner);
  // The selection and its notification come before the context request, so the handler finds the
  // item already selected.
  if (!Usable(c) || !c->GetTree() || !Choose(*c, *owner, index, false)) return false;
  owner->Notify(static_cast<UINT>(id), TXNotify::kContextRequest, ItemOf(*c, index));
  return true;
}

bool TXDialogDriver::Drag(int fromId, int fromIndex, int toId, int toIndex) {
  TXDialog* sourceOwner = nullptr;
  TXDialog* targetOwner = nullptr;
  TXControl* source = Find(fromId, &sourceOwner);
  TXControl* target = Find(toId, &targetOwner);
  if (!Usable(source) || !Usable(target) || !source->GetDragHandler() || !target->GetDragHandler()) return false;
  // A selection made here remains even if the drag is refused further on.
  if (!Choose(*source, *sourceOwner, fromIndex, true)) return false;
  TXDataObject data;
  if (!source->GetDragHandler()->OnBeginDrag(*source, data)) return false;
  // A negative index drops on the target but on no item; a position with no item also becomes -1.
  const int item = toIndex < 0 ? -1 : ItemOf(*target, toIndex);
  // The target is asked before the drop, as in a real drag, and one that answers DROPEFFECT_NONE
  // gets no OnDrop. The handlers do the transfer themselves; no drop notification goes to either
  // owner.
  if (target->GetDragHandler()->OnDragOver(*target, data, item) == DROPEFFECT_NONE) return false;
  return target->GetDragHandler()->OnDrop(*target, data, item) != DROPEFFECT_NONE;
}
