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
#include <functional>
#include <memory>
#include <vector>

#include "fndkit/tx_string.h"
#include "win32/win_types.h"

class TXCommandState;
class TXFormatTarget;
class TXGraphAxisFormat;
class TXGraphBlockFmt;
class TXGraphEngine;
class TXGraphGroup;
class TXGraphLegendFormat;
class TXGraphPlotAreaFormat;
class TXGraphSerie;
class TXGraphTitleFormat;
class TXGraphWallFormat;
class TXPopupMenu;
class TXSelectionController;
class _TXReport;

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

// What a part kind offers besides the commands every part shares: its
// removal (34813), its own Format command with the sheet's title text
// (35101 stands for it), the data-labels dialog (35133) and its menu.
struct TXGraphPartCommands {
  bool removable = false;        // 34813 enabled
  uint32_t formatCommand = 0;    // 0: none
  uint32_t formatTitle = 0;
  int dataLabels = 0;            // 35133: 0 not offered, 1 enabled, 2 enabled unless the chart is 3-D
  uint32_t dataLabelsUndo = 0;   // its user action; 0: none
  bool fullMenu = false;
};

class TXGraphSelItem {
 public:
  static constexpr uint32_t kCommandRemove = 34813;
  static constexpr uint32_t kCommandFormatPart = 35101;
  static constexpr uint32_t kCommandDataLabels = 35133;
  static constexpr uint32_t kCommandApplyFormula = 33097;
  static constexpr uint32_t kCommandShowFormula = 33098;
  static constexpr uint32_t kFormulaBar = 33096;
  static constexpr uint32_t kFontControl = 34875;
  static constexpr uint32_t kActionRemove = 21094;
  static constexpr uint32_t kActionFormula = 21091;

  explicit TXGraphSelItem(const TXString& key);
  virtual ~TXGraphSelItem();
  TXGraphSelItem(const TXGraphSelItem&) = delete;
  TXGraphSelItem& operator=(const TXGraphSelItem&) = delete;

  const TXString& GetKey() const { return m_key; }
  uint16_t GetReferenceCount() const { return m_nReferences; }
  void AddReference() { ++m_nReferences; }
  // Drops one reference (null: nothing), deleting the part with its last.
  static void Release(TXGraphSelItem* part);

  // The chart the part's format object belongs to; null once that object
  // has left the chart (then the part does nothing: its commands are
  // answered and off).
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
  // A double click at the point (the chart's coordinates) of the view
  // whose selection this is: posts 35101 to the view's window.
  virtual bool OnDoubleClick(TXSelectionController* selection, POINT point);
  // The part's commands and their states (graph_part_commands.cpp), the
  // view asking first: true when handled or answered.
  virtual bool OnCommand(uint32_t id);
  virtual bool OnUpdateCommand(TXCommandState* state);
  // The part's context menu appended to `menu` (the short menu by
  // default): the entries' ids, 35101 and the placeholders 35234 and 35236
  // among them, whose states and substitutes the menu's owner asks.
  virtual bool FillMenu(TXPopupMenu* menu);
  // The formula bar's commands (33097 apply, 33098 show) and states
  // (33096-33098, 33135).
  virtual bool OnFormulaBarCommand(uint32_t id);
  virtual bool OnFormulaBarUpdate(TXCommandState* state);
  // The format tool bar's commands (font 34874/34875, bold, italic,
  // underline 34988-34990, alignment 34991-34993, text colour 35007) and
  // states, through the part's format target.
  virtual bool OnFormatCommand(uint32_t id);
  virtual bool OnFormatUpdate(TXCommandState* state);
  // Replaces the part's format target by its own; false for a kind without
  // one.
  virtual bool CreateTarget() { return false; }
  TXFormatTarget* GetTarget() const { return m_pTarget.get(); }

  // ---- Edits of the chart (graph_part_edits.cpp); each answers whether
  // it changed something.
  virtual bool EditRanking();
  virtual bool RemoveRanking();
  virtual bool EditFilter();
  virtual bool RemoveFilter();
  // The Format sheet over the part's target, titled by the text id.
  virtual bool FormatPart(uint32_t titleText);
  // The variable (0: none) becomes the part's; false when the kind takes
  // none or refuses it.
  virtual bool AcceptVariable(uint32_t /*variable*/) { return false; }
  // The formula bar's text becomes the part's variable (empty: none).
  virtual bool ApplyFormulaText();
  // The part's formula into the formula bar (ShowFormulaIf only while the
  // bar is neither edited nor focused).
  virtual bool ShowFormula();
  virtual bool ShowFormulaIf();
  virtual bool EditFormulaVariable();
  virtual bool ChooseVariable();
  virtual bool EditLabel();
  virtual bool Reserved1(int, int, int, int) { return true; }
  virtual bool Reserved2(int, int, int, int) { return true; }
  // Order 0 ascending, 1 descending: the part's item sorted that way, or
  // unsorted when it already was.
  virtual bool ToggleSort(int order);
  // A move (-1) or handle drag of the part's frame in the engine's scene.
  virtual bool ApplyDrag(TXGraphEngine*, int /*handleKind*/, POINT /*delta*/) { return false; }

