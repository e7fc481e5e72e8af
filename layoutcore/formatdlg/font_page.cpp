/*
 * Shows a target's text font and colour in a dialog page, previews the pending choice in a sample
 * and writes back what the user changed. LoadValues stores what the target gives in members, where
 * 2 marks an undecided flag, 0 an unknown size and an empty name an unknown face. ReadControls
 * turns the controls into a Shown record for both the sample and OnApply, so the controls hold the
 * pending state and the members the last loaded or applied one. OnNotify redraws the sample and
 * enables Apply but leaves the target alone. Until OnInitDialog has set m_initialised, OnNotify
 * and OnApply do nothing.
 */
#include "layoutcore/formatdlg/font_page.h"

#include "layoutcore/formatdlg/format_page_resources.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "layoutcore/formatdlg/pattern_swatch.h"
#include "layoutcore/render/draw_colors.h"
#include "widgetkit/color.h"
#include "widgetkit/resource_texts.h"

using txformatdlg::BindAll;
using txformatdlg::CheckOf;
using txformatdlg::SetCheckOf;

namespace {

// Registration is a side effect of initialising this constant at program start; its value is not
// read.
[[maybe_unused]] const bool kRegistered = TXRegisterFormatPage<TXFontPage>(TXFormatPageKind::Font);

enum : int {
  kFace = 1023,
  kStyle = 1025,
  kSize = 1026,
  kUnderline = 1020,
  kStrikeOut = 1011,
  kAutomatic = 1000,
  kCustom = 1024,
  kSwatch = 1130,
  kSampleId = 1019,
};

// The style entries, by bold + 2 x italic: regular, bold, italic, bold italic.
constexpr UINT kStyleTexts[4] = {20667, 20668, 20669, 20670};

// A new record of the dialog services: their default face and size, no flags.
TXFont DefaultFont() { return TXFont(kTXDefaultFontName, kTXDefaultFontSize, 0); }

TXRptColor AutomaticText() {
  TXRptColor c;
  c.SetAutoTextColor();
  return c;
}

// A combo's text chooses its entry when they are equal.
void ChooseByText(TXControl* combo) {
  if (!combo) return;
  // Empty text, or text equal to no entry, leaves the current selection as it was.
  int at = combo->GetText().IsEmpty() ? -1 : combo->FindStringExact(-1, combo->GetText());
  if (at >= 0) (void)combo->SetCurSel(at);
}

}  // namespace

TXFontSample::TXFontSample(TXFontPage* page, int id) : m_page(page) {
  (void)Attach(page, id);  // a failed bind shows as a null host
}

// Font and colour are asked from the page at each paint and not kept here, so a Redraw is enough
// to show a change.
void TXFontSample::OnPaint(CGUIView& view) {
  EraseBackground(view);
  const TXFont font = m_page->GetShownFont();
  view.SetFont(font.GetName().str(), font.GetSize(), font.IsBold(), font.IsItalic(), font.IsUnderline(),
               font.IsStrikeOut());
  view.SetTextColor(TXToColorRef(m_page->GetShownColor()));
  view.DrawText("Aa Bb Cc", GetClientRect(), TXTextBox::kCentre, TXTextBox::kMiddle, false);
}

TXFontPage::TXFontPage(TXFormatSheet* sheet) : TXFormatPage(sheet, TXFormatPageKind::Font) {
  TXRegisterFormatPageResources();
}

TXFontPage::~TXFontPage() = default;

// Takes plain digits from 1 to kMaxSize and leaves *size untouched on failure. The limit of four
// characters keeps the value at 9999 or less, so neither the sum nor the cast overflows. "12" runs
// 0, 1, 12; "0012" also gives 12, but "00012" is refused for its length.
bool TXFontPage::ParseSize(const TXString& text, uint16_t* size) {
  const std::string& s = text.str();
  if (s.empty() || s.size() > 4) return false;
  int value = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  if (value < 1 || value > kMaxSize) return false;
  *size = static_cast<uint16_t>(value);
  return true;
}

BOOL TXFontPage::OnInitDialog() {
  SetTitle(TXResourceTexts::Get(20611));
  SetHelpContext(5667);
  if (!BindAll(*this, {1027, 1005, 1006, 1021, 1015, 1017, 1003, kFace, kStyle, kSize, kUnderline, kStrikeOut,
                       kAutomatic, kCustom}))
    return FALSE;
  ShowControl(1021, false);
  TXControl* style = GetControl(kStyle);
  style->ResetContent();
  for (UINT text : kStyleTexts) style->AddString(TXResourceTexts::Get(text));
  if (!m_faces.Attach(GetControl(kFace))) return FALSE;
  m_faces.LinkSizeCombo(GetControl(kSize));
  m_swatch = std::make_unique<TXPatternSwatch>(this, TXRptColor(), kSwatch);
  m_sample = std::make_unique<TXFontSample>(this, kSampleId);
  if (!m_swatch->GetHost() || !m_sample->GetHost()) return FALSE;
  // Set before LoadValues, whose Redraw needs it: without the flag GetShownFont returns the
  // default font. The FALSE returns above skip it.
  m_initialised = 1;
  LoadValues();
  return TRUE;
}

