#pragma once
// The Format sheet's pages of the parts of a chart, over the chart targets
// (chart_targets.h):
//
//   TXLegendPlacementPage  the legend's place (0 bottom, 1 corner, 2 top,
//                          3 right; 4 when no choice is ticked);
//   TXAxisScalePage        an axis's minimum, maximum and major unit, each
//                          automatic or typed, and a linear or logarithmic
//                          scale (an empty field means automatic);
//   TXLinePage             a line: none, automatic or custom with one of
//                          eight styles and a colour;
//   TXAreaPage             a fill (none, automatic, or a pattern in two
//                          colours) and its border, as a line part;
//   TXAxisLinePage         an axis's line and its tick marks (inside,
//                          outside or across), kept consistent: tick marks
//                          need the line;
//   TXMarkerPage           a series' markers (none, automatic, or one of
//                          five shapes in a colour) and its line.
//
// Each page reads its target when it is initialised, keeps what it read or
// last wrote, and on OK or Apply calls a setter only for what the user
// changed, so a second Apply writes nothing.

#include <array>
#include <memory>

#include "layoutaid/rpt_color.h"
#include "layoutcore/formatdlg/format_sheet.h"
#include "widgetkit/draw/pattern_list.h"
#include "widgetkit/draw/picture_control.h"

class TXLineSwatch;
class TXPatternSwatch;

// What the chart pages share: the initialised flag and the sheet's Apply.
class TXChartPartPage : public TXFormatPage {
 public:
  using TXFormatPage::TXFormatPage;

 protected:
  void EnableApply();
  bool IsInitialised() const { return m_initialised != 0; }
  // OnApply acts for OK and Apply after a complete initialisation.
  bool Applies(UINT commandId) const;
  int m_initialised = 0;
};

class TXLegendPlacementPage : public TXChartPartPage {
 public:
  explicit TXLegendPlacementPage(TXFormatSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  void OnApply(UINT commandId) override;

 private:
  int32_t m_position = 4;
};

class TXAxisScalePage : public TXChartPartPage {
 public:
  explicit TXAxisScalePage(TXFormatSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  void OnApply(UINT commandId) override;

 private:
  struct Bound {
    double value = 0;
    int32_t automatic = 1;
  };
  // Minimum, maximum and major unit.
  std::array<Bound, 3> m_bounds;
  int32_t m_logarithmic = 0;
};

class TXLinePage : public TXChartPartPage {
 public:
  explicit TXLinePage(TXFormatSheet* sheet);
  ~TXLinePage() override;
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  void OnApply(UINT commandId) override;

  // The swatch at position 0-7 (control ids 1006, 1011, 1007, 1012, 1008,
  // 1013, 1009, 1014), null before initialisation.
  TXLineSwatch* GetLineSwatch(int position) const;
  TXPatternSwatch* GetColorSwatch() const { return m_colorSwatch.get(); }

 protected:
  // The page kind and template of a derived page.
  TXLinePage(TXFormatSheet* sheet, TXFormatPageKind kind);
  // The line part of the derived pages.
  bool InitLinePart();
  bool NotifyLinePart(int id, UINT code);
  void ApplyLinePart();

 private:
  void Deselect();
  void Select(int position);

  std::array<std::unique_ptr<TXLineSwatch>, 8> m_swatches;
  std::unique_ptr<TXPatternSwatch> m_colorSwatch;
  int m_selected = -1;  // the remembered swatch
  int32_t m_presence = 0;
  TXRptColor m_color;
  int32_t m_style = 2;
};

class TXAreaPage : public TXLinePage {
 public:
  explicit TXAreaPage(TXFormatSheet* sheet);
  ~TXAreaPage() override;
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  void OnApply(UINT commandId) override;

  TXPatternSwatch* GetForeSwatch() const { return m_fore.get(); }
  TXPatternSwatch* GetBackSwatch() const { return m_back.get(); }

 private:
  void ShowColours();
  void ChooseCustom();

  int32_t m_presence = 0;
  int32_t m_pattern = 0;
  TXRptColor m_foreColor, m_backColor;
  std::unique_ptr<TXPatternSwatch> m_fore, m_back;
  TXPatternList m_list;
};

class TXAxisLinePage : public TXLinePage {
 public:
  explicit TXAxisLinePage(TXFormatSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  void OnApply(UINT commandId) override;

 private:
  // A notification, as the user or the page itself sends it (the page
  // keeps tick marks and line consistent by sending itself notifications;
  // id 0 is its own). True when the id is one of the page's.
  bool Handle(int id, UINT code);
  int32_t m_tickKind = 0;
};

class TXMarkerPage : public TXLinePage {
 public:
  explicit TXMarkerPage(TXFormatSheet* sheet);
  ~TXMarkerPage() override;
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  void OnApply(UINT commandId) override;

  TXPatternSwatch* GetMarkerSwatch() const { return m_swatch.get(); }

 private:
  void TickShape(int32_t shape);
  void ClearShapes();
  int32_t TickedShape();

  int32_t m_presence = 0;
  int32_t m_shape = -1;
  TXRptColor m_markerColor;
  std::unique_ptr<TXPatternSwatch> m_swatch;
  std::array<TXPictureControl, 5> m_pictures;
};
