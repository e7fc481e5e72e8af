/*
 * Switches a report colour between its conditions, compares colours and moves them through an
 * archive. SetRGB and SetAuto write the automatic flag and the state together, so neither leaves a
 * colour both automatic and set. The reader works on locals and copies them in only after checking
 * both flags.
 */
#include "layoutaid/rpt_color.h"

#include "fndkit/archive.h"

void TXRptColor::SetRGB(uint16_t red, uint16_t green, uint16_t blue) {
  m_red = red;
  m_green = green;
  m_blue = blue;
  m_automatic = 0;
  m_state = 1;
}

void TXRptColor::SetAuto(uint16_t red, uint16_t green, uint16_t blue) {
  m_red = red;
  m_green = green;
  m_blue = blue;
  m_automatic = 1;
  m_state = 0;
}

void TXRptColor::SetAutoTextColor() { SetAuto(0, 0, 0); }
void TXRptColor::SetAutoForeColor() { SetAuto(0, 0, 0); }
void TXRptColor::SetAutoBackColor() { SetAuto(0xFFFF, 0xFFFF, 0xFFFF); }

bool TXRptColor::operator==(const TXRptColor& o) const {
  return HasSameComponents(o) && m_automatic == o.m_automatic && m_state == o.m_state;
}

bool TXRptColor::HasSameComponents(const TXRptColor& o) const {
  return m_red == o.m_red && m_green == o.m_green && m_blue == o.m_blue;
}

TXArchiveOut& operator<<(TXArchiveOut& ar, const TXRptColor& c) {
  ar << c.GetRed() << c.GetGreen() << c.GetBlue() << static_cast<uint8_t>(c.IsAutomatic() ? 1 : 0)
     << c.GetState();
  return ar;
}

TXArchiveIn& operator>>(TXArchiveIn& ar, TXRptColor& c) {
  uint16_t r = 0, g = 0, b = 0, state = 0;
  uint8_t automatic = 0;
  ar >> r >> g >> b >> automatic >> state;
  // The reset comes before the validity check, so a short read also leaves the colour undefined
  // instead of keeping its old value.
  c = TXRptColor();
  if (!ar.IsValid()) return ar;
  if (automatic > 1 || state > 1) {
    ar.SetFailed("TXRptColor: flags out of range");
    return ar;
  }
  c.m_red = r;
  c.m_green = g;
  c.m_blue = b;
  c.m_automatic = automatic;
  c.m_state = state;
  return ar;
}
