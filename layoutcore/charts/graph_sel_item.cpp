/*
 * Ties each selectable chart part to the format object it stands for, and turns queries, drags,
 * drops and removals on the part into calls on the chart. Parts keep raw pointers, so a part first
 * checks, through GetBlock or LiveSerie, that its chart still lists the object, and answers false
 * or null once it does not. The chart pointer itself is dereferenced for that check, so the chart
 * must outlive any use of the part. Edits take three routes: AcceptVariable goes through
 * ChangeChart, ApplyDrag brackets its own ChangeAll and ExecuteChanges, and RemovePart makes the
 * bare change and relies on its caller for that bracket.
 */
#include "layoutcore/charts/graph_sel_item.h"

#include <algorithm>
#include <string>

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_geometry.h"
#include "layoutcore/charts/graphic_scene.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/formatdlg/chart_targets.h"

namespace {

// The 64-bit parameter holds both the int32_t and the uint32_t values used in keys without
// changing their sign: a dependent of -1 gives "-1", and an id of 4000000000 stays positive.
TXString Num(int64_t v) { return TXString(std::to_string(v)); }

// A null series yields an empty name, so the constructors can build a key before anything has
// checked the pointer.
TXString SerieName(const TXGraphSerie* s) { return s ? s->GetDefaultName() : TXString(); }

// The frame's bounds after the drag, kept within (5, 5, width, height).
bool DraggedRect(TXGraphEngine* engine, TXGraphicElement* frame, int kind, POINT delta, RECT& out) {
  TXGraphBlockFmt* block = engine ? engine->GetBlockFmt() : nullptr;
  // On false, out is left unset; on true, both the engine and its block are known to be non-null,
  // which the ApplyDrag methods rely on.
  if (!frame || !block) return false;
  RECT moved;
  TXMoveRectSide(frame->GetBounds(), kind, delta, moved);
  out = RECT{std::max<LONG>(moved.left, 5), std::max<LONG>(moved.top, 5), std::min<LONG>(moved.right, block->GetWidth()),
             std::min<LONG>(moved.bottom, block->GetHeight())};
  // Clamping each side by itself can cross the sides over. A frame dragged to left -60 and right
  // -10 becomes left 5 and right -10; right is then raised to 5, giving zero width instead of an
  // inverted rectangle. The same holds for top and bottom.
  if (out.right < out.left) out.right = out.left;
  if (out.bottom < out.top) out.bottom = out.top;
  return true;
}

}  // namespace

TXGraphSelItem::TXGraphSelItem(const TXString& key) : m_key(key) {}
// Defined here and not in the header, because destroying the unique_ptr needs the complete
// TXFormatTarget, which the header only forward-declares.
TXGraphSelItem::~TXGraphSelItem() = default;

// The previous target, if there is one, is destroyed by this assignment, so a pointer obtained
// earlier from GetTarget must not be kept across it.
void TXGraphSelItem::SetTarget(std::unique_ptr<TXFormatTarget> target) { m_pTarget = std::move(target); }

// The count starts at 1 for the creator. With one scene group attached it goes to 2, and the two
// releases bring it to 1 and then 0, where the part is deleted. The caller must not touch its
// pointer after giving up its reference.
void TXGraphSelItem::Release(TXGraphSelItem* part) {
  if (part && --part->m_nReferences == 0) delete part;
}

// Default for kinds with nothing to drill into: the three outputs are reset, but the holder is
// left as the caller passed it.
bool TXGraphSelItem::GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                                    TXDrillValueHolder&) const {
  variable = 0;
  category = dependent = -1;
  return false;
}

// ---- Value.

TXGraphValueItem::TXGraphValueItem(TXGraphSerie* serie, int32_t category, int32_t dependent)
    : TXGraphValueItem(SerieName(serie) + "ValueCat" + Num(category) + "Dep" + Num(dependent), serie, category,
                       dependent) {}

// Lets derived parts supply their own key text while sharing the series handling. The owner is
// recorded now because a series that has been removed later can no longer be asked for its chart.
TXGraphValueItem::TXGraphValueItem(const TXString& key, TXGraphSerie* serie, int32_t category, int32_t dependent)
    : TXGraphSelItem(key),
      m_pSerie(serie),
      m_pOwner(serie ? serie->GetOwner() : nullptr),
      m_nCategory(category),
      m_nDependent(dependent) {}

