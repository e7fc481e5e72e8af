/*
 * Stores each pattern's code as its entry's item data and reads the choice back from there, so an
 * entry's position in the combo box never has to equal its code. The colours are only kept until
 * PaintChoice draws with them.
 */
#include "widgetkit/draw/pattern_list.h"

#include "widgetkit/draw/fill_pattern.h"

// Channels are 16 bits wide and the high byte counts: 0xFF00 gives 255.
COLORREF TXColorRef(const TXColor& colour) { return RGB(colour.red >> 8, colour.green >> 8, colour.blue >> 8); }

bool TXPatternList::Attach(TXControl* combo) {
  if (!combo || !combo->HasItems()) return false;
  m_combo = combo;
  combo->ResetContent();
  for (int code = 0; code < TXFillPattern::kCount; ++code) {
    int at = combo->AddString(TXFillPattern::Name(code));
    combo->SetItemData(at, code);
  }
  return true;
}

void TXPatternList::SetColors(const TXColor& back, const TXColor& fore) {
  m_back = back;
  m_fore = fore;
}

bool TXPatternList::HasChoice() const { return m_combo && m_combo->GetCurSel() >= 0; }

int TXPatternList::GetPattern() const {
  return HasChoice() ? static_cast<int>(m_combo->GetItemData(m_combo->GetCurSel())) : -1;
}

void TXPatternList::SelectPattern(int code) {
  if (!m_combo) return;
  // With no match, -1 stays and clears the selection.
  int found = -1;
  for (int i = 0; i < m_combo->GetCount(); ++i)
    if (m_combo->GetItemData(i) == code) found = i;
  m_combo->SetCurSel(found);
}

bool TXPatternList::ChooseTypedText() {
  if (!m_combo) return false;
  int i = m_combo->FindStringExact(-1, m_combo->GetText());
  if (i < 0) return false;
  m_combo->SetCurSel(i);
  return true;
}

void TXPatternList::PaintChoice(CGUIView& view, const RECT& rect) const {
  int code = GetPattern();
  // Code 0 and a missing choice (-1) both draw nothing.
  if (code <= 0) return;
  view.SetPattern(code);
  view.SetColors(TXColorRef(m_fore), TXColorRef(m_back));
  view.FillRect(rect);
}
