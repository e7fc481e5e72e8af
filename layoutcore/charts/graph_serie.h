#pragma once
// The data side of a chart block: series (one data variable each, with its
// point formats and marker), groups (series drawn alike on one value axis)
// and axes (scale settings, label format, the groups drawn against them).
//
//   auto* group = new TXGraphGroup;
//   group->Init(chart);                  // appended to the chart's groups
//   auto* serie = new TXGraphSerie;
//   serie->Init(chart);                  // owned by the chart, colour given
//   serie->SetVariable(revenue);         // the caller's use goes with it
//   group->AddSerie(serie, -1);
//
// The chart owns series and groups; a group only lists its series. Variable
// ids belong to the chart's dictionary: a series or title holding a non-zero
// id holds one use of it.

#include <cstdint>
#include <vector>

#include "layoutcore/charts/graph_components.h"

class TXGraphGroup;
class TXGraphModelEntry;
class TXGraphModelGroup;

class TXGraphSerie : public TXGraphFormatCompoment {
  TX_DECLARE_DYNCREATE(TXGraphSerie)
 public:
  TXGraphSerie() = default;
  ~TXGraphSerie() override;

  TXSuccess Init(TXGraphBlockFmt* block);
  void ResetFormat();
  TXSuccess Compute();

  // The explicit name, else the variable's name (shared process buffer).
  TXString GetName() const;
  TXString GetDefaultName() const;
  void SetName(const TXString& name);
  const TXString& GetExplicitName() const { return m_name; }
  uint32_t GetVariable() const { return m_nVariable; }
  // Nothing unchanged or without owner; 0 releases the old use; a non-zero
  // id comes with the caller's use. Clears the explicit name.
  void SetVariable(uint32_t id);

  TXGraphGroup* GetGroup() const { return m_pGroup; }
  void SetGroup(TXGraphGroup* g) { m_pGroup = g; }

  // Point formats, grown on demand (never null for i >= 0).
  TXContextGraphic* GetDataFormat(int i);
  int GetDataFormatCount() const { return static_cast<int>(m_points.size()); }
  TXContextGraphic* PeekDataFormat(int i) const {
    return i >= 0 && i < GetDataFormatCount() ? m_points[static_cast<size_t>(i)] : nullptr;
  }
  int GetDataPointInterior(int i, GRAInterior& out) const;
  int GetDataPointBorder(int i, GRABorder& out) const;
  void SetDataPointInterior(int i, const GRAInterior& fill);
  void SetDataPointBorder(int i, const GRABorder& line);
  void SetDataPointNoInterior(int i);
  void SetDataPointNoBorder(int i);
  void SetMarker(int i, const TXGraphMarker& marker);
  void GetMarker(int i, TXGraphMarker& out) const;
  const TXGraphMarker& GetMarker() const { return m_marker; }
  bool UsesMarker() const;
  bool UsesArea() const;

  // Query results.
  int32_t GetColumnIndex() const { return m_nColumnIndex; }
  void SetColumnIndex(int32_t c) { m_nColumnIndex = c; }
  uint32_t GetMinVariable() const { return m_nMinVariable; }
  void SetMinVariable(uint32_t v) { m_nMinVariable = v; }
  uint32_t GetMaxVariable() const { return m_nMaxVariable; }
  void SetMaxVariable(uint32_t v) { m_nMaxVariable = v; }
  uint32_t GetAggregateVariable() const { return m_nAggregateVariable; }
  void SetAggregateVariable(uint32_t v) { m_nAggregateVariable = v; }
  int32_t GetMinColumn() const { return m_nMinColumn; }
  void SetMinColumn(int32_t c) { m_nMinColumn = c; }
  int32_t GetMaxColumn() const { return m_nMaxColumn; }
  void SetMaxColumn(int32_t c) { m_nMaxColumn = c; }
  int32_t GetAggregateColumn(int context) const {
    return context >= 0 && context < 3 ? m_aggregateColumns[context] : -1;
  }
  void SetAggregateColumn(int context, int32_t c) {
    if (context >= 0 && context < 3) m_aggregateColumns[context] = c;
  }

  // Shares the other's point formats, copies name and marker, binds its variable.
  void CopyFrom(const TXGraphSerie& other);
  // The structure model: the entry gets the series' name and variable; the
  // series takes the entry's (a new variable gains a use).
  void FillModelEntry(TXGraphModelEntry& entry) const;
  void BuildFromModel(const TXGraphModelEntry& entry);

