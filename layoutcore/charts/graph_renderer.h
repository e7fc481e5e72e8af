#pragma once
// TXGraphRenderer: turns a chart block's format and computed values into
// the graphic elements of its engine's scene. The base builds what every
// graph type shares: the title, the legend (entries, keys and their grid),
// the incremental updates after format changes, the default value ranges,
// value and data-label texts, and the makers that wrap elements in groups
// carrying a selectable chart part. A kind adds its plot in BuildPlot.
//
//   std::unique_ptr<TXGraphRenderer> r = CreateGraphRenderer(chart->GetType(), &engine);
//   r->Refresh();            // legend entries, title, plot, legend
//   r->ApplyFormatChanges(); // only the categories whose counters moved
//
// Also here: the legend entry record and the 2-D drawing routines the
// kinds share (clipped rectangles, segments and polygons, markers, bars,
// lines and label texts), which add to a parent and clip to the plot
// rectangle; a null parent makes them do nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "cubestore/typed_value.h"
#include "fndkit/tx_string.h"
#include "layoutaid/number_format_index.h"
#include "widgetkit/color.h"
#include "win32/win_types.h"

class TXContextGraphic;
class TXGraphAxisFormat;
class TXGraphBlockFmt;
class TXGraphEngine;
class TXGraphGroup;
class TXGraphLegendFormat;
class TXGraphSelItem;
class TXGraphSerie;
class TXGraphWallFormat;
class TXGraphicElement;
class TXGraphicFrame;
class TXGraphicGroup;
class TXNumberFormatList;

// One text (a legend entry's or a label's).
class TXGraphLabelText {
 public:
  explicit TXGraphLabelText(const TXString& text) : m_text(text) {}
  virtual ~TXGraphLabelText() = default;
  const TXString* GetText() const { return &m_text; }

 private:
  TXString m_text;
};

// A legend entry: its series, category and dependent (-1 for none).
class TXGraphValueLabel : public TXGraphLabelText {
 public:
  TXGraphValueLabel(TXGraphSerie* serie, int32_t category, int32_t dependent, const TXString& text)
      : TXGraphLabelText(text), m_pSerie(serie), m_nDependent(dependent), m_nCategory(category) {}
  TXGraphSerie* GetSerie() const { return m_pSerie; }
  int32_t GetCategory() const { return m_nCategory; }
  int32_t GetDependent() const { return m_nDependent; }

 private:
  TXGraphSerie* m_pSerie;
  int32_t m_nDependent;
  int32_t m_nCategory;
};

class TXGraphRenderer {
 public:
  explicit TXGraphRenderer(TXGraphEngine* engine);
  virtual ~TXGraphRenderer() = default;
  TXGraphRenderer(const TXGraphRenderer&) = delete;
  TXGraphRenderer& operator=(const TXGraphRenderer&) = delete;

  virtual int GetKind() const = 0;
  // The plot-area format's size inset by 20: (20, 20, width - 20, height - 20).
  virtual void ComputePlotRect();
  virtual void ApplyFormatChanges();
  virtual void OnTitleChange(int level);
  virtual void OnLegendChange(int level);
  virtual void OnPlotChange(int level);
  virtual void Refresh();
  virtual void BuildLegend();
  virtual void BuildTitle();
  virtual void PreparePlot() {}
  virtual void BuildPlot();
  virtual void GetGroupRange(int group, double& minimum, double& maximum);
  virtual void GetDefaultRange(double& minimum, double& maximum);
  virtual void GetGroupDrawType(int /*group*/, int32_t& /*type*/, int32_t& /*subtype*/) {}
  // The value formatted into `text` and the context to draw it with (a
  // coloured copy when the format gives a colour): the caller releases it.
  virtual TXContextGraphic* MakeValueContext(double value, const TXNumberFormatIndex& format, TXString& text,
                                             TXContextGraphic* context);
  virtual TXContextGraphic* MakeValueRecordContext(const TXTypedValue& value, const TXNumberFormatIndex& format,
                                                   TXString& text, TXContextGraphic* context);
  // The data-label texts of a point of value x in a category totalling t;
  // given `parts`, the selectable part of each name text goes into it (the
  // caller releases them).
  virtual void CollectDataLabel(TXGraphGroup* group, TXGraphSerie* serie, int32_t dependent, double x, double t,
                                std::vector<TXString>& list, std::vector<TXGraphSelItem*>* parts = nullptr);
  virtual TXString GetDataLabelText(TXGraphGroup* group, TXGraphSerie* serie, int32_t dependent, double x, double t);

