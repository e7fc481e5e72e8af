#pragma once
// TXPatternSwatch: the colour swatch of the Format pages: an owner-drawn
// control filled with its colour that opens the colour chooser when
// clicked, and tells its page (OnNotify with its id and code 1700) when the
// user chose a colour.
//
//   m_fore = std::make_unique<TXPatternSwatch>(this, TXRptColor(), 1131);
//   if (!m_fore->GetHost()) return FALSE;        // the control was not bound
//   m_fore->SetColor(colour);
//   ... OnNotify(1131, 1700): colour = m_fore->GetColor();
//
// A disabled swatch shows the button face and ignores clicks; a cancelled
// chooser changes nothing and tells nobody.

#include "layoutaid/rpt_color.h"
#include "widgetkit/draw/owner_drawn_control.h"

class TXPatternSwatch : public TXOwnerDrawnControl {
 public:
  // Binds the parent's control `id`; GetHost() is null when that failed.
  TXPatternSwatch(TXDialog* parent, const TXRptColor& colour, int id);

  // Each redraws.
  void SetEnabled(int flag);
  void SetColor(const TXRptColor& colour);
  TXRptColor GetColor() const { return m_colour; }
  int IsEnabled() const { return m_enabled; }

 protected:
  void OnPaint(CGUIView& view) override;
  void OnClick(POINT at) override;

 private:
  TXRptColor m_colour;
  int m_enabled = 1;
};