  void ForgetLinks(const txcharts::FreshSet& fresh) override;
  TXSuccess ReadFields(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  void GrowPoints(int n);
  void ReleasePoints();
  // Applies `change` to point i (every point for i < 0); `had` tells whether
  // every touched point had the attribute before.
  template <class F>
  void ForPoints(int i, bool fill, bool removing, F change);

  std::vector<TXContextGraphic*> m_points;
  TXGraphGroup* m_pGroup = nullptr;
  TXGraphMarker m_marker;
  TXString m_name;
  uint32_t m_nVariable = 0;
  int32_t m_nColumnIndex = -1;
  uint32_t m_nMinVariable = 0;
  uint32_t m_nMaxVariable = 0;
  uint32_t m_nAggregateVariable = 0;
  int32_t m_nMinColumn = 0;
  int32_t m_nMaxColumn = 0;
  int32_t m_aggregateColumns[3] = {0, 0, 0};
};

class TXGraphGroup : public TXGraphFormatCompoment {
  TX_DECLARE_DYNCREATE(TXGraphGroup)
 public:
  TXGraphGroup() = default;
  ~TXGraphGroup() override;

  TXSuccess Init(TXGraphBlockFmt* block);
  void ResetFormat();
  TXSuccess Compute();
  TXString GetName() const;

  TXSuccess AddSerie(TXGraphSerie* serie, int index);
  TXSuccess RemoveSerie(TXGraphSerie* serie);
  void RemoveAllSeries();
  int GetSerieCount() const { return static_cast<int>(m_series.size()); }
  TXGraphSerie* GetSerie(int i) const {
    return i >= 0 && i < GetSerieCount() ? m_series[static_cast<size_t>(i)] : nullptr;
  }
  int GetSerieIndex(const TXGraphSerie* serie) const;
  // The list itself, for the chart's read checks and the model rebuild.
  std::vector<TXGraphSerie*>& Series() { return m_series; }

  int32_t GetType() const { return m_nType; }
  void SetType(int32_t v);
  int32_t GetSubType() const { return m_nSubType; }
  void SetSubType(int32_t v);
  int32_t GetAxis() const { return m_nAxis; }
  // Values other than 0 and 1 become -1 (no axis).
  void SetAxis(int32_t v);
  int32_t GetOverlap() const { return m_nOverlap; }
  void SetOverlap(int32_t v);
  int32_t GetGapWidth() const { return m_nGapWidth; }
  void SetGapWidth(int32_t v);
  int32_t GetOptions() const { return m_nOptions; }
  void SetOptions(int32_t v);
  void SetDropLinesVisible(int flag) { SetOptionBit(2, flag); }
  void SetHiLoLinesVisible(int flag) { SetOptionBit(4, flag); }
  void SetUpDownBarsVisible(int flag) { SetOptionBit(8, flag); }
  int32_t GetDataLabelType() const { return m_nDataLabelType; }
  void SetDataLabelType(int32_t v);
  const TXNumberFormatIndex& GetDataLabelFormat() const { return m_dataLabelFormat; }
  void SetDataLabelFormat(const TXNumberFormatIndex& f);
  // The data labels' font (filled only when their context has one), text
  // colour and orientation (the context's placement code, 4 the default).
  int GetDataLabelFont(TXFont& out) const;
  void SetDataLabelFont(const TXFont& font);
  TXRptColor GetDataLabelFontColor() const;
  void SetDataLabelFontColor(const TXRptColor& color);
  int32_t GetDataLabelOrientation() const;
  void SetDataLabelOrientation(int32_t code);
  // 0 drop lines, 1 high-low lines, 2 up bars, 3 down bars, 4 data labels.
  TXContextGraphic* GetContext(int which) const {
    return which >= 0 && which < 5 ? m_contexts[which] : nullptr;
  }

  // Settings through the setters, shared contexts, and copies of its series
  // made in this group's chart.
  void CopyFrom(const TXGraphGroup& other);
  // The structure model: an entry per series and the group's settings; the
  // rebuild takes the entries' series (new ones made; with `commit` the
  // entries point at them) in the model's order.
  void GetGraphModel(TXGraphModelGroup& model) const;
  void BuildFromModel(TXGraphModelGroup& model, int commit);

