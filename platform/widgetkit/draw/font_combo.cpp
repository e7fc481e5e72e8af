/*
 * Fills one combo box with the font engine's faces and a linked one with the sizes of the chosen
 * face. Picking or typing a face and choosing one from code all end in the same refill, which
 * saves the size text, rebuilds the list and puts the text back. The linked box is borrowed, so it
 * must be linked again after each attach.
 */
#include "widgetkit/draw/font_combo.h"

#include <strings.h>

#include "win32/gdi/font_engine.h"

bool TXFontNameCombo::Attach(TXControl* faces) {
  if (!faces || !faces->HasItems()) return false;
  // A link from an earlier attach may point to a control of a dialog that has ended.
  m_sizes = nullptr;
  faces->ResetContent();
  for (const std::string& name : TXFontEngine::FaceNames()) faces->AddString(TXString(name));
  HookControl(faces);
  return true;
}

void TXFontNameCombo::LinkSizeCombo(TXControl* sizes) { m_sizes = sizes; }

std::vector<int> TXFontNameCombo::SizesOf(const TXString& face) {
  struct Bitmapped {
    const char* face;
    std::vector<int> sizes;
  };
  static const Bitmapped kBitmapped[] = {{"MS Sans Serif", {8, 10, 12, 14, 18, 24}},
                                         {"MS Serif", {6, 7, 8, 10, 12, 14, 18, 24}},
                                         {"Courier", {10, 12, 15}},
                                         {"System", {10}}};
  // The bitmap faces are compared without case. Any other name, even an unknown or empty one, gets
  // the scalable list.
  for (const Bitmapped& b : kBitmapped)
    if (strcasecmp(b.face, face.c_str()) == 0) return b.sizes;
  return {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
}

void TXFontNameCombo::FillSizes(const TXString& face) {
  if (!m_sizes || !GetHookedControl()) return;
  // Read before the list is emptied, so that the size shown survives the refill.
  const TXString shown = m_sizes->GetText();
  m_sizes->ResetContent();
  for (int size : SizesOf(face)) m_sizes->AddString(TXString(std::to_string(size)));
  int keep = shown.IsEmpty() ? -1 : m_sizes->FindStringExact(-1, shown);
  m_sizes->SetCurSel(keep);
  // Set after the choice, so a size the face lacks stays visible: 13 remains as text with nothing
  // chosen.
  m_sizes->SetText(shown);
}

bool TXFontNameCombo::SelectFace(const TXString& face, uint16_t size) {
  TXControl* faces = GetHookedControl();
  if (!faces) return false;
  int at = face.IsEmpty() ? -1 : faces->FindStringExact(-1, face);
  faces->SetCurSel(at);
  // Set before the refill, which takes this text as the size to look for in the new list.
  if (m_sizes) m_sizes->SetText(size > 0 ? TXString(std::to_string(size)) : TXString());
  FillSizes(at >= 0 ? faces->GetItemText(at) : face);
  return at >= 0;
}

void TXFontNameCombo::OnUserChange(TXControl& control) {
  int at = control.GetCurSel();
  // With no item chosen the user has typed, so the text itself is taken as the face.
  FillSizes(at >= 0 ? control.GetItemText(at) : control.GetText());
}
