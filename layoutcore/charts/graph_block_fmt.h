#pragma once
// TXGraphBlockFmt: a chart block (kind 5). It owns the chart's series and
// groups, the optional legend, title and walls, the chart and plot areas,
// four axes and the data variables on its two data axes; it records which
// parts changed (legend 1-4, title 5-8, plot 9-12; 0 everything) for the
// renderer, and derives the block structure the calculator computes.
//
//   auto chart = std::make_unique<TXGraphBlockFmt>();
//   chart->Init(report);                       // default format, axes, walls
//   chart->InsertAxisVariable(0, -1, product); // categories
//   chart->AddSerieOf(revenue);                // a series in the first group
//   int count, level;
//   chart->GetPlotChange(count, level);
//
// Stored form: the block part; element flags (32); graph type, orthogonal
// axes, auto scaling (16 each); perspective, height percent, depth percent,
// gap depth, rotation (unsigned 16); elevation (signed 16); the series list
// and the group list (count and objects); title, legend, walls 0-2 (object
// references); chart area, plot area (embedded); axes 0-2 and the secondary
// axis (object references); the category and series-axis variable arrays.
// A failed read deletes what it made and gives back every use it took. A
// stored graph type outside 0-3 is kept and draws nothing.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/model/block_fmt.h"
#include "widgetkit/color.h"

// The process-wide state of charts: the automatic colour and marker-style
// counters and the series-name buffer. One object, reset as a whole.
class TXGraphModel;

class TXChartState {
 public:
  static TXChartState& Get();
  void Reset() { *this = TXChartState(); }
  uint32_t colorCounter = 0;
  uint32_t styleCounter = 0;
  TXString nameBuffer;
};

class TXGraphBlockFmt : public TXBlockFmt {
  TX_DECLARE_DYNCREATE(TXGraphBlockFmt)
 public:
  static constexpr uint32_t kTextNoName = 21056;

  TXGraphBlockFmt();
  ~TXGraphBlockFmt() override;

  TXSuccess Init(TXReportInterface* report);

  // ---- Components.
  int ShowLegend(int show);
  int ShowTitle(int show);
  int ShowWall(int show, int index);
  TXBool HasLegend() const { return m_pLegend ? TXBool(1) : TXBool(2); }
  TXBool HasTitle() const { return m_pTitle ? TXBool(1) : TXBool(2); }
  TXBool HasWall(int index) const;
  TXGraphLegendFormat* GetLegend() const { return m_pLegend; }
  TXGraphTitleFormat* GetTitle() const { return m_pTitle; }
  TXGraphWallFormat* GetWall(int i) const { return i >= 0 && i < 3 ? m_walls[i] : nullptr; }
  TXGraphPlotAreaFormat& GetPlotArea() { return m_plotArea; }
  TXGraphChartAreaFormat& GetChartArea() { return m_chartArea; }
  TXGraphAxisFormat* GetAxis(int index, int secondary) const;
  // A legend, title or wall being deleted by someone else: forgotten (not
  // deleted again), with its change kind.
  void DropPart(const TXGraphFormatCompoment* part);

  // ---- Series and groups.
  TXSuccess AddSerie(TXGraphSerie* serie);
  int GetSerieIndex(const TXGraphSerie* serie) const;
  TXSuccess RemoveSerie(TXGraphSerie* serie);
  void RemoveAllSeries();
  int GetSerieCount() const { return static_cast<int>(m_series.size()); }
  TXGraphSerie* GetSerie(int i) const {
    return i >= 0 && i < GetSerieCount() ? m_series[static_cast<size_t>(i)] : nullptr;
  }
  TXSuccess AddGroup(TXGraphGroup* group, int index);
  TXGraphGroup* GetGroup(int index) const {
    return index >= 0 && index < GetGroupCount() ? m_groups[static_cast<size_t>(index)] : nullptr;
  }
  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
  int GetGroupIndex(const TXGraphGroup* group) const;
  int FindGroupByType(int32_t type) const;
  TXGraphGroup* FindGroupOfSerie(const TXGraphSerie* serie) const;
  TXSuccess MoveGroup(int from, int to);
  TXSuccess RemoveGroup(TXGraphGroup* group);
  void RemoveAllGroups();
  TXSuccess RemoveEmptyGroups();
  void AssignGroupsToAxes();

