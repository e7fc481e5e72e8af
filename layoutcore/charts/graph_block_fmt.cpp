/*
 * Holds a chart inside a report: its series, the groups that arrange them, axes, walls, title,
 * legend, two areas and the variables on two data axes. Edits go through setters and Add, Insert
 * and Remove methods, which record what changed by NotifyChange or PropagateChangeLevel;
 * ExecuteChanges later turns those marks into a Compute and a layout update. Variables are counted
 * in the report's dictionary, so a stored variable needs a TakeUse and its removal a ReleaseUse.
 * Series and groups are kept in flat lists here, and the axes' group lists are rebuilt from the
 * group list. Reading from an archive fills the members first, checks their links and takes the
 * variable uses last.
 */
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_view.h"

#include <algorithm>
#include <cmath>

#include "calcweave/block_descr.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/cyclic_palette.h"
#include "tx/report_interface.h"

TX_IMPLEMENT_DYNCREATE(TXGraphBlockFmt, TXBlockFmt)

namespace {
using txcharts::ReadU16;
using txcharts::Status;
template <class T>
void Erase(std::vector<T*>& list, const T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}
}  // namespace

// The state is created on the first call and shared by every chart, so the colour and style
// counters run on from one chart to the next until Compute resets them.
TXChartState& TXChartState::Get() {
  static TXChartState state;
  return state;
}

TXGraphBlockFmt::TXGraphBlockFmt() {
  SetBlockKind(kChart);
  m_nOption3 = 1;
}

TXGraphBlockFmt::~TXGraphBlockFmt() { DeleteComponents(); }

// Each pointer is set to null after its delete, so a second call finds nothing to do. The axes go
// before the groups; this works because RemoveGroup and AssignGroupsToAxes test each axis for
// null.
void TXGraphBlockFmt::DeleteComponents() {
  ShowLegend(0);
  ShowTitle(0);
  for (TXGraphAxisFormat*& axis : m_axes) {
    delete axis;
    axis = nullptr;
  }
  delete m_pSecondaryAxis;
  m_pSecondaryAxis = nullptr;
  RemoveAllSeries();
  RemoveAllGroups();
  for (int i = 0; i < 3; ++i) ShowWall(0, i);
  ReleaseAxisVariables();
}

void TXGraphBlockFmt::ReleaseAxisVariables() {
  for (auto& axis : m_axisVariables) {
    for (uint32_t v : axis) ReleaseUse(v);
    axis.clear();
  }
}

// Zero stands for no variable and is ignored, as is a call without a dictionary. Callers can
// therefore pass an optional variable, such as the title's formula, without testing it.
void TXGraphBlockFmt::TakeUse(uint32_t variable) const {
  if (variable && GetDictionary()) (void)GetDictionary()->TakeUse(variable);
}

void TXGraphBlockFmt::ReleaseUse(uint32_t variable) const {
  if (variable && GetDictionary()) (void)GetDictionary()->ReleaseUse(variable);
}

// Can run again on the same chart, since old axes are deleted before new ones are made. The axes
// must exist before ResetFormat, which resets them and also creates the three walls.
TXSuccess TXGraphBlockFmt::Init(TXReportInterface* report) {
  if (TXBlockFmt::Init(report).Failed()) return TXSuccess::Failure();
  m_plotArea.Init(this);
  m_chartArea.Init(this);
  for (int i = 0; i < 3; ++i) {
    delete m_axes[i];
    m_axes[i] = new TXGraphAxisFormat;
    m_axes[i]->Init(this, i, 0);
  }
  delete m_pSecondaryAxis;
  m_pSecondaryAxis = new TXGraphAxisFormat;
  // The secondary axis has index 0 and secondary flag 1; GetAxis and CheckReadLinks rely on this
  // pair.
  m_pSecondaryAxis->Init(this, 0, 1);
  ResetFormat();
  ReleaseAxisVariables();
  return TXSuccess::Success();
}

// ---- Components.

int TXGraphBlockFmt::ShowLegend(int show) {
  if (show == 1 && !m_pLegend) {
    m_pLegend = new TXGraphLegendFormat;
    m_pLegend->Init(this);
    NotifyChange(4);
  } else if (show == 0 && m_pLegend) {
    TXGraphLegendFormat* legend = m_pLegend;
    // The member is cleared before the delete, so a DropPart call for this legend during its
    // destruction would match nothing and not notify a second time.
    m_pLegend = nullptr;
    // Ownership is read before SetOwner clears it. A legend that names another owner, or none, is
    // deleted without marking this chart as changed.
    const bool owned = legend->GetOwner() == this;
    legend->SetOwner(nullptr);
    delete legend;
    if (owned) NotifyChange(4);
  }
  return show;
}

int TXGraphBlockFmt::ShowTitle(int show) {
  if (show == 1 && !m_pTitle) {
    m_pTitle = new TXGraphTitleFormat;
    m_pTitle->Init(this);
    NotifyChange(8);
  } else if (show == 0 && m_pTitle) {
    TXGraphTitleFormat* title = m_pTitle;
    m_pTitle = nullptr;
    const bool owned = title->GetOwner() == this;
    if (owned) title->SetFormulaVariable(0);  // its use goes back while the dictionary is known
    title->SetOwner(nullptr);
    delete title;
    if (owned) NotifyChange(8);
  }
  return show;
}

int TXGraphBlockFmt::ShowWall(int show, int index) {
  // An index outside 0 to 2 is ignored, and the caller gets no sign of it.
  if (index < 0 || index > 2) return show;
  if (show == 1 && !m_walls[index]) {
    m_walls[index] = new TXGraphWallFormat;
    m_walls[index]->Init(this, index);
    NotifyChange(12);
  } else if (show == 0 && m_walls[index]) {
    TXGraphWallFormat* wall = m_walls[index];
    m_walls[index] = nullptr;
    const bool owned = wall->GetOwner() == this;
    wall->SetOwner(nullptr);
    delete wall;
    if (owned) NotifyChange(12);
  }
  return show;
}

