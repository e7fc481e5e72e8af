#pragma once
// TXGraphRendererPie: charts of graph type 3. One group's first series is
// drawn as a tilted, optionally thick pie: an elliptical top of sectors,
// the visible front of the rim below it darkened, and a data label per
// slice placed around the pie by the slice's middle angle. The legend has
// one entry per slice.
//
// Angles are degrees counter-clockwise from three o'clock; on the tilted
// pie 90 is the back and 270 the front. The integer sweeps of a pie add up
// to 360 (AddSector carries the rounding forward).

#include <memory>
#include <vector>

#include "layoutcore/charts/graph_renderer.h"

class TXGraphRendererPie;

// One slice's sector.
struct TXPieSector {
  RECT bounds{0, 0, 0, 0};  // of the top ellipse
  POINT position{0, 0};     // the centre moved by the offset
  TXGraphRendererPie* renderer = nullptr;
  int32_t start = 0;        // degrees, 0-359
  int32_t sweep = 0;        // degrees, at most 360
  int32_t offset = 0;       // from the centre (0 for every slice here)
  uint32_t flags = 3;       // bit 1 the top, bit 2 the rim
  TXGraphSerie* serie = nullptr;
  int32_t category = -1;
  int32_t dependent = -1;

  // Whether the angle c lies strictly inside the sector (which may wrap
  // past 0).
  bool Contains(int32_t c) const;
};

// One slice's label.
struct TXPieLabel {
  TXGraphSerie* serie = nullptr;
  int32_t category = -1;
  int32_t dependent = -1;
  int32_t angle = 0;      // degrees
  int32_t position = 0;   // placement code 0-7
  std::vector<TXString> texts;
  // In drill mode, the selectable part of each name text (held references).
  std::vector<std::shared_ptr<TXGraphSelItem>> parts;
  bool hasColour = false;
  TXColor colour{};
  POINT anchor{0, 0};
  LONG width = 0;   // the texts' widths, one space after each
  LONG height = 0;  // the largest text height
};

class TXGraphRendererPie : public TXGraphRenderer {
 public:
  using TXGraphRenderer::TXGraphRenderer;
  int GetKind() const override { return 3; }
  void ComputePlotRect() override;
  void BuildPlot() override;
  void GetGroupDrawType(int /*group*/, int32_t& type, int32_t& subtype) override {
    type = 4;
    subtype = 0;
  }
  void BuildLegendEntries() override;
  void AddLegendKey(const RECT& key, TXGraphValueLabel* entry, TXGraphicFrame* keyFrame) override;
  // The names of a slice: the series-axis values at the dependent, then the
  // category-axis values at the category being labelled (SetLabelCategory).
  void CollectPointLabels(TXGraphSerie* serie, int32_t dependent, std::vector<TXString>& list,
                          std::vector<TXGraphSelItem*>* parts, bool withItems) override;
  TXString GetPointLabelText(TXGraphSerie* serie, int32_t dependent) override;

  virtual void ReadPieSettings();
  virtual void DrawGroups();
  virtual void DrawGroup(int group);
  virtual void BuildSlices(int group, int32_t subtype);
  TXGraphicGroup* GetLabelsGroup() const;
  TXGraphicGroup* GetSectorsGroup() const;
  void CreatePieGroups();
  void DeletePieGroups();

  // The integer sweep of a slice of v in a total t, with `accumulated` the
  // degrees given so far (advanced by the slice); false when the slice is
  // too thin for a sector (not last, under 1 degree).
  bool AddSector(double total, double v, double& accumulated, bool last, TXGraphSerie* serie, int32_t category,
                 int32_t dependent);
  // The placement code of a label at angle a (0-359).
  static int32_t LabelPosition(int32_t a);

  const std::vector<std::unique_ptr<TXPieSector>>& GetSectors() const { return m_sectors; }
  const std::vector<std::unique_ptr<TXPieLabel>>& GetLabels() const { return m_labels; }
  int32_t GetRadius() const { return m_nRadius; }
  int32_t GetThickness() const { return m_nThickness; }
  POINT GetCentre() const { return m_centre; }

 private:
  // The label's anchor and placement for a pie of `radius` and `thickness`
  // at `centre`; its rectangle.
  RECT PlaceLabel(TXPieLabel& label, int32_t radius, int32_t thickness, POINT centre) const;
  // The union of the sectors' and labels' rectangles for a trial radius,
  // around a centre at x 0.
  RECT LayoutExtent(int32_t radius, double heightRatio) const;
  void DrawLabels(TXGraphGroup* group);
  void DrawSectors();
  void DrawRim(TXGraphicGroup* into, const TXPieSector& sector);

  int32_t m_nRadius = 0;
  uint32_t m_nElevation = 0;
  int32_t m_nThickness = 0;
  POINT m_centre{0, 0};
  int32_t m_nRotation = 0;
  std::vector<std::unique_ptr<TXPieLabel>> m_labels;
  std::vector<std::unique_ptr<TXPieSector>> m_sectors;
  // Degrees given to the sectors so far (the running integer sweep).
  int32_t m_nGiven = 0;
  // The category whose names CollectPointLabels and GetPointLabelText give.
  int32_t m_nLabelCategory = -1;
  int m_nGroup = -1;
};