  // ---- Settings (each notifies only on a change).
  int32_t GetType() const { return m_nType; }
  void SetType(int32_t type);
  uint32_t GetRotation() const { return m_nRotation; }
  void SetRotation(uint32_t angle);
  int32_t GetElevation() const { return m_nElevation; }
  void SetElevation(int32_t angle);
  uint32_t GetHeightPercent() const { return m_nHeightPercent; }
  void SetHeightPercent(uint32_t p);
  uint32_t GetDepthPercent() const { return m_nDepthPercent; }
  void SetDepthPercent(uint32_t p);
  uint32_t GetGapDepth() const { return m_nGapDepth; }
  void SetGapDepth(uint32_t p);
  uint32_t GetPerspective() const { return m_nPerspective; }
  void SetPerspective(uint32_t p);
  int32_t GetOrthogonalAxes() const { return m_nOrthogonalAxes; }
  void SetOrthogonalAxes(int32_t flag);
  int32_t GetAutoScaling() const { return m_nAutoScaling; }
  void SetAutoScaling(int32_t flag);
  uint32_t GetElementFlags() const { return m_nElementFlags; }

  // ---- Data axes (0 categories, 1 series axis).
  int GetAxisVariableCount(int axis) const;
  uint32_t GetAxisVariable(int axis, int index, int32_t& column) const;
  uint32_t GetAxisVariable(int axis, int index) const {
    int32_t c = 0;
    return GetAxisVariable(axis, index, c);
  }
  // The variable gains a use; appended for index < 0.
  TXSuccess InsertAxisVariable(int axis, int index, uint32_t variable);
  TXSuccess RemoveAxisVariable(int axis, int index);
  TXSuccess ReplaceAxisVariable(int axis, int index, uint32_t variable);
  bool HasSeriesAxisVariables() const { return !m_axisVariables[1].empty(); }
  std::vector<int32_t>& GetColumnIndexes(int axis) { return m_columnIndexes[axis != 0 ? 1 : 0]; }

  // ---- Structure items (the block-structure editing and the builders).
  // A new series of `variable` (which gains a use) at `index` of group g,
  // the group made when g is the group count.
  TXSuccess InsertSerieInGroup(int g, int index, uint32_t variable);
  // A new empty group at n.
  TXSuccess InsertGroupAt(int n);
  // Every item (axis variable, series, the title's formula) whose variable
  // is in the set goes.
  void RemoveItemsOfVariables(const TXArrayULong& variables);
  TXSuccess CollectVariables(TXArrayULong& out) const override;
  TXSuccess RemoveVariablesFromLayout(const TXArrayULong& variables) override;
  int GetLevelAxisCount() const override { return 2; }
  int GetLevelCount(int axis) const override { return GetAxisVariableCount(axis); }
  uint32_t GetLevelVariable(int axis, int i) const override { return GetAxisVariable(axis, i); }
  bool CanAddLevel(int axis, int level, const TXAxisEntry*) const override;
  // Axis variable at (axis, level) (-1 appends).
  TXSuccess AddLevel(int axis, int level, const TXAxisEntry* entry) override;
  // A series of the entry's variable in group `axis` (made when missing) at `index`.
  TXSuccess InsertObject(int axis, int index, const TXAxisEntry* entry) override;
  // Removes the empty groups; runs the auto-format step when groups and
  // categories exist (failure otherwise).
  TXSuccess FinishStructureEdit();

