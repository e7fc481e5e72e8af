#pragma once
// The format targets of the selectable parts of a chart: a series or, in a
// pie, one point (TXGraphSerieTarget, and TXGraphLegendKeyTarget for the
// legend key showing it), a group's drop or high-low lines or up or down
// bars (TXGraphGroupTarget), a wall, the plot area, the legend, the
// legend's text and the title. Each
// edits its part's line and fill (and the series' marker) with a presence
// state: 0 none, 1 automatic (the chart colours it), 2 custom; the apply
// runs the chart's changes and keeps the user action.
//
//   TXGraphSerieTarget target;
//   (void)target.Attach(serie, point);       // the point when the chart is a pie
//   target.BeginApply();
//   target.SetArea(kTXPresenceCustom, 2, red, red);
//   target.ApplyChanges(TXTrue);

#include "layoutcore/formatdlg/format_target.h"

class GRABorder;
class GRAInterior;
class TXGraphAxisFormat;
class TXGraphBlockFmt;
class TXGraphContextCompoment;
class TXGraphGroup;
class TXGraphLegendFormat;
class TXGraphSerie;
class TXGraphTitleFormat;

// What every part target shares: the chart block that owns the part and
// the edit cycle.
class TXGraphPartTarget : public TXFormatTarget {
 public:
  // Marks every part of the chart changed.
  void BeginApply() override;
  // The chart's changes (redrawn with refreshNow), then the user action kept.
  void ApplyChanges(TXBool refreshNow) override;
  void NumberFormatsChanged() override;
  TXGraphBlockFmt* GetGraphBlock() const { return m_block; }
  // The number-format list of the chart's report (null without one).
  TXNumberFormatList* GetReportFormats() const;

  // The presence rules of lines and fills over a part's line or fill
  // (`present`: the part has one).
  static int32_t ReadLine(bool present, const GRABorder& line, int32_t& style, TXRptColor& color);
  // False when the line goes (state 0); else `line` is the one to write.
  static bool WriteLine(int32_t state, int32_t style, const TXRptColor& color, GRABorder& line);
  static int32_t ReadArea(bool present, const GRAInterior& fill, int32_t& pattern, TXRptColor& fore,
                          TXRptColor& back);
  static bool WriteArea(int32_t state, int32_t pattern, const TXRptColor& fore, const TXRptColor& back,
                        GRAInterior& fill);

 protected:
  TXGraphBlockFmt* m_block = nullptr;
};

class TXGraphSerieTarget : public TXGraphPartTarget {
 public:
  // Binds the series, or its point `point` when the chart is a pie.
  TXSuccess Attach(TXGraphSerie* serie, int point);
  TXGraphSerie* GetSerie() const { return m_serie; }
  // The point edited (-1: every point of the series).
  int GetPoint() const { return m_point; }

  int32_t HasAreaPage() override;
  int32_t HasMarkerPage() override;
  int32_t GetLine(int32_t& style, TXRptColor& color) override;
  void SetLine(int32_t state, int32_t style, const TXRptColor& color) override;
  int32_t GetArea(int32_t& pattern, TXRptColor& fore, TXRptColor& back) override;
  void SetArea(int32_t state, int32_t pattern, const TXRptColor& fore, const TXRptColor& back) override;
  // Presence 0 (style index -1), 1 automatic, 2 a fixed style.
  int32_t GetMarker(int32_t& styleIndex) override;
  void SetMarker(int32_t state, int32_t styleIndex) override;
  // The fill's fore colour; setting one makes the fill custom, pattern 2.
  int32_t GetMarkerColor(TXRptColor& color) override;
  void SetMarkerColor(const TXRptColor& color) override;
  int32_t GetDialogKey(TXString& key) override;

 private:
  TXGraphSerie* m_serie = nullptr;
  int m_point = -1;
};

class TXGraphLegendKeyTarget : public TXGraphSerieTarget {
 public:
  int32_t GetDialogKey(TXString& key) override;
};

