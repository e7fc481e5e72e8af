#pragma once
// The selectable parts of a chart: a data point, a data label, a group's
// drop lines, high-low lines or up/down bars, an axis, a value of an axis,
// gridlines, a wall, the legend, a legend key, a legend entry, the title and
// the plot area. Each is reference counted (1 at construction, deleted by
// the release that brings it to 0) and named by its key text; the scene
// group that draws a part carries it and is named after the key, so two
// parts with equal keys select the same groups.
//
//   auto* part = new TXGraphValueItem(serie, 2, -1);   // "Serie1ValueCat2Dep-1"
//   group->SetAttachedPart(part);                      // the group's reference
//   TXGraphSelItem::Release(part);                     // the creator's
//
// Key texts: value "<series>ValueCat<c>Dep<d>", data label
// "<series>LabelCat<c>Dep<d>Ax<a>AxP<p>", group "<group>Opt<o>", axis its
// name, variable "<axis>Var<v>Cat<c>Dep<d>", grid "<axis>Grid", wall its
// name, legend "Legend Box", legend key "LegendKeyBox<series>Cat<c>Dep<d>",
// legend entry "Legend<series>Dep<d>", title "Chart Title", plot area
// "Plot Area"; series by their default names ("Serie<n>"), groups
// "Group<n>".

#include <cstdint>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXGraphAxisFormat;
class TXGraphBlockFmt;
class TXGraphEngine;
class TXGraphGroup;
class TXGraphLegendFormat;
class TXGraphPlotAreaFormat;
class TXGraphSerie;
class TXGraphTitleFormat;
class TXGraphWallFormat;

// What a drill query of a part fills in: two positions and a variable.
struct TXDrillValueHolder {
  int32_t first = -1;
  int32_t second = -1;
  uint32_t variable = 0;
  void Fill(int32_t a, int32_t b, uint32_t v) {
    first = a;
    second = b;
    variable = v;
  }
};

class TXGraphSelItem {
 public:
  explicit TXGraphSelItem(const TXString& key) : m_key(key) {}
  virtual ~TXGraphSelItem() = default;
  TXGraphSelItem(const TXGraphSelItem&) = delete;
  TXGraphSelItem& operator=(const TXGraphSelItem&) = delete;

  const TXString& GetKey() const { return m_key; }
  uint16_t GetReferenceCount() const { return m_nReferences; }
  void AddReference() { ++m_nReferences; }
  // Drops one reference (null: nothing), deleting the part with its last.
  static void Release(TXGraphSelItem* part);

  // The chart the part's format object belongs to.
  virtual TXGraphBlockFmt* GetBlock() const { return nullptr; }
  // The report variable behind the part.
  virtual bool GetVariable(uint32_t& id) const {
    id = 0;
    return false;
  }
  // That variable's column in the computed block.
  virtual bool GetColumnIndex(int32_t& index) const {
    index = 0;
    return false;
  }
  virtual bool GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                              TXDrillValueHolder& holder) const;
  // A move (-1) or handle drag of the part's frame in the engine's scene.
  virtual bool ApplyDrag(TXGraphEngine*, int /*handleKind*/, POINT /*delta*/) { return false; }

 private:
  uint16_t m_nReferences = 1;
  TXString m_key;
};

class TXGraphValueItem : public TXGraphSelItem {
 public:
  TXGraphValueItem(TXGraphSerie* serie, int32_t category, int32_t dependent);
  TXGraphSerie* GetSerie() const { return m_pSerie; }
  int32_t GetCategory() const { return m_nCategory; }
  int32_t GetDependent() const { return m_nDependent; }
  TXGraphBlockFmt* GetBlock() const override;
  bool GetVariable(uint32_t& id) const override;
  bool GetColumnIndex(int32_t& index) const override;
  bool GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                      TXDrillValueHolder& holder) const override;

 protected:
  TXGraphValueItem(const TXString& key, TXGraphSerie* serie, int32_t category, int32_t dependent)
      : TXGraphSelItem(key), m_pSerie(serie), m_nCategory(category), m_nDependent(dependent) {}
  TXGraphSerie* m_pSerie;
  int32_t m_nCategory;
  int32_t m_nDependent;
};

class TXGraphDataLabelItem : public TXGraphValueItem {
 public:
  TXGraphDataLabelItem(TXGraphSerie* serie, int32_t category, int32_t dependent, int32_t axis, int32_t position);
  bool GetVariable(uint32_t& id) const override;
  bool GetColumnIndex(int32_t& index) const override;
  bool GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                      TXDrillValueHolder& holder) const override;

 private:
  bool OnAxis() const { return m_nAxis >= 0 && m_nPosition >= 0; }
  int32_t m_nAxis;
  int32_t m_nPosition;
};

