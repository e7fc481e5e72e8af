#pragma once
// The format targets of a whole chart. TXGraphEditTarget edits the chart's
// type, options and data (chart options, chart data and contents pages);
// TXGraphFormatTarget the chart as a block (borders, shading, size, block
// and contents pages). Both bind the chart with its twin in a working copy
// of the report's block structure: the contents page edits the copy, and
// after a structure change the apply replaces the report's format by it
// and binds the block that now stands where the twin stands. Settings are
// written into the chart and its twin alike.
//
//   TXGraphEditTarget target;
//   if (target.Attach(chart).Succeeded()) {
//     target.SetGraphType(3);
//     target.ApplyChanges(TXTrue);
//   }

#include <memory>

#include "layoutcore/formatdlg/block_placement.h"

class TXGraphBlockFmt;
class TXStructureNode;
class _TXReport;

class TXGraphEditTarget : public TXBlockPlacementTarget {
 public:
  TXGraphEditTarget();
  ~TXGraphEditTarget() override;

  // Binds the chart, its report, a working copy, the twin and the copy's
  // entry that shows it; failure when any of them is missing.
  TXSuccess Attach(TXGraphBlockFmt* chart);
  TXGraphBlockFmt* GetGraphBlock() const { return m_block; }
  TXGraphBlockFmt* GetTwin() const { return m_twin; }
  TXStructureNode* GetViewNode() const { return m_viewNode; }
  TXStructureNode* GetViewEntry() override { return m_viewNode; }
  // The kind word (5) and 0.
  int32_t GetCommonBlockKind(long& kind);

  int32_t HasBlockContentsPage() override { return 1; }
  int32_t HasChartOptionsPage() override { return 1; }
  int32_t HasChartDataPage() override { return 1; }
  int32_t GetDialogKey(TXString& key) override;

  // Unless the structure changed, every part of the chart is marked changed.
  void BeginApply() override;
  // A changed structure replaces the report's format by the copy (the
  // chart then is the block at the twin's place); else the chart's changes
  // run. The user action is kept.
  void ApplyChanges(TXBool refreshNow) override;
  void MarkStructureChanged() override { m_structureChanged = true; }
  bool IsStructureChanged() const { return m_structureChanged; }

  int32_t GetForeColor(TXRptColor& color) override;
  int32_t GetBackColor(TXRptColor& color) override;
  int32_t GetPattern(int32_t& pattern) override;
  void SetForeColor(const TXRptColor& color) override;
  void SetBackColor(const TXRptColor& color) override;
  void SetPattern(const int32_t& pattern) override;
  int32_t GetKeepFlag(int32_t& value, TXBool which) override;
  void SetKeepFlag(int32_t value, TXBool which) override;
  int32_t GetBlockName(TXString& name) override;
  void SetBlockName(const TXString& name) override;
  int32_t GetBlockKind() override { return 5; }
  // The chart's option words 11, 3, 12 and 2 (state 0); written into the
  // chart and its twin, the chart raised to level 4.
  int32_t GetRowOptionB(int32_t& value) override { return GetOption(11, value); }
  int32_t GetRowOptionA(int32_t& value) override { return GetOption(3, value); }
  int32_t GetColumnOptionB(int32_t& value) override { return GetOption(12, value); }
  int32_t GetColumnOptionA(int32_t& value) override { return GetOption(2, value); }
  void SetRowOptionB(int32_t value) override { SetOption(11, value); }
  void SetRowOptionA(int32_t value) override { SetOption(3, value); }
  void SetColumnOptionB(int32_t value) override { SetOption(12, value); }
  void SetColumnOptionA(int32_t value) override { SetOption(2, value); }

  int32_t GetGraphType() override;
  void SetGraphType(int32_t type) override;
  int32_t HasLegend() override;
  void ShowLegend(TXBool show) override;
  int32_t HasTitle() override;
  void ShowTitle(TXBool show) override;
  int32_t GetTitleFormula(TXString& formula) override;
  void SetTitleFormula(TXString formula) override;
  int32_t IsAxis2Visible() override { return AxisVisible(2, 0); }
  void ShowAxis2(TXBool show) override { ShowAxis(2, 0, show); }
  int32_t IsAxis1Visible() override { return AxisVisible(1, 0); }
  void ShowAxis1(TXBool show) override { ShowAxis(1, 0, show); }
  int32_t IsAxis0Visible() override { return AxisVisible(0, 0); }
  void ShowAxis0(TXBool show) override { ShowAxis(0, 0, show); }
  int32_t IsSecondaryAxisVisible() override { return AxisVisible(0, 1); }
  void ShowSecondaryAxis(TXBool show) override { ShowAxis(0, 1, show); }
  int32_t HasWall0() override { return WallShown(0); }
  void ShowWall0(TXBool show) override { ShowWall(0, show); }
  int32_t HasWall1() override { return WallShown(1); }
  void ShowWall1(TXBool show) override { ShowWall(1, show); }
  int32_t HasWall2() override { return WallShown(2); }
  void ShowWall2(TXBool show) override { ShowWall(2, show); }
  // The 3-D values answer 1; perspective, right-angled axes and automatic
  // scaling only on a 3-D chart (else 0 and 0).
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
  // After a structure change the twin's model; otherwise the chart's, the
  // first time only (the data page reads it once); later the model stays
  // as the caller holds it.
  void GetGraphModel(TXGraphModel& model) override;
  TXSuccess BuildFromModel(TXGraphModel& model, int32_t mode) override;
  TXSuccess BuildFromModelCopy(TXGraphModel& model) override;
  TXVariableDictionnary* GetGraphDictionary() override;

 protected:
  // The chart and its twin (either may be missing).
  template <class F>
  void ForBoth(F f);

  // Borders and placement: the chart and its twin.
  std::vector<TXBlockFmt*> PlacedBlocks() const override;

 private:
  int32_t GetOption(int word, int32_t& value);
  void SetOption(int word, int32_t value);
  int32_t AxisVisible(int index, int secondary);
  void ShowAxis(int index, int secondary, TXBool show);
  int32_t WallShown(int index);
  void ShowWall(int index, TXBool show);
  bool Is3D() const;

  TXGraphBlockFmt* m_block = nullptr;
  TXGraphBlockFmt* m_twin = nullptr;
  _TXReport* m_report = nullptr;
  std::unique_ptr<TXStructureNode> m_copy;
  TXStructureNode* m_viewNode = nullptr;
  size_t m_twinIndex = 0;
  bool m_structureChanged = false;
  bool m_firstModel = true;
};

class TXGraphFormatTarget : public TXGraphEditTarget {
 public:
  int32_t HasBorderPage() override { return 1; }
  int32_t HasShadingPage() override { return 1; }
  int32_t HasSizePage() override { return 1; }
  int32_t HasBlockPage() override { return 1; }
  int32_t HasChartOptionsPage() override { return 0; }
  int32_t HasChartDataPage() override { return 0; }
  int32_t GetDialogKey(TXString& key) override;
};