// Forgets a part without deleting it, for a part whose lifetime ends elsewhere. ShowLegend,
// ShowTitle and ShowWall are the ones that delete.
void TXGraphBlockFmt::DropPart(const TXGraphFormatCompoment* part) {
  if (!part) return;
  if (part == m_pLegend) {
    m_pLegend = nullptr;
    NotifyChange(4);
  } else if (part == m_pTitle) {
    m_pTitle = nullptr;
    NotifyChange(8);
  }
  for (TXGraphWallFormat*& wall : m_walls)
    if (part == wall) {
      wall = nullptr;
      NotifyChange(12);
    }
}

// The answer has three values: 0 for a bad index, 1 for a wall that is there and 2 for one that is
// not. Testing it as a plain yes or no would take 2 for a wall.
TXBool TXGraphBlockFmt::HasWall(int index) const {
  if (index < 0 || index > 2) return TXBool(0);
  return m_walls[index] ? TXBool(1) : TXBool(2);
}

TXGraphAxisFormat* TXGraphBlockFmt::GetAxis(int index, int secondary) const {
  if (secondary == 0 && index >= 0 && index < 3) return m_axes[index];
  // Just index 0 has a secondary axis, so index 1 or 2 with secondary 1 gives null.
  if (secondary == 1 && index == 0) return m_pSecondaryAxis;
  return nullptr;
}

// ---- Series and groups.

TXSuccess TXGraphBlockFmt::AddSerie(TXGraphSerie* serie) {
  // A series that already has an owner is refused, so it can't end up in two charts. On failure it
  // still belongs to the caller.
  if (!serie || serie->GetOwner()) return TXSuccess::Failure();
  TXColor color;
  // The size before the push is the index the series will get, so the first series takes palette
  // entry 0. ResetFormat uses the same index and finds the same fill colour again.
  GetCyclicPaletteColor(static_cast<uint32_t>(m_series.size()), color);
  if (TXContextGraphic* point = serie->PeekDataFormat(0)) {
    if (const GRAInterior* fill = point->GetInterior()) {
      // The getter gives a read-only pointer, so the fill is copied, changed and set back. The
      // border below is handled in the same way.
      GRAInterior f = *fill;
      f.SetForeColor(color);
      f.SetBackColor(color);
      point->SetInterior(f);
    }
    if (const GRABorder* line = point->GetBorder()) {
      GRABorder l = *line;
      // A newly added series gets a black border; ResetFormat gives the border the palette colour
      // instead.
      l.SetForeColor(TXColor{0, 0, 0});
      l.SetBackColor(TXColor{0, 0, 0});
      point->SetBorder(l);
    }
  }
  m_series.push_back(serie);
  serie->SetOwner(this);
  return TXSuccess::Success();
}

int TXGraphBlockFmt::GetSerieIndex(const TXGraphSerie* serie) const {
  for (int i = 0; i < GetSerieCount(); ++i)
    if (m_series[static_cast<size_t>(i)] == serie) return i;
  return -1;
}

TXSuccess TXGraphBlockFmt::RemoveSerie(TXGraphSerie* serie) {
  auto it = std::find(m_series.begin(), m_series.end(), serie);
  if (!serie || it == m_series.end()) return TXSuccess::Failure();
  // The series leaves the list before it is deleted, so the list never holds a dead pointer. One
  // owned by another object is taken out but not deleted.
  m_series.erase(it);
  if (serie->GetOwner() == this) {
    // Done while the owner is still set, in the same order as for the title's formula: once the
    // owner is gone, there is no way to the dictionary.
    serie->SetVariable(0);
    serie->SetOwner(nullptr);
    delete serie;
  }
  return TXSuccess::Success();
}

void TXGraphBlockFmt::RemoveAllSeries() {
  while (!m_series.empty()) (void)RemoveSerie(m_series.back());
}

TXSuccess TXGraphBlockFmt::AddGroup(TXGraphGroup* group, int index) {
  // A negative index appends and an index equal to the count inserts at the end; a larger one
  // fails. With 2 groups, -1 and 2 both make the new group the third, and 3 is refused.
  if (!group || group->GetOwner() || index > GetGroupCount()) return TXSuccess::Failure();
  if (index < 0) m_groups.push_back(group);
  else m_groups.insert(m_groups.begin() + index, group);
  group->SetOwner(this);
  AssignGroupsToAxes();
  PropagateChangeLevel(this, kLevelContent);
  return TXSuccess::Success();
}

int TXGraphBlockFmt::GetGroupIndex(const TXGraphGroup* group) const {
  for (int i = GetGroupCount() - 1; i >= 0; --i)
    if (m_groups[static_cast<size_t>(i)] == group) return i;
  return -1;
}

int TXGraphBlockFmt::FindGroupByType(int32_t type) const {
  for (int i = 0; i < GetGroupCount(); ++i)
    if (m_groups[static_cast<size_t>(i)]->GetType() == type) return i;
  return -1;
}

TXGraphGroup* TXGraphBlockFmt::FindGroupOfSerie(const TXGraphSerie* serie) const {
  // The owner test rules out a null or foreign series before the groups are searched.
  if (!serie || serie->GetOwner() != this) return nullptr;
  for (TXGraphGroup* g : m_groups)
    if (g->GetSerieIndex(serie) >= 0) return g;
  return nullptr;
}

