#pragma once
// A running dialog or property sheet shown as a real window: the dialog's
// own top-level window, sized to its layout (dialog_layout.h) and centred
// over its owner, whose WM_PAINT draws the frame, the caption and every
// shown control in the classic style (classic_style.h), and whose mouse
// and key messages work the controls.
//
// Every change the user makes goes through the dialog driver
// (dialog_driver.h), so the shown dialog fires exactly the notifications a
// scripted one does: a click on a check box is TXDialogDriver::Click, a row
// picked in a list is Select, typing into a field is SetText, and so on.
// Keys: Tab and Shift+Tab move the focus in template order (Ctrl+Tab turns a
// sheet's page), Enter presses the focused push button or else the default
// button, Escape presses Cancel, Space presses the focused button or box,
// arrows move in lists, combos, tabs, trees, radio groups, spin fields and
// sliders, F4 or Alt+Down opens a combo's list, Alt+letter (or the letter
// alone outside a text field) acts on the control whose text has that
// mnemonic; edit fields take characters, Backspace, Delete, Home, End and
// arrows (Shift extends the selection), Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V
// through the clipboard.
//
//   TXDialogWindow shown(driver);      // inside the user agent's front end
//   shown.RunModal();                  // until the dialog ends
//
// Headless, nothing differs but that nobody sees the window: tests attach a
// raster surface (shown_windows.h) and send the window messages.

#include <map>
#include <vector>

#include "widgetkit/dialog.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/dialog_layout.h"
#include "win32/win_types.h"

class TXControl;
class TXDialog;
class TXDialogDriver;
class TXPropertySheet;

class TXDialogWindow {
 public:
  // Shows the driver's dialog, which must be running. Its window is taken
  // over (a dialog without one gets a window of its own).
  explicit TXDialogWindow(TXDialogDriver& driver);
  // Gives the dialog's window back as it was (or destroys its own).
  ~TXDialogWindow();
  TXDialogWindow(const TXDialogWindow&) = delete;
  TXDialogWindow& operator=(const TXDialogWindow&) = delete;

  HWND GetWindow() const { return m_hwnd; }
  // Runs until the dialog ends, its window is closed (Cancel is pressed) or
  // the loop stops (shown_windows.h); answers whether the dialog ended.
  bool RunModal();

  // The button Enter presses when the focus is not on a push button
  // (default: OK); it takes the focus.
  void SetDefaultButton(int id);
  // Gives the focus to a control (as a click would: the dialog hears it).
  void SetFocusTo(int id) { FocusControl(id); }
  // Where a control of the dialog (or of a sheet's active page) is, in the
  // window's pixels; false when it is not shown.
  bool GetControlRect(int id, RECT* rect);
  // A sheet's page tab; false for a dialog or a bad index.
  bool GetPageTabRect(int index, RECT* rect);
  // The caption's close button (no rectangle without own decorations).
  bool GetCloseButtonRect(RECT* rect) const;
  // The control with the focus (0: none).
  int GetFocusId() const { return m_focusId; }
  // Paints the whole window on a context.
  void Paint(HDC dc);
  // The shown dialog window of a handle, null for another window.
  static TXDialogWindow* FromWindow(HWND hwnd);

 private:
  struct Placed {
    TXControl* control;
    TXDialog* owner;
    RECT rect;
  };
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  const TXDialogLayout& LayoutOf(TXDialog& dialog);
  void ComputeGeometry();
  std::vector<Placed> PlacedControls();
  Placed* Hit(std::vector<Placed>& placed, POINT p);
  Placed* FindPlaced(std::vector<Placed>& placed, int id);
  TXControlLook LookOf(const Placed& p) const;
  void PaintOwnerDrawn(HDC dc, const Placed& p);
  void Invalidate();

  // Input; every change of a control goes through the driver.
  void OnPress(POINT p, bool doubleClick);
  void OnRelease(POINT p);
  void OnMove(POINT p);
  void OnRightRelease(POINT p);
  void OnKey(int key, bool alt);
  void OnChar(unsigned code);
  void FocusControl(int id);
  void MoveFocus(bool back);
  bool Mnemonic(char letter);
  void OpenDropDown(TXControl& combo, const RECT& rect);
  void StepItem(TXControl& c, int step);
  // Lists: the first row shown, kept within the rows; and made to show `row`.
  void ScrollTo(TXControl& c, const RECT& rect, int first);
  void KeepInView(TXControl& c, int row);
  // A press on a list's scroll bar scrolls it; false when the press was elsewhere.
  bool ScrollPress(TXControl& c, const RECT& rect, POINT p);
  void EditKey(TXControl& c, int key, bool shift, bool control);
  void ReplaceSelection(TXControl& c, const TXString& text);
  void SetCaret(TXControl& c, int caret, bool extend);

  TXDialogDriver& m_driver;
  TXDialog& m_dialog;
  TXPropertySheet* m_sheet;
  HWND m_hwnd = nullptr;
  bool m_ownWindow = false;
  LONG_PTR m_oldProc = 0;
  RECT m_oldRect{};
  std::map<const TXDialog*, TXDialogLayout> m_layouts;
  SIZE m_base{};
  SIZE m_size{};
  RECT m_client{};     // inside frame and caption
  RECT m_caption{};
  RECT m_pageArea{};   // sheets: the active page's panel
  POINT m_pageOrigin{};
  int m_defaultButton = 1;
  int m_focusId = 0;
  int m_pressedId = 0;
  bool m_pressInside = false;
  bool m_closePressed = false;
  int m_sliderId = 0;
  int m_hoverId = 0;  // the owner-drawn control under the pointer
  int m_anchor = -1;  // edit fields: the fixed end of the selection
  int m_caret = 0;    // and its moving end, where the caret is
  std::map<int, int> m_firstRows;
};

// A dialog of the display's own (message boxes, the file chooser): shown
// at once, never asked of the user agent, since the question it answers
// was asked already.
class TXShownOnlyDialog : public TXDialog {
 public:
  using TXDialog::TXDialog;
  // Runs the dialog shown until it ends, the focus first on `focus` (0:
  // the default button); a dialog left without an end (the loop stopped)
  // ends with `unanswered`. Answers the result.
  int RunShown(int defaultButton, int unanswered, int focus = 0);
};
