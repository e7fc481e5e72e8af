#pragma once
// TXRptColor: the colour of report formats (cell styles, borders, blocks,
// sections, chart contexts). Three 16-bit components, an automatic flag and
// a state word.
//
// A colour is in one of three conditions:
//   - undefined: state 0, not automatic (the default construction);
//   - automatic: the system's own colour for its role (text, fore or back);
//     the components hold that colour so that drawing code can use them, the
//     state stays 0;
//   - set: a colour the user chose; state 1, not automatic.
//
//   TXRptColor c(0xFF00, 0, 0);          // set, red
//   TXRptColor t; t.SetAutoTextColor();  // automatic black text
//   ar << c;  ar >> c;                   // stored form
//
// Equality compares components, the automatic flag and the state.

#include <cstdint>

class TXArchiveIn;
class TXArchiveOut;

class TXRptColor {
 public:
  // Undefined: components 0, not automatic, state 0.
  TXRptColor() = default;
  // Components 0, not automatic, the given state (non-zero stores 1).
  explicit TXRptColor(int32_t state) : m_state(state != 0 ? 1 : 0) {}
  // A set colour of these 16-bit components, not automatic.
  TXRptColor(uint16_t red, uint16_t green, uint16_t blue)
      : m_red(red), m_green(green), m_blue(blue), m_state(1) {}
  ~TXRptColor() {}

  uint16_t GetRed() const { return m_red; }
  uint16_t GetGreen() const { return m_green; }
  uint16_t GetBlue() const { return m_blue; }
  // Makes the colour set to these components (state 1, not automatic).
  void SetRGB(uint16_t red, uint16_t green, uint16_t blue);

  // True for an automatic colour.
  bool IsAutomatic() const { return m_automatic != 0; }
  // The automatic colours of the three roles: black text, black foreground,
  // white background. Each clears the state.
  void SetAutoTextColor();
  void SetAutoForeColor();
  void SetAutoBackColor();

  // The state word: non-zero when the colour is set.
  uint16_t GetState() const { return m_state; }
  // Any non-zero value stores 1.
  void SetState(uint16_t state) { m_state = state != 0 ? 1 : 0; }
  bool IsDefined() const { return m_state != 0; }
  // Back to the undefined condition (components 0).
  void SetUndefined() { *this = TXRptColor(); }

  bool operator==(const TXRptColor& o) const;
  bool operator!=(const TXRptColor& o) const { return !(*this == o); }

  // Whether the three components equal another colour's (flags ignored).
  bool HasSameComponents(const TXRptColor& o) const;

 private:
  friend TXArchiveIn& operator>>(TXArchiveIn& ar, TXRptColor& c);
  void SetAuto(uint16_t red, uint16_t green, uint16_t blue);

  uint16_t m_red = 0;
  uint16_t m_green = 0;
  uint16_t m_blue = 0;
  uint8_t m_automatic = 0;
  uint16_t m_state = 0;
};

// Stored form: red, green, blue (16 bits each), automatic flag (8 bits),
// state (16 bits). The reader fails the archive for an automatic flag or a
// state other than 0 or 1, and leaves the colour undefined.
TXArchiveOut& operator<<(TXArchiveOut& ar, const TXRptColor& c);
TXArchiveIn& operator>>(TXArchiveIn& ar, TXRptColor& c);