// Kinds: 1 drop lines, 2 high-low lines (lines page), 3 up bars, 4 down
// bars (area page, whose line part is the bar's border).
class TXGraphGroupTarget : public TXGraphPartTarget {
 public:
  TXSuccess Attach(TXGraphGroup* group, int kind);
  int32_t HasLinesPage() override { return m_kind == 1 || m_kind == 2; }
  int32_t HasAreaPage() override { return m_kind == 3 || m_kind == 4; }
  int32_t GetLine(int32_t& style, TXRptColor& color) override;
  void SetLine(int32_t state, int32_t style, const TXRptColor& color) override;
  int32_t GetArea(int32_t& pattern, TXRptColor& fore, TXRptColor& back) override;
  void SetArea(int32_t state, int32_t pattern, const TXRptColor& fore, const TXRptColor& back) override;
  int32_t GetDialogKey(TXString& key) override;

 private:
  TXGraphGroup* m_group = nullptr;
  int m_kind = 0;
};

// A part drawn with one context: walls, the plot area, the legend.
class TXGraphContextPartTarget : public TXGraphPartTarget {
 public:
  int32_t HasAreaPage() override { return 1; }
  int32_t GetLine(int32_t& style, TXRptColor& color) override;
  void SetLine(int32_t state, int32_t style, const TXRptColor& color) override;
  int32_t GetArea(int32_t& pattern, TXRptColor& fore, TXRptColor& back) override;
  void SetArea(int32_t state, int32_t pattern, const TXRptColor& fore, const TXRptColor& back) override;

 protected:
  void Bind(TXGraphContextCompoment* part);
  TXGraphContextCompoment* m_part = nullptr;
};

class TXGraphWallTarget : public TXGraphContextPartTarget {
 public:
  TXSuccess Attach(TXGraphContextCompoment* wall);
  int32_t GetDialogKey(TXString& key) override;
};

class TXGraphPlotAreaTarget : public TXGraphContextPartTarget {
 public:
  TXSuccess Attach(TXGraphContextCompoment* plotArea);
  int32_t GetDialogKey(TXString& key) override;
};

class TXGraphLegendTarget : public TXGraphContextPartTarget {
 public:
  TXSuccess Attach(TXGraphLegendFormat* legend);
  int32_t HasLegendPage() override { return 1; }
  int32_t GetLegendPosition() override;
  void SetLegendPosition(int32_t position) override;
  int32_t GetDialogKey(TXString& key) override;

 private:
  TXGraphLegendFormat* m_legend = nullptr;
};

// A chart text drawn with its part's context: font, text colour and the
// chart-text alignments (the general horizontal button stays off).
class TXGraphTextPartTarget : public TXGraphContextPartTarget {
 public:
  int32_t HasAlignmentPage() override { return 1; }
  int32_t HasFontPage() override { return 1; }
  int32_t GetTextHAlignment(int32_t& value) override;
  int32_t GetVAlignment(int32_t& value) override;
  void SetHAlignment(int32_t value) override;
  void SetVAlignment(int32_t value) override;
  int32_t GetTextFont(TXFont& font) override;
  int32_t GetTextFontName(TXString& name) override;
  int32_t GetTextFontBold(int32_t& value) override;
  int32_t GetTextFontItalic(int32_t& value) override;
  int32_t GetTextFontSize(int16_t& value) override;
  int32_t GetTextFontUnderline(int32_t& value) override;
  int32_t GetTextFontStrikeOut(int32_t& value) override;
  int32_t GetTextColor(TXRptColor& color) override;
  void SetTextFont(const TXFont& font) override;
  void SetTextFontName(const TXString& name) override;
  void SetTextFontBold(int32_t value) override;
  void SetTextFontItalic(int32_t value) override;
  void SetTextFontSize(int16_t value) override;
  void SetTextFontUnderline(int32_t value) override;
  void SetTextFontStrikeOut(int32_t value) override;
  void SetTextColor(const TXRptColor& color) override;

 protected:
  // The text's font and colour; by default its part's context's. Read and
  // written only when HasText.
  virtual bool HasText() const { return m_part != nullptr; }
  virtual void ReadFont(TXFont& font) const;
  virtual void WriteFont(const TXFont& font);
  virtual TXRptColor ReadTextColor() const;
  virtual void WriteTextColor(const TXRptColor& color);

