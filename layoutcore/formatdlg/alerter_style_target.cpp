/*
 * Answers a format dialog's questions about one cell style and takes its edits, all on a private
 * copy made by Attach. Getters fill in a value and return a state: one value, undetermined, or
 * absent when there is no style or the border side does not apply. Setters change only the copy
 * and do nothing without one. The edits reach the receiver when ApplyChanges runs, so Attach has
 * to succeed before there is anything to edit or hand over.
 */
#include "layoutcore/formatdlg/alerter_style_target.h"

#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"

// Defined out of line so that the interface has one home for its virtual destructor.
TXAlerterStyleReceiver::~TXAlerterStyleReceiver() = default;

namespace {

// 0 when the alerter defines the attribute, else 1 (left to the cell).
int32_t Defined(const TXCellStyle* s, TXStyleAttribute attr) {
  // A null style also reads as undetermined. The getters return kTXValueAbsent before they get
  // this far, so that case does not arise from them.
  return s && s->IsDefined(attr) ? kTXValueOne : kTXValueMixed;
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// TXCellStyle, and unique_ptr needs the full type to delete it. Defaulting the destructor in the
// header would break files that include nothing more.
TXAlerterStyleTarget::TXAlerterStyleTarget() = default;
TXAlerterStyleTarget::~TXAlerterStyleTarget() = default;

// The receiver and the report are stored even when there is no style and the call fails. Both are
// plain pointers that are not deleted here, so they must outlive their use by the target.
TXSuccess TXAlerterStyleTarget::Attach(TXAlerterStyleReceiver* receiver, _TXReport* report, const TXCellStyle* style) {
  m_receiver = receiver;
  m_report = report;
  if (!style) return TXSuccess::Failure();
  m_style = std::make_unique<TXCellStyle>(*style);
  return TXSuccess::Success();
}

// Sends the style as it stands now, so Apply followed by OK hands it over twice, the second time
// with any later edits. IsApplied turns true even when there is no receiver or no style to send.
// The argument is not used.
void TXAlerterStyleTarget::ApplyChanges(TXBool) {
  m_applied = true;
  if (m_receiver && m_style) m_receiver->SetCurrentItemStyle(*m_style);
}

// ---- number format and alignment

int32_t TXAlerterStyleTarget::GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats) {
  // The list is set before the style is tested, so the caller gets a definite pointer even when
  // the answer is absent. It is null when no report was attached.
  formats = m_report ? m_report->GetNumberFormatList() : nullptr;
  if (!m_style) return kTXValueAbsent;
  // The value is filled in whether or not the alerter defines the attribute; only the returned
  // state tells the caller if it counts. The other getters that end in Defined work the same way.
  format = m_style->GetNumberFormat();
  return Defined(m_style.get(), kTXAttrNumberFormat);
}
void TXAlerterStyleTarget::SetNumberFormat(const TXNumberFormatIndex& format) {
  if (m_style) m_style->SetNumberFormat(format);
}

int32_t TXAlerterStyleTarget::GetHAlignment(int32_t& value) {
  if (!m_style) return kTXValueAbsent;
  value = m_style->GetHAlignment();
  return Defined(m_style.get(), kTXAttrHAlignment);
}
int32_t TXAlerterStyleTarget::GetVAlignment(int32_t& value) {
  if (!m_style) return kTXValueAbsent;
  value = m_style->GetVAlignment();
  return Defined(m_style.get(), kTXAttrVAlignment);
}
int32_t TXAlerterStyleTarget::GetTextWrap(int32_t& value) {
  if (!m_style) return kTXValueAbsent;
  // Text wrap has no defined flag to ask about, so it reads as one value whenever there is a
  // style. Bold and italic do the same.
  value = m_style->GetTextWrapStatus() ? 1 : 0;
  return kTXValueOne;
}
void TXAlerterStyleTarget::SetHAlignment(int32_t value) {
  if (m_style) m_style->SetHAlignment(value);
}
void TXAlerterStyleTarget::SetVAlignment(int32_t value) {
  if (m_style) m_style->SetVAlignment(value);
}
void TXAlerterStyleTarget::SetTextWrap(TXBool value) {
  if (m_style) m_style->SetTextWrapStatus(value);
}

// ---- font

int32_t TXAlerterStyleTarget::GetTextFont(TXFont& font) {
  if (!m_style) return kTXValueAbsent;
  font = m_style->GetTextFont();
  return Defined(m_style.get(), kTXAttrFont);
}
int32_t TXAlerterStyleTarget::GetTextFontName(TXString& name) {
  if (!m_style) return kTXValueAbsent;
  name = m_style->GetTextFont().GetName();
  return Defined(m_style.get(), kTXAttrFontName);
}
int32_t TXAlerterStyleTarget::GetTextFontBold(int32_t& value) {
  if (!m_style) return kTXValueAbsent;
  value = m_style->GetTextFont().IsBold() ? 1 : 0;
  return kTXValueOne;
}
int32_t TXAlerterStyleTarget::GetTextFontItalic(int32_t& value) {
  if (!m_style) return kTXValueAbsent;
  value = m_style->GetTextFont().IsItalic() ? 1 : 0;
  return kTXValueOne;
}
int32_t TXAlerterStyleTarget::GetTextFontSize(int16_t& value) {
  if (!m_style) return kTXValueAbsent;
  // The dialog passes sizes as signed 16-bit numbers, while SetTextFontSize casts them to unsigned
  // for the style. Sizes from 0 to 32767 go through both casts unchanged.
  value = static_cast<int16_t>(m_style->GetTextFont().GetSize());
  return Defined(m_style.get(), kTXAttrFontSize);
}
int32_t TXAlerterStyleTarget::GetTextColor(TXRptColor& color) {
  if (!m_style) return kTXValueAbsent;
  color = m_style->GetTextColor();
  return Defined(m_style.get(), kTXAttrTextColor);
}
int32_t TXAlerterStyleTarget::GetTextFontUnderline(int32_t& value) {
  if (!m_style) return kTXValueAbsent;
  value = m_style->GetTextFont().IsUnderline() ? 1 : 0;
  return Defined(m_style.get(), kTXAttrUnderline);
}
int32_t TXAlerterStyleTarget::GetTextFontStrikeOut(int32_t& value) {
  if (!m_style) return kTXValueAbsent;
  value = m_style->GetTextFont().IsStrikeOut() ? 1 : 0;
  return Defined(m_style.get(), kTXAttrStrikeOut);
}
void TXAlerterStyleTarget::SetTextFont(const TXFont& font) {
  if (m_style) m_style->SetTextFont(font);
}
void TXAlerterStyleTarget::SetTextFontName(const TXString& name) {
  // Changes the name alone, where SetTextFont replaces the font as a whole. The style then counts
  // the font name as defined.
  if (m_style) m_style->SetTextFontName(name);
}
void TXAlerterStyleTarget::SetTextFontBold(int32_t value) {
  if (m_style) m_style->SetTextFontBold(value != 0);
}
void TXAlerterStyleTarget::SetTextFontItalic(int32_t value) {
  if (m_style) m_style->SetTextFontItalic(value != 0);
}
void TXAlerterStyleTarget::SetTextColor(const TXRptColor& color) {
  if (m_style) m_style->SetTextColor(color);
}
void TXAlerterStyleTarget::SetTextFontSize(int16_t value) {
  if (m_style) m_style->SetTextFontSize(static_cast<uint16_t>(value));
}
void TXAlerterStyleTarget::SetTextFontUnderline(int32_t value) {
  if (m_style) m_style->SetTextFontUnderline(value != 0);
}
void TXAlerterStyleTarget::SetTextFontStrikeOut(int32_t value) {
  if (m_style) m_style->SetTextFontStrikeOut(value != 0);
}

// ---- borders

int32_t TXAlerterStyleTarget::GetBorderColor(int32_t side, TXRptColor& color) {
  // s is only usable once StyleBorderSide has returned true, so that test must come before any use
  // of it. Sides 5 and 6 fail it and read as absent.
  TXBorderSide s;
  if (!m_style || !StyleBorderSide(side, s)) return kTXValueAbsent;
  const TXBorderGroup* group = m_style->GetBorderGroup();
  const TXBorder* b = group->GetPtrBorder(s, 0);
  // A side without a border object takes the group's default colour. The state is still one value,
  // since borders are not checked against the defined flags.
  color = b ? b->GetColor() : group->GetDefaultColor();
  return kTXValueOne;
}
int32_t TXAlerterStyleTarget::GetBorderStyle(int32_t side, int32_t& style) {
  TXBorderSide s;
  if (!m_style || !StyleBorderSide(side, s)) return kTXValueAbsent;
  const TXBorder* b = m_style->GetBorderGroup()->GetPtrBorder(s, 0);
  // A missing border reads as no line rather than as undetermined.
  style = b ? b->GetStyle() : TXBorder::kStyleNoLine;
  return kTXValueOne;
}
void TXAlerterStyleTarget::SetBorderColor(int32_t side, const TXRptColor& color) {
  TXBorderSide s;
  if (!m_style || !StyleBorderSide(side, s)) return;
  // Setting a colour creates the side's border if there is none yet, so the colour is kept even
  // when it is chosen before the line style. If no border can be had, the edit is dropped.
  if (TXBorder* b = m_style->GetBorderGroup()->CreateIfMissingBorder(s, 0)) b->SetColor(color);
}
void TXAlerterStyleTarget::SetBorderStyle(int32_t side, int32_t style) {
  TXBorderSide s;
  if (!m_style || !StyleBorderSide(side, s)) return;
  if (TXBorder* b = m_style->GetBorderGroup()->CreateIfMissingBorder(s, 0)) b->SetStyle(style);
}

// ---- shading

int32_t TXAlerterStyleTarget::GetForeColor(TXRptColor& color) {
  if (!m_style) return kTXValueAbsent;
  color = m_style->GetForeColor();
  return Defined(m_style.get(), kTXAttrForeColor);
}
int32_t TXAlerterStyleTarget::GetBackColor(TXRptColor& color) {
  if (!m_style) return kTXValueAbsent;
  color = m_style->GetBackColor();
  return Defined(m_style.get(), kTXAttrBackColor);
}
int32_t TXAlerterStyleTarget::GetPattern(int32_t& pattern) {
  if (!m_style) return kTXValueAbsent;
  pattern = m_style->GetPattern();
  return Defined(m_style.get(), kTXAttrPattern);
}
void TXAlerterStyleTarget::SetForeColor(const TXRptColor& color) {
  if (m_style) m_style->SetForeColor(color);
}
void TXAlerterStyleTarget::SetBackColor(const TXRptColor& color) {
  if (m_style) m_style->SetBackColor(color);
}
void TXAlerterStyleTarget::SetPattern(const int32_t& pattern) {
  if (m_style) m_style->SetPattern(pattern);
}
void TXAlerterStyleTarget::ResetForeColor() {
  if (m_style) m_style->ResetForeColor();
}
// Takes the colour out of the style instead of setting another one: GetBackColor then answers 1,
// and the cell's own colour applies again.
void TXAlerterStyleTarget::ResetBackColor() {
  if (m_style) m_style->ResetBackColor();
}

// ---- size and position

int32_t TXAlerterStyleTarget::GetHorizontalAnchor(TXString&) { return 1; }
int32_t TXAlerterStyleTarget::GetVerticalAnchor(TXString&) { return 1; }
int32_t TXAlerterStyleTarget::GetHorizontalPosition(int32_t&) { return 1; }
int32_t TXAlerterStyleTarget::GetVerticalPosition(int32_t&) { return 1; }
// The list is left exactly as the caller passed it, and 0 is returned for both anchors.
int32_t TXAlerterStyleTarget::GetHorizontalAnchorChoices(TXListTXString&) { return 0; }
int32_t TXAlerterStyleTarget::GetVerticalAnchorChoices(TXListTXString&) { return 0; }

int32_t TXAlerterStyleTarget::GetDialogKey(TXString& key) {
  key = "Cell Format Dlg";
  return 1;
}