  // ---- Dragged items (graph_structure_items.cpp). A dragged item is an
  // axis entry: its level axis is the data axis of an axis variable (-1
  // for none), its object axis the group of a series (-1 for none), its
  // position the index there, and its variable.
  int GetObjectAxisCount() const override { return GetGroupCount(); }
  // Series of group g; -1 when there is no such group.
  int GetObjectCount(int g) const override;
  uint32_t GetObjectVariable(int g, int i) const override;
  bool CanInsertObjectAt(int n) const override { return n >= 0 && n <= GetGroupCount(); }
  TXSuccess InsertEmptyObject(int n) override { return InsertGroupAt(n); }
  TXSuccess RemoveObjectAxis(int n) override;
  bool CanMoveGroup(int from, int to) const { return from > 0 && from < GetGroupCount() && to >= 0 && to <= GetGroupCount(); }
  bool CanInsertSerieAt(int g, int i) const { return g >= 0 && g <= GetGroupCount() && i >= 0 && i <= std::max(GetObjectCount(g), 0); }
  // The item to (a, i) of a data axis, taken from where it was first.
  TXSuccess MoveItemToAxis(const TXAxisEntry* item, int axis, int index);
  // The item into group g at i: an axis variable leaves its axis for a new
  // series; a series moves (or, with `copy`, a copy of it goes there).
  TXSuccess MoveItemToGroup(const TXAxisEntry* item, int g, int index, bool copy = false);
  // An axis variable off its axis; a series deleted while its variable is
  // still the item's.
  TXSuccess RemoveEntry(const TXAxisEntry* item, int) override;
  // Each item to the other's place.
  TXSuccess ExchangeItems(const TXAxisEntry* a, const TXAxisEntry* b);
  // A series' point-0 fill (pattern, fore, back), or its line colour with
  // pattern 1; an axis item pattern 1 with automatic colours. The third
  // colour is black.
  TXSuccess GetItemColors(const TXAxisEntry* item, int32_t& pattern, TXColor& fore, TXColor& back,
                          TXColor& third) const;
  // The item's variable replaced (the block takes its own use).
  TXSuccess ReplaceItemVariable(const TXAxisEntry* item, uint32_t variable);
  // The item's column in the computed block; -1 for neither kind.
  int32_t GetItemColumnIndex(const TXAxisEntry* item) const;
  // Every axis, series and title variable the mapper maps is replaced, or
  // its item removed when it maps to nothing.
  TXSuccess RemapVariables(class TXVariableMapper* mapper);
  // A new last group holding a series of each non-null variable, placed
  // last to first at the variable's own index.
  TXSuccess AddGroupOfVariables(const TXArrayULong& variables);

  // ---- Data slots (written by the query).
  uint32_t GetData1Variable() const { return m_nData1Variable; }
  void SetData1Variable(uint32_t v) { m_nData1Variable = v; }
  uint32_t GetData2Variable() const { return m_nData2Variable; }
  void SetData2Variable(uint32_t v) { m_nData2Variable = v; }
  uint32_t GetData3Variable() const { return m_nData3Variable; }
  void SetData3Variable(uint32_t v) { m_nData3Variable = v; }
  int32_t GetData1Index() const { return m_nData1Index; }
  void SetData1Index(int32_t i) { m_nData1Index = i; }
  int32_t GetData2Index() const { return m_nData2Index; }
  void SetData2Index(int32_t i) { m_nData2Index = i; }
  int32_t GetData3Index() const { return m_nData3Index; }
  void SetData3Index(int32_t i) { m_nData3Index = i; }

  // ---- Automatic styles (process-wide).
  static void ResetColorCounter() { TXChartState::Get().colorCounter = 0; }
  static uint32_t GetNextColor(TXColor& color);
  static void SetColorCounter(uint32_t n) { TXChartState::Get().colorCounter = n; }
  static void ResetStyleCounter() { TXChartState::Get().styleCounter = 0; }
  static int32_t GetNextStyle();

  // ---- Changes.
  void NotifyChange(int kind);
  void ChangeAll();
  void ChangeParts();
  void GetLegendChange(int32_t& count, int32_t& level) const {
    count = m_nLegendCount;
    level = m_nLegendLevel;
  }
  void GetTitleChange(int32_t& count, int32_t& level) const {
    count = m_nTitleCount;
    level = m_nTitleLevel;
  }
  void GetPlotChange(int32_t& count, int32_t& level) const {
    count = m_nPlotCount;
    level = m_nPlotLevel;
  }
  void ExecuteChanges(int redraw);