  // ---- Group makers: a group named after a new part, added to `parent`;
  // null without a parent.
  virtual TXGraphicGroup* AddValueGroup(TXGraphicGroup* parent, TXGraphSerie* serie, int32_t category,
                                        int32_t dependent);
  virtual TXGraphicGroup* AddContextGroup(TXGraphicGroup* parent, TXGraphGroup* group, TXGraphSelItem* part);
  // The label's category counts only in drill mode.
  virtual TXGraphicGroup* AddDataLabelGroup(TXGraphicGroup* parent, TXGraphGroup* group, TXGraphSerie* serie,
                                            int32_t dependent, int32_t axis, int32_t category = -1);
  virtual TXGraphicGroup* AddGroupPartGroup(TXGraphicGroup* parent, TXGraphGroup* group, int part);
  virtual TXGraphicGroup* AddAxisGroup(TXGraphicGroup* parent, TXGraphAxisFormat* axis);
  virtual TXGraphicGroup* AddAxisValueGroup(TXGraphicGroup* parent, TXGraphAxisFormat* axis, uint32_t variable,
                                            int32_t category, int32_t dependent, int32_t dataAxis, int32_t position);
  virtual TXGraphicGroup* AddWallGroup(TXGraphicGroup* parent, TXGraphWallFormat* wall);
  virtual TXGraphicGroup* AddGridGroup(TXGraphicGroup* parent, TXGraphAxisFormat* axis);
  virtual TXGraphicFrame* AddLegendKeyFrame(TXGraphicGroup* parent, TXGraphLegendFormat* legend, TXGraphSerie* serie,
                                            const RECT& key, int32_t category, int32_t dependent);
  virtual TXGraphicGroup* AddLegendEntryGroup(TXGraphicGroup* parent, TXGraphLegendFormat* legend,
                                              TXGraphSerie* serie, int32_t category, int32_t dependent);

  // The largest sum of the group's absolute values over one category; 0
  // without categories.
  virtual double GetCategoryTotalMax(int group);
  virtual void GetPercentRange(double& minimum, double& maximum) {
    minimum = 0;
    maximum = 100;
  }
  virtual void BuildLegendEntries();
  virtual int GetLegendEntryCount() const;
  virtual SIZE GetLegendEntrySize(int index, TXContextGraphic* context);
  virtual TXGraphicGroup* BuildLegendEntry(int index, const RECT& cell);
  virtual void AddLegendKey(const RECT& key, TXGraphValueLabel* entry, TXGraphicFrame* keyFrame);
  virtual void CollectNameLabels(TXGraphSerie* serie, int32_t dependent, std::vector<TXString>& list,
                                 std::vector<TXGraphSelItem*>* parts, bool withItems);
  virtual TXString GetLegendEntryText(TXGraphSerie* serie, int32_t dependent);
  virtual void CollectPointLabels(TXGraphSerie* serie, int32_t dependent, std::vector<TXString>& list,
                                  std::vector<TXGraphSelItem*>* parts, bool withItems) {
    CollectNameLabels(serie, dependent, list, parts, withItems);
  }
  virtual TXString GetPointLabelText(TXGraphSerie* serie, int32_t dependent) {
    return GetLegendEntryText(serie, dependent);
  }
  // The width of the kinds' up/down bars (0 in the base).
  virtual int32_t GetUpDownBarWidth() const { return 0; }