void TXFontPage::LoadValues() {
  TXFormatTarget* target = GetTarget();
  TXFont font = DefaultFont();
  // One answer for the whole font fills every part. Otherwise each part is asked separately, so
  // those with a single value still show while the others become undecided.
  if (target && target->GetTextFont(font) == kTXValueOne) {
    m_name = font.GetName();
    m_bold = font.IsBold();
    m_italic = font.IsItalic();
    m_underline = font.IsUnderline();
    m_strikeOut = font.IsStrikeOut();
    m_size = font.GetSize();
  } else if (target) {
    int32_t v = 0;
    if (target->GetTextFontName(m_name) != kTXValueOne) m_name = TXString();
    int16_t size = 0;
    m_size = target->GetTextFontSize(size) == kTXValueOne && size > 0 ? static_cast<uint16_t>(size) : 0;
    m_bold = target->GetTextFontBold(v) == kTXValueOne ? (v != 0) : 2;
    m_italic = target->GetTextFontItalic(v) == kTXValueOne ? (v != 0) : 2;
    m_underline = target->GetTextFontUnderline(v) == kTXValueOne ? (v != 0) : 2;
    m_strikeOut = target->GetTextFontStrikeOut(v) == kTXValueOne ? (v != 0) : 2;
  }
  TXRptColor colour = AutomaticText();
  const int32_t colourState = target ? target->GetTextColor(colour) : kTXValueAbsent;
  m_colourRead = colourState == kTXValueOne;
  m_colour = colour;

  TXControl* face = GetControl(kFace);
  TXControl* size = GetControl(kSize);
  const TXString sizeText = m_size ? TXString(std::to_string(m_size)) : TXString();
  if (!m_faces.SelectFace(m_name, m_size) && !m_name.IsEmpty())
    face->SetText(m_name);  // not offered: shown as typed
  TXControl* style = GetControl(kStyle);
  (void)style->SetCurSel(-1);
  if (m_bold != 2 && m_italic != 2) {
    // The sum is the index into kStyleTexts: italic without bold is 0 + 2 = 2, both is 3.
    // Searching by text makes the combo's own order irrelevant. If the text is not found, both
    // flags become undecided, so the next readable style counts as a change.
    const int entry = style->FindStringExact(-1, TXResourceTexts::Get(kStyleTexts[m_bold + 2 * m_italic]));
    if (entry >= 0)
      (void)style->SetCurSel(entry);
    else
      m_bold = m_italic = 2;
  }
  const int sizeEntry = sizeText.IsEmpty() ? -1 : size->FindStringExact(-1, sizeText);
  (void)size->SetCurSel(sizeEntry);
  // The text is set as well as the selection, so a size the list lacks still shows; an unknown
  // size clears the box.
  size->SetText(sizeText);
  SetCheckOf(*this, kUnderline, m_underline);
  SetCheckOf(*this, kStrikeOut, m_strikeOut);
  if (m_colourRead) {
    m_swatch->SetColor(m_colour);
    SetCheckOf(*this, kAutomatic, m_colour.IsAutomatic());
    SetCheckOf(*this, kCustom, !m_colour.IsAutomatic());
  }
  m_sample->Redraw();
}

TXFontPage::Shown TXFontPage::ReadControls() {
  Shown s;
  s.name = GetControl(kFace)->GetText();
  s.nameReadable = !s.name.IsEmpty();
  const TXString styleText = GetControl(kStyle)->GetText();
  for (int entry = 0; entry < 4; ++entry)
    if (!styleText.IsEmpty() && styleText == TXResourceTexts::Get(kStyleTexts[entry])) {
      // Reverses the index sum: entry 2 gives bold 0 and italic 1, entry 3 gives 1 and 1.
      s.bold = entry & 1;
      s.italic = entry >> 1;
      s.styleReadable = true;
    }
  TXControl* size = GetControl(kSize);
  // The selected entry goes before the edit text, which in a Windows combo box can still hold the
  // previous choice while a selection change is reported.
  const TXString sizeText = size->GetCurSel() >= 0 ? size->GetItemText(size->GetCurSel()) : size->GetText();
  s.sizeReadable = ParseSize(sizeText, &s.size);
  s.underline = CheckOf(*this, kUnderline);
  s.strikeOut = CheckOf(*this, kStrikeOut);
  return s;
}

// Parts that cannot be read keep the default, so an emptied face box with size 14 previews the
// default face at 14.
TXFont TXFontPage::GetShownFont() {
  if (!m_initialised) return DefaultFont();
  const Shown s = ReadControls();
  TXFont font = DefaultFont();
  if (s.nameReadable) font.SetName(s.name);
  if (s.styleReadable) {
    font.SetBold(s.bold);
    font.SetItalic(s.italic);
  }
  if (s.sizeReadable) font.SetSize(s.size);
  // Underline and strikeout when decided (all five parts then agree with
  // the controls).
  if (s.underline != 2) font.SetUnderline(s.underline == 1);
  if (s.strikeOut != 2) font.SetStrikeOut(s.strikeOut == 1);
  return font;
}