  // The kind's own commands; none in the base.
  virtual TXGraphPartCommands GetPartCommands() const { return {}; }
  // The removal of 34813, between the chart's ChangeAll and ExecuteChanges;
  // false when nothing went.
  virtual bool RemovePart() { return false; }

  // The menus, 0 for a separator.
  static const std::vector<uint32_t>& GetMenuEntries(bool full);
  // The index of the ranking of the variable (ranked or ranking by it) in
  // the chart's sort list of *axis; -1 when none.
  static int FindRanking(const TXGraphBlockFmt& block, uint32_t variable, int* axis);

 protected:
  // The report of the part's chart (null without one).
  _TXReport* GetReport() const;
  void SetTarget(std::unique_ptr<TXFormatTarget> target);
  // A new target of the type bound by its Attach (args) becomes the
  // part's; false when it does not bind (the old one stays).
  template <class Target, class... Args>
  bool BindTarget(Args... args) {
    auto target = std::make_unique<Target>();
    if (target->Attach(args...).Failed()) return false;
    SetTarget(std::move(target));
    return true;
  }
  // Changes of the chart marked, made by `change`, executed and redrawn.
  bool ChangeChart(const std::function<bool(TXGraphBlockFmt&)>& change);
  // The group whose data labels 35133 edits; none in the base.
  virtual TXGraphGroup* GetDataLabelGroup() const { return nullptr; }

 private:
  bool Dispatch(uint32_t id);
  // The target's edit cycle inside the report's user action `undoText`.
  bool ChangeFormat(uint32_t undoText, const std::function<void(TXFormatTarget&)>& change);
  bool OnKindCommand(uint32_t id);
  bool OnKindUpdate(TXCommandState& state);
  // Runs `edit` inside the report's user action `undoText`, kept when it
  // answered true.
  bool RunInAction(uint32_t undoText, const std::function<bool()>& edit);

  uint16_t m_nReferences = 1;
  TXString m_key;
  std::unique_ptr<TXFormatTarget> m_pTarget;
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
  bool CreateTarget() override;
  // The series shows the variable; none removes the series.
  bool AcceptVariable(uint32_t variable) override;
  TXGraphPartCommands GetPartCommands() const override;
  bool RemovePart() override;

 protected:
  TXGraphGroup* GetDataLabelGroup() const override;
  TXGraphValueItem(const TXString& key, TXGraphSerie* serie, int32_t category, int32_t dependent);
  // The series while it is still one of its chart's.
  TXGraphSerie* LiveSerie() const;
  TXGraphSerie* m_pSerie;
  TXGraphBlockFmt* m_pOwner;  // the chart the series belonged to when the part was made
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
  bool CreateTarget() override;
  // With an axis position the chart's variable there is replaced (none:
  // removed); else as a value.
  bool AcceptVariable(uint32_t variable) override;
  TXGraphPartCommands GetPartCommands() const override;
  // The group's data labels go (type 0); the series stays.
  bool RemovePart() override;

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
  bool CreateTarget() override;
  TXGraphPartCommands GetPartCommands() const override;
  // The option is switched off.
  bool RemovePart() override;

 protected:
  TXGraphGroup* GetDataLabelGroup() const override { return GetBlock() ? m_pGroup : nullptr; }

 private:
  TXGraphGroup* m_pGroup;
  TXGraphBlockFmt* m_pOwner;
  uint32_t m_nOption;
};

class TXGraphAxisItem : public TXGraphSelItem {
 public:
  explicit TXGraphAxisItem(TXGraphAxisFormat* axis);
  TXGraphAxisFormat* GetAxis() const { return m_pAxis; }
  TXGraphBlockFmt* GetBlock() const override;
  bool CreateTarget() override;
  TXGraphPartCommands GetPartCommands() const override;
  // The axis is hidden.
  bool RemovePart() override;

 protected:
  TXGraphAxisItem(const TXString& key, TXGraphAxisFormat* axis);
  TXGraphAxisFormat* m_pAxis;
  TXGraphBlockFmt* m_pOwner;
};

class TXGraphVariableItem : public TXGraphAxisItem {
 public:
  TXGraphVariableItem(TXGraphAxisFormat* axis, uint32_t variable, int32_t category, int32_t dependent,
                      int32_t dataAxis, int32_t position);
  bool GetVariable(uint32_t& id) const override;
  bool GetColumnIndex(int32_t& index) const override;
  bool GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                      TXDrillValueHolder& holder) const override;
  // The chart's variable at the data axis position is replaced (none:
  // removed).
  bool AcceptVariable(uint32_t variable) override;

 private:
  uint32_t m_nVariable;
  int32_t m_nCategory, m_nDependent, m_nDataAxis, m_nPosition;
};

