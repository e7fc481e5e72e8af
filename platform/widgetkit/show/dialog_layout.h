#pragma once
// Where the controls of a dialog template stand when the dialog is shown,
// in dialog units (a quarter of the dialog font's average character width
// across, an eighth of its height down), and the dialog's size.
//
// A template control with a place (TXControlTemplate::At) stands there.
// The others are laid out in template order, top to bottom: a label
// (static text) followed by a field (edit, combo, spin, slider) shares its
// row; group boxes frame the controls up to the next group box; pictures
// and other push buttons flow side by side; the dialog's own buttons (OK,
// Cancel, Apply, Help) form the bottom row, right-aligned; a column that
// grows too tall continues beside the previous one.
//
//   TXDialogLayout layout;
//   layout.Build(templ.controls);
//   RECT du;
//   if (layout.Find(1, &du)) pixels = TXDialogLayout::ToPixels(du, TXDialogLayout::BaseUnits(dc));

#include <vector>

#include "widgetkit/dialog_template.h"
#include "win32/gdi/gdi.h"
#include "win32/win_types.h"

class TXDialogLayout {
 public:
  // Lays out the controls (see the file comment). A control id given twice
  // keeps its first place.
  void Build(const std::vector<TXControlTemplate>& controls);
  // Width and height in dialog units, the margins included.
  SIZE GetSize() const { return m_size; }
  // False for an id the layout does not have.
  bool Find(int id, RECT* du) const;

  // The dialog font's base units in pixels (average character width,
  // character height) on the context.
  static SIZE BaseUnits(HDC dc);
  static RECT ToPixels(const RECT& du, SIZE base);
  static int ToPixelsX(int du, SIZE base) { return du * base.cx / 4; }
  static int ToPixelsY(int du, SIZE base) { return du * base.cy / 8; }
  // The buttons that form a dialog's bottom row.
  static bool IsDialogButton(int id);

 private:
  struct Placed {
    int id;
    RECT du;
  };
  std::vector<Placed> m_places;
  SIZE m_size{};
};