// Asked of the chart, never of the series itself: a removed series is gone.
TXGraphSerie* TXGraphValueItem::LiveSerie() const {
  return m_pOwner && m_pSerie && m_pOwner->GetSerieIndex(m_pSerie) >= 0 ? m_pSerie : nullptr;
}

// The validity test for the whole part: a null result means the series has left the chart, even
// though m_pSerie still holds its old address.
TXGraphBlockFmt* TXGraphValueItem::GetBlock() const { return LiveSerie() ? m_pOwner : nullptr; }

bool TXGraphValueItem::GetVariable(uint32_t& id) const {
  id = LiveSerie() ? m_pSerie->GetVariable() : 0;
  return id != 0;
}

// Index 0 is also what a dead series yields, so only the return value tells a real column 0 from
// no answer.
bool TXGraphValueItem::GetColumnIndex(int32_t& index) const {
  index = LiveSerie() ? m_pSerie->GetColumnIndex() : 0;
  return LiveSerie() != nullptr;
}

// The holder receives the group's position in the chart and the series' position within that
// group. For the second series of the first group that is 0 and 1, if positions count from zero. A
// live series without a group still answers true, with -1 for both positions.
bool TXGraphValueItem::GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                                      TXDrillValueHolder& holder) const {
  TXGraphSerie* serie = LiveSerie();
  variable = serie ? serie->GetVariable() : 0;
  category = m_nCategory;
  dependent = m_nDependent;
  TXGraphGroup* group = serie ? serie->GetGroup() : nullptr;
  if (!group) {
    holder.Fill(-1, -1, variable);
    return serie != nullptr;
  }
  holder.Fill(m_pOwner->GetGroupIndex(group), group->GetSerieIndex(serie), variable);
  return true;
}

bool TXGraphValueItem::CreateTarget() {
  TXGraphSerie* serie = LiveSerie();
  if (!serie) return false;
  return BindTarget<TXGraphSerieTarget>(serie, m_nCategory);
}

bool TXGraphValueItem::AcceptVariable(uint32_t variable) {
  TXGraphSerie* serie = LiveSerie();
  TXVariableDictionnary* dict = m_pOwner ? m_pOwner->GetDictionary() : nullptr;
  // Zero skips the dictionary test because it asks for removal and names no variable. Any other id
  // must be known to the chart's dictionary, and a chart without one refuses it.
  if (!serie || (variable && (!dict || !dict->Contains(variable)))) return false;
  if (!variable) return ChangeChart([&](TXGraphBlockFmt& chart) { return chart.RemoveSerie(serie).Succeeded(); });
  // Dropping the variable already shown is answered with false, meaning nothing changed, so no
  // change cycle is run and no use is taken.
  if (serie->GetVariable() == variable) return false;
  return ChangeChart([&](TXGraphBlockFmt& chart) {
    chart.TakeUse(variable);  // the series takes the caller's use
    serie->SetVariable(variable);
    return true;
  });
}

TXGraphGroup* TXGraphValueItem::GetDataLabelGroup() const {
  TXGraphSerie* serie = LiveSerie();
  return serie ? serie->GetGroup() : nullptr;
}

// The values fill TXGraphPartCommands by position, so reordering its fields would silently shift
// every table like this one. Here the part is removable, formats with 35078 under title 20516,
// offers data labels unless the chart is 3-D (2), records them as action 21105 and has the full
// menu.
TXGraphPartCommands TXGraphValueItem::GetPartCommands() const {
  return TXGraphPartCommands{true, 35078, 20516, 2, 21105, true};
}

// Makes the change without ChangeChart, since the caller already holds the chart between ChangeAll
// and ExecuteChanges. After success LiveSerie answers null and the part is inert.
bool TXGraphValueItem::RemovePart() {
  TXGraphSerie* serie = LiveSerie();
  return serie && m_pOwner->RemoveSerie(serie).Succeeded();
}

// ---- Data label.

TXGraphDataLabelItem::TXGraphDataLabelItem(TXGraphSerie* serie, int32_t category, int32_t dependent, int32_t axis,
                                           int32_t position)
    : TXGraphValueItem(SerieName(serie) + "LabelCat" + Num(category) + "Dep" + Num(dependent) + "Ax" + Num(axis) +
                           "AxP" + Num(position),
                       serie, category, dependent),
      m_nAxis(axis),
      m_nPosition(position) {}

