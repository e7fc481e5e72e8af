// The chart's structure items as the block-structure editing drags them:
// the variables of the two data axes and the series of the groups.
#include <algorithm>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/variable_mapper.h"

namespace {

// A null item counts as no axis item, so callers can test an item before checking its pointer.
bool IsAxisItem(const TXAxisEntry* item) { return item && (item->GetLevelAxis() == 0 || item->GetLevelAxis() == 1); }

}  // namespace

// A missing group gives -1, which keeps it apart from an existing group with no series, which
// gives 0.
int TXGraphBlockFmt::GetObjectCount(int g) const {
  const TXGraphGroup* group = GetGroup(g);
  return group ? group->GetSerieCount() : -1;
}

// Returns 0 when the group or the series does not exist. The code below also treats 0 as no
// variable.
uint32_t TXGraphBlockFmt::GetObjectVariable(int g, int i) const {
  const TXGraphGroup* group = GetGroup(g);
  const TXGraphSerie* serie = group ? group->GetSerie(i) : nullptr;
  return serie ? serie->GetVariable() : 0;
}

TXSuccess TXGraphBlockFmt::RemoveObjectAxis(int n) {
  TXGraphGroup* group = GetGroup(n);
  return group ? RemoveGroup(group) : TXSuccess::Failure();
}

namespace {

// The series a dragged item names, while its variable is still the item's.
TXGraphSerie* SerieOf(const TXGraphBlockFmt& chart, const TXAxisEntry* item) {
  // A negative object axis means the item does not come from a group, so there is no series to
  // look up.
  if (!item || item->GetObjectAxis() < 0) return nullptr;
  const TXGraphGroup* group = chart.GetGroup(item->GetObjectAxis());
  TXGraphSerie* serie = group ? group->GetSerie(item->GetPosition()) : nullptr;
  // The position may have been taken by another series since the item was made. Comparing
  // variables turns such a stale item into null instead of the wrong series.
  return serie && serie->GetVariable() == item->GetVariable() ? serie : nullptr;
}

bool AxisHolds(const TXGraphBlockFmt& chart, const TXAxisEntry* item) {
  // The IsAxisItem test must come first: it rejects null before the item is dereferenced, and
  // RemoveEntry and ReplaceItemVariable rely on that.
  return IsAxisItem(item) && chart.GetAxisVariable(item->GetLevelAxis(), item->GetPosition()) == item->GetVariable();
}

}  // namespace

// Moves the item's variable to an axis place. The source is taken out first and the variable then
// inserted, with an extra use held in between. CanAddLevel is asked before anything changes.
TXSuccess TXGraphBlockFmt::MoveItemToAxis(const TXAxisEntry* item, int axis, int index) {
  if (!item || !CanAddLevel(axis, index, item)) return TXSuccess::Failure();
  const uint32_t variable = item->GetVariable();
  if (IsAxisItem(item)) {
    if (!AxisHolds(*this, item)) return TXSuccess::Failure();  // the item is stale: nothing moves
    // Keep a use while the variable is between its two places.
    TakeUse(variable);
    TXSuccess r = RemoveAxisVariable(item->GetLevelAxis(), item->GetPosition());
    // The index was counted with the variable still in place. Moving position 1 to index 3 on the
    // same axis closes the gap at 1, so the target becomes 2.
    if (r.Succeeded() && item->GetLevelAxis() == axis && item->GetPosition() < index) --index;
    if (r.Succeeded()) r = InsertAxisVariable(axis, std::min(index, GetAxisVariableCount(axis)), variable);
    ReleaseUse(variable);
    return r;
  }
  if (TXGraphSerie* serie = SerieOf(*this, item)) {
    TakeUse(variable);
    TXSuccess r = RemoveSerie(serie);
    if (r.Succeeded()) r = InsertAxisVariable(axis, index, variable);
    ReleaseUse(variable);
    return r;
  }
  // Reached when the item is neither on an axis nor matched by a series: the variable is inserted
  // and nothing is removed.
  return InsertAxisVariable(axis, index, variable);
}