  void ForgetLinks(const txcharts::FreshSet& fresh) override;
  TXSuccess ReadFields(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

 private:
  void SetOptionBit(int32_t bit, int flag);
  TXContextGraphic* ContextAt(int which);

  std::vector<TXGraphSerie*> m_series;
  int32_t m_nType = 5;
  int32_t m_nSubType = 0;
  int32_t m_nAxis = -1;
  int32_t m_nOverlap = 0;
  int32_t m_nGapWidth = 0;
  int32_t m_nOptions = 0;
  TXContextGraphic* m_contexts[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  int32_t m_nDataLabelType = 0;
  TXNumberFormatIndex m_dataLabelFormat;
};

class TXGraphAxisFormat : public TXGraphFormatCompoment {
  TX_DECLARE_DYNCREATE(TXGraphAxisFormat)
 public:
  TXGraphAxisFormat() = default;
  ~TXGraphAxisFormat() override;

  void Init(TXGraphBlockFmt* block, int32_t index, int32_t secondary);
  void ResetFormat();
  TXSuccess Compute();
  TXString GetName() const;

  int32_t GetIndex() const { return m_nIndex; }
  int32_t GetSecondary() const { return m_nSecondary; }
  void SetMaximum(int32_t automatic, double v);
  void SetMinimum(int32_t automatic, double v);
  void SetMajorUnit(int32_t automatic, double v);
  void SetMinorUnit(int32_t automatic, double v);
  void SetScaleType(int32_t v);
  void SetVisible(int32_t v);
  void SetMajorGridlines(int32_t v);
  void SetMajorUnitMode(int32_t v);
  void ShowTitle(int show);
  bool HasTitle() const { return m_pTitle != nullptr; }
  TXGraphAxisTitleFormat* GetTitle() const { return m_pTitle; }
  void DropTitle() { m_pTitle = nullptr; }

  void AddGroup(TXGraphGroup* g) { m_groups.push_back(g); }
  void RemoveGroup(TXGraphGroup* g);
  void RemoveAllGroups() { m_groups.clear(); }
  const std::vector<TXGraphGroup*>& GetGroups() const { return m_groups; }
  bool IsApplicable() const;
  bool IsVisible() const { return m_nVisible && IsApplicable(); }
  bool HasMajorGridlines() const { return m_nMajorGridlines && IsApplicable(); }
  bool HasValueScale() const;
  TXContextGraphic* GetLabelContext() const { return m_pLabelContext; }
  // The labels' number format, font (filled only when the label context
  // has one), text colour and orientation (placement code, 4 the default).
  const TXNumberFormatIndex& GetAxisLabelFormat() const { return m_labelFormat; }
  void SetAxisLabelFormat(const TXNumberFormatIndex& f);
  int GetAxisLabelFont(TXFont& out) const;
  void SetAxisLabelFont(const TXFont& font);
  TXRptColor GetAxisLabelFontColor() const;
  void SetAxisLabelFontColor(const TXRptColor& color);
  int32_t GetAxisLabelOrientation() const;
  void SetAxisLabelOrientation(int32_t code);
  // The axis line (the label context's line): 1 and a copy when it has one.
  int GetLine(GRABorder& out) const;
  void SetLine(const GRABorder& line);
  void SetNoLine();

  void CopyFrom(const TXGraphAxisFormat& other);

  void ForgetLinks(const txcharts::FreshSet& fresh) override;
  TXSuccess ReadFields(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  // Scale settings (read by the axis scales and renderers).
  int32_t m_nSecondary = -1;
  int32_t m_nIndex = 0;
  int32_t m_nMajorGridlines = 0;
  int32_t m_nSecondDisplay = 0;
  int32_t m_nVisible = 0;
  double m_dMaximum = 0.0;
  int32_t m_nMaximumAuto = 1;
  double m_dMinimum = 0.0;
  int32_t m_nMinimumAuto = 1;
  int32_t m_nMajorUnitMode = 2;
  double m_dMajorUnit = 0.0;
  int32_t m_nMajorUnitAuto = 1;
  double m_dMinorUnit = 0.0;
  int32_t m_nMinorUnitAuto = 0;
  int32_t m_nScaleType = 0;
  TXNumberFormatIndex m_labelFormat;

 private:
  TXGraphAxisTitleFormat* m_pTitle = nullptr;
  TXContextGraphic* m_pLabelContext = nullptr;
  std::vector<TXGraphGroup*> m_groups;
};