TXSuccess TXGraphBlockFmt::MoveGroup(int from, int to) {
  if (from == to) return TXSuccess::Success();
  if (!GetGroup(from) || to > GetGroupCount()) return TXSuccess::Failure();
  TXGraphGroup* g = m_groups[static_cast<size_t>(from)];
  m_groups.erase(m_groups.begin() + from);
  // The target position counts after the group has been taken out. With A, B, C, moving 0 to 2
  // leaves B, C and then gives B, C, A. A target of 3 passes the check above, is now past the end
  // and appends, with the same result.
  if (to < 0 || to > GetGroupCount()) m_groups.push_back(g);
  else m_groups.insert(m_groups.begin() + to, g);
  NotifyChange(12);
  return TXSuccess::Success();
}

TXSuccess TXGraphBlockFmt::RemoveGroup(TXGraphGroup* group) {
  auto it = std::find(m_groups.begin(), m_groups.end(), group);
  if (!group || it == m_groups.end()) return TXSuccess::Failure();
  m_groups.erase(it);
  // The axes keep plain pointers to groups, so each one drops this group before it is deleted.
  for (TXGraphAxisFormat* axis : {m_axes[0], m_axes[1], m_axes[2], m_pSecondaryAxis})
    if (axis) axis->RemoveGroup(group);
  if (group->GetOwner() == this) {
    group->SetOwner(nullptr);
    delete group;  // deletes its series, which leave this block
  }
  // Rebuilds the axes' lists from the groups that are left.
  AssignGroupsToAxes();
  PropagateChangeLevel(this, kLevelContent);
  return TXSuccess::Success();
}

void TXGraphBlockFmt::RemoveAllGroups() {
  if (!m_groups.empty()) PropagateChangeLevel(this, kLevelContent);
  while (!m_groups.empty()) (void)RemoveGroup(m_groups.back());
}

TXSuccess TXGraphBlockFmt::RemoveEmptyGroups() {
  // Runs from the end because each removal shifts the groups behind it; going forward would skip
  // the one after a removed group.
  for (int i = GetGroupCount() - 1; i >= 0; --i)
    if (m_groups[static_cast<size_t>(i)]->GetSerieCount() == 0) (void)RemoveGroup(m_groups[static_cast<size_t>(i)]);
  return TXSuccess::Success();
}

// The axes' lists are derived from m_groups and each group's axis word, so they are emptied and
// refilled whole. Word 0 goes to the first axis and 1 to the secondary axis; a group with another
// word goes to no axis.
void TXGraphBlockFmt::AssignGroupsToAxes() {
  for (TXGraphAxisFormat* axis : {m_axes[0], m_axes[1], m_axes[2], m_pSecondaryAxis})
    if (axis) axis->RemoveAllGroups();
  // Groups are handed over from last to first, so an axis receives them in the reverse of the
  // chart's order.
  for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) {
    const int32_t a = (*it)->GetAxis();
    TXGraphAxisFormat* axis = a == 0 ? m_axes[0] : a == 1 ? m_pSecondaryAxis : nullptr;
    if (axis) axis->AddGroup(*it);
  }
}

// ---- Settings.

namespace {
template <class T>
bool Store(T& field, T v) {
  if (field == v) return false;
  field = v;
  return true;
}
}  // namespace

void TXGraphBlockFmt::SetType(int32_t type) {
  // Read before Store overwrites the type, since the legend needs a refit only when the chart
  // turns into a pie or stops being one.
  const bool pieBefore = m_nType == 3;
  if (!Store(m_nType, type)) return;
  // A pie's legend lists its slices, the other kinds' their series.
  if (pieBefore != (type == 3) && GetLegend()) GetLegend()->RequestRefit();
  NotifyChange(12);
  NotifyChange(4);
}
void TXGraphBlockFmt::SetRotation(uint32_t angle) {
  // Brought into 0 to 359 before the comparison, so setting 385 on a chart at 25 counts as no
  // change.
  if (Store(m_nRotation, angle % 360)) NotifyChange(12);
}
void TXGraphBlockFmt::SetElevation(int32_t angle) {
  if (Store(m_nElevation, angle)) NotifyChange(12);
}
void TXGraphBlockFmt::SetHeightPercent(uint32_t p) {
  if (Store(m_nHeightPercent, p)) NotifyChange(12);
}
void TXGraphBlockFmt::SetDepthPercent(uint32_t p) {
  if (Store(m_nDepthPercent, p)) NotifyChange(12);
}
void TXGraphBlockFmt::SetGapDepth(uint32_t p) {
  if (Store(m_nGapDepth, p)) NotifyChange(12);
}
void TXGraphBlockFmt::SetPerspective(uint32_t p) {
  // Values above 100 are stored as 100, so 150 followed by 100 notifies at most once.
  if (Store(m_nPerspective, std::min<uint32_t>(p, 100))) NotifyChange(12);
}
void TXGraphBlockFmt::SetOrthogonalAxes(int32_t flag) {
  if (Store(m_nOrthogonalAxes, flag)) NotifyChange(12);
}
void TXGraphBlockFmt::SetAutoScaling(int32_t flag) {
  if (Store(m_nAutoScaling, flag)) NotifyChange(12);
}

// ---- Data axes.

int TXGraphBlockFmt::GetAxisVariableCount(int axis) const {
  return axis == 0 || axis == 1 ? static_cast<int>(m_axisVariables[axis].size()) : 0;
}

uint32_t TXGraphBlockFmt::GetAxisVariable(int axis, int index, int32_t& column) const {
  // Stays -1 when the index is bad or the column list is shorter than the variable list; the two
  // are separate lists and need not have the same length.
  column = -1;
  if (index < 0 || index >= GetAxisVariableCount(axis)) return 0;
  const auto& columns = m_columnIndexes[axis];
  if (index < static_cast<int>(columns.size())) column = columns[static_cast<size_t>(index)];
  return m_axisVariables[axis][static_cast<size_t>(index)];
}