class TXGraphGridItem : public TXGraphAxisItem {
 public:
  explicit TXGraphGridItem(TXGraphAxisFormat* axis);
  // The major gridlines go.
  bool RemovePart() override;
};

class TXGraphWallItem : public TXGraphSelItem {
 public:
  explicit TXGraphWallItem(TXGraphWallFormat* wall);
  TXGraphWallFormat* GetWall() const { return m_pWall; }
  TXGraphBlockFmt* GetBlock() const override;
  bool CreateTarget() override;
  TXGraphPartCommands GetPartCommands() const override;
  bool RemovePart() override;

 private:
  TXGraphWallFormat* m_pWall;
  TXGraphBlockFmt* m_pOwner;
  int32_t m_nIndex;
};

class TXGraphLegendItem : public TXGraphSelItem {
 public:
  explicit TXGraphLegendItem(TXGraphLegendFormat* legend);
  TXGraphLegendFormat* GetLegend() const { return m_pLegend; }
  TXGraphBlockFmt* GetBlock() const override;
  // The "Legend Box" frame moved or resized within (5, 5, block width,
  // block height) becomes the legend's custom rectangle.
  bool ApplyDrag(TXGraphEngine* engine, int handleKind, POINT delta) override;
  bool CreateTarget() override;
  TXGraphPartCommands GetPartCommands() const override;
  bool RemovePart() override;

 private:
  TXGraphLegendFormat* m_pLegend;
  TXGraphBlockFmt* m_pOwner;
};

class TXGraphLegendKeyItem : public TXGraphValueItem {
 public:
  TXGraphLegendKeyItem(TXGraphLegendFormat* legend, TXGraphSerie* serie, int32_t dependent, int32_t category);
  TXGraphBlockFmt* GetBlock() const override;
  bool CreateTarget() override;
  TXGraphPartCommands GetPartCommands() const override;
  bool RemovePart() override { return false; }

 private:
  TXGraphLegendFormat* m_pLegend;
};

class TXGraphLegendEntryItem : public TXGraphValueItem {
 public:
  TXGraphLegendEntryItem(TXGraphLegendFormat* legend, TXGraphSerie* serie, int32_t dependent, int32_t category);
  TXGraphBlockFmt* GetBlock() const override;
  bool GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                      TXDrillValueHolder& holder) const override;
  bool CreateTarget() override;
  TXGraphPartCommands GetPartCommands() const override;
  bool RemovePart() override { return false; }

 private:
  TXGraphLegendFormat* m_pLegend;
};

class TXGraphTitleItem : public TXGraphSelItem {
 public:
  // Nearer the frame's edge than this, a double click formats the title.
  static constexpr LONG kEditMargin = 50;

  explicit TXGraphTitleItem(TXGraphTitleFormat* title);
  TXGraphTitleFormat* GetTitle() const { return m_pTitle; }
  TXGraphBlockFmt* GetBlock() const override;
  bool GetVariable(uint32_t& id) const override;
  bool GetColumnIndex(int32_t& index) const override;
  // The "Chart Title" frame's new rectangle becomes the title's, placed by
  // hand from now on.
  bool ApplyDrag(TXGraphEngine* engine, int handleKind, POINT delta) override;
  // Inside the "Chart Title" frame shrunk by the margin the title is
  // edited in place; elsewhere 35101 is posted.
  bool OnDoubleClick(TXSelectionController* selection, POINT point) override;
  bool CreateTarget() override;
  // The title shows the variable; none hides the title.
  bool AcceptVariable(uint32_t variable) override;
  TXGraphPartCommands GetPartCommands() const override;
  bool RemovePart() override;
  // The selection runs a TXGraphTitleEdit of the title.
  virtual bool OpenInPlaceEditor(TXSelectionController* selection);

 private:
  TXGraphTitleFormat* m_pTitle;
  TXGraphBlockFmt* m_pOwner;
};

class TXGraphPlotAreaItem : public TXGraphSelItem {
 public:
  explicit TXGraphPlotAreaItem(TXGraphPlotAreaFormat* plotArea);
  TXGraphPlotAreaFormat* GetPlotArea() const { return m_pPlotArea; }
  TXGraphBlockFmt* GetBlock() const override;
  // Moves the plot area by the delta, or gives it the resized rectangle.
  bool ApplyDrag(TXGraphEngine* engine, int handleKind, POINT delta) override;
  bool CreateTarget() override;
  TXGraphPartCommands GetPartCommands() const override;

 private:
  TXGraphPlotAreaFormat* m_pPlotArea;
  TXGraphBlockFmt* m_pOwner;
};
