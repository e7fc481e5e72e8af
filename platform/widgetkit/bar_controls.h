#pragma once
// The controls of the program's bars, found by their command id: the
// formula bar's edit box (33096), the zoom box (34876), the line-style box
// (34873) and the font box (34875). The frame installs each when it builds
// its bars and removes it with them; code that acts on a bar finds the
// control (null while the bar does not exist) and reads or sets its state.
//
//   if (TXBarControl* zoom = TXBarControls::Find(kTXZoomBoxControl)) controller->SetZoom(zoom->GetValue());
//   TXBarControl* bar = TXBarControls::Install(kTXFormulaBarControl);   // tests, and the frame
//   bar->SetText("=Sum(Revenue)");
//
// One record serves every kind; each kind uses the fields its bar has, and
// the font and line-style boxes are controls of their own kinds. A bar may
// install its own control (Adopt): the formula bar's command object answers
// the text, focus and selection from its edit box.

#include <map>
#include <memory>

#include "fndkit/tx_string.h"

inline constexpr int kTXFormulaBarControl = 33096;
inline constexpr int kTXLineStyleControl = 34873;
inline constexpr int kTXFontControl = 34875;
inline constexpr int kTXZoomBoxControl = 34876;

class TXBarControl {
 public:
  explicit TXBarControl(int id) : m_nId(id) {}
  virtual ~TXBarControl() = default;
  int GetId() const { return m_nId; }

  // Text boxes (the formula bar, the font box's face name).
  virtual const TXString& GetText() const { return m_text; }
  virtual void SetText(const TXString& text) { m_text = text; }
  // The second text (the font box's point size).
  const TXString& GetSecondText() const { return m_secondText; }
  void SetSecondText(const TXString& text) { m_secondText = text; }
  // Whether the user is typing in the box.
  bool IsEditing() const { return m_bEditing; }
  void SetEditing(bool editing) { m_bEditing = editing; }
  // Whether its text changed since it was last filled from a selection.
  bool IsModified() const { return m_bModified; }
  void SetModified(bool modified) { m_bModified = modified; }
  // Whether it was filled at least once.
  bool IsFilled() const { return m_bFilled; }
  void SetFilled(bool filled) { m_bFilled = filled; }
  // Caret and selection (character positions; the selection from `start`
  // up to `end`).
  virtual int GetCaret() const { return m_nCaret; }
  virtual void SetCaret(int position) { m_nCaret = position; }
  int GetSelectionStart() const { return m_nSelStart; }
  int GetSelectionEnd() const { return m_nSelEnd; }
  virtual void SetSelection(int start, int end) {
    m_nSelStart = start;
    m_nSelEnd = end;
  }
  virtual bool HasFocus() const { return m_bFocus; }
  // Takes the focus (no other bar control keeps it).
  virtual void SetFocus();
  // The text of the box's tool tip.
  const TXString& GetTip() const { return m_tip; }
  void SetTip(const TXString& tip) { m_tip = tip; }

  // Value boxes (the zoom box's percentage, the line style).
  int GetValue() const { return m_nValue; }
  void SetValue(int value) { m_nValue = value; }
  // Whether the box was given its first value.
  bool IsInitialised() const { return m_bInitialised; }
  void SetInitialised(bool initialised) { m_bInitialised = initialised; }

 private:
  friend class TXBarControls;
  int m_nId;
  TXString m_text;
  TXString m_secondText;
  bool m_bEditing = false;
  bool m_bModified = false;
  bool m_bFilled = false;
  int m_nCaret = 0;
  int m_nSelStart = 0;
  int m_nSelEnd = 0;
  bool m_bFocus = false;
  TXString m_tip;
  int m_nValue = 0;
  bool m_bInitialised = false;
};

// The font box (34875): the face name and point size that the font
// commands apply, and the filled mark: set once the box was given the
// selection's font, cleared when the selection changes so that the next
// update gives it the new one. The font-name box sets the face, the
// font-size box the size.
class TXFontBarControl : public TXBarControl {
 public:
  TXFontBarControl() : TXBarControl(kTXFontControl) {}
  const TXString& GetFaceName() const { return GetText(); }
  void SetFaceName(const TXString& face) { SetText(face); }
  // In points; 0 while none was given.
  int GetPointSize() const { return GetValue(); }
  void SetPointSize(int points) { SetValue(points); }
  // Gives the box a selection's font and marks it filled.
  void Fill(const TXString& face, int points) {
    SetFaceName(face);
    SetPointSize(points);
    SetFilled(true);
  }
};

// The line-style box (34873): the border style code the border commands
// set (2 to 10, the line kinds of a cell border); 0 while none was chosen.
class TXLineStyleBarControl : public TXBarControl {
 public:
  TXLineStyleBarControl() : TXBarControl(kTXLineStyleControl) {}
  int GetLineStyle() const { return GetValue(); }
  void SetLineStyle(int code) { SetValue(code); }
};

class TXBarControls {
 public:
  // The control of the id, made when absent (a new one is blank).
  static TXBarControl* Install(int id);
  // Installs the bar's own control, replacing any of the same id.
  static TXBarControl* Adopt(std::unique_ptr<TXBarControl> control);
  // Null when no control has the id.
  static TXBarControl* Find(int id);
  // The font and line-style boxes (Install makes them of their kinds).
  static TXFontBarControl* FindFont() { return dynamic_cast<TXFontBarControl*>(Find(kTXFontControl)); }
  static TXLineStyleBarControl* FindLineStyle() {
    return dynamic_cast<TXLineStyleBarControl*>(Find(kTXLineStyleControl));
  }
  // Pointers to the control are no longer valid afterwards.
  static void Remove(int id);
  // Removes every control (TXWidgetKit::ResetForTests calls it).
  static void ResetForTests();
};