// A negative index appends, and an index above the count fails. A variable already on the axis is
// not refused here; AddLevel makes that test. The use is taken after the checks, so a failed call
// leaves the count alone.
TXSuccess TXGraphBlockFmt::InsertAxisVariable(int axis, int index, uint32_t variable) {
  if ((axis != 0 && axis != 1) || !GetDictionary() || index > GetAxisVariableCount(axis) ||
      !GetDictionary()->Contains(variable))
    return TXSuccess::Failure();
  TakeUse(variable);
  auto& list = m_axisVariables[axis];
  if (index < 0) list.push_back(variable);
  else list.insert(list.begin() + index, variable);
  PropagateChangeLevel(this, kLevelContent);
  return TXSuccess::Success();
}

TXSuccess TXGraphBlockFmt::RemoveAxisVariable(int axis, int index) {
  if (!GetDictionary() || index < 0 || index >= GetAxisVariableCount(axis)) return TXSuccess::Failure();
  auto& list = m_axisVariables[axis];
  // Copied out because the entry is erased before the variable's other uses and sorts are updated.
  // Those updates come after the erase, so they see the axis without it.
  const uint32_t v = list[static_cast<size_t>(index)];
  ReleaseUse(v);
  list.erase(list.begin() + index);
  PropagateChangeLevel(this, kLevelContent);
  UpdateVariableUse(v, false, axis);
  if (GetSortList(axis)) RemoveSorts(v, axis, nullptr);
  return TXSuccess::Success();
}

TXSuccess TXGraphBlockFmt::ReplaceAxisVariable(int axis, int index, uint32_t variable) {
  if (!GetDictionary() || index < 0 || index >= GetAxisVariableCount(axis) || !GetDictionary()->Contains(variable))
    return TXSuccess::Failure();
  uint32_t& slot = m_axisVariables[axis][static_cast<size_t>(index)];
  const uint32_t old = slot;
  // The new use is taken before the old one is released. If both are the same variable, its count
  // goes up and then down and never drops to zero in between.
  TakeUse(variable);
  ReleaseUse(old);
  slot = variable;
  UpdateVariableUse(old, false, axis);
  UpdateVariableUse(variable, true, axis);
  PropagateChangeLevel(this, kLevelContent);
  return TXSuccess::Success();
}

// ---- Structure items.

