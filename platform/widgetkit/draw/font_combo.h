#pragma once
// TXFontNameCombo: the font-name combo box of the dialog services, linked
// to a size combo box. The names are the faces the font engine offers
// (TXFontEngine::FaceNames); whenever the user picks or types a face, the
// linked size list is filled again with the sizes of that face, keeping
// the size shown when the face has it.
//
//   TXFontNameCombo faces;
//   faces.Attach(page->GetControl(1023));
//   faces.LinkSizeCombo(page->GetControl(1026));
//   faces.SelectFace("Times New Roman", 14);   // false when not offered
//
// Scalable faces have the sizes 8-72 of the usual list; the bitmap faces of
// the old system (MS Sans Serif, MS Serif, Courier, System) their own few.

#include <cstdint>
#include <vector>

#include "fndkit/tx_string.h"
#include "widgetkit/control.h"

class TXFontNameCombo : public TXControlHook {
 public:
  TXFontNameCombo() = default;

  // Fills the combo box with the faces and hooks it; false for null or a
  // control without items.
  bool Attach(TXControl* faces);
  // The size list filled for the chosen face (not owned, and it must be a
  // control of the same dialog run; null unlinks).
  void LinkSizeCombo(TXControl* sizes);
  // Chooses the face (case ignored) and refills the sizes, choosing `size`
  // when listed, else showing it as the size text (0: no size). False, with
  // no face chosen, when the face is not offered; the sizes are then those
  // of a scalable face.
  bool SelectFace(const TXString& face, uint16_t size);
  // The sizes a face offers, ascending.
  static std::vector<int> SizesOf(const TXString& face);

  void OnUserChange(TXControl& control) override;

 private:
  void FillSizes(const TXString& face);
  TXControl* m_sizes = nullptr;
};