class TXGraphGroupItem : public TXGraphSelItem {
 public:
  // Options: 1 drop lines, 2 high-low lines, 3 and 4 up/down bars.
  TXGraphGroupItem(TXGraphGroup* group, uint32_t option);
  TXGraphGroup* GetGroup() const { return m_pGroup; }
  uint32_t GetOption() const { return m_nOption; }
  TXGraphBlockFmt* GetBlock() const override;

 private:
  TXGraphGroup* m_pGroup;
  uint32_t m_nOption;
};

class TXGraphAxisItem : public TXGraphSelItem {
 public:
  explicit TXGraphAxisItem(TXGraphAxisFormat* axis);
  TXGraphAxisFormat* GetAxis() const { return m_pAxis; }
  TXGraphBlockFmt* GetBlock() const override;

 protected:
  TXGraphAxisItem(const TXString& key, TXGraphAxisFormat* axis) : TXGraphSelItem(key), m_pAxis(axis) {}
  TXGraphAxisFormat* m_pAxis;
};

class TXGraphVariableItem : public TXGraphAxisItem {
 public:
  TXGraphVariableItem(TXGraphAxisFormat* axis, uint32_t variable, int32_t category, int32_t dependent,
                      int32_t dataAxis, int32_t position);
  bool GetVariable(uint32_t& id) const override;
  bool GetColumnIndex(int32_t& index) const override;
  bool GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                      TXDrillValueHolder& holder) const override;

 private:
  uint32_t m_nVariable;
  int32_t m_nCategory, m_nDependent, m_nDataAxis, m_nPosition;
};

class TXGraphGridItem : public TXGraphAxisItem {
 public:
  explicit TXGraphGridItem(TXGraphAxisFormat* axis);
};

class TXGraphWallItem : public TXGraphSelItem {
 public:
  explicit TXGraphWallItem(TXGraphWallFormat* wall);
  TXGraphWallFormat* GetWall() const { return m_pWall; }
  TXGraphBlockFmt* GetBlock() const override;

 private:
  TXGraphWallFormat* m_pWall;
};

class TXGraphLegendItem : public TXGraphSelItem {
 public:
  explicit TXGraphLegendItem(TXGraphLegendFormat* legend);
  TXGraphLegendFormat* GetLegend() const { return m_pLegend; }
  TXGraphBlockFmt* GetBlock() const override;
  // The "Legend Box" frame moved or resized within (5, 5, block width,
  // block height) becomes the legend's custom rectangle.
  bool ApplyDrag(TXGraphEngine* engine, int handleKind, POINT delta) override;

 private:
  TXGraphLegendFormat* m_pLegend;
};

class TXGraphLegendKeyItem : public TXGraphValueItem {
 public:
  TXGraphLegendKeyItem(TXGraphLegendFormat* legend, TXGraphSerie* serie, int32_t dependent, int32_t category);
  TXGraphBlockFmt* GetBlock() const override;

 private:
  TXGraphLegendFormat* m_pLegend;
};

class TXGraphLegendEntryItem : public TXGraphValueItem {
 public:
  TXGraphLegendEntryItem(TXGraphLegendFormat* legend, TXGraphSerie* serie, int32_t dependent, int32_t category);
  TXGraphBlockFmt* GetBlock() const override;
  bool GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                      TXDrillValueHolder& holder) const override;

 private:
  TXGraphLegendFormat* m_pLegend;
};

class TXGraphTitleItem : public TXGraphSelItem {
 public:
  explicit TXGraphTitleItem(TXGraphTitleFormat* title);
  TXGraphTitleFormat* GetTitle() const { return m_pTitle; }
  TXGraphBlockFmt* GetBlock() const override;
  bool GetVariable(uint32_t& id) const override;
  bool GetColumnIndex(int32_t& index) const override;
  // The "Chart Title" frame's new rectangle becomes the title's, placed by
  // hand from now on.
  bool ApplyDrag(TXGraphEngine* engine, int handleKind, POINT delta) override;

 private:
  TXGraphTitleFormat* m_pTitle;
};

class TXGraphPlotAreaItem : public TXGraphSelItem {
 public:
  explicit TXGraphPlotAreaItem(TXGraphPlotAreaFormat* plotArea);
  TXGraphPlotAreaFormat* GetPlotArea() const { return m_pPlotArea; }
  TXGraphBlockFmt* GetBlock() const override;
  // Moves the plot area by the delta, or gives it the resized rectangle.
  bool ApplyDrag(TXGraphEngine* engine, int handleKind, POINT delta) override;

 private:
  TXGraphPlotAreaFormat* m_pPlotArea;
};
