#pragma once
// The chart view's models of the chart option dialogs: they read and
// write the chart block (or one of its groups) itself, and each change
// they end recomputes the chart, redraws it after Apply and keeps the
// report's user action so that it can be undone.
//
//   auto* model = new TXGraphView3DModel;
//   model->Attach(chart);
//   TXGraph3DViewDlg dialog(nullptr, nullptr, model);
//   (void)dialog.DoModal();
//   model->Release();
//
// The 3-D values apply to 3-D charts (type 1) and pies (type 3), the
// perspective, right-angled axes and automatic scaling to 3-D charts only;
// a value that does not apply reads 0, except the perspective and the
// right-angled axes, which leave the caller's value as it was. Setters
// write whatever the graph type. An axis that the chart does not have reads
// 0 and does not apply.

#include "layoutcore/dialogs/graph_dialog_models.h"

class TXGraphBlockFmt;
class TXGraphGroup;

// BeginChange marks every part changed; EndChange (isApply) runs the
// chart's changes with isApply as the redraw flag, then keeps the user
// action.
class TXGraphView3DModel : public TXGraph3DViewModel {
 public:
  void Attach(TXGraphBlockFmt* block) { m_block = block; }

  int32_t GetElevation(int16_t& value) override;
  void SetElevation(int16_t value) override;
  int32_t GetRotation(int16_t& value) override;
  void SetRotation(int16_t value) override;
  int32_t GetHeightPercent(int16_t& value) override;
  void SetHeightPercent(int16_t value) override;
  int32_t GetPerspective(int16_t& value) override;
  void SetPerspective(int16_t value) override;
  int32_t GetOrthogonalAxes(int32_t& value) override;
  void SetOrthogonalAxes(int32_t value) override;
  int32_t GetAutoScaling(int32_t& value) override;
  void SetAutoScaling(int32_t value) override;
  void BeginChange() override;
  void EndChange(int32_t isApply) override;

 private:
  // The chart is of one of the two types (-1: none).
  bool IsType(int32_t a, int32_t b = -1) const;
  TXGraphBlockFmt* m_block = nullptr;
};

class TXGraphViewAxesModel : public TXGraphAxesModel {
 public:
  void Attach(TXGraphBlockFmt* block) { m_block = block; }

  int32_t GetAxis2Shown(int32_t& shown) override { return Shown(2, 0, shown); }
  int32_t GetAxis0Shown(int32_t& shown) override { return Shown(0, 0, shown); }
  int32_t GetSecondaryAxisShown(int32_t& shown) override { return Shown(0, 1, shown); }
  int32_t GetAxis1Shown(int32_t& shown) override { return Shown(1, 0, shown); }
  int32_t GetAxis2Gridlines(int32_t& shown) override { return Gridlines(2, 0, shown); }
  int32_t GetAxis0Gridlines(int32_t& shown) override { return Gridlines(0, 0, shown); }
  int32_t GetSecondaryAxisGridlines(int32_t& shown) override { return Gridlines(0, 1, shown); }
  int32_t GetAxis1Gridlines(int32_t& shown) override { return Gridlines(1, 0, shown); }
  void SetAxis2Shown(int32_t shown) override { Show(2, 0, shown); }
  void SetAxis0Shown(int32_t shown) override { Show(0, 0, shown); }
  void SetSecondaryAxisShown(int32_t shown) override { Show(0, 1, shown); }
  void SetAxis1Shown(int32_t shown) override { Show(1, 0, shown); }
  void SetAxis2Gridlines(int32_t shown) override { ShowGridlines(2, 0, shown); }
  void SetAxis0Gridlines(int32_t shown) override { ShowGridlines(0, 0, shown); }
  void SetSecondaryAxisGridlines(int32_t shown) override { ShowGridlines(0, 1, shown); }
  void SetAxis1Gridlines(int32_t shown) override { ShowGridlines(1, 0, shown); }
  void BeginChange() override;
  void EndChange(int32_t isApply) override;

 private:
  int32_t Shown(int index, int secondary, int32_t& shown) const;
  int32_t Gridlines(int index, int secondary, int32_t& shown) const;
  void Show(int index, int secondary, int32_t shown);
  void ShowGridlines(int index, int secondary, int32_t shown);
  TXGraphBlockFmt* m_block = nullptr;
};

// Data-label types allowed by the chart's graph type: bars 0, 1 and 3 (2
// and 4 too in a group stacked to 100 %), 3-D 0, lines 0, 1 and 3, pies
// every type.
class TXGraphViewDataLabelModel : public TXGraphDataLabelModel {
 public:
  void Attach(TXGraphGroup* group) { m_group = group; }

  int32_t GetDataLabelType() override;
  void SetDataLabelType(int32_t type) override;
  int32_t IsDataLabelTypeAllowed(int32_t type) override;
  void BeginChange() override;
  void EndChange(int32_t isApply) override;

 private:
  TXGraphBlockFmt* Block() const;
  TXGraphGroup* m_group = nullptr;
};
