#pragma once
// TXGraphOptionsPage: the Format sheet's chart type page for a whole
// chart (the chart-edit target): the type (bar, 3-D, line, pie as four
// picture buttons), legend and title, walls, axes, and through a button
// the 3-D view dialog on the page's working 3-D settings.
//
// Every value is read from the target when the page is made and kept as
// the last written one; OK and Apply write, in a fixed order, only what
// differs from it, so confirming an untouched page calls no setter and a
// second Apply writes nothing. The chart data page reads the current type
// and shares the rotation held by the settings.

#include <array>
#include <memory>

#include "layoutcore/formatdlg/format_sheet.h"
#include "layoutcore/formatdlg/graph_view_settings.h"
#include "widgetkit/draw/image.h"

class TXGraphOptionsPage : public TXFormatPage {
 public:
  // The type buttons by chart type 0-3, and the check boxes in the order
  // they are written: legend, title, walls 0-2, axes 2, 1, 0, the secondary
  // value axis.
  static constexpr std::array<int, 4> kTypeButtons = {1016, 1017, 1018, 1019};
  static constexpr std::array<int, 9> kBoxes = {1005, 1006, 1009, 1010, 1011, 1012, 1013, 1014, 1015};
  static constexpr int k3DView = 1004;

  explicit TXGraphOptionsPage(TXFormatSheet* sheet);
  ~TXGraphOptionsPage() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  void OnApply(UINT commandId) override;

  // Before initialisation the last written type; then the first ticked
  // type button's, 0 when none is ticked.
  int32_t GetCurrentType();
  int16_t GetRotation();
  void SetRotation(int16_t rotation);
  TXGraph3DViewSettings& GetSettings() { return m_settings; }

 private:
  void SelectType(int32_t type);

  TXGraph3DViewSettings m_settings;
  std::array<std::unique_ptr<TXImage>, 4> m_pictures;
  // Last written: the nine boxes, the type, then the 3-D values.
  std::array<int32_t, 9> m_boxes{};
  int32_t m_type = 0;
  int16_t m_elevation = 0, m_rotation = 0, m_heightPercent = 0, m_perspective = 0;
  int32_t m_orthogonalAxes = 0, m_autoScaling = 0;
  int m_initialised = 0;
};