// A label with an axis position stands for the variable at that place on the chart's axis; any
// other label stands for its series' variable. The other overrides in this class split the same
// way on OnAxis.
bool TXGraphDataLabelItem::GetVariable(uint32_t& id) const {
  if (!OnAxis()) return TXGraphValueItem::GetVariable(id);
  TXGraphBlockFmt* block = GetBlock();
  id = block ? block->GetAxisVariable(m_nAxis, m_nPosition) : 0;
  return id != 0;
}

bool TXGraphDataLabelItem::GetColumnIndex(int32_t& index) const {
  if (!OnAxis()) return TXGraphValueItem::GetColumnIndex(index);
  TXGraphBlockFmt* block = GetBlock();
  index = 0;
  // This overload of GetAxisVariable also writes the column into index; its returned id serves
  // only to tell whether a variable exists there.
  return block && block->GetAxisVariable(m_nAxis, m_nPosition, index) != 0;
}

bool TXGraphDataLabelItem::GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                                          TXDrillValueHolder& holder) const {
  // The base call comes first because it fills category, dependent and the holder's two positions.
  // For an axis label only the variable is then replaced, so the holder keeps the series' group
  // and series positions, not the axis ones.
  const bool answered = TXGraphValueItem::GetDrillValues(variable, category, dependent, holder);
  if (!OnAxis()) return answered;
  (void)GetVariable(variable);
  holder.variable = variable;
  return variable != 0;
}

// Binds the group and not the series, as data labels are a setting of the group; a series without
// a group therefore has no label target.
bool TXGraphDataLabelItem::CreateTarget() {
  TXGraphSerie* serie = LiveSerie();
  TXGraphGroup* group = serie ? serie->GetGroup() : nullptr;
  if (!group) return false;
  return BindTarget<TXGraphDataLabelTarget>(group);
}

bool TXGraphDataLabelItem::AcceptVariable(uint32_t variable) {
  if (!OnAxis()) return TXGraphValueItem::AcceptVariable(variable);
  TXGraphBlockFmt* block = GetBlock();
  // Only the upper bound needs testing, as OnAxis has already ruled out a negative position. With
  // two variables on the axis, positions 0 and 1 pass and 2 is refused.
  if (!block || m_nPosition >= block->GetAxisVariableCount(m_nAxis)) return false;
  return ChangeChart([&](TXGraphBlockFmt& chart) {
    return (variable ? chart.ReplaceAxisVariable(m_nAxis, m_nPosition, variable)
                     : chart.RemoveAxisVariable(m_nAxis, m_nPosition))
        .Succeeded();
  });
}

TXGraphPartCommands TXGraphDataLabelItem::GetPartCommands() const {
  return TXGraphPartCommands{true, 35202, 20517, 1, 0, true};
}

bool TXGraphDataLabelItem::RemovePart() {
  TXGraphSerie* serie = LiveSerie();
  TXGraphGroup* group = serie ? serie->GetGroup() : nullptr;
  // Labels already off count as no change, so the caller is told that nothing went. Otherwise the
  // type is cleared on the group, which takes the labels from its other series too.
  if (!group || group->GetDataLabelType() == 0) return false;
  group->SetDataLabelType(0);
  return true;
}

// ---- Group.

TXGraphGroupItem::TXGraphGroupItem(TXGraphGroup* group, uint32_t option)
    : TXGraphSelItem((group ? group->GetName() : TXString()) + "Opt" + Num(option)),
      m_pGroup(group),
      m_pOwner(group ? group->GetOwner() : nullptr),
      m_nOption(option) {}

// The group pointer is looked up in the chart before it is used, so a group that has been removed
// yields null here and disables the part.
TXGraphBlockFmt* TXGraphGroupItem::GetBlock() const {
  return m_pOwner && m_pGroup && m_pOwner->GetGroupIndex(m_pGroup) >= 0 ? m_pOwner : nullptr;
}

bool TXGraphGroupItem::CreateTarget() {
  if (!GetBlock()) return false;
  return BindTarget<TXGraphGroupTarget>(m_pGroup, static_cast<int>(m_nOption));
}

