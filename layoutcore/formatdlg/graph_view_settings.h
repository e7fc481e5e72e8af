#pragma once
// The chart option dialogs' models as the Format pages use them: working
// values bound to the Format sheet, written into the chart by the pages on
// OK or Apply, never by the dialogs themselves. Ending a change sends the
// sheet its Apply (control 12321, code 300), so a dialog's own Apply
// applies every page of the sheet at once.
//
//   TXGraph3DViewSettings settings;          // perspective 100, the rest 0
//   settings.Bind(&sheet);
//   TXGraph3DViewDlg dialog(pageWindow, sheetWindow, &settings);
//
// Both are reference counted (graph_dialog_models.h); a page may also hold
// one as a member, which is then never released.

#include "layoutcore/dialogs/graph_dialog_models.h"

class TXFormatSheet;
class TXGraphModelGroup;

class TXGraph3DViewSettings : public TXGraph3DViewModel {
 public:
  // The sheet that receives the Apply (null: none).
  void Bind(TXFormatSheet* sheet) { m_sheet = sheet; }

  // Each getter writes its value and answers 1 (the values always apply).
  int32_t GetElevation(int16_t& value) override { return Read(m_elevation, value); }
  void SetElevation(int16_t value) override { m_elevation = value; }
  int32_t GetRotation(int16_t& value) override { return Read(m_rotation, value); }
  void SetRotation(int16_t value) override { m_rotation = value; }
  int32_t GetHeightPercent(int16_t& value) override { return Read(m_heightPercent, value); }
  void SetHeightPercent(int16_t value) override { m_heightPercent = value; }
  int32_t GetPerspective(int16_t& value) override { return Read(m_perspective, value); }
  void SetPerspective(int16_t value) override { m_perspective = value; }
  int32_t GetOrthogonalAxes(int32_t& value) override { return Read(m_orthogonalAxes, value); }
  void SetOrthogonalAxes(int32_t value) override { m_orthogonalAxes = value; }
  int32_t GetAutoScaling(int32_t& value) override { return Read(m_autoScaling, value); }
  void SetAutoScaling(int32_t value) override { m_autoScaling = value; }
  void EndChange(int32_t isApply) override;

 private:
  template <class T>
  static int32_t Read(T field, T& out) {
    out = field;
    return 1;
  }
  TXFormatSheet* m_sheet = nullptr;
  int16_t m_elevation = 0;
  int16_t m_rotation = 0;
  int16_t m_heightPercent = 0;
  int16_t m_perspective = 100;
  int32_t m_orthogonalAxes = 0;
  int32_t m_autoScaling = 0;
};

// The data-label type of one group of the chart data page's model, allowed
// by the chart type its creator gives: bars 0, 1 and 3 (2 and 4 too when
// the group is stacked to 100 %, subtype 2), 3-D 0, lines 0 and 1, pies
// every type; any other chart type, and a negative type, none.
class TXGroupDataLabelSettings : public TXGraphDataLabelModel {
 public:
  TXGroupDataLabelSettings(TXFormatSheet* sheet, TXGraphModelGroup* group, int32_t chartType)
      : m_sheet(sheet), m_group(group), m_chartType(chartType) {}

  int32_t GetDataLabelType() override;
  void SetDataLabelType(int32_t type) override;
  int32_t IsDataLabelTypeAllowed(int32_t type) override;
  void EndChange(int32_t isApply) override;

 private:
  TXFormatSheet* m_sheet;
  TXGraphModelGroup* m_group;
  int32_t m_chartType;
};
