#pragma once
// The narrow models through which the chart option dialogs
// (graph_option_dlgs.h) read and write a chart: the 3-D view, the axes and
// the data labels of a group. The chart view implements them over the
// chart block itself (layoutcore/charts/graph_dialog_models.h), the Format
// pages over working copies (layoutcore/formatdlg/graph_view_settings.h).
//
//   TXGraphView3DModel* model = new TXGraphView3DModel;   // count 1
//   model->Attach(chart);
//   TXGraph3DViewDlg dialog(nullptr, nullptr, model);
//   if (dialog.DoModal() == 1) ...                         // a change
//   model->Release();                                      // deleted at 0
//
// Each getter writes its value and answers non-zero when the value applies
// to the chart. A dialog commits by BeginChange, the setters of the values
// that apply, then EndChange with 1 after its Apply and 0 after OK.
// BeginChange and EndChange do nothing unless an implementation says so.

#include <cstdint>

#include "fndkit/first.h"

// The reference count the models share: 1 for the creator, deleted by the
// last Release. A model embedded in another object is never released.
class TXGraphDialogModel : public TXFirst {
 public:
  TXGraphDialogModel() = default;
  ~TXGraphDialogModel() override;
  TXGraphDialogModel(const TXGraphDialogModel&) = delete;
  TXGraphDialogModel& operator=(const TXGraphDialogModel&) = delete;

  void AddRef() { ++m_refs; }
  void Release() {
    if (--m_refs == 0) delete this;
  }
  int16_t GetRefCount() const { return m_refs; }

 private:
  int16_t m_refs = 1;
};

class TXGraph3DViewModel : public TXGraphDialogModel {
 public:
  ~TXGraph3DViewModel() override;
  virtual int32_t GetElevation(int16_t& value) = 0;
  virtual void SetElevation(int16_t value) = 0;
  virtual int32_t GetRotation(int16_t& value) = 0;
  virtual void SetRotation(int16_t value) = 0;
  virtual int32_t GetHeightPercent(int16_t& value) = 0;
  virtual void SetHeightPercent(int16_t value) = 0;
  virtual int32_t GetPerspective(int16_t& value) = 0;
  virtual void SetPerspective(int16_t value) = 0;
  virtual int32_t GetOrthogonalAxes(int32_t& value) = 0;
  virtual void SetOrthogonalAxes(int32_t value) = 0;
  virtual int32_t GetAutoScaling(int32_t& value) = 0;
  virtual void SetAutoScaling(int32_t value) = 0;
  virtual void BeginChange() {}
  virtual void EndChange(int32_t isApply) { (void)isApply; }
};

// Data-label types 0-4 (0 none).
class TXGraphDataLabelModel : public TXGraphDialogModel {
 public:
  ~TXGraphDataLabelModel() override;
  virtual int32_t GetDataLabelType() = 0;
  virtual void SetDataLabelType(int32_t type) = 0;
  virtual int32_t IsDataLabelTypeAllowed(int32_t type) = 0;
  virtual void BeginChange() {}
  virtual void EndChange(int32_t isApply) { (void)isApply; }
};

// The axes in the order of every group of four operations: axis 2
// (categories), axis 0 (values), the secondary value axis, axis 1 (series).
// A getter writes 0 or 1 and answers non-zero when the axis applies.
class TXGraphAxesModel : public TXGraphDialogModel {
 public:
  ~TXGraphAxesModel() override;
  virtual int32_t GetAxis2Shown(int32_t& shown) = 0;
  virtual int32_t GetAxis0Shown(int32_t& shown) = 0;
  virtual int32_t GetSecondaryAxisShown(int32_t& shown) = 0;
  virtual int32_t GetAxis1Shown(int32_t& shown) = 0;
  virtual int32_t GetAxis2Gridlines(int32_t& shown) = 0;
  virtual int32_t GetAxis0Gridlines(int32_t& shown) = 0;
  virtual int32_t GetSecondaryAxisGridlines(int32_t& shown) = 0;
  virtual int32_t GetAxis1Gridlines(int32_t& shown) = 0;
  virtual void SetAxis2Shown(int32_t shown) = 0;
  virtual void SetAxis0Shown(int32_t shown) = 0;
  virtual void SetSecondaryAxisShown(int32_t shown) = 0;
  virtual void SetAxis1Shown(int32_t shown) = 0;
  virtual void SetAxis2Gridlines(int32_t shown) = 0;
  virtual void SetAxis0Gridlines(int32_t shown) = 0;
  virtual void SetSecondaryAxisGridlines(int32_t shown) = 0;
  virtual void SetAxis1Gridlines(int32_t shown) = 0;
  virtual void BeginChange() {}
  virtual void EndChange(int32_t isApply) { (void)isApply; }
};