TXGraphPartCommands TXGraphGroupItem::GetPartCommands() const {
  // Drop lines, high-low lines, up and down bars: one Format command each.
  const uint32_t command = m_nOption == 1 ? 35086 : m_nOption == 2 ? 35087 : 35194;
  const uint32_t title = m_nOption == 1 ? 20522 : m_nOption == 2 ? 20523 : 20524;
  return TXGraphPartCommands{true, command, title, 1, 21105, false};
}

// Options 3 and 4 switch off the same setting, so removing either bar removes both. An option
// outside 1 to 4 changes nothing and answers false.
bool TXGraphGroupItem::RemovePart() {
  if (!GetBlock()) return false;
  if (m_nOption == 1) m_pGroup->SetDropLinesVisible(0);
  else if (m_nOption == 2) m_pGroup->SetHiLoLinesVisible(0);
  else if (m_nOption == 3 || m_nOption == 4) m_pGroup->SetUpDownBarsVisible(0);
  else return false;
  return true;
}

// ---- Axis, variable, grid.

TXGraphAxisItem::TXGraphAxisItem(TXGraphAxisFormat* axis)
    : TXGraphAxisItem(axis ? axis->GetName() : TXString(), axis) {}

TXGraphAxisItem::TXGraphAxisItem(const TXString& key, TXGraphAxisFormat* axis)
    : TXGraphSelItem(key), m_pAxis(axis), m_pOwner(axis ? axis->GetOwner() : nullptr) {}

// An axis has no index of its own here, so the part is matched against the four places searched:
// (0, 0), (1, 0), (2, 0) and then (0, 1). An axis found in none of them makes the part inert.
// Variable and grid parts inherit this test.
TXGraphBlockFmt* TXGraphAxisItem::GetBlock() const {
  if (!m_pOwner || !m_pAxis) return nullptr;
  for (int i = 0; i < 3; ++i)
    if (m_pOwner->GetAxis(i, 0) == m_pAxis) return m_pOwner;
  return m_pOwner->GetAxis(0, 1) == m_pAxis ? m_pOwner : nullptr;
}

bool TXGraphAxisItem::CreateTarget() {
  if (!GetBlock()) return false;
  return BindTarget<TXGraphAxisTarget>(m_pAxis);
}

TXGraphPartCommands TXGraphAxisItem::GetPartCommands() const {
  return TXGraphPartCommands{true, 35032, 20514, 0, 0, false};
}

bool TXGraphAxisItem::RemovePart() {
  // An axis that is already hidden reports false, so the caller does not count a removal that
  // changed nothing. Variable parts inherit this method, so removing one hides its whole axis;
  // dropping just the variable is done by AcceptVariable with 0.
  if (!GetBlock() || !m_pAxis->IsVisible()) return false;
  m_pAxis->SetVisible(0);
  return true;
}

TXGraphVariableItem::TXGraphVariableItem(TXGraphAxisFormat* axis, uint32_t variable, int32_t category,
                                         int32_t dependent, int32_t dataAxis, int32_t position)
    : TXGraphAxisItem((axis ? axis->GetName() : TXString()) + "Var" + Num(variable) + "Cat" + Num(category) + "Dep" +
                          Num(dependent),
                      axis),
      m_nVariable(variable),
      m_nCategory(category),
      m_nDependent(dependent),
      m_nDataAxis(dataAxis),
      m_nPosition(position) {}

bool TXGraphVariableItem::GetVariable(uint32_t& id) const {
  // The signed cast rejects ids with the top bit set as well as 0: 0xFFFFFFFF becomes -1 and is
  // answered as no variable.
  id = GetBlock() && static_cast<int32_t>(m_nVariable) > 0 ? m_nVariable : 0;
  return id != 0;
}

bool TXGraphVariableItem::GetColumnIndex(int32_t& index) const {
  TXGraphBlockFmt* block = GetBlock();
  index = 0;
  // A negative data axis means the part has no place among the chart's axis variables; it is
  // tested before the lookup so that it is never passed as an index.
  return block && m_nDataAxis >= 0 && block->GetAxisVariable(m_nDataAxis, m_nPosition, index) != 0;
}