// Places the item as a series of group g. An axis variable becomes a new series, while an existing
// series is moved as the same object or, with copy set, duplicated.
TXSuccess TXGraphBlockFmt::MoveItemToGroup(const TXAxisEntry* item, int g, int index, bool copy) {
  if (!item || !CanInsertSerieAt(g, index)) return TXSuccess::Failure();
  const uint32_t variable = item->GetVariable();
  if (IsAxisItem(item)) {
    if (!AxisHolds(*this, item)) return TXSuccess::Failure();
    TakeUse(variable);
    // A copy leaves the axis variable where it is, so the chart then uses the variable in both
    // places.
    TXSuccess r = copy ? TXSuccess::Success() : RemoveAxisVariable(item->GetLevelAxis(), item->GetPosition());
    if (r.Succeeded()) r = InsertSerieInGroup(g, index, variable);
    ReleaseUse(variable);
    return r;
  }
  TXGraphSerie* serie = SerieOf(*this, item);
  // Without a matching series, a negative object axis means the item comes from outside the groups
  // and is simply inserted. Otherwise the item is stale and is refused.
  if (!serie) return item->GetObjectAxis() < 0 ? InsertSerieInGroup(g, index, variable) : TXSuccess::Failure();
  // An index equal to the group count asks for a new last group, which must exist before
  // GetGroup(g) below can return it.
  if (g == GetGroupCount() && InsertGroupAt(g).Failed()) return TXSuccess::Failure();
  TXGraphGroup* target = GetGroup(g);
  if (copy) {
    if (InsertSerieInGroup(g, index, variable).Failed()) return TXSuccess::Failure();
    // The new series starts from the variable alone, so the source series' settings are copied
    // over afterwards.
    target->GetSerie(index)->CopyFrom(*serie);
    return TXSuccess::Success();
  }
  TXGraphGroup* from = serie->GetGroup();
  const int old = from ? from->GetSerieIndex(serie) : -1;
  // Within one group, removal shifts the later places down: a series going from 0 to index 2 is
  // added at 1.
  if (from == target && old >= 0 && old < index) --index;
  if (from && from->RemoveSerie(serie).Failed()) return TXSuccess::Failure();
  if (target->AddSerie(serie, std::min(index, target->GetSerieCount())).Failed()) {
    (void)RemoveSerie(serie);  // a series no group takes leaves the chart
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

TXSuccess TXGraphBlockFmt::RemoveEntry(const TXAxisEntry* item, int) {
  if (AxisHolds(*this, item)) return RemoveAxisVariable(item->GetLevelAxis(), item->GetPosition());
  if (TXGraphSerie* serie = SerieOf(*this, item)) return RemoveSerie(serie);
  return TXSuccess::Failure();
}

// Takes both items out and puts each variable in the other's place. A series place is refilled
// from the variable through InsertSerieInGroup, so the series objects themselves do not change
// places.
TXSuccess TXGraphBlockFmt::ExchangeItems(const TXAxisEntry* a, const TXAxisEntry* b) {
  if (!a || !b) return TXSuccess::Failure();
  // Recorded before any removal, because AxisHolds would give another answer once the places have
  // changed.
  const bool aAxis = AxisHolds(*this, a), bAxis = AxisHolds(*this, b);
  if ((!aAxis && !SerieOf(*this, a)) || (!bAxis && !SerieOf(*this, b))) return TXSuccess::Failure();
  // Both variables keep a use while they change places.
  const uint32_t va = a->GetVariable(), vb = b->GetVariable();
  TakeUse(va);
  TakeUse(vb);
  auto take = [&](const TXAxisEntry* e, bool axis) {
    return axis ? RemoveAxisVariable(e->GetLevelAxis(), e->GetPosition()) : RemoveSerie(SerieOf(*this, e));
  };
  auto put = [&](const TXAxisEntry* place, bool axis, uint32_t v) {
    return axis ? InsertAxisVariable(place->GetLevelAxis(), place->GetPosition(), v)
                : InsertSerieInGroup(place->GetObjectAxis(), place->GetPosition(), v);
  };
  // The later item of a shared container goes first so the earlier keeps its index.
  const bool sameAxis = aAxis && bAxis && a->GetLevelAxis() == b->GetLevelAxis();
  const bool sameGroup = !aAxis && !bAxis && a->GetObjectAxis() == b->GetObjectAxis();
  // With a at 1 and b at 3 of one axis, b is taken first, then a. Taking a first would shift b to
  // 2 and its recorded position would miss it.
  const bool bFirst = (sameAxis || sameGroup) && b->GetPosition() > a->GetPosition();
  TXSuccess r = bFirst ? take(b, bAxis) : take(a, aAxis);
  if (r.Succeeded()) r = bFirst ? take(a, aAxis) : take(b, bAxis);
  // Refilling runs in the reverse order, lower place first: in the same example b's variable goes
  // in at 1, and only then is 3 the right index for a's.
  if (r.Succeeded()) r = bFirst ? put(a, aAxis, vb) : put(b, bAxis, va);
  if (r.Succeeded()) r = bFirst ? put(b, bAxis, va) : put(a, aAxis, vb);
  ReleaseUse(va);
  ReleaseUse(vb);
  return r;
}

TXSuccess TXGraphBlockFmt::GetItemColors(const TXAxisEntry* item, int32_t& pattern, TXColor& fore, TXColor& back,
                                         TXColor& third) const {
  third = TXColor{0, 0, 0};
  if (IsAxisItem(item)) {
    pattern = 1;
    fore = back = TXColor::Unset();
    return TXSuccess::Success();
  }
  TXGraphSerie* serie = SerieOf(*this, item);
  if (!serie) return TXSuccess::Failure();
  (void)serie->GetDataFormat(0);  // point formats are made on first use
  GRAInterior fill;
  GRABorder line;
  // The fill of the first data point decides. A series without one, but with a line, reports the
  // line colour as both fore and back.
  if (serie->GetDataPointInterior(0, fill)) {
    pattern = fill.GetStyle();
    fore = fill.GetForeColor();
    back = fill.GetBackColor();
  } else if (serie->GetDataPointBorder(0, line)) {
    pattern = 1;
    fore = back = line.GetForeColor();
  } else {
    return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}

TXSuccess TXGraphBlockFmt::ReplaceItemVariable(const TXAxisEntry* item, uint32_t variable) {
  if (AxisHolds(*this, item)) return ReplaceAxisVariable(item->GetLevelAxis(), item->GetPosition(), variable);
  TXGraphSerie* serie = SerieOf(*this, item);
  if (!serie || !GetDictionary() || !GetDictionary()->Contains(variable)) return TXSuccess::Failure();
  // Returning here avoids taking a second use for a variable the series already holds.
  if (variable == serie->GetVariable()) return TXSuccess::Success();
  TakeUse(variable);  // the series' variable comes with its use
  serie->SetVariable(variable);
  return TXSuccess::Success();
}

int32_t TXGraphBlockFmt::GetItemColumnIndex(const TXAxisEntry* item) const {
  if (IsAxisItem(item)) {
    int32_t column = -1;
    return GetAxisVariable(item->GetLevelAxis(), item->GetPosition(), column) ? column : -1;
  }
  const TXGraphSerie* serie = SerieOf(*this, item);
  return serie ? serie->GetColumnIndex() : -1;
}

// Applies the mapper to the axes, the series and the title. A variable mapped to 0 is removed, and
// one unmapped or mapped to itself stays. A failed axis or series step does not stop the rest, but
// the result reports it.
TXSuccess TXGraphBlockFmt::RemapVariables(TXVariableMapper* mapper) {
  if (!mapper) return TXSuccess::Failure();
  TXSuccess result = TXSuccess::Success();
  auto keep = [&](TXSuccess r) {
    if (r.Failed()) result = r;
  };
  for (int a = 0; a < 2; ++a)
    for (int i = GetAxisVariableCount(a) - 1; i >= 0; --i) {
      uint32_t mapped = 0;
      const uint32_t v = GetAxisVariable(a, i);
      if (!mapper->GetMappedVariable(mapped, v) || mapped == v) continue;
      keep(mapped ? ReplaceAxisVariable(a, i, mapped) : RemoveAxisVariable(a, i));
    }
  // Runs backward, like the axis loop, so that a removal does not shift the entries still to be
  // visited.
  for (int i = GetSerieCount() - 1; i >= 0; --i) {
    TXGraphSerie* serie = GetSerie(i);
    uint32_t mapped = 0;
    if (!mapper->GetMappedVariable(mapped, serie->GetVariable()) || mapped == serie->GetVariable()) continue;
    if (!mapped) {
      keep(RemoveSerie(serie));
    } else if (GetDictionary() && GetDictionary()->Contains(mapped)) {
      TakeUse(mapped);
      serie->SetVariable(mapped);
    } else {
      result = TXSuccess::Failure();
    }
  }
  if (TXGraphTitleFormat* title = GetTitle(); title && title->GetFormulaVariable()) {
    uint32_t mapped = 0;
    if (mapper->GetMappedVariable(mapped, title->GetFormulaVariable()) && mapped != title->GetFormulaVariable()) {
      if (!mapped) {
        (void)ShowTitle(0);
      } else {
        TakeUse(mapped);  // the title's variable comes with its use
        title->SetFormulaVariable(mapped);
      }
    }
  }
  return result;
}

TXSuccess TXGraphBlockFmt::AddGroupOfVariables(const TXArrayULong& variables) {
  const int g = GetGroupCount();
  if (InsertGroupAt(g).Failed()) return TXSuccess::Failure();
  for (int i = variables.GetSize() - 1; i >= 0; --i) {
    const uint32_t v = variables.GetAt(i);
    if (!v) continue;
    // With -1 for its places the item belongs to no axis or group, so MoveItemToGroup takes its
    // plain insertion path.
    const TXAxisEntry item(-1, -1, -1, v);
    if (MoveItemToGroup(&item, g, std::min(i, GetObjectCount(g))).Failed()) return TXSuccess::Failure();
  }
  return TXSuccess::Success();
}