TXRptColor TXFontPage::GetShownColor() {
  if (!m_swatch) return AutomaticText();
  return CheckOf(*this, kAutomatic) == 1 ? AutomaticText() : m_swatch->GetColor();
}

void TXFontPage::Changed(bool enableApply) {
  if (m_sample) m_sample->Redraw();
  if (enableApply && GetFormatSheet()) GetFormatSheet()->EnableApply(1);
}

BOOL TXFontPage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  switch (id) {
    case kAutomatic:
      if (code != 400) return FALSE;
      if (CheckOf(*this, kAutomatic) == 1) m_swatch->SetColor(AutomaticText());
      Changed(true);
      return TRUE;
    case kUnderline:
    case kStrikeOut:
      if (code != 500) return FALSE;
      Changed(true);
      return TRUE;
    case kFace:
      if (code != 700 && code != 725) return FALSE;
      Changed(true);
      return TRUE;
    case kStyle:
      if (code == 725) {
        ChooseByText(GetControl(kStyle));
        return TRUE;
      }
      if (code != 700) return FALSE;
      Changed(true);
      return TRUE;
    case kSize:
      if (code == 725) ChooseByText(GetControl(kSize));
      if (code != 725 && code != 700) return FALSE;
      Changed(true);
      return TRUE;
    case kSwatch:
      if (code != 1700) return FALSE;
      // Both buttons are switched before Changed, because GetShownColor ignores the swatch while
      // the automatic one is checked.
      SetCheckOf(*this, kAutomatic, 0);
      SetCheckOf(*this, kCustom, 1);
      Changed(true);
      return TRUE;
    default:
      return FALSE;
  }
}

void TXFontPage::OnApply(UINT commandId) {
  if (!m_initialised || (commandId != 1 && commandId != 12321)) return;
  TXFormatTarget* target = GetTarget();
  if (!target) return;
  const Shown s = ReadControls();
  // A part counts as changed when it is readable and differs from its member. With mixed bold (2),
  // choosing regular gives 0 and is written; an undecided check box stays 2 and writes nothing, so
  // the texts keep their differences.
  const bool nameChanged = s.nameReadable && s.name != m_name;
  const bool styleChanged = s.styleReadable && (s.bold != m_bold || s.italic != m_italic);
  const bool sizeChanged = s.sizeReadable && s.size != m_size;
  const bool underlineChanged = s.underline != 2 && s.underline != m_underline;
  const bool strikeOutChanged = s.strikeOut != 2 && s.strikeOut != m_strikeOut;
  // The whole font is written only when all five parts changed, since SetTextFont carries every
  // part. If just the size goes from 10 to 12, SetTextFontSize alone is called. The members follow
  // each write, so a second apply does not repeat it.
  if (nameChanged && styleChanged && sizeChanged && underlineChanged && strikeOutChanged) {
    TXFont font(s.name, s.size, 0);
    font.SetBold(s.bold);
    font.SetItalic(s.italic);
    font.SetUnderline(s.underline == 1);
    font.SetStrikeOut(s.strikeOut == 1);
    target->SetTextFont(font);
    m_name = s.name;
    m_bold = s.bold;
    m_italic = s.italic;
    m_size = s.size;
    m_underline = s.underline;
    m_strikeOut = s.strikeOut;
  } else {
    if (nameChanged) {
      target->SetTextFontName(s.name);
      m_name = s.name;
    }
    // Bold and italic share one combo, so both are written even if one of them differs.
    if (styleChanged) {
      target->SetTextFontBold(s.bold);
      target->SetTextFontItalic(s.italic);
      m_bold = s.bold;
      m_italic = s.italic;
    }
    if (sizeChanged) {
      // ParseSize allows at most 9999, which fits the signed type.
      target->SetTextFontSize(static_cast<int16_t>(s.size));
      m_size = s.size;
    }
    if (underlineChanged) {
      target->SetTextFontUnderline(s.underline == 1);
      m_underline = s.underline;
    }
    if (strikeOutChanged) {
      target->SetTextFontStrikeOut(s.strikeOut == 1);
      m_strikeOut = s.strikeOut;
    }
  }
  const int automatic = CheckOf(*this, kAutomatic), custom = CheckOf(*this, kCustom);
  // With neither button checked the colour is undecided and the target keeps its own.
  if (automatic != 1 && custom != 1) return;
  const TXRptColor colour = GetShownColor();
  // If no single colour was read, m_colour is no basis for comparison, so the choice is written
  // even when equal.
  if (!m_colourRead || colour != m_colour) {
    m_colour = colour;
    target->SetTextColor(colour);
    m_colourRead = 1;
  }
}