bool TXGraphVariableItem::GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                                         TXDrillValueHolder& holder) const {
  (void)GetVariable(variable);
  category = m_nCategory;
  dependent = m_nDependent;
  // Without a variable the holder keeps the caller's contents, so it may be read only when the
  // method answered true.
  if (variable) holder.Fill(m_nDataAxis, m_nPosition, variable);
  return variable != 0;
}

bool TXGraphVariableItem::AcceptVariable(uint32_t variable) {
  TXGraphBlockFmt* block = GetBlock();
  // Both bounds are checked here because, unlike a data label, this part has had no earlier test
  // on its position. A part built with -1 for either value can be shown but takes no variable.
  if (!block || m_nDataAxis < 0 || m_nPosition < 0 || m_nPosition >= block->GetAxisVariableCount(m_nDataAxis))
    return false;
  return ChangeChart([&](TXGraphBlockFmt& chart) {
    return (variable ? chart.ReplaceAxisVariable(m_nDataAxis, m_nPosition, variable)
                     : chart.RemoveAxisVariable(m_nDataAxis, m_nPosition))
        .Succeeded();
  });
}

// The "Grid" suffix keeps this key apart from that of the axis itself, so selecting the gridlines
// does not select the axis groups as well. Format target and commands are still those of the axis.
TXGraphGridItem::TXGraphGridItem(TXGraphAxisFormat* axis)
    : TXGraphAxisItem((axis ? axis->GetName() : TXString()) + "Grid", axis) {}

bool TXGraphGridItem::RemovePart() {
  if (!GetBlock() || !m_pAxis->HasMajorGridlines()) return false;
  m_pAxis->SetMajorGridlines(0);
  return true;
}

// ---- Wall.

TXGraphWallItem::TXGraphWallItem(TXGraphWallFormat* wall)
    : TXGraphSelItem(wall ? wall->GetName() : TXString()),
      m_pWall(wall),
      m_pOwner(wall ? wall->GetOwner() : nullptr),
      m_nIndex(wall ? wall->GetIndex() : -1) {}

// The wall is looked up by the index recorded at construction and compared by address, so another
// wall now standing at that index does not pass for this one.
TXGraphBlockFmt* TXGraphWallItem::GetBlock() const {
  return m_pOwner && m_pWall && m_pOwner->GetWall(m_nIndex) == m_pWall ? m_pOwner : nullptr;
}

bool TXGraphWallItem::CreateTarget() {
  if (!GetBlock()) return false;
  return BindTarget<TXGraphWallTarget>(m_pWall);
}

TXGraphPartCommands TXGraphWallItem::GetPartCommands() const {
  return TXGraphPartCommands{true, 35074, 20518, 0, 0, true};
}

bool TXGraphWallItem::RemovePart() {
  TXGraphBlockFmt* block = GetBlock();
  if (!block) return false;
  (void)block->ShowWall(0, m_nIndex);  // answers what it was asked
  return true;
}

// ---- Legend, its keys and entries.

TXGraphLegendItem::TXGraphLegendItem(TXGraphLegendFormat* legend)
    : TXGraphSelItem("Legend Box"), m_pLegend(legend), m_pOwner(legend ? legend->GetOwner() : nullptr) {}

// A chart has one legend at a time, so comparing addresses is enough: once the chart has none or a
// different one, the part does nothing.
TXGraphBlockFmt* TXGraphLegendItem::GetBlock() const {
  return m_pOwner && m_pLegend && m_pOwner->GetLegend() == m_pLegend ? m_pOwner : nullptr;
}

bool TXGraphLegendItem::ApplyDrag(TXGraphEngine* engine, int kind, POINT delta) {
  RECT r;
  // The engine is tested before its scene is searched, and DraggedRect fails on a missing frame.
  // Past this check r is set and engine->GetBlockFmt() is non-null, so the lines below use both
  // without testing again.
  if (!GetBlock() || !DraggedRect(engine, engine ? engine->FindLegendElement() : nullptr, kind, delta, r))
    return false;
  TXGraphBlockFmt* block = engine->GetBlockFmt();
  block->ChangeAll();
  (void)m_pLegend->SetBounds(r);  // a rectangle refused keeps the legend where it was
  block->ExecuteChanges(1);
  return true;
}

bool TXGraphLegendItem::CreateTarget() {
  if (!GetBlock()) return false;
  return BindTarget<TXGraphLegendTarget>(m_pLegend);
}