 private:
  // The text's font, from the dialogs' default face and size when it has none.
  TXFont Font() const;
  void SetStyleBit(uint8_t bit, int32_t on);
};

class TXGraphLegendTextTarget : public TXGraphTextPartTarget {
 public:
  TXSuccess Attach(TXGraphLegendFormat* legend);
  int32_t HasAreaPage() override { return 0; }
  int32_t GetDialogKey(TXString& key) override;
};

// The title adds its number format, a fill and border, and its
// orientation, which the alignment page edits as its wrap box.
class TXGraphTitleTarget : public TXGraphTextPartTarget {
 public:
  TXSuccess Attach(TXGraphTitleFormat* title);
  int32_t HasNumberPage() override { return 1; }
  int32_t GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats) override;
  void SetNumberFormat(const TXNumberFormatIndex& format) override;
  int32_t GetTextWrap(int32_t& value) override;
  void SetTextWrap(TXBool value) override;
  int32_t GetDialogKey(TXString& key) override;

 private:
  TXGraphTitleFormat* m_title = nullptr;
};

// A group's data labels: number format, orientation (codes 0-3, 4 the
// default), font and colour; no line or fill, no text alignment.
class TXGraphDataLabelTarget : public TXGraphTextPartTarget {
 public:
  TXSuccess Attach(TXGraphGroup* group);
  int32_t HasNumberPage() override { return 1; }
  int32_t HasAreaPage() override { return 0; }
  int32_t GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats) override;
  void SetNumberFormat(const TXNumberFormatIndex& format) override;
  int32_t GetTextOrientation(int32_t& value) override;
  void SetTextOrientation(int32_t value) override;
  int32_t GetDialogKey(TXString& key) override;

 protected:
  bool HasText() const override { return m_group != nullptr; }
  void ReadFont(TXFont& font) const override;
  void WriteFont(const TXFont& font) override;
  TXRptColor ReadTextColor() const override;
  void WriteTextColor(const TXRptColor& color) override;

 private:
  TXGraphGroup* m_group = nullptr;
};

// An axis: its labels (number format, orientation, font, colour), its
// scale when it has a value scale (limits and major unit with their
// automatic flags, the scale type, the major unit mode) and its line.
class TXGraphAxisTarget : public TXGraphTextPartTarget {
 public:
  TXSuccess Attach(TXGraphAxisFormat* axis);
  TXGraphAxisFormat* GetAxis() const { return m_axis; }
  int32_t HasNumberPage() override { return 1; }
  int32_t HasAreaPage() override { return 0; }
  int32_t HasScalePage() override;
  int32_t HasAxisPage() override { return 1; }
  int32_t GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats) override;
  void SetNumberFormat(const TXNumberFormatIndex& format) override;
  int32_t GetTextOrientation(int32_t& value) override;
  void SetTextOrientation(int32_t value) override;
  int32_t GetScaleMinimum(double& value) override;
  int32_t GetScaleMaximum(double& value) override;
  int32_t GetScaleMajorUnit(double& value) override;
  int32_t GetScaleType() override;
  void SetScaleMinimum(TXBool automatic, double value) override;
  void SetScaleMaximum(TXBool automatic, double value) override;
  void SetScaleMajorUnit(TXBool automatic, double value) override;
  void SetScaleType(int32_t type) override;
  int32_t GetLine(int32_t& style, TXRptColor& color) override;
  void SetLine(int32_t state, int32_t style, const TXRptColor& color) override;
  int32_t GetMajorUnitMode() override;
  void SetMajorUnitMode(int32_t mode) override;
  int32_t GetDialogKey(TXString& key) override;

 protected:
  bool HasText() const override { return m_axis != nullptr; }
  void ReadFont(TXFont& font) const override;
  void WriteFont(const TXFont& font) override;
  TXRptColor ReadTextColor() const override;
  void WriteTextColor(const TXRptColor& color) override;

 private:
  TXGraphAxisFormat* m_axis = nullptr;
};