  TXGraphBlockFmt* GetBlock() const { return m_pBlock; }
  TXGraphEngine* GetEngine() const { return m_pEngine; }
  const RECT& GetPlotRect() const { return m_plotRect; }
  void SetPlotRect(const RECT& r) { m_plotRect = r; }
  bool GetDrillFlag() const { return m_bDrill; }
  // Whether the chart's report is in drill mode (it has a drill object).
  bool ReadDrillFlag() const;
  TXGraphicElement* GetChartTitle() const;
  TXGraphicElement* GetLegendBox() const;
  TXGraphicElement* GetPlotArea() const;

  // ---- The 2-D drawing routines.
  void AddClippedRect(POINT at, int32_t width, int32_t height, TXGraphicGroup* parent);
  bool ClipSegmentToPlot(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RECT& rect, POINT& a, POINT& b) const;
  void DrawClippedSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TXGraphicGroup* parent);
  void DrawClippedPolygon(const std::vector<POINT>& points, TXGraphicGroup* parent);
  void DrawMarker(int32_t x, int32_t y, TXGraphSerie* serie, TXGraphicGroup* parent, bool clip,
                  TXContextGraphic* context);
  void DrawUpDownBar(POINT at, int32_t a, int32_t b, TXGraphicGroup* parent);
  void DrawHighLowLine(POINT at, int32_t a, int32_t b, TXGraphicGroup* parent);
  void DrawDropLine(POINT at, int32_t a, int32_t b, TXGraphicGroup* parent);
  // Alignment 1 centred on the point, 2 ending at it, other values starting
  // at it; vertically centred. A given colour draws through a coloured copy
  // of the effective context.
  void DrawLabelText(POINT at, const TXString& text, int alignment, TXGraphicGroup* parent,
                     const TXColor* colour = nullptr);
  void DrawPieLabelText(const RECT& rect, const TXString& text, TXGraphicGroup* parent,
                        const TXColor* colour = nullptr);
  // The data label of a point of value x in a category totalling t,
  // centred on `at` in a data-label group under `parent`: label types 1
  // and 3, and 2 and 4 when `percent` (their total is known); drawn in the
  // label number format's colour when it gives one.
  void DrawDataLabel(TXGraphicGroup* parent, TXGraphGroup* group, TXGraphSerie* serie, int32_t dependent, double x,
                     double t, bool percent, POINT at);
  // A line key: a horizontal line across the key's middle in the series'
  // point format, and the series marker at its centre.
  void AddLineLegendKey(const RECT& key, TXGraphValueLabel* entry, TXGraphicFrame* keyFrame);

 protected:
  // Finishes a maker's group: added to the parent, not to be moved or
  // resized, the maker's reference on the part released.
  TXGraphicGroup* Place(TXGraphicGroup* parent, TXGraphicGroup* group, TXGraphSelItem* part);
  // The draw type of the kinds with axes: the group's type when 0-2 (else
  // 2, lines) and its subtype.
  void GetAxesDrawType(int group, int32_t& type, int32_t& subtype) const;
  // Their range: 0 to the largest category total when stacked, 0..100
  // stacked to 100 %, else the series' own range.
  void GetStackedGroupRange(int group, double& minimum, double& maximum);
  // Whether the group's label number format gives value x a colour (1), and which.
  int LabelColour(TXGraphGroup* group, double x, TXColor& colour);
  // The number-format list the values are formatted against.
  TXNumberFormatList* GetNumberFormats() const;

  TXGraphBlockFmt* m_pBlock;
  RECT m_plotRect{0, 0, 0, 0};
  TXGraphEngine* m_pEngine;
  bool m_bDrill = false;
};

// A renderer of graph type 0-3 over the engine; null for any other kind.
std::unique_ptr<TXGraphRenderer> CreateGraphRenderer(int kind, TXGraphEngine* engine);

// The extent (device units) of a text drawn with an orientation code (4:
// the default code): 0-2 the text's rectangle in that mode; others stacked
// text, as high as the font's three heights and as wide as its widest
// character. (0, 0) without a device.
SIZE TXMeasureLabelExtent(class TXChartSurface* device, int orientation, int defaultOrientation,
                          const TXString& text);
