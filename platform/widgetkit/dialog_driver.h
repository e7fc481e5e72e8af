#pragma once
// Works a live dialog or property sheet the way a user would: types into
// fields, clicks buttons and boxes, picks items and tabs, and presses OK,
// Cancel and Apply, firing the notification codes a real control fires
// (control.h, TXNotify). Scripts of the user agent receive one:
//
//   TXUserAgent::Get().ScriptDialog(20540, [](TXDialogDriver& d) {
//     d.Click(1000);     // a check box: next state, code 500
//     d.PressOK();       // button 1, code 300
//   });
//
// An action on a missing, disabled or hidden control, or on an ended
// dialog, does nothing and answers false, as a user could not do it. On a
// property sheet a control id is looked up on the active page first, then
// on the sheet.

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXControl;
class TXDialog;

class TXDialogDriver {
 public:
  explicit TXDialogDriver(TXDialog& dialog) : m_dialog(dialog) {}

  TXDialog& GetDialog() { return m_dialog; }
  // The control, and in `owner` the dialog or page that holds it.
  TXControl* Find(int id, TXDialog** owner = nullptr);

  // Edit fields and editable combos: the typed text (filtered by the
  // field's allowed characters and limit) replaces the content; code 200
  // for edit fields, 725 for combos (which lose their choice). Spin fields
  // take the digits of the text (a minus sign when their range has negative
  // values), clamp the number to their range and show it; code 200.
  bool SetText(int id, const TXString& text);
  // Buttons 300; check boxes take their next state (three-state boxes cycle
  // 0, 1, 2) then 500; radios check themselves and clear their group, 400;
  // picture buttons latch: a released one is pressed (1701), a pressed one
  // released (1700), except in picture-radio mode, where every click
  // presses (1701); owner-drawn controls take a
  // click at their centre (the control sends what it sends).
  bool Click(int id);
  // Owner-drawn controls: the pointer pressed or moving over a point, leaving
  // the control, or clicking at a point (client coordinates). False for a
  // control that does not draw itself.
  bool PointerPress(int id, int x, int y);
  bool PointerMove(int id, int x, int y);
  bool PointerLeave(int id);
  bool PointerClick(int id, int x, int y);
  // A check box set straight to a state, then 500.
  bool SetCheck(int id, int state);
  // Combos 700; list boxes and check lists 602; list views, trees and tabs
  // 1302; a control's own selection code instead, when it has one (a check
  // list's goes with its ticks). In a multiple-selection list the item
  // becomes the only one selected.
  bool Select(int id, int index);
  // Multiple-selection lists and list views: a click with Control down,
  // which adds the item to the selection or takes it out; 602 (list views
  // 1302).
  bool ToggleSelect(int id, int index);
  // Lists 603, list views 1304 (after selecting the item); trees 1304
  // with the item's handle, after choosing it alone.
  bool DoubleClick(int id, int index);
  // Trees: the item (by tree-order index) takes the text, then 1308 with
  // its handle.
  // List views with label edit: the user renames a row. The validator
  // decides; a taken text becomes the row's and 1308 follows with the row.
  // False when the control cannot be renamed or the text was refused.
  bool RenameItem(int id, int index, const TXString& text);
  // A key pressed in a list view (1310) or a list (1006), the key as item.
  bool PressKey(int id, int key);
  // Check lists and list views: one item's check state, then 1500 (or the
  // control's own selection code) with the item.
  // Trees with tick boxes: the item (by tree-order index) ticked (state 1)
  // or cleared (0), then 1305 or 1306 with its handle.
  bool CheckItem(int id, int index, int state);
  // Trees: Select, SelectMore, ContextMenu and Drag take an item's index
  // in tree order (tree_items.h) and notify with its handle.
  // Trees: the item joins the chosen ones (Ctrl+click), 1302.
  bool SelectMore(int id, int index);
  // Trees: the item is chosen alone (1302 when it was not), then the
  // context request 1309.
  bool ContextMenu(int id, int index);
  // Drags the item of one list view or tree (chosen first, alone, unless it
  // is chosen already) onto an item of another or the same (-1: onto no
  // item) through the dialog's drag loop (control_drag.h). True when it
  // was dropped; false when a control is missing or has no drag handler,
  // the source refused to begin or the target refused the data.
  bool Drag(int fromId, int fromIndex, int toId, int toIndex);
  // Spin fields and sliders: the value (clamped), then 205.
  bool SetValue(int id, double value);
  // 202 to the control that had the focus, 201 to this one.
  bool Focus(int id);

  // Buttons 1, 2 and 12321 with code 300. Enter and Escape work without a
  // button, so OK and Cancel need no control (but a disabled one refuses).
  bool PressOK() { return PressButton(1); }
  bool PressCancel() { return PressButton(2); }
  bool PressApply();
  // Property sheets: the tab's page becomes active unless the current page
  // vetoes leaving it.
  bool SelectPage(int index);

  bool IsEnded() const;
  int GetResult() const;

 private:
  bool PressButton(int id);
  bool Usable(TXControl* c) const;
  bool TypeIntoSpin(TXControl& spin, TXDialog& owner, const TXString& text);
  // The usable owner-drawn control with the id and its hook, else null.
  TXControl* OwnerDrawn(int id);
  // A tree's item handle for a tree-order index, a list's index as it is;
  // -1 when there is no such item.
  static int ItemOf(TXControl& c, int index);
  // Chooses the item alone unless `keep` and it is chosen; 1302 on a change.
  bool Choose(TXControl& c, TXDialog& owner, int index, bool keep);
  TXDialog& m_dialog;
  int m_focus = 0;
};
