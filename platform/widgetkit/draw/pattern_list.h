#pragma once
// TXPatternList: the pattern list of the dialog services: a combo box whose
// entries are the fill patterns 0-20 (TXFillPattern, item data = code),
// drawn in a fore and a back colour.
//
//   TXPatternList list;
//   list.Attach(page->GetControl(1021));   // fills the 21 entries
//   list.SetColors(back, fore);
//   list.SelectPattern(3);
//   int code = list.GetPattern();           // -1 without a choice
//
// The user picks an entry (700) or types its name (725); ChooseTypedText
// turns a typed name into the choice.

#include "widgetkit/color.h"
#include "widgetkit/control.h"
#include "widgetkit/draw/gui_view.h"

class TXPatternList {
 public:
  // Fills the combo box with the 21 patterns; false for null or a control
  // without items.
  bool Attach(TXControl* combo);
  TXControl* GetControl() const { return m_combo; }
  void SetColors(const TXColor& back, const TXColor& fore);
  const TXColor& GetBackColor() const { return m_back; }
  const TXColor& GetForeColor() const { return m_fore; }
  // The chosen entry's code, -1 without a choice.
  int GetPattern() const;
  bool HasChoice() const;
  // Chooses the entry of the code; a code outside 0-20 clears the choice.
  void SelectPattern(int code);
  // Chooses the entry whose name equals the typed text; false when none.
  bool ChooseTypedText();
  // Draws the chosen pattern (or nothing) into the rectangle.
  void PaintChoice(CGUIView& view, const RECT& rect) const;

 private:
  TXControl* m_combo = nullptr;
  TXColor m_back{0xFF00, 0xFF00, 0xFF00};
  TXColor m_fore{0, 0, 0};
};

// The colour of the drawing surface for a widgetkit colour (high bytes).
COLORREF TXColorRef(const TXColor& colour);
