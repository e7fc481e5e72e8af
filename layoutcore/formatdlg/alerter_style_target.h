#pragma once
// TXAlerterStyleTarget: the format target of one alerter condition's cell
// style, edited in the alerter dialog. The target works on a private copy of
// the style; an attribute the alerter defines reads as one value, one it
// leaves to the cell reads as undetermined. On OK the copy goes to the
// dialog's receiver, which gives the condition being formatted a copy.
//
//   TXAlerterStyleTarget target;
//   if (target.Attach(&conditionsPage, report, item->GetStyle()).Failed()) return;
//   TXFormatSheetOpening how{&target, 20525};
//   how.owner = dialogWindow;
//   how.unsetAllowed = 1;                  // colours may be removed again
//   (void)TXRunFormatSheet(how);
//   if (target.IsApplied()) ...

#include <memory>

#include "layoutcore/formatdlg/format_target.h"

class TXCellStyle;
class _TXReport;

// What the alerter dialog's conditions page offers the style target: the
// one operation that takes the formatted style (the receiver copies it).
class TXAlerterStyleReceiver {
 public:
  virtual ~TXAlerterStyleReceiver();
  virtual void SetCurrentItemStyle(const TXCellStyle& style) = 0;
};

class TXAlerterStyleTarget : public TXFormatTarget {
 public:
  TXAlerterStyleTarget();
  ~TXAlerterStyleTarget() override;

  // Keeps the receiver and the report (whose number formats the number page
  // offers); with a style, works on a new copy of it and succeeds; without
  // one, fails.
  TXSuccess Attach(TXAlerterStyleReceiver* receiver, _TXReport* report, const TXCellStyle* style);
  // Whether OK or Apply handed the style over.
  bool IsApplied() const { return m_applied; }
  const TXCellStyle* GetStyle() const { return m_style.get(); }

  int32_t HasNumberPage() override { return 1; }
  int32_t HasAlignmentPage() override { return 1; }
  int32_t HasFontPage() override { return 1; }
  int32_t HasBorderPage() override { return 1; }
  int32_t HasShadingPage() override { return 1; }

  void BeginApply() override {}
  void ApplyChanges(TXBool refreshNow) override;

  int32_t GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats) override;
  void SetNumberFormat(const TXNumberFormatIndex& format) override;
  int32_t GetHAlignment(int32_t& value) override;
  int32_t GetVAlignment(int32_t& value) override;
  int32_t GetTextWrap(int32_t& value) override;
  void SetHAlignment(int32_t value) override;
  void SetVAlignment(int32_t value) override;
  void SetTextWrap(TXBool value) override;

  int32_t GetTextFont(TXFont& font) override;
  int32_t GetTextFontName(TXString& name) override;
  int32_t GetTextFontBold(int32_t& value) override;
  int32_t GetTextFontItalic(int32_t& value) override;
  int32_t GetTextFontSize(int16_t& value) override;
  int32_t GetTextColor(TXRptColor& color) override;
  int32_t GetTextFontUnderline(int32_t& value) override;
  int32_t GetTextFontStrikeOut(int32_t& value) override;
  void SetTextFont(const TXFont& font) override;
  void SetTextFontName(const TXString& name) override;
  void SetTextFontBold(int32_t value) override;
  void SetTextFontItalic(int32_t value) override;
  void SetTextColor(const TXRptColor& color) override;
  void SetTextFontSize(int16_t value) override;
  void SetTextFontUnderline(int32_t value) override;
  void SetTextFontStrikeOut(int32_t value) override;

  // Sides 1-4 of the copy's borders; 5 and 6 do not apply.
  int32_t GetBorderColor(int32_t side, TXRptColor& color) override;
  int32_t GetBorderStyle(int32_t side, int32_t& style) override;
  void SetBorderColor(int32_t side, const TXRptColor& color) override;
  void SetBorderStyle(int32_t side, int32_t style) override;

  int32_t GetForeColor(TXRptColor& color) override;
  int32_t GetBackColor(TXRptColor& color) override;
  int32_t GetPattern(int32_t& pattern) override;
  void SetForeColor(const TXRptColor& color) override;
  void SetBackColor(const TXRptColor& color) override;
  void SetPattern(const int32_t& pattern) override;
  void ResetForeColor() override;
  void ResetBackColor() override;

  // An alerter style has no place: these answer 1 without a value, the
  // choices and setters do nothing.
  int32_t GetHorizontalAnchor(TXString& anchor) override;
  int32_t GetVerticalAnchor(TXString& anchor) override;
  int32_t GetHorizontalPosition(int32_t& position) override;
  int32_t GetVerticalPosition(int32_t& position) override;
  int32_t GetHorizontalAnchorChoices(TXListTXString& choices) override;
  int32_t GetVerticalAnchorChoices(TXListTXString& choices) override;

  int32_t GetDialogKey(TXString& key) override;

 private:
  TXAlerterStyleReceiver* m_receiver = nullptr;
  _TXReport* m_report = nullptr;
  std::unique_ptr<TXCellStyle> m_style;
  bool m_applied = false;
};