TXGraphPartCommands TXGraphLegendItem::GetPartCommands() const {
  return TXGraphPartCommands{true, 35033, 20519, 0, 0, true};
}

bool TXGraphLegendItem::RemovePart() {
  TXGraphBlockFmt* block = GetBlock();
  if (!block) return false;
  (void)block->ShowLegend(0);  // answers what it was asked
  return true;
}

// The callers' order is dependent, then category, the reverse of the base constructor, which gets
// them swapped back here. Both are int32_t, so a mix-up at a call site compiles silently.
TXGraphLegendKeyItem::TXGraphLegendKeyItem(TXGraphLegendFormat* legend, TXGraphSerie* serie, int32_t dependent,
                                           int32_t category)
    : TXGraphValueItem("LegendKeyBox" + SerieName(serie) + "Cat" + Num(category) + "Dep" + Num(dependent), serie,
                       category, dependent),
      m_pLegend(legend) {}

// Two conditions must hold: the series is still in the chart and the chart still shows the same
// legend. Replacing the legend disables the key even though its series lives on.
TXGraphBlockFmt* TXGraphLegendKeyItem::GetBlock() const {
  TXGraphBlockFmt* block = TXGraphValueItem::GetBlock();
  return block && block->GetLegend() == m_pLegend ? block : nullptr;
}

bool TXGraphLegendKeyItem::CreateTarget() {
  if (!GetBlock()) return false;
  // m_pSerie may be used directly because GetBlock has just confirmed that the series is live.
  return BindTarget<TXGraphLegendKeyTarget>(m_pSerie, m_nCategory);
}

TXGraphPartCommands TXGraphLegendKeyItem::GetPartCommands() const {
  return TXGraphPartCommands{false, 35031, 20520, 2, 21105, false};
}

// The category is stored but left out of the key, so entries of one series that differ only in
// category share a key and are selected together. The arguments arrive as dependent, then
// category, as for a legend key.
TXGraphLegendEntryItem::TXGraphLegendEntryItem(TXGraphLegendFormat* legend, TXGraphSerie* serie, int32_t dependent,
                                               int32_t category)
    : TXGraphValueItem(TXString(legend ? legend->GetName() : "") + SerieName(serie) + "Dep" + Num(dependent), serie,
                       category, dependent),
      m_pLegend(legend) {}

TXGraphBlockFmt* TXGraphLegendEntryItem::GetBlock() const {
  TXGraphBlockFmt* block = TXGraphValueItem::GetBlock();
  return block && block->GetLegend() == m_pLegend ? block : nullptr;
}

// Unlike the value part, it leaves the holder untouched, and it answers true for any live series,
// even one whose variable is 0.
bool TXGraphLegendEntryItem::GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                                            TXDrillValueHolder&) const {
  TXGraphSerie* serie = LiveSerie();
  variable = serie ? serie->GetVariable() : 0;
  category = m_nCategory;
  dependent = m_nDependent;
  return serie != nullptr;
}

bool TXGraphLegendEntryItem::CreateTarget() {
  if (!GetBlock()) return false;
  // The target is the legend's text as a whole, not this entry's series, so formatting one entry
  // formats the legend.
  return BindTarget<TXGraphLegendTextTarget>(m_pLegend);
}

TXGraphPartCommands TXGraphLegendEntryItem::GetPartCommands() const {
  return TXGraphPartCommands{false, 35034, 20521, 1, 21105, false};
}

// ---- Title and plot area.

TXGraphTitleItem::TXGraphTitleItem(TXGraphTitleFormat* title)
    : TXGraphSelItem(title ? title->GetName() : "Chart Title"),
      m_pTitle(title),
      m_pOwner(title ? title->GetOwner() : nullptr) {}

// Matched by address against the chart's current title, so the part goes inert once that title is
// replaced or gone.
TXGraphBlockFmt* TXGraphTitleItem::GetBlock() const {
  return m_pOwner && m_pTitle && m_pOwner->GetTitle() == m_pTitle ? m_pOwner : nullptr;
}

bool TXGraphTitleItem::GetVariable(uint32_t& id) const {
  id = GetBlock() ? m_pTitle->GetFormulaVariable() : 0;
  return id != 0;
}

