#pragma once
// Dialog controls as state records: what a control shows and holds (text,
// check state, items, selection, value), whether it is enabled and shown.
// A dialog makes its controls from its template (dialog_template.h) and code
// binds them by id (TXDialog::BindControl). Setting state from code fires no
// notification; the driver (dialog_driver.h) acts as the user and fires the
// codes a real control would.
//
// One class serves every kind; the operations of a kind answer failure
// (or an empty value) on a control of another kind.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

enum class TXControlKind {
  Static,
  Group,
  Button,
  Check,
  Radio,
  Edit,
  Combo,
  List,
  CheckList,
  ListView,
  Tree,
  Tab,
  Spin,
  Slider,
  Picture,  // owner-drawn host or latching picture button
};

// Notification codes controls fire (with the control id and an item value).
namespace TXNotify {
inline constexpr UINT kTextChanged = 200;
inline constexpr UINT kFocusIn = 201;
inline constexpr UINT kFocusOut = 202;
inline constexpr UINT kKey = 205;  // also a spin field's change
inline constexpr UINT kButton = 300;
inline constexpr UINT kRadio = 400;
inline constexpr UINT kCheck = 500;
inline constexpr UINT kListSelection = 602;  // list boxes
inline constexpr UINT kListDoubleClick = 603;
inline constexpr UINT kComboSelection = 700;
inline constexpr UINT kComboEdited = 725;  // text typed into a combo box
inline constexpr UINT kListKey = 1006;
inline constexpr UINT kSelectionChanged = 1302;  // list views, tabs and trees
inline constexpr UINT kRowActivated = 1304;
inline constexpr UINT kColumnClick = 1306;  // list views: the item is the column
inline constexpr UINT kLabelEditEnded = 1308;
inline constexpr UINT kTreeItemTicked = 1305;   // trees: the item is the handle
inline constexpr UINT kTreeItemCleared = 1306;  // (list views use 1306 for a column click)
inline constexpr UINT kContextRequest = 1309;  // trees: the item is the handle
inline constexpr UINT kListViewKey = 1310;
inline constexpr UINT kCheckState = 1500;
inline constexpr UINT kPictureRelease = 1700;
inline constexpr UINT kPicturePress = 1701;
inline constexpr UINT kPictureClick = 1702;
}  // namespace TXNotify

// Check states.
inline constexpr int kTXUnchecked = 0;
inline constexpr int kTXChecked = 1;
inline constexpr int kTXIndeterminate = 2;

class TXControl;
class TXControlDragHandler;
class TXTreeItems;

// The rename validator of a list view: asked with the list, the row, the
// notification (TXControl::kRenameEnded when the user ends a rename) and
// the typed text; 1 takes the text, 0 refuses it.
using TXLabelValidator = uint16_t (*)(TXControl* list, int row, int notification, const TXString& text);

// What a control that draws itself, or that is linked to another control,
// adds to the state record (owner_drawn_control.h in widgetkitdraw builds
// on it). The driver calls it as the user acts, before the owner's
// notification; pointer points are in the control's client coordinates.
//
// A hook serves one control at a time; either may go first: a control that
// is destroyed tells its hook, a hook that is destroyed unhooks its control.
class TXControlHook {
 public:
  TXControlHook() = default;
  virtual ~TXControlHook();
  TXControlHook(const TXControlHook&) = delete;
  TXControlHook& operator=(const TXControlHook&) = delete;

  // Hooks the control (null: none), unhooking the previous one.
  void HookControl(TXControl* control);
  // The hooked control while it exists, else null.
  TXControl* GetHookedControl() const { return m_hooked; }

  // Owner-drawn: clicks and pointer events go to the hook instead of the
  // latching picture-button behaviour.
  virtual bool IsOwnerDrawn() const { return false; }
  // The user changed the choice or typed into the control.
  virtual void OnUserChange(TXControl& /*control*/) {}
  // Pressing, or moving over the control (a pressed or hovering pointer).
  virtual void OnPointerPress(TXControl& /*control*/, POINT /*at*/) {}
  virtual void OnPointerMove(TXControl& /*control*/, POINT /*at*/) {}
  virtual void OnPointerLeave(TXControl& /*control*/) {}
  // A press and release at the point.
  virtual void OnPointerClick(TXControl& /*control*/, POINT /*at*/) {}

 private:
  friend class TXControl;
  TXControl* m_hooked = nullptr;
};