TXSuccess TXGraphBlockFmt::InsertGroupAt(int n) {
  if (n > GetGroupCount()) return TXSuccess::Failure();
  auto* g = new TXGraphGroup;
  // The group is set up without an owner because AddGroup refuses one that has an owner. Until
  // AddGroup succeeds the group belongs to this method, which deletes it on failure.
  if (g->Init(nullptr).Failed() || AddGroup(g, n).Failed()) {
    delete g;
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

TXSuccess TXGraphBlockFmt::InsertSerieInGroup(int g, int index, uint32_t variable) {
  if (!GetDictionary() || !GetDictionary()->Contains(variable) || g < 0 || g > GetGroupCount())
    return TXSuccess::Failure();
  // A group number equal to the count asks for a new group at the end. With 2 groups, g = 2
  // creates the third and puts the series there, while g = 3 has already failed.
  if (g == GetGroupCount() && InsertGroupAt(g).Failed()) return TXSuccess::Failure();
  TXGraphGroup* group = GetGroup(g);
  if (index > group->GetSerieCount()) return TXSuccess::Failure();
  auto* s = new TXGraphSerie;
  if (s->Init(this).Failed()) {
    delete s;
    return TXSuccess::Failure();
  }
  // The use is taken here, before the series is given the variable; the failure path below relies
  // on the deletion to hand it back.
  TakeUse(variable);
  s->SetVariable(variable);
  if (group->AddSerie(s, index).Failed()) {
    delete s;  // leaves the block, gives the use back
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

bool TXGraphBlockFmt::CanAddLevel(int axis, int level, const TXAxisEntry*) const {
  // Levels have no lower limit: a negative one passes and makes InsertAxisVariable append.
  return (axis == 0 || axis == 1) && level <= GetAxisVariableCount(axis);
}

TXSuccess TXGraphBlockFmt::AddLevel(int axis, int level, const TXAxisEntry* entry) {
  if (!entry || !CanAddLevel(axis, level, entry)) return TXSuccess::Failure();
  // A variable already on the axis counts as success and keeps its place, whatever level was asked
  // for.
  for (uint32_t v : m_axisVariables[axis])
    if (v == entry->GetVariable()) return TXSuccess::Success();  // already there
  return InsertAxisVariable(axis, level, entry->GetVariable());
}

TXSuccess TXGraphBlockFmt::InsertObject(int axis, int index, const TXAxisEntry* entry) {
  if (!entry) return TXSuccess::Failure();
  // The axis number serves as the group number here. A negative one means the first group, and one
  // past the end is cut to the count, which makes InsertSerieInGroup create a group: with 2
  // groups, 5 becomes 2 and a third group appears.
  const int g = axis < 0 ? 0 : axis;
  return InsertSerieInGroup(std::min(g, GetGroupCount()), index, entry->GetVariable());
}

// Removes axis variables, series and the title that use a listed variable. The lists are walked
// from the end, so a removal does not shift entries still to be tested. Groups that lose their
// last series stay until RemoveEmptyGroups runs.
void TXGraphBlockFmt::RemoveItemsOfVariables(const TXArrayULong& variables) {
  auto listed = [&](uint32_t v) {
    for (int i = 0; i < variables.GetSize(); ++i)
      if (variables.GetAt(i) == v) return true;
    return false;
  };
  for (int a = 0; a < 2; ++a)
    for (int i = GetAxisVariableCount(a) - 1; i >= 0; --i)
      if (listed(m_axisVariables[a][static_cast<size_t>(i)])) (void)RemoveAxisVariable(a, i);
  for (int i = GetSerieCount() - 1; i >= 0; --i)
    if (listed(m_series[static_cast<size_t>(i)]->GetVariable())) (void)RemoveSerie(m_series[static_cast<size_t>(i)]);
  if (m_pTitle && m_pTitle->GetFormulaVariable() && listed(m_pTitle->GetFormulaVariable())) ShowTitle(0);
}

// The result is replaced, not extended. It can hold a variable more than once, for example one
// that is on an axis and also in a series.
TXSuccess TXGraphBlockFmt::CollectVariables(TXArrayULong& out) const {
  out.RemoveAll();
  for (const auto& axis : m_axisVariables)
    for (uint32_t v : axis) out.Add(v);
  for (TXGraphGroup* g : m_groups)
    for (int i = 0; i < g->GetSerieCount(); ++i) out.Add(g->GetSerie(i)->GetVariable());
  if (m_pTitle && m_pTitle->GetFormulaVariable()) out.Add(m_pTitle->GetFormulaVariable());
  return TXSuccess::Success();
}

TXSuccess TXGraphBlockFmt::RemoveVariablesFromLayout(const TXArrayULong& variables) {
  RemoveItemsOfVariables(variables);
  return TXSuccess::Success();
}

TXSuccess TXGraphBlockFmt::FinishStructureEdit() {
  // Empty groups go first, otherwise a chart whose groups have no series would pass the group
  // count test below. A chart needs at least one group and one variable on axis 0 to be formatted.
  if (RemoveEmptyGroups().Failed()) return TXSuccess::Failure();
  if (GetGroupCount() == 0 || GetAxisVariableCount(0) == 0) return TXSuccess::Failure();
  return AutoFormat();
}

// ---- Automatic styles.

uint32_t TXGraphBlockFmt::GetNextColor(TXColor& color) {
  // Incremented before use, so the counter holds the last number given out, and that same number
  // is returned.
  const uint32_t n = ++TXChartState::Get().colorCounter;
  GetCyclicPaletteColor(n, color);
  return n;
}

// Styles run through 0 to 3 and start over: a counter going from 3 to 4 gives style 0.
int32_t TXGraphBlockFmt::GetNextStyle() { return static_cast<int32_t>(++TXChartState::Get().styleCounter % 4); }

// ---- Changes.

void TXGraphBlockFmt::NotifyChange(int kind) {
  if (kind == 0) {
    m_nLegendLevel = m_nTitleLevel = m_nPlotLevel = 0;
    ++m_nLegendCount;
    ++m_nTitleCount;
    ++m_nPlotCount;
  } else if (kind >= 1 && kind <= 4) {
    m_nLegendLevel = std::max(m_nLegendLevel, kind);
    ++m_nLegendCount;
  } else if (kind >= 5 && kind <= 8) {
    m_nTitleLevel = std::max(m_nTitleLevel, kind);
    ++m_nTitleCount;
  } else if (kind >= 9 && kind <= 12) {
    m_nPlotLevel = std::max(m_nPlotLevel, kind);
    ++m_nPlotCount;
  }
}

void TXGraphBlockFmt::ChangeAll() {
  NotifyChange(0);
  PropagateChangeLevel(this, 0);
}

// Sends the strongest kind of each part's range, so no earlier mark can outrank it.
void TXGraphBlockFmt::ChangeParts() {
  NotifyChange(4);
  NotifyChange(8);
  NotifyChange(12);
}

void TXGraphBlockFmt::ExecuteChanges(int redraw) {
  // Changes marked by NotifyChange alone leave the block's own level at 0. They are raised to
  // chart level here and the parts computed, so the next test can see them.
  if (GetChangeLevel() == 0 && (m_nLegendLevel || m_nTitleLevel || m_nPlotLevel)) {
    PropagateChangeLevel(this, kLevelChart);
    (void)Compute();
  }
  if (GetChangeLevel() != 0 && redraw == 1 && GetOwnerReport()) {
    // Re-lays out and redraws what changed; the report shows its own failure.
    (void)GetOwnerReport()->UpdateLayout(nullptr);
  }
}

// The counters are reset first, so automatic colours and styles do not depend on which chart was
// computed before. Groups are computed from last to first, and that order decides which one draws
// from the counters first. Results of the parts are dropped, so this reports success in any case.
TXSuccess TXGraphBlockFmt::Compute() {
  ResetColorCounter();
  ResetStyleCounter();
  for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) (void)(*it)->Compute();
  if (m_pLegend) (void)m_pLegend->Compute();
  if (m_pTitle) (void)m_pTitle->Compute();
  (void)m_plotArea.Compute();
  (void)m_chartArea.Compute();
  for (TXGraphAxisFormat* axis : {m_axes[0], m_axes[1], m_axes[2], m_pSecondaryAxis})
    if (axis) (void)axis->Compute();
  for (TXGraphWallFormat* wall : m_walls)
    if (wall) (void)wall->Compute();
  return TXSuccess::Success();
}

// Goes through the setters, so values that differ from the defaults also mark the plot as changed.
// The title and legend are removed, while missing walls are created.
void TXGraphBlockFmt::ResetFormat() {
  SetPerspective(0);
  SetOrthogonalAxes(1);
  SetAutoScaling(1);
  SetRotation(25);
  SetElevation(45);
  SetHeightPercent(100);
  SetDepthPercent(100);
  SetGapDepth(100);
  SetType(0);
  for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) (*it)->ResetFormat();
  for (int n = GetSerieCount() - 1; n >= 0; --n) {
    TXGraphSerie* s = m_series[static_cast<size_t>(n)];
    s->ResetFormat();
    TXColor color;
    // The colour follows the series' index and not the order of the loop, so running backwards
    // gives each series the same entry as AddSerie did if its index is unchanged.
    GetCyclicPaletteColor(static_cast<uint32_t>(n), color);
    if (TXContextGraphic* point = s->PeekDataFormat(0)) {
      if (const GRAInterior* fill = point->GetInterior()) {
        GRAInterior f = *fill;
        f.SetForeColor(color);
        point->SetInterior(f);
      }
      if (const GRABorder* line = point->GetBorder()) {
        GRABorder l = *line;
        l.SetForeColor(color);
        point->SetBorder(l);
      }
    }
  }
  ShowLegend(0);
  ShowTitle(0);
  for (TXGraphAreaFormat* area : {static_cast<TXGraphAreaFormat*>(&m_plotArea), static_cast<TXGraphAreaFormat*>(&m_chartArea)}) {
    area->ResetFormat();
    area->Context()->Reset(0, 1, 0);
  }
  for (TXGraphAxisFormat* axis : {m_axes[0], m_axes[1], m_axes[2], m_pSecondaryAxis})
    if (axis) axis->ResetFormat();
  for (int i = 0; i < 3; ++i) {
    // Makes sure the wall exists, as the next line uses the pointer without a test.
    ShowWall(1, i);
    m_walls[i]->ResetFormat();
  }
  ResetLayout();
}

void TXGraphBlockFmt::ResetLayout() {
  if (m_pTitle) m_pTitle->SetBounds(RECT{});
  if (m_pLegend) m_pLegend->SetPosition(3);
  // Leaves a margin of 100 on each side: a block of 4000 by 4000 gives 100, 100, 3900, 3900 for
  // both areas.
  const RECT r{100, 100, GetWidth() - 100, GetHeight() - 100};
  m_plotArea.SetBounds(r);
  m_chartArea.SetBounds(r);
}

void TXGraphBlockFmt::Rename(const TXString& name) {
  SetName(name);
  PropagateChangeLevel(this, kLevelAppearance);
}

// ---- Resizing.

void TXGraphBlockFmt::ScaleAxis(bool horizontal, int32_t oldSize, int32_t newSize) {
  const double ratio = static_cast<double>(newSize) / oldSize;
  // Shifts an item in proportion to its start but keeps its size. Going from 4000 to 2000, an item
  // at 3000 to 3800 shifts by -1500 to 1500 to 2300, then back by 300 to end at the new edge: 1200
  // to 2000.
  auto move = [&](RECT r) {
    LONG& lo = horizontal ? r.left : r.top;
    LONG& hi = horizontal ? r.right : r.bottom;
    const auto shift = static_cast<LONG>((ratio - 1) * lo);
    lo += shift;
    hi += shift;
    if (newSize < hi) {
      const LONG back = newSize - hi;
      lo += back;
      hi += back;
    }
    // Applied last, so the 50 margin at the start wins over the far edge. An item of size 800 in a
    // block of 500 ends at 50 to 850 and sticks out at the far side.
    if (lo < 50) {
      hi += 50 - lo;
      lo = 50;
    }
    return r;
  };
  // A title placed automatically is left alone, and so is a legend at any position other than 4,
  // whose stored bounds are the ones moved here.
  if (m_pTitle && !m_pTitle->GetAutoPosition()) {
    RECT r;
    m_pTitle->GetBounds(r);
    m_pTitle->SetBounds(move(r));
  }
  if (m_pLegend && m_pLegend->GetPosition() == 4) {
    RECT r;
    m_pLegend->GetBounds(r);
    (void)m_pLegend->SetBounds(move(r));
  }
  RECT p;
  m_plotArea.GetBounds(p);
  LONG& lo = horizontal ? p.left : p.top;
  LONG& hi = horizontal ? p.right : p.bottom;
  // The plot area is stretched at both edges, unlike the items above: 100 to 3900 at half size
  // becomes 50 to 1950. Ordering the two results keeps the start from passing the end.
  const auto a = static_cast<LONG>(lo * ratio);
  const auto b = static_cast<LONG>(hi * ratio);
  lo = std::min(a, b);
  hi = std::max(a, b);
  m_plotArea.SetBounds(p);
}

void TXGraphBlockFmt::SetWidth(int32_t width) {
  // Read before the base class stores the new width. A width of 0 gives no ratio to scale by, so
  // the layout is built anew from the new size.
  const int32_t old = GetWidth();
  TXSectionCapItemFmt::SetWidth(width);
  if (old == 0) ResetLayout();
  else ScaleAxis(true, old, width);
}

void TXGraphBlockFmt::SetHeight(int32_t height) {
  const int32_t old = GetHeight();
  TXSectionCapItemFmt::SetHeight(height);
  if (old == 0) ResetLayout();
  else ScaleAxis(false, old, height);
}

// ---- Copies.

TXBlockFmt* TXGraphBlockFmt::CreateEmptyLike() const {
  auto block = std::make_unique<TXGraphBlockFmt>();
  if (block->Init(GetOwnerReport()).Failed()) return nullptr;
  // Written straight to the members, so no scaling takes place; ResetLayout then places the areas
  // for this size.
  block->m_nWidth = 4000;
  block->m_nHeight = 4000;
  block->ResetLayout();
  return block.release();
}

// Builds a separate chart with its own parts; the caller owns the result, and null means the
// set-up failed. Without a report the copy is set up with this chart's own report.
TXBlockFmt* TXGraphBlockFmt::Clone(TXReportInterface* report) const {
  auto block = std::make_unique<TXGraphBlockFmt>();
  if (block->Init(report ? report : GetOwnerReport()).Failed()) return nullptr;
  TXGraphBlockFmt& c = *block;
  c.CopyFrom(*this, report);
  c.m_nLegendLevel = m_nLegendLevel;
  c.m_nLegendCount = m_nLegendCount;
  c.m_nTitleLevel = m_nTitleLevel;
  c.m_nTitleCount = m_nTitleCount;
  c.m_nPlotLevel = m_nPlotLevel;
  c.m_nPlotCount = m_nPlotCount;
  c.m_nType = m_nType;
  c.m_nAutoScaling = m_nAutoScaling;
  c.m_nOrthogonalAxes = m_nOrthogonalAxes;
  c.m_nPerspective = m_nPerspective;
  c.m_nHeightPercent = m_nHeightPercent;
  c.m_nDepthPercent = m_nDepthPercent;
  c.m_nGapDepth = m_nGapDepth;
  c.m_nRotation = m_nRotation;
  c.m_nElevation = m_nElevation;
  c.ShowTitle(m_pTitle ? 1 : 0);
  if (m_pTitle) c.m_pTitle->CopyFrom(*m_pTitle);
  c.ShowLegend(m_pLegend ? 1 : 0);
  if (m_pLegend) c.m_pLegend->CopyFrom(*m_pLegend);
  for (int i = 0; i < 3; ++i) {
    // Init has given the copy all three walls, so this call also removes those the source lacks.
    // When the source has a wall, it ensures a target for CopyFrom.
    c.ShowWall(m_walls[i] ? 1 : 0, i);
    if (m_walls[i]) c.m_walls[i]->CopyFrom(*m_walls[i]);
  }
  c.m_plotArea.CopyFrom(m_plotArea);
  c.m_chartArea.CopyFrom(m_chartArea);
  for (int i = 0; i < 3; ++i)
    if (m_axes[i]) c.m_axes[i]->CopyFrom(*m_axes[i]);
  if (m_pSecondaryAxis) c.m_pSecondaryAxis->CopyFrom(*m_pSecondaryAxis);
  for (TXGraphGroup* g : m_groups) {
    auto* copy = new TXGraphGroup;
    if (copy->Init(&c).Failed()) {
      delete copy;
      continue;
    }
    copy->CopyFrom(*g);
  }
  for (int a = 0; a < 2; ++a)
    for (uint32_t v : m_axisVariables[a]) (void)c.InsertAxisVariable(a, -1, v);
  return block.release();
}

// ---- Query structure.

TXBlockDescr* TXGraphBlockFmt::BuildBlockDescr() {
  if (!GetDictionary()) return nullptr;
  auto s = std::make_unique<TXBlockDescr>();
  if (s->Init(GetDictionary()).Failed()) return nullptr;
  s->m_nNumber = GetBlockId();
  s->m_strName = GetName();
  s->SetOwner(this);
  if (BuildGraphQuery(this, s.get()).Failed()) return nullptr;
  return s.release();
}

// ---- Stored form.

TXSuccess TXGraphBlockFmt::SerializeOut(TXArchiveOut& ar) {
  if (TXBlockFmt::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar << m_nElementFlags;
  ar << static_cast<uint16_t>(m_nType) << static_cast<uint16_t>(m_nOrthogonalAxes)
     << static_cast<uint16_t>(m_nAutoScaling);
  for (uint32_t w : {m_nPerspective, m_nHeightPercent, m_nDepthPercent, m_nGapDepth, m_nRotation})
    ar << static_cast<uint16_t>(w);
  // Elevation is stored signed, unlike the words before it, so a negative angle such as -30
  // survives the round trip.
  ar << static_cast<int16_t>(m_nElevation);
  ar << static_cast<uint32_t>(m_series.size());
  for (TXGraphSerie* s : m_series) ar.WriteObject(s);
  ar << static_cast<uint32_t>(m_groups.size());
  for (TXGraphGroup* g : m_groups) ar.WriteObject(g);
  ar.WriteObject(m_pTitle);
  ar.WriteObject(m_pLegend);
  for (TXGraphWallFormat* w : m_walls) ar.WriteObject(w);
  // The chart area comes before the plot area here and in SerializeIn; swapping them on one side
  // would exchange their formats.
  if (m_chartArea.SerializeOut(ar).Failed() || m_plotArea.SerializeOut(ar).Failed()) return TXSuccess::Failure();
  for (TXGraphAxisFormat* a : {m_axes[0], m_axes[1], m_axes[2], m_pSecondaryAxis}) ar.WriteObject(a);
  for (const auto& axis : m_axisVariables) {
    ar << static_cast<uint32_t>(axis.size());
    for (uint32_t v : axis) ar << v;
  }
  return ar.IsOk() ? TXSuccess::Success() : TXSuccess::Failure();
}

namespace {
// Reads `n` objects of class T into the list (owned: no back-references).
template <class T>
bool ReadList(TXArchiveIn& ar, std::vector<T*>& list, bool owned) {
  // A null entry ends the read as a failure. Objects read before it stay in the list, and the
  // caller's failure path clears them.
  const uint32_t n = ar.ReadCount(2);
  if (!ar.IsValid()) return false;
  for (uint32_t i = 0; i < n; ++i) {
    T* object = nullptr;
    if (!ar.ReadObjectAs(object, owned) || !object) return false;
    list.push_back(object);
  }
  return true;
}
}  // namespace

// Meant for a newly constructed chart: the lists are appended to, and the part pointers are filled
// without deleting what they held.
TXSuccess TXGraphBlockFmt::SerializeIn(TXArchiveIn& ar) {
  if (TXBlockFmt::SerializeIn(ar).Failed()) return TXSuccess::Failure();
  // Taken before the first part is read, so the failure path can find and delete exactly the
  // objects made from here on.
  const size_t mark = ar.GetObjectMark();
  auto fail = [&]() {
    const std::vector<TXFirst*> made = ar.GetObjectsCreatedSince(mark);
    const txcharts::FreshSet fresh(made.begin(), made.end());
    // The chart and the new objects drop their links to one another before the deletion. Otherwise
    // the chart would keep dead pointers, and a destructor could reach an object already deleted.
    ForgetReadLinks(fresh);
    for (TXFirst* object : made) {
      if (auto* component = dynamic_cast<TXGraphFormatCompoment*>(object)) component->ForgetLinks(fresh);
      else if (auto* title = dynamic_cast<TXGraphAxisTitleFormat*>(object)) title->SetAxis(nullptr);
    }
    (void)ar.DeleteObjectsCreatedSince(mark);
    return TXSuccess::Failure();
  };
  m_nElementFlags = 0;
  ar >> m_nElementFlags;
  m_nType = ReadU16(ar);
  m_nOrthogonalAxes = ReadU16(ar);
  m_nAutoScaling = ReadU16(ar);
  for (uint32_t* w : {&m_nPerspective, &m_nHeightPercent, &m_nDepthPercent, &m_nGapDepth, &m_nRotation})
    *w = static_cast<uint32_t>(ReadU16(ar));
  m_nElevation = ar.ReadShort();
  // No part has been read yet, so there is nothing to undo and the failure path is not needed.
  if (!ar.IsValid()) return TXSuccess::Failure();
  // Passing false lets an entry refer back to an object read earlier, as can happen when series
  // and groups name each other.
  if (!ReadList(ar, m_series, false) || !ReadList(ar, m_groups, false)) return fail();
  if (!ar.ReadObjectAs(m_pTitle, true) || !ar.ReadObjectAs(m_pLegend, true)) return fail();
  for (TXGraphWallFormat*& w : m_walls)
    if (!ar.ReadObjectAs(w, true)) return fail();
  if (m_chartArea.SerializeIn(ar).Failed() || m_plotArea.SerializeIn(ar).Failed()) return fail();
  for (TXGraphAxisFormat** a : {&m_axes[0], &m_axes[1], &m_axes[2], &m_pSecondaryAxis})
    if (!ar.ReadObjectAs(*a, true) || !*a) return fail();
  for (auto& axis : m_axisVariables) {
    const uint32_t n = ar.ReadCount(4);
    if (!ar.IsValid()) return fail();
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t v = 0;
      ar >> v;
      axis.push_back(v);
    }
  }
  if (!ar.IsValid() || CheckReadLinks().Failed()) return fail();
  // Everything checked out: the uses the chart holds are taken now.
  for (const auto& axis : m_axisVariables)
    for (uint32_t v : axis) TakeUse(v);
  for (TXGraphSerie* s : m_series) TakeUse(s->GetVariable());
  if (m_pTitle) TakeUse(m_pTitle->GetFormulaVariable());
  m_nOption3 = 1;
  return Status(ar);
}

TXSuccess TXGraphBlockFmt::CheckReadLinks() {
  // Every component names this chart; every series sits in exactly one of
  // its groups; every group appears once; axes sit at their places.
  std::vector<const TXGraphSerie*> placed;
  for (size_t i = 0; i < m_groups.size(); ++i) {
    TXGraphGroup* g = m_groups[i];
    if (g->GetOwner() != this || std::count(m_groups.begin(), m_groups.end(), g) != 1) return TXSuccess::Failure();
    for (TXGraphSerie* s : g->Series()) {
      if (std::find(m_series.begin(), m_series.end(), s) == m_series.end() ||
          std::find(placed.begin(), placed.end(), s) != placed.end())
        return TXSuccess::Failure();
      placed.push_back(s);
      // The series' link to its group is set from the group's own list, so the two sides agree
      // afterwards.
      s->SetGroup(g);
    }
  }
  // The loop above proved that no series is placed twice; this one proves that none is left out,
  // listed twice or owned by another chart.
  for (TXGraphSerie* s : m_series)
    if (s->GetOwner() != this || std::count(m_series.begin(), m_series.end(), s) != 1 ||
        std::find(placed.begin(), placed.end(), s) == placed.end())
      return TXSuccess::Failure();
  if ((m_pTitle && m_pTitle->GetOwner() != this) || (m_pLegend && m_pLegend->GetOwner() != this))
    return TXSuccess::Failure();
  for (int i = 0; i < 3; ++i)
    if (m_walls[i] && (m_walls[i]->GetOwner() != this || m_walls[i]->GetIndex() != i)) return TXSuccess::Failure();
  for (int i = 0; i < 4; ++i) {
    TXGraphAxisFormat* a = i < 3 ? m_axes[i] : m_pSecondaryAxis;
    // Places 0 to 2 must hold the main axes with matching index and flag 0; place 3 must hold the
    // secondary axis with index 0 and flag 1.
    if (a->GetOwner() != this || a->GetIndex() != (i < 3 ? i : 0) || a->GetSecondary() != (i < 3 ? 0 : 1))
      return TXSuccess::Failure();
    if (a->GetTitle() && a->GetTitle()->GetAxis() != a) return TXSuccess::Failure();
  }
  if (m_chartArea.GetOwner() != this || m_plotArea.GetOwner() != this) return TXSuccess::Failure();
  // The axes' group lists follow the groups' axis words.
  AssignGroupsToAxes();
  return TXSuccess::Success();
}

// Clears the pointers without deleting, because the archive deletes the objects it created.
// Calling DeleteComponents instead would delete them twice.
void TXGraphBlockFmt::ForgetReadLinks(const txcharts::FreshSet& fresh) {
  m_series.clear();
  m_groups.clear();
  m_pTitle = nullptr;
  m_pLegend = nullptr;
  for (auto*& w : m_walls) w = nullptr;
  for (auto*& a : m_axes) a = nullptr;
  m_pSecondaryAxis = nullptr;
  for (auto& axis : m_axisVariables) axis.clear();  // no use was taken yet
  m_chartArea.ForgetLinks(fresh);
  m_plotArea.ForgetLinks(fresh);
}

TXSuccess TXGraphBlockFmt::CreateLayout(std::unique_ptr<TXElementView>& layout, TXElementView* parent) {
  auto view = std::make_unique<TXGraphView>();
  TXSuccess r = view->Init(this, parent);
  if (r.Failed()) return r;
  // The caller's pointer is set after Init has succeeded; on failure it keeps its old value and
  // the new view is destroyed.
  layout = std::move(view);
  return TXSuccess::Success();
}