  TXSuccess Compute();
  void ResetFormat();
  void ResetLayout();
  // The graph type the data suggests (a series-axis variable: 3-D; one
  // group of one series: pie; one measure alone on the category axis: XY
  // lines; else bars) with its default options (graph_auto_format.cpp).
  TXSuccess AutoFormat();
  // The outside wizard's options applied when the user confirms (1); 0
  // when it is absent, fails or is cancelled.
  int RunAutoFormatWizard();
  void Rename(const TXString& name);

  // ---- Block operations.
  void SetWidth(int32_t width) override;
  void SetHeight(int32_t height) override;
  TXBlockFmt* Clone(TXReportInterface* report) const override;
  TXBlockFmt* CreateEmptyLike() const override;
  // Slot 104: the chart's view (TXGraphView) under `parent`.
  TXSuccess CreateLayout(std::unique_ptr<TXElementView>& layout, TXElementView* parent) override;
  // The query structure (CreateQueryStructure): a structure bound to the
  // dictionary, numbered with the block id and filled by BuildGraphQuery.
  TXBlockDescr* BuildBlockDescr() override;
  TXBlockDescr* CreateQueryStructure() { return BuildBlockDescr(); }

  // The structure model of the chart data page: groups and their series
  // into the model (empty groups dropped first); the chart's groups and
  // series rebuilt from it (with `commit` the model points at what was made).
  void GetGraphModel(TXGraphModel& model);
  void BuildFromModel(TXGraphModel& model, int commit);

  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  // For the components: the block's data dictionary takes or gives a use.
  void TakeUse(uint32_t variable) const;
  void ReleaseUse(uint32_t variable) const;

 private:
  void ScaleAxis(bool horizontal, int32_t oldSize, int32_t newSize);
  void DeleteComponents();
  // After a failed read: drop every link into what the read made.
  void ForgetReadLinks(const txcharts::FreshSet& fresh);
  TXSuccess CheckReadLinks();
  void ReleaseAxisVariables();

  int32_t m_nLegendLevel = 0;
  int32_t m_nLegendCount = 0;
  int32_t m_nTitleLevel = 0;
  int32_t m_nTitleCount = 0;
  int32_t m_nPlotLevel = 0;
  int32_t m_nPlotCount = 0;
  uint32_t m_nElementFlags = 0;
  int32_t m_nType = 0;
  std::vector<TXGraphSerie*> m_series;
  std::vector<TXGraphGroup*> m_groups;
  TXGraphLegendFormat* m_pLegend = nullptr;
  TXGraphTitleFormat* m_pTitle = nullptr;
  TXGraphWallFormat* m_walls[3] = {nullptr, nullptr, nullptr};
  TXGraphChartAreaFormat m_chartArea;
  TXGraphPlotAreaFormat m_plotArea;
  TXGraphAxisFormat* m_axes[3] = {nullptr, nullptr, nullptr};
  TXGraphAxisFormat* m_pSecondaryAxis = nullptr;
  int32_t m_nAutoScaling = 1;
  int32_t m_nOrthogonalAxes = 0;
  uint32_t m_nPerspective = 0;
  uint32_t m_nHeightPercent = 0;
  uint32_t m_nDepthPercent = 0;
  uint32_t m_nGapDepth = 0;
  uint32_t m_nRotation = 0;
  int32_t m_nElevation = 0;
  std::vector<uint32_t> m_axisVariables[2];
  std::vector<int32_t> m_columnIndexes[2];
  uint32_t m_nData1Variable = 0;
  uint32_t m_nData3Variable = 0;
  uint32_t m_nData2Variable = 0;
  int32_t m_nData1Index = -1;
  int32_t m_nData3Index = -1;
  int32_t m_nData2Index = -1;
};

// Fills `structure` (bound to the block's dictionary) from the chart: break
// levels of the two data axes, a column per data variable, the extremes'
// formula columns, four columns per series (six with series-axis
// variables) and the title's column; column indexes go back into the chart.
TXSuccess BuildGraphQuery(TXGraphBlockFmt* block, TXBlockDescr* structure);