class TXControl {
 public:
  TXControl(int id, TXControlKind kind, TXString text = {});
  // Tells its hook.
  ~TXControl();
  TXControl(const TXControl&) = delete;
  TXControl& operator=(const TXControl&) = delete;

  int GetId() const { return m_id; }
  TXControlKind GetKind() const { return m_kind; }
  bool IsKind(TXControlKind k) const { return m_kind == k; }
  // A list-like kind: combo, list, check list, list view, tab.
  bool HasItems() const;

  const TXString& GetText() const { return m_text; }
  void SetText(const TXString& text) { m_text = text; }
  bool IsEnabled() const { return m_enabled; }
  void Enable(bool on) { m_enabled = on; }
  bool IsVisible() const { return m_visible; }
  void Show(bool on) { m_visible = on; }
  int GetHelpId() const { return m_helpId; }
  void SetHelpId(int id) { m_helpId = id; }
  // The client size in pixels (owner-drawn hosts draw in it).
  void SetSize(int width, int height) {
    m_width = width;
    m_height = height;
  }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // The hook (not owned), set by TXControlHook::HookControl.
  TXControlHook* GetHook() const { return m_hook; }

  // The first radio of a group carries the group mark.
  bool IsGroupStart() const { return m_groupStart; }
  void SetGroupStart(bool on) { m_groupStart = on; }

  // Check boxes and radios. A three-state box takes 0, 1 and 2; a plain one
  // 0 and 1 (2 is refused).
  void SetThreeState(bool on) { m_threeState = on; }
  bool IsThreeState() const { return m_threeState; }
  bool SetCheck(int state);
  int GetCheck() const { return m_check; }

  // Edit fields. The limit (0: none) and the allowed characters (empty: all)
  // apply to what the user types, not to SetText.
  void SetLimitText(int limit) { m_limit = limit < 0 ? 0 : limit; }
  int GetLimitText() const { return m_limit; }
  void SetAllowedChars(const TXString& chars) { m_allowed = chars; }
  // A masked field shows no text; its text is never written to a log.
  void SetPassword(bool on) { m_password = on; }
  bool IsPassword() const { return m_password; }
  // A multi-line field takes Enter as a new line instead of the default button.
  void SetMultiLine(bool on) { m_multiLine = on; }
  bool IsMultiLine() const { return m_multiLine; }
  // What typing `typed` leaves in the field.
  TXString FilterTyped(const TXString& typed) const;
  void SetSel(int start, int end);
  void GetSel(int* start, int* end) const;
  bool GetModify() const { return m_modified; }
  void SetModify(bool on) { m_modified = on; }

  // Items of combos, lists, check lists, list views and tabs.
  int AddString(const TXString& text);  // answers the index, -1 for a non-list
  int InsertString(int index, const TXString& text);  // -1 or past the end appends
  bool DeleteString(int index);
  void ResetContent();
  int GetCount() const { return static_cast<int>(m_items.size()); }
  TXString GetItemText(int index) const;
  bool SetItemData(int index, intptr_t data);
  intptr_t GetItemData(int index) const;  // 0 for a bad index
  // -1 clears the selection; a bad index is refused.
  bool SetCurSel(int index);
  int GetCurSel() const { return m_curSel; }
  // First item from `start + 1` (wrapping) whose text begins with `prefix`,
  // without case; -1 when none.
  int FindString(int start, const TXString& prefix) const;
  int FindStringExact(int start, const TXString& text) const;
  // Per-item check state of check lists and list views. A check
  // list whose items can be ticked many at once serves as a list of many
  // choices: the ticked items are the chosen ones.
  bool SetItemCheck(int index, int state);
  int GetItemCheck(int index) const;
  bool SetItemText(int index, const TXString& text);

