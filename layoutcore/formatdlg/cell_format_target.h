#pragma once
// TXCellFormatTarget: the format target of the cells the user selected in a
// report: their style (number format, alignment, font, borders, shading),
// their place and size. Each setter writes only on a real change and raises
// the owner block's change level (2 for the style, 4 for what changes the
// layout). In a table or crosstab the borders go through a range
// accumulator (TXCellRangeBorders), so the border page also edits the lines
// between the selected cells (sides 5 and 6); it is written back by
// ApplyChanges.
//
//   TXCellFormatTarget target;
//   (void)target.AttachSelection(objects, selection);   // failure: no cell selected
//   TXFormatSheetOpening how{&target, 20525, target.GetReport(), 21070};
//   (void)TXRunFormatSheet(how);
//
// TXFormatSelectedCells runs the whole cell Format command.

#include <memory>
#include <vector>

#include "layoutcore/formatdlg/format_target.h"

class TXBorder;
class TXCellFmt;
class TXCellRangeBorders;
class TXCellStyle;
class TXReportBlockFmt;
class _TXReport;

class TXCellFormatTarget : public TXFormatTarget {
 public:
  TXCellFormatTarget();
  ~TXCellFormatTarget() override;

  // Keeps every selected cell (item kind 1), in selection order; failure
  // when there is none. Takes the owner block of the first cell and the
  // report (the selection's, else the cells'); a selected cell standing in a
  // section (entry kind 3) offers the size page.
  TXSuccess AttachSelection(const std::vector<TXFirst*>& objects, TXSelectionController* selection) override;
  const std::vector<TXCellFmt*>& GetCells() const { return m_cells; }
  _TXReport* GetReport() const { return m_report; }

  int32_t HasNumberPage() override { return 1; }
  int32_t HasAlignmentPage() override { return 1; }
  int32_t HasFontPage() override { return 1; }
  int32_t HasBorderPage() override { return 1; }
  int32_t HasShadingPage() override { return 1; }
  int32_t HasSizePage() override { return m_hasFreeCell ? 1 : 0; }
  int32_t HasCells() override { return 1; }

  void BeginApply() override {}
  // Writes the border accumulator back when it changed; with refreshNow
  // lays the report out again; keeps the user action of the command.
  void ApplyChanges(TXBool refreshNow) override;

  int32_t GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats) override;
  void SetNumberFormat(const TXNumberFormatIndex& format) override;
  void NumberFormatsChanged() override;
  int32_t IsNumericContent(int32_t ignored) override;

  int32_t GetHAlignment(int32_t& value) override;
  int32_t GetVAlignment(int32_t& value) override;
  int32_t GetTextWrap(int32_t& value) override;
  void SetHAlignment(int32_t value) override;
  void SetVAlignment(int32_t value) override;
  void SetTextWrap(TXBool value) override;
  int32_t GetKeepFlag(int32_t& value, TXBool which) override;
  void SetKeepFlag(int32_t value, TXBool which) override;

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

  // Cells are never anchored: empty, state 0.
  int32_t GetHorizontalAnchor(TXString& anchor) override;
  int32_t GetVerticalAnchor(TXString& anchor) override;
  int32_t GetHorizontalPosition(int32_t& position) override;
  int32_t GetVerticalPosition(int32_t& position) override;
  void SetHorizontalPosition(int32_t position) override;
  void SetVerticalPosition(int32_t position) override;
  int32_t GetWidth(int16_t& width) override;
  int32_t GetHeight(int16_t& height) override;
  void SetWidth(int16_t width) override;
  void SetHeight(int16_t height) override;

  int32_t GetDialogKey(TXString& key) override;

 private:
  // The cells' styles (cells without one are passed over).
  std::vector<TXCellStyle*> Styles() const;
  template <class T, class Read>
  int32_t GetStyle(T& out, Read read);
  template <class T, class Read, class Write>
  void SetStyle(const T& value, int level, Read read, Write write);
  void Raise(int level);
  // The accumulator, made and filled on the first border call.
  TXCellRangeBorders& Accumulator();
  // Its border of a side 1-6; null for other sides.
  TXBorder* RangeBorder(int32_t side);
  // Reads the side's accumulated border: state 2 for another side and for
  // an inner side without lines between selected cells.
  template <class Read>
  int32_t ReadRange(int32_t side, Read read);

  std::vector<TXCellFmt*> m_cells;
  bool m_hasFreeCell = false;
  TXReportBlockFmt* m_owner = nullptr;
  _TXReport* m_report = nullptr;
  std::unique_ptr<TXCellRangeBorders> m_borders;
  bool m_bordersChanged = false;
  bool m_innerBorders = false;
};

// The cell Format command: a cell target over the selection of the
// controller, the sheet titled 20525 inside the user action 21070; after OK
// the report is laid out again. Answers the sheet's result (1 OK). A
// selection without cells still shows the sheet, whose pages then read no
// value.
int16_t TXFormatSelectedCells(TXSelectionController* selection);