bool TXGraphTitleItem::GetColumnIndex(int32_t& index) const {
  index = GetBlock() ? m_pTitle->GetColumnIndex() : 0;
  return GetBlock() != nullptr;
}

bool TXGraphTitleItem::ApplyDrag(TXGraphEngine* engine, int kind, POINT delta) {
  RECT r;
  if (!GetBlock() || !DraggedRect(engine, engine ? engine->FindTitleElement() : nullptr, kind, delta, r))
    return false;
  TXGraphBlockFmt* block = engine->GetBlockFmt();
  block->ChangeAll();
  m_pTitle->SetBounds(r);
  // Turns automatic placement off together with setting the bounds, so that the dragged rectangle
  // is what counts.
  m_pTitle->SetAutoPosition(0);
  block->ExecuteChanges(1);
  return true;
}

bool TXGraphTitleItem::CreateTarget() {
  if (!GetBlock()) return false;
  return BindTarget<TXGraphTitleTarget>(m_pTitle);
}

bool TXGraphTitleItem::AcceptVariable(uint32_t variable) {
  TXGraphBlockFmt* block = GetBlock();
  TXVariableDictionnary* dict = block ? block->GetDictionary() : nullptr;
  // The same rule as for a series: 0 needs no dictionary because it hides the title, while any
  // other id must be in the chart's dictionary.
  if (!block || (variable && (!dict || !dict->Contains(variable)))) return false;
  if (!variable) return ChangeChart([](TXGraphBlockFmt& chart) {
      (void)chart.ShowTitle(0);  // answers what it was asked
      return true;
    });
  if (m_pTitle->GetFormulaVariable() == variable) return false;
  return ChangeChart([&](TXGraphBlockFmt& chart) {
    chart.TakeUse(variable);  // the title takes the caller's use
    m_pTitle->SetFormulaVariable(variable);
    // Marks the chart's content as changed, since a new variable alters the text shown and not
    // just its look; it runs inside ChangeChart, before the changes are executed.
    TXBlockFmt::PropagateChangeLevel(&chart, TXBlockFmt::kLevelContent);
    return true;
  });
}

TXGraphPartCommands TXGraphTitleItem::GetPartCommands() const {
  return TXGraphPartCommands{true, 35076, 20513, 0, 0, true};
}

bool TXGraphTitleItem::RemovePart() {
  TXGraphBlockFmt* block = GetBlock();
  if (!block) return false;
  (void)block->ShowTitle(0);  // answers what it was asked
  return true;
}

TXGraphPlotAreaItem::TXGraphPlotAreaItem(TXGraphPlotAreaFormat* plotArea)
    : TXGraphSelItem("Plot Area"), m_pPlotArea(plotArea), m_pOwner(plotArea ? plotArea->GetOwner() : nullptr) {}

// The plot area is part of its chart for as long as the chart lives.
TXGraphBlockFmt* TXGraphPlotAreaItem::GetBlock() const { return m_pPlotArea ? m_pOwner : nullptr; }

bool TXGraphPlotAreaItem::ApplyDrag(TXGraphEngine* engine, int kind, POINT delta) {
  RECT r;
  if (!GetBlock() || !DraggedRect(engine, engine ? engine->FindPlotAreaElement() : nullptr, kind, delta, r))
    return false;
  TXGraphBlockFmt* block = engine->GetBlockFmt();
  block->ChangeAll();
  // A move (-1) passes the raw delta and ignores r, so the clamping in DraggedRect applies only to
  // handle drags. A move by (30, -20) reaches MoveBy unchanged, although the frame must still have
  // been found for the drag to get this far.
  if (kind == -1) m_pPlotArea->MoveBy(delta.x, delta.y);
  else m_pPlotArea->SetBounds(r);
  block->ExecuteChanges(1);
  return true;
}

bool TXGraphPlotAreaItem::CreateTarget() {
  if (!GetBlock()) return false;
  return BindTarget<TXGraphPlotAreaTarget>(m_pPlotArea);
}

// Not removable, in line with the inherited RemovePart, which answers false; formatting and the
// full menu are still offered.
TXGraphPartCommands TXGraphPlotAreaItem::GetPartCommands() const {
  return TXGraphPartCommands{false, 34774, 20515, 0, 0, true};
}