  // List views: rows renamed in place. With label edit on, a rename starts
  // on a row (EditLabel) and ends with a text the validator (null: any)
  // takes or refuses; a refused text leaves the row's text, and the
  // validator may put the row back into rename mode. The driver's
  // RenameItem acts as the user.
  static constexpr int kRenameEnded = 2;
  void SetLabelEdit(bool on) { m_labelEdit = on; }
  bool IsLabelEdit() const { return m_labelEdit; }
  void SetLabelValidator(TXLabelValidator validator) { m_validator = validator; }
  TXLabelValidator GetLabelValidator() const { return m_validator; }
  // False without label edit or for a bad row.
  bool EditLabel(int row);
  void EndLabelEdit() { m_editingRow = -1; }
  // The row in rename mode; -1 when none.
  int GetEditingRow() const { return m_editingRow; }
  // Lists and list views with extended multiple selection: any number of
  // items is selected. SetCurSel selects its item alone (-1 none) and moves the caret
  // there; GetCurSel answers the caret. Other kinds refuse SetItemSelected.
  void SetMultiSelect(bool on);
  bool IsMultiSelect() const { return m_multiSelect; }
  bool SetItemSelected(int index, bool on);
  bool IsItemSelected(int index) const;
  // The selected items' indexes in list order (the caret's alone in a
  // single-selection list).
  std::vector<int> GetSelectedItems() const;
  // The code the user's change of the choice fires (0: the kind's own, see
  // dialog_driver.h), for a control whose dialog listens for another one.
  void SetSelectionCode(UINT code) { m_selectionCode = code; }
  UINT GetSelectionCode() const { return m_selectionCode; }

  // Redrawing suspended while a control is refilled (off) and resumed (on).
  void SetRedraw(bool on) { m_redraw = on; }
  bool IsRedrawOn() const { return m_redraw; }

  // ---- Trees and list views (see tree_items.h and control_drag.h).
  // A tree's items; null for another kind.
  TXTreeItems* GetTree() const { return m_tree.get(); }
  // List views: an item's image index.
  bool SetItemImage(int index, int image);
  int GetItemImage(int index) const;  // -1 for a bad index
  // The view style word of a list view or tree, and its image list's id.
  void SetViewStyle(uint32_t style) { m_viewStyle = style; }
  uint32_t GetViewStyle() const { return m_viewStyle; }
  void SetImageList(int bitmapId) { m_imageList = bitmapId; }
  int GetImageList() const { return m_imageList; }
  // The drag-and-drop callback of a list view or tree (not owned; null: the
  // control takes part in no drag).
  void SetDragHandler(TXControlDragHandler* handler) { m_dragHandler = handler; }
  TXControlDragHandler* GetDragHandler() const { return m_dragHandler; }

  // Spin fields (double value) and sliders (whole positions).
  void SetRange(double low, double high);
  void GetRange(double* low, double* high) const;
  void SetStep(double step) { m_step = step; }
  double GetStep() const { return m_step; }
  // Clamped to the range.
  void SetValue(double value);
  double GetValue() const { return m_value; }

  // Picture buttons: the bitmap id shown (0: none), and the picture-radio
  // mode, in which a click presses the button and never releases it (the
  // dialog releases the others of its set).
  void SetPictureId(int bitmapId) { m_pictureId = bitmapId; }
  int GetPictureId() const { return m_pictureId; }
  void SetPictureRadio(bool on) { m_pictureRadio = on; }
  bool IsPictureRadio() const { return m_pictureRadio; }

 private:
  struct Item {
    TXString text;
    intptr_t data = 0;
    int check = 0;
    bool selected = false;  // multiple-selection lists
    int image = 0;
  };
  friend class TXControlHook;
  bool ValidIndex(int i) const { return i >= 0 && i < GetCount(); }

  int m_id;
  TXControlKind m_kind;
  TXString m_text;
  int m_width = 100;
  int m_height = 20;
  TXControlHook* m_hook = nullptr;
  bool m_enabled = true;
  bool m_visible = true;
  bool m_groupStart = false;
  int m_helpId = 0;
  bool m_threeState = false;
  int m_check = 0;
  int m_limit = 0;
  TXString m_allowed;
  bool m_password = false;
  bool m_multiLine = false;
  int m_selStart = 0;
  int m_selEnd = 0;
  bool m_modified = false;
  std::vector<Item> m_items;
  int m_curSel = -1;
  bool m_labelEdit = false;
  TXLabelValidator m_validator = nullptr;
  int m_editingRow = -1;
  bool m_multiSelect = false;
  UINT m_selectionCode = 0;
  double m_low = 0;
  double m_high = 100;
  double m_step = 1;
  double m_value = 0;
  std::unique_ptr<TXTreeItems> m_tree;
  uint32_t m_viewStyle = 0;
  int m_imageList = 0;
  TXControlDragHandler* m_dragHandler = nullptr;
  bool m_redraw = true;
  int m_pictureId = 0;
  bool m_pictureRadio = false;
};
