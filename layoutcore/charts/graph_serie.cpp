/*
 * Holds the formatting of a chart's series, groups of series, axes and axis titles, and keeps the
 * links between them in step. A group owns its series and deletes them, while an axis just lists
 * the groups plotted on it; destructors unlink an object from its chart, group or axis, so back
 * pointers are cleared before a delete. Setters store a value and report it through Notify.
 * Compute runs from a group down to its series and replaces automatic lines and fills with real
 * colours, using a colour counter shared through TXGraphBlockFmt. Saving and loading go field by
 * field in one fixed order, and loading fills fields directly, without the setters.
 */
#include "layoutcore/charts/graph_serie.h"

#include <algorithm>
#include <cstdio>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/archive.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"

TX_IMPLEMENT_DYNCREATE(TXGraphSerie, TXGraphFormatCompoment)
TX_IMPLEMENT_DYNCREATE(TXGraphGroup, TXGraphFormatCompoment)
TX_IMPLEMENT_DYNCREATE(TXGraphAxisFormat, TXGraphFormatCompoment)

namespace {
using txcharts::AutoFill;
using txcharts::AutoLine;
using txcharts::DefaultLine;
using txcharts::ResolveAutomatic;
using txcharts::ReadU16;
using txcharts::Status;


}  // namespace

// --- TXGraphSerie ---

TXGraphSerie::~TXGraphSerie() {
  // The group is left first, while m_pGroup is still set, so its list never keeps a pointer to a
  // deleted series.
  if (m_pGroup) (void)m_pGroup->RemoveSerie(this);
  if (TXGraphBlockFmt* owner = GetOwner()) {
    owner->NotifyChange(12);
    // Must run before SetOwner(nullptr): SetVariable gives the use back through the owner and
    // returns early without one.
    SetVariable(0);
    SetOwner(nullptr);
    (void)owner->RemoveSerie(this);
  } else if (m_nVariable) {
    m_nVariable = 0;  // a detached series holds no use (it had no dictionary to hold it in)
  }
  ReleasePoints();
}

// The base starts without an owner and AddSerie does the joining. A null block therefore gives a
// detached series and still counts as success.
TXSuccess TXGraphSerie::Init(TXGraphBlockFmt* block) {
  TXGraphFormatCompoment::Init(nullptr);
  ResetFormat();
  return block ? block->AddSerie(this) : TXSuccess::Success();
}

// Contexts are reference counted, since CopyFrom shares them between series, so this drops one
// reference per point instead of deleting.
void TXGraphSerie::ReleasePoints() {
  for (TXContextGraphic* c : m_points) TXContextGraphic::Release(c);
  m_points.clear();
}

// Clears the name, marker and point formats; the variable, the group and the chart stay as they
// are.
void TXGraphSerie::ResetFormat() {
  m_name = TXString();
  m_marker.ResetFormat();
  ReleasePoints();
  Notify(9);
}

// Looks for a name in three steps: the series' own, then the dictionary entry's, then that entry's
// column name 0. With no owner, dictionary or entry the result is the empty own name.
TXString TXGraphSerie::GetName() const {
  if (!m_name.IsEmpty()) return m_name;
  TXGraphBlockFmt* owner = GetOwner();
  const TXVariableEntry* e = owner && owner->GetDictionary() ? owner->GetDictionary()->GetEntry(m_nVariable) : nullptr;
  if (!e) return m_name;
  TXString& buffer = TXChartState::Get().nameBuffer;
  buffer = !e->m_name.IsEmpty() ? e->m_name : e->GetColumnName(0);
  return buffer;
}

// The number is the series' index in the chart, so index 2 gives "Serie2" and a series without a
// chart gives "Serie-1".
TXString TXGraphSerie::GetDefaultName() const {
  char text[32];
  std::snprintf(text, sizeof text, "Serie%ld", static_cast<long>(GetOwner() ? GetOwner()->GetSerieIndex(this) : -1));
  return TXString(text);
}

// Compares with the resolved name, not with m_name. Setting the very name the dictionary already
// supplies leaves m_name empty, so the series keeps following the dictionary.
void TXGraphSerie::SetName(const TXString& name) {
  if (name == GetName()) return;
  m_name = name;
  if (GetOwner() && m_pGroup) Notify(12);
}

// Gives back the use of the old variable but takes none for the new one: the caller must have
// taken it, as CopyFrom does. Without an owner nothing changes.
void TXGraphSerie::SetVariable(uint32_t id) {
  TXGraphBlockFmt* owner = GetOwner();
  if (id == m_nVariable || !owner) return;
  if (m_nVariable) owner->ReleaseUse(m_nVariable);
  TXBlockFmt::PropagateChangeLevel(owner, TXBlockFmt::kLevelContent);
  m_nVariable = id;
  // A name set for the old variable would hide the new one's dictionary name, so it is dropped.
  // Callers that want to keep it must save it first.
  m_name = TXString();
}

// Extends the list to n points and never shortens it. New points follow point 0: if it has no line
// or no fill, neither do they; if the list is empty, they get an automatic line and fill.
void TXGraphSerie::GrowPoints(int n) {
  if (n <= GetDataFormatCount()) return;
  const TXContextGraphic* first = m_points.empty() ? nullptr : m_points[0];
  const bool line = !first || first->GetBorder();
  const bool fill = !first || first->GetInterior();
  // A line or fill the user gave the whole series (flag 2) goes to new points too.
  const GRABorder* customLine = first && first->GetBorder() && first->GetBorder()->GetFlag() == 2 ? first->GetBorder() : nullptr;
  const GRAInterior* customFill =
      first && first->GetInterior() && first->GetInterior()->GetFlag() == 2 ? first->GetInterior() : nullptr;
  // The pointers into point 0 stay good while the vector grows, because the vector holds pointers
  // and the context itself does not move.
  while (GetDataFormatCount() < n) {
    auto* c = new TXContextGraphic(0, 0, 0);
    if (line) c->SetBorder(customLine ? *customLine : AutoLine());
    if (fill) c->SetInterior(customFill ? *customFill : AutoFill());
    m_points.push_back(c);
  }
}

// Creates missing points on demand: with 2 points, asking for index 4 grows the list to 5 and
// returns the last. Const readers use PeekDataFormat, which cannot grow the list. The series keeps
// its reference to the result.
TXContextGraphic* TXGraphSerie::GetDataFormat(int i) {
  if (i < 0) return nullptr;
  GrowPoints(i + 1);
  return m_points[static_cast<size_t>(i)];
}

// Returns 0 and leaves out untouched when the point or its fill is missing.
int TXGraphSerie::GetDataPointInterior(int i, GRAInterior& out) const {
  const TXContextGraphic* c = PeekDataFormat(i);
  if (!c || !c->GetInterior()) return 0;
  out.CopyFrom(*c->GetInterior());
  return 1;
}

int TXGraphSerie::GetDataPointBorder(int i, GRABorder& out) const {
  const TXContextGraphic* c = PeekDataFormat(i);
  if (!c || !c->GetBorder()) return 0;
  out.CopyFrom(*c->GetBorder());
  return 1;
}

// Shared body of the four point setters. An index of 0 or more touches that point, creating it if
// needed; a negative index touches the points that exist now and creates none.
template <class F>
void TXGraphSerie::ForPoints(int i, bool fill, bool removing, F change) {
  std::vector<TXContextGraphic*> touched;
  if (i >= 0) touched.push_back(GetDataFormat(i));
  else touched = m_points;
  bool same = true;  // every touched point had it (setting) or lacked it (removing)
  for (TXContextGraphic* c : touched) {
    // Has to be read before change runs, which would alter the answer.
    const bool has = fill ? c->GetInterior() != nullptr : c->GetBorder() != nullptr;
    if (has == removing) same = false;
    change(*c);
  }
  // Merely restyling sends 9 and 1; a line or fill that appears or disappears on at least one
  // point sends 12 and 4. Setting a fill on three points of which one had none therefore sends 12
  // and 4.
  Notify(same ? 9 : 12);
  Notify(same ? 1 : 4);
}

void TXGraphSerie::SetDataPointInterior(int i, const GRAInterior& fill) {
  ForPoints(i, true, false, [&](TXContextGraphic& c) { c.SetInterior(fill); });
}
void TXGraphSerie::SetDataPointBorder(int i, const GRABorder& line) {
  ForPoints(i, false, false, [&](TXContextGraphic& c) { c.SetBorder(line); });
}
void TXGraphSerie::SetDataPointNoInterior(int i) {
  ForPoints(i, true, true, [](TXContextGraphic& c) { c.RemoveInterior(); });
}
void TXGraphSerie::SetDataPointNoBorder(int i) {
  ForPoints(i, false, true, [](TXContextGraphic& c) { c.RemoveBorder(); });
}

// The marker belongs to the whole series; the index just selects which points are made ready to
// show it. A marker equal to the current one returns at once, whatever the index.
void TXGraphSerie::SetMarker(int i, const TXGraphMarker& marker) {
  if (marker == m_marker) return;
  m_marker = marker;
  // GetMarker reports style -1 for a point without a fill, so a marker with a style, or an
  // automatic one, needs a fill on the touched points.
  if (marker.m_styleIndex != -1 || marker.m_automatic) {
    std::vector<TXContextGraphic*> touched;
    if (i >= 0) touched.push_back(GetDataFormat(i));
    else touched = m_points;
    for (TXContextGraphic* c : touched)
      if (!c->GetInterior()) c->SetInterior(AutoFill());
  }
  Notify(12);
  Notify(4);
}

// Starts from the series' marker and lets the point's missing fill override the style with -1. A
// point that does not exist yet is treated the same way.
void TXGraphSerie::GetMarker(int i, TXGraphMarker& out) const {
  out = m_marker;
  const TXContextGraphic* c = PeekDataFormat(i);
  if (!c || !c->GetInterior()) out.m_styleIndex = -1;
}

// Chart type 0 leaves the choice to the group's type, so a type 0 chart can mix both kinds of
// series. With no owner, or with type 0 and no group, both this and UsesArea are false.
bool TXGraphSerie::UsesMarker() const {
  const int32_t type = GetOwner() ? GetOwner()->GetType() : -1;
  return type == 2 || (type == 0 && m_pGroup && m_pGroup->GetType() == 2);
}

bool TXGraphSerie::UsesArea() const {
  const int32_t type = GetOwner() ? GetOwner()->GetType() : -1;
  return type == 1 || type == 3 || (type == 0 && m_pGroup && m_pGroup->GetType() != 2);
}

// Resolves the automatic colours of the points, and in doing so advances the shared counter by one
// series rather than by the number of points.
TXSuccess TXGraphSerie::Compute() {
  if (m_marker.Compute().Failed()) return TXSuccess::Failure();
  TXColor c;
  const uint32_t n = TXGraphBlockFmt::GetNextColor(c);
  // Steps the counter back so that the points start from this series' own place. If the call above
  // returned 3, the loop starts at 2 and the counter is left at 3 afterwards.
  TXGraphBlockFmt::SetColorCounter(n - 1);
  const bool markers = UsesMarker();
  for (TXContextGraphic* point : m_points) {
    // Skipped before GetNextColor, so a point without attributes uses up no colour.
    if (!point->HasAttributes()) continue;
    (void)TXGraphBlockFmt::GetNextColor(c);
    const GRABorder* line = point->GetBorder();
    // Only automatic lines and fills (flag 1) take the series colours.
    if (line && line->GetFlag() == 1) point->SetBorder(DefaultLine(markers ? c : TXColor{0, 0, 0}));
    if (const GRAInterior* fill = point->GetInterior(); fill && fill->GetFlag() == 1) {
      GRAInterior d = *fill;
      // The line was resolved just above, so a marker's fill matches the final line colour,
      // including one the user chose.
      if (markers && point->GetBorder()) {
        d.SetForeColor(point->GetBorder()->GetForeColor());
        d.SetBackColor(point->GetBorder()->GetBackColor());
      } else {
        d.SetForeColor(c);
        d.SetBackColor(c);
      }
      point->SetInterior(d);
    }
  }
  // Undoes the steps taken per point, so the next series' colour does not depend on how many
  // points this one has.
  TXGraphBlockFmt::SetColorCounter(n);
  return TXSuccess::Success();
}

// Shares the point contexts by adding references and copies name and marker. The variable is taken
// over only if this chart's dictionary contains it; otherwise the present one stays.
void TXGraphSerie::CopyFrom(const TXGraphSerie& other) {
  ReleasePoints();
  for (TXContextGraphic* c : other.m_points) {
    c->AddReference();
    m_points.push_back(c);
  }
  m_name = other.m_name;
  m_marker = other.m_marker;
  TXGraphBlockFmt* owner = GetOwner();
  if (!owner || !owner->GetDictionary() || !owner->GetDictionary()->Contains(other.m_nVariable)) return;
  if (other.m_nVariable == m_nVariable) return;
  // SetVariable clears m_name, so the copied name is saved here and put back after it.
  const TXString name = m_name;
  owner->TakeUse(other.m_nVariable);  // the copy's own use
  SetVariable(other.m_nVariable);
  m_name = name;
}

// Drops the links of a series whose loading is given up. The variable is zeroed directly rather
// than through SetVariable, because ReadFields took no use that would have to be given back.
void TXGraphSerie::ForgetLinks(const txcharts::FreshSet& fresh) {
  TXGraphFormatCompoment::ForgetLinks(fresh);
  for (TXContextGraphic*& c : m_points) txcharts::ForgetContext(c, fresh);
  m_points.clear();
  m_pGroup = nullptr;
  m_nVariable = 0;
}

// The order here is the file format: ReadFields has to read the same fields in the same sequence,
// so change both together.
TXSuccess TXGraphSerie::SerializeOut(TXArchiveOut& ar) {
  if (TXGraphFormatCompoment::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar << static_cast<uint32_t>(m_points.size());
  for (TXContextGraphic* c : m_points) ar.WriteObject(c);
  ar.WriteObject(m_pGroup);
  m_marker.Write(ar);
  ar << m_name << m_nVariable;
  return Status(ar);
}

// Points go into m_points one by one, so after a failure the list may be partly filled;
// ForgetLinks clears it.
TXSuccess TXGraphSerie::ReadFields(TXArchiveIn& ar) {
  if (TXGraphFormatCompoment::ReadFields(ar).Failed()) return TXSuccess::Failure();
  const uint32_t n = ar.ReadCount(2);
  if (!ar.IsValid()) return TXSuccess::Failure();
  for (uint32_t i = 0; i < n; ++i) {
    TXContextGraphic* c = nullptr;
    if (!txcharts::ReadContext(ar, c)) return TXSuccess::Failure();
    if (!c) return TXSuccess::Failure();  // a point always has a format
    m_points.push_back(c);
  }
  TXGraphGroup* group = nullptr;
  if (!ar.ReadObjectAs(group)) return TXSuccess::Failure();
  m_pGroup = group;
  m_marker.Read(ar);
  ar >> m_name >> m_nVariable;
  // The variable's use is taken by the chart once the whole chart is read.
  return Status(ar);
}

// --- TXGraphGroup ---

TXGraphGroup::~TXGraphGroup() {
  if (TXGraphBlockFmt* owner = GetOwner()) {
    // Cleared before RemoveGroup, so the group no longer points at the chart while it is being
    // taken out of it.
    SetOwner(nullptr);
    (void)owner->RemoveGroup(this);
    // Leaves its axis through the chart's axis lists.
    for (int s = 0; s < 2; ++s)
      if (TXGraphAxisFormat* axis = owner->GetAxis(0, s)) axis->RemoveGroup(this);
  }
  for (TXContextGraphic*& c : m_contexts) {
    TXContextGraphic::Release(c);
    c = nullptr;
  }
  RemoveAllSeries();
}

// The chart is joined before ResetFormat, because SetAxis finds the axis lists through the owner.
// A refused group is left without its defaults.
TXSuccess TXGraphGroup::Init(TXGraphBlockFmt* block) {
  TXGraphFormatCompoment::Init(nullptr);
  if (block && block->AddGroup(this, -1).Failed()) return TXSuccess::Failure();
  ResetFormat();
  return TXSuccess::Success();
}

// Creates the context at first use. The index is not checked and must be 0 to 4.
TXContextGraphic* TXGraphGroup::ContextAt(int which) {
  if (!m_contexts[which]) m_contexts[which] = new TXContextGraphic(0, 0, 0);
  return m_contexts[which];
}

// Contexts 0 and 1 carry a line, 2 and 3 a line and a fill, and 4 just the text format of the data
// labels. The series in the group are not touched.
void TXGraphGroup::ResetFormat() {
  for (int which : {0, 1}) {
    TXContextGraphic* c = ContextAt(which);
    c->RemoveInterior();
    c->RemoveFont();
    c->SetBorder(AutoLine());
  }
  for (int which : {2, 3}) {
    TXContextGraphic* c = ContextAt(which);
    c->SetInterior(AutoFill());
    c->RemoveFont();
    c->SetBorder(AutoLine());
  }
  TXContextGraphic* labels = ContextAt(4);
  labels->RemoveInterior();
  labels->RemoveBorder();
  TXRptColor t;
  t.SetAutoTextColor();
  labels->SetTextColor(t);
  labels->SetDefaultFont();
  SetType(1);
  SetSubType(0);
  SetOverlap(0);
  SetGapWidth(100);
  SetAxis(0);
  Notify(12);
}

TXSuccess TXGraphGroup::Compute() {
  ResolveAutomatic(m_contexts[0], -1, false);
  ResolveAutomatic(m_contexts[1], -1, false);
  ResolveAutomatic(m_contexts[2], 0, false);
  ResolveAutomatic(m_contexts[3], 65535, false);
  ResolveAutomatic(m_contexts[4], 65535, true);
  // Series are resolved from last to first, and since they draw on one colour counter, this order
  // decides which colour each gets.
  for (auto it = m_series.rbegin(); it != m_series.rend(); ++it)
    if ((*it)->Compute().Failed()) return TXSuccess::Failure();
  return TXSuccess::Success();
}

// Built from the group's index in the chart; a group without a chart is called "Group-1".
TXString TXGraphGroup::GetName() const {
  char text[32];
  std::snprintf(text, sizeof text, "Group%ld", static_cast<long>(GetOwner() ? GetOwner()->GetGroupIndex(this) : -1));
  return TXString(text);
}

// A negative index appends. With 3 series, index 3 also lands at the end and index 4 fails. A
// series already in a group is refused, so it must leave that one first.
TXSuccess TXGraphGroup::AddSerie(TXGraphSerie* serie, int index) {
  if (!serie || serie->GetGroup() || index > GetSerieCount()) return TXSuccess::Failure();
  if (index < 0) m_series.push_back(serie);
  else m_series.insert(m_series.begin() + index, serie);
  serie->SetGroup(this);
  TXBlockFmt::PropagateChangeLevel(GetOwner(), TXBlockFmt::kLevelContent);
  return TXSuccess::Success();
}

// Unlinks the series without deleting it. The back pointer is cleared even if the list does not
// contain the series, in which case the result is still a failure.
TXSuccess TXGraphGroup::RemoveSerie(TXGraphSerie* serie) {
  if (!serie) return TXSuccess::Failure();
  if (serie->GetGroup() == this) serie->SetGroup(nullptr);
  auto it = std::find(m_series.begin(), m_series.end(), serie);
  if (it == m_series.end()) return TXSuccess::Failure();
  m_series.erase(it);
  TXBlockFmt::PropagateChangeLevel(GetOwner(), TXBlockFmt::kLevelContent);
  return TXSuccess::Success();
}

void TXGraphGroup::RemoveAllSeries() {
  if (!m_series.empty()) TXBlockFmt::PropagateChangeLevel(GetOwner(), TXBlockFmt::kLevelContent);
  while (!m_series.empty()) {
    TXGraphSerie* s = m_series.back();
    m_series.pop_back();
    // With the back pointer cleared, the series' destructor does not call RemoveSerie on this
    // group while the list is being emptied.
    s->SetGroup(nullptr);
    delete s;  // leaves its chart too
  }
}

int TXGraphGroup::GetSerieIndex(const TXGraphSerie* serie) const {
  for (int i = GetSerieCount() - 1; i >= 0; --i)
    if (m_series[static_cast<size_t>(i)] == serie) return i;
  return -1;
}

void TXGraphGroup::SetType(int32_t v) {
  if (v == m_nType) return;
  m_nType = v;
  Notify(4);
  Notify(12);
}
void TXGraphGroup::SetSubType(int32_t v) {
  if (v == m_nSubType) return;
  m_nSubType = v;
  Notify(4);
  Notify(12);
}
void TXGraphGroup::SetAxis(int32_t v) {
  // Anything but 0 and 1 means no axis, so 7 is stored as -1.
  if (v != 0 && v != 1) v = -1;
  if (v == m_nAxis) return;
  TXGraphBlockFmt* owner = GetOwner();
  // The old axis is left before the new one is joined, so the group is not listed on both. Without
  // an owner just the number is stored.
  if (owner && m_nAxis != -1)
    if (TXGraphAxisFormat* old = owner->GetAxis(0, m_nAxis)) old->RemoveGroup(this);
  m_nAxis = v;
  if (owner && v != -1)
    if (TXGraphAxisFormat* axis = owner->GetAxis(0, v)) axis->AddGroup(this);
  Notify(12);
}
void TXGraphGroup::SetOverlap(int32_t v) {
  if (v == m_nOverlap) return;
  m_nOverlap = v;
  Notify(12);
}
void TXGraphGroup::SetGapWidth(int32_t v) {
  if (v == m_nGapWidth) return;
  m_nGapWidth = v;
  Notify(12);
}
void TXGraphGroup::SetOptions(int32_t v) {
  if (v == m_nOptions) return;
  m_nOptions = v;
  Notify(12);
}
// Any flag other than 1 clears the bit. With options 5, bit 2 and flag 1 give 7; bit 4 and flag 0
// give 1. It notifies even if nothing changed.
void TXGraphGroup::SetOptionBit(int32_t bit, int flag) {
  m_nOptions = flag == 1 ? (m_nOptions | bit) : (m_nOptions & ~bit);
  Notify(12);
}
void TXGraphGroup::SetDataLabelType(int32_t v) {
  if (v == m_nDataLabelType) return;
  m_nDataLabelType = v;
  Notify(12);
}
void TXGraphGroup::SetDataLabelFormat(const TXNumberFormatIndex& f) {
  m_dataLabelFormat = f;
  Notify(12);
}

// Returns 0 and leaves out untouched when the labels have no font of their own set.
int TXGraphGroup::GetDataLabelFont(TXFont& out) const {
  const TXContextGraphic* c = m_contexts[4];
  if (!c || !c->GetFontFlag()) return 0;
  out = c->GetFont();
  return 1;
}
void TXGraphGroup::SetDataLabelFont(const TXFont& font) {
  ContextAt(4)->SetFont(font);
  Notify(12);
}
TXRptColor TXGraphGroup::GetDataLabelFontColor() const {
  return m_contexts[4] ? m_contexts[4]->GetTextColor() : TXRptColor();
}
void TXGraphGroup::SetDataLabelFontColor(const TXRptColor& color) {
  ContextAt(4)->SetTextColor(color);
  Notify(9);
}
int32_t TXGraphGroup::GetDataLabelOrientation() const {
  return m_contexts[4] ? m_contexts[4]->GetPlacementCode() : 4;
}
void TXGraphGroup::SetDataLabelOrientation(int32_t code) {
  ContextAt(4)->SetPlacementCode(code);
  Notify(12);
}

// Shares the five contexts but makes a new series for each source series, since a series can
// belong to one group only. The copies are appended after any series already here.
void TXGraphGroup::CopyFrom(const TXGraphGroup& other) {
  SetType(other.m_nType);
  SetSubType(other.m_nSubType);
  SetAxis(other.m_nAxis);
  SetOverlap(other.m_nOverlap);
  SetGapWidth(other.m_nGapWidth);
  SetOptions(other.m_nOptions);
  for (int i = 0; i < 5; ++i) txcharts::ShareContext(m_contexts[i], other.m_contexts[i]);
  m_nDataLabelType = other.m_nDataLabelType;
  m_dataLabelFormat = other.m_dataLabelFormat;
  for (TXGraphSerie* source : other.m_series) {
    auto* s = new TXGraphSerie;
    // The new series joins chart and group before its contents are copied, because its CopyFrom
    // needs the owner's dictionary to take over the variable. One that cannot join is deleted and
    // skipped.
    if (s->Init(GetOwner()).Failed() || AddSerie(s, -1).Failed()) {
      delete s;
      continue;
    }
    s->CopyFrom(*source);
  }
}

// Clears the series list without deleting the series, unlike RemoveAllSeries.
void TXGraphGroup::ForgetLinks(const txcharts::FreshSet& fresh) {
  TXGraphFormatCompoment::ForgetLinks(fresh);
  for (TXContextGraphic*& c : m_contexts) txcharts::ForgetContext(c, fresh);
  m_series.clear();
}

TXSuccess TXGraphGroup::SerializeOut(TXArchiveOut& ar) {
  if (TXGraphFormatCompoment::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar << static_cast<uint32_t>(m_series.size());
  for (TXGraphSerie* s : m_series) ar.WriteObject(s);
  ar.WriteShort(m_nType);
  ar << m_nSubType;
  ar.WriteShort(m_nAxis);
  ar.WriteShort(m_nOverlap);
  ar.WriteShort(m_nGapWidth);
  ar << m_nOptions;
  // Context 4 is written apart from the other four, after the data label type; ReadFields follows
  // the same split.
  for (int i = 0; i < 4; ++i) ar.WriteObject(m_contexts[i]);
  ar.WriteShort(m_nDataLabelType);
  ar.WriteObject(m_contexts[4]);
  ar << m_dataLabelFormat;
  return Status(ar);
}

TXSuccess TXGraphGroup::ReadFields(TXArchiveIn& ar) {
  if (TXGraphFormatCompoment::ReadFields(ar).Failed()) return TXSuccess::Failure();
  const uint32_t n = ar.ReadCount(2);
  if (!ar.IsValid()) return TXSuccess::Failure();
  for (uint32_t i = 0; i < n; ++i) {
    TXGraphSerie* s = nullptr;
    if (!ar.ReadObjectAs(s)) return TXSuccess::Failure();
    // A missing series fails the load, since Compute and the destructor use the list's entries
    // without a null check.
    if (!s) return TXSuccess::Failure();
    m_series.push_back(s);
  }
  m_nType = ReadU16(ar);
  ar >> m_nSubType;
  // Signed: -1 is "no axis"; anything but 0 and 1 reads as -1.
  const int32_t axis = ar.ReadShort();
  // Stored directly, not through SetAxis: the axis reads its own list of groups, and joining here
  // would list the group twice.
  m_nAxis = axis == 0 || axis == 1 ? axis : -1;
  m_nOverlap = ar.ReadShort();
  m_nGapWidth = ar.ReadShort();
  ar >> m_nOptions;
  if (!ar.IsValid()) return TXSuccess::Failure();
  for (int i = 0; i < 4; ++i)
    if (!txcharts::ReadContext(ar, m_contexts[i])) return TXSuccess::Failure();
  m_nDataLabelType = ReadU16(ar);
  if (!ar.IsValid() || !txcharts::ReadContext(ar, m_contexts[4])) return TXSuccess::Failure();
  ar >> m_dataLabelFormat;
  return Status(ar);
}

// --- TXGraphAxisFormat ---

TXGraphAxisFormat::~TXGraphAxisFormat() {
  ShowTitle(0);
  TXContextGraphic::Release(m_pLabelContext);
}

void TXGraphAxisFormat::Init(TXGraphBlockFmt* block, int32_t index, int32_t secondary) {
  TXGraphFormatCompoment::Init(block);
  m_nSecondary = secondary;
  m_nIndex = index;
  ResetFormat();
}

// Restores scale, label and line defaults and removes the title. The groups plotted on the axis
// stay listed.
void TXGraphAxisFormat::ResetFormat() {
  m_nScaleType = 0;
  m_nMajorGridlines = 1;
  m_nSecondDisplay = 1;
  ShowTitle(0);
  m_nVisible = 1;
  m_dMaximum = 100.0;
  m_nMaximumAuto = 1;
  m_dMinimum = 0.0;
  m_nMinimumAuto = 1;
  m_dMajorUnit = 10.0;
  m_nMajorUnitAuto = 1;
  m_dMinorUnit = 10.0;
  m_nMinorUnitAuto = 1;
  if (m_pLabelContext) m_pLabelContext->Reset(1, 1, 1);
  else m_pLabelContext = new TXContextGraphic(1, 1, 1);
  m_pLabelContext->SetBorder(AutoLine());
  m_pLabelContext->SetPlacementCode(4);
  m_pLabelContext->SetHorzAlignment(2);
  m_pLabelContext->SetVertAlignment(2);
  TXRptColor t;
  t.SetAutoTextColor();
  m_pLabelContext->SetTextColor(t);
  // Zeroed first so that SetMajorUnitMode sees a change and notifies, even if the mode was already
  // 2.
  m_nMajorUnitMode = 0;
  SetMajorUnitMode(2);
  Notify(12);
}

// Fails if the axis has no label context yet. The line is resolved before the fill, because the
// fill copies the line's colours.
TXSuccess TXGraphAxisFormat::Compute() {
  if (!m_pLabelContext) return TXSuccess::Failure();
  if (const GRABorder* line = m_pLabelContext->GetBorder()) {
    // Only an automatic line takes the default; the user's own stays.
    if (line->GetFlag() == 1) m_pLabelContext->SetBorder(DefaultLine(TXColor{0, 0, 0}));
    if (const GRAInterior* fill = m_pLabelContext->GetInterior()) {
      GRAInterior d = *fill;
      // The line is fetched again rather than through the earlier pointer, since SetBorder may
      // have replaced it.
      d.SetForeColor(m_pLabelContext->GetBorder()->GetForeColor());
      d.SetBackColor(m_pLabelContext->GetBorder()->GetBackColor());
      m_pLabelContext->SetInterior(d);
    }
  }
  if (m_pLabelContext->GetTextColor().IsAutomatic()) {
    TXRptColor t;
    t.SetAutoTextColor();
    m_pLabelContext->SetTextColor(t);
  }
  return TXSuccess::Success();
}

// Puts the secondary number before the index, so secondary 1 and index 2 give "Axis12".
TXString TXGraphAxisFormat::GetName() const {
  char text[32];
  std::snprintf(text, sizeof text, "Axis%u%u", static_cast<unsigned>(m_nSecondary), static_cast<unsigned>(m_nIndex));
  return TXString(text);
}

// The value is stored along with the automatic flag, even when the flag is on. This and the three
// setters below notify without comparing.
void TXGraphAxisFormat::SetMaximum(int32_t automatic, double v) {
  m_nMaximumAuto = automatic;
  m_dMaximum = v;
  Notify(12);
}
void TXGraphAxisFormat::SetMinimum(int32_t automatic, double v) {
  m_nMinimumAuto = automatic;
  m_dMinimum = v;
  Notify(12);
}
void TXGraphAxisFormat::SetMajorUnit(int32_t automatic, double v) {
  m_nMajorUnitAuto = automatic;
  m_dMajorUnit = v;
  Notify(12);
}
void TXGraphAxisFormat::SetMinorUnit(int32_t automatic, double v) {
  m_nMinorUnitAuto = automatic;
  m_dMinorUnit = v;
  Notify(12);
}

namespace {
// Stores and notifies just when the value differs, which is what ResetFormat relies on for the
// unit mode.
void SetNotified(TXGraphAxisFormat& axis, int32_t& field, int32_t v) {
  if (field == v) return;
  field = v;
  axis.Notify(12);
}
}  // namespace

void TXGraphAxisFormat::SetScaleType(int32_t v) { SetNotified(*this, m_nScaleType, v); }
void TXGraphAxisFormat::SetVisible(int32_t v) { SetNotified(*this, m_nVisible, v); }
void TXGraphAxisFormat::SetMajorGridlines(int32_t v) { SetNotified(*this, m_nMajorGridlines, v); }
void TXGraphAxisFormat::SetMajorUnitMode(int32_t v) { SetNotified(*this, m_nMajorUnitMode, v); }

void TXGraphAxisFormat::SetAxisLabelFormat(const TXNumberFormatIndex& f) {
  m_labelFormat = f;
  Notify(12);
}

// The label context exists from Init on; these do nothing before it.
int TXGraphAxisFormat::GetAxisLabelFont(TXFont& out) const {
  if (!m_pLabelContext || !m_pLabelContext->GetFontFlag()) return 0;
  out = m_pLabelContext->GetFont();
  return 1;
}
void TXGraphAxisFormat::SetAxisLabelFont(const TXFont& font) {
  if (!m_pLabelContext) return;
  m_pLabelContext->SetFont(font);
  Notify(12);
}
TXRptColor TXGraphAxisFormat::GetAxisLabelFontColor() const {
  return m_pLabelContext ? m_pLabelContext->GetTextColor() : TXRptColor();
}
void TXGraphAxisFormat::SetAxisLabelFontColor(const TXRptColor& color) {
  if (!m_pLabelContext) return;
  m_pLabelContext->SetTextColor(color);
  Notify(9);
}
int32_t TXGraphAxisFormat::GetAxisLabelOrientation() const {
  return m_pLabelContext ? m_pLabelContext->GetPlacementCode() : 4;
}
void TXGraphAxisFormat::SetAxisLabelOrientation(int32_t code) {
  if (!m_pLabelContext) return;
  m_pLabelContext->SetPlacementCode(code);
  Notify(12);
}
int TXGraphAxisFormat::GetLine(GRABorder& out) const {
  const GRABorder* line = m_pLabelContext ? m_pLabelContext->GetBorder() : nullptr;
  if (!line) return 0;
  out.CopyFrom(*line);
  return 1;
}
void TXGraphAxisFormat::SetLine(const GRABorder& line) {
  if (!m_pLabelContext) return;
  m_pLabelContext->SetBorder(line);
  Notify(9);
}
void TXGraphAxisFormat::SetNoLine() {
  if (!m_pLabelContext) return;
  m_pLabelContext->RemoveBorder();
  Notify(9);
}

// Creates or deletes the owned title. Asking for the present state does nothing, and neither does
// a value other than 0 and 1.
void TXGraphAxisFormat::ShowTitle(int show) {
  if (show == 1 && !m_pTitle) {
    m_pTitle = new TXGraphAxisTitleFormat;
    m_pTitle->Init(this);
  } else if (show == 0 && m_pTitle) {
    TXGraphAxisTitleFormat* title = m_pTitle;
    // Both links are cut before the delete; otherwise the title's destructor would call back into
    // DropTitle on this axis.
    m_pTitle = nullptr;
    title->SetAxis(nullptr);
    delete title;
  }
}

// Searches from the end and removes one entry, so a group listed twice keeps its earlier entry. An
// unknown group is ignored.
void TXGraphAxisFormat::RemoveGroup(TXGraphGroup* g) {
  for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
    if (*it == g) {
      // A reverse iterator's base() lies one element further on, so stepping once before base()
      // gives the forward position of the match itself.
      m_groups.erase(std::next(it).base());
      return;
    }
}

// Index 0 applies only while groups are plotted on the axis, and index 2 applies without any.
// Index 1 counts for chart type 1 alone: it is true there and false for types 0 and 2. Other
// types, or no owner, give false.
bool TXGraphAxisFormat::IsApplicable() const {
  const int32_t type = GetOwner() ? GetOwner()->GetType() : -1;
  switch (type) {
    case 0:
    case 2:
      return m_nIndex == 0 ? !m_groups.empty() : m_nIndex == 2;
    case 1:
      return m_nIndex == 0 ? !m_groups.empty() : m_nIndex == 1 || m_nIndex == 2;
    default:
      return false;
  }
}

bool TXGraphAxisFormat::HasValueScale() const {
  return m_nIndex == 0 || (m_nIndex == 2 && GetOwner() && GetOwner()->GetType() == 2);
}

// Copies the scale and label settings and shares the label context. The title and the list of
// groups are not taken over, and no notification is sent.
void TXGraphAxisFormat::CopyFrom(const TXGraphAxisFormat& other) {
  m_nSecondary = other.m_nSecondary;
  m_nIndex = other.m_nIndex;
  m_nMajorGridlines = other.m_nMajorGridlines;
  m_nSecondDisplay = other.m_nSecondDisplay;
  m_nVisible = other.m_nVisible;
  m_dMaximum = other.m_dMaximum;
  m_nMaximumAuto = other.m_nMaximumAuto;
  m_dMinimum = other.m_dMinimum;
  m_nMinimumAuto = other.m_nMinimumAuto;
  m_nMajorUnitMode = other.m_nMajorUnitMode;
  m_dMajorUnit = other.m_dMajorUnit;
  m_nMajorUnitAuto = other.m_nMajorUnitAuto;
  m_dMinorUnit = other.m_dMinorUnit;
  m_nMinorUnitAuto = other.m_nMinorUnitAuto;
  m_nScaleType = other.m_nScaleType;
  m_labelFormat = other.m_labelFormat;
  txcharts::ShareContext(m_pLabelContext, other.m_pLabelContext);
}

void TXGraphAxisFormat::ForgetLinks(const txcharts::FreshSet& fresh) {
  TXGraphFormatCompoment::ForgetLinks(fresh);
  txcharts::ForgetContext(m_pLabelContext, fresh);
  if (TXGraphAxisTitleFormat* title = m_pTitle) {
    m_pTitle = nullptr;
    // Done before the delete and also for a title that is kept, so that its destructor cannot
    // reach this axis later.
    title->SetAxis(nullptr);
    if (!fresh.count(title)) delete title;  // a fresh one is the archive's to delete
  }
  m_groups.clear();
}

// The field order must match ReadFields. For maximum and minimum the automatic flag comes before
// the value; for the major and minor units the value comes first.
TXSuccess TXGraphAxisFormat::SerializeOut(TXArchiveOut& ar) {
  if (TXGraphFormatCompoment::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar.WriteShort(m_nSecondary);
  ar << static_cast<uint16_t>(m_nIndex) << static_cast<uint16_t>(m_nMajorGridlines)
     << static_cast<uint16_t>(m_nSecondDisplay);
  ar.WriteObject(m_pTitle);
  ar.WriteShort(m_nVisible);
  ar.WriteShort(m_nMaximumAuto);
  ar << m_dMaximum;
  ar.WriteShort(m_nMinimumAuto);
  ar << m_dMinimum;
  ar.WriteShort(m_nMajorUnitMode);
  ar << m_dMajorUnit;
  ar.WriteShort(m_nMajorUnitAuto);
  ar << m_dMinorUnit;
  ar.WriteShort(m_nMinorUnitAuto);
  ar.WriteShort(m_nScaleType);
  ar.WriteObject(m_pLabelContext);
  ar << static_cast<uint32_t>(m_groups.size());
  for (TXGraphGroup* g : m_groups) ar.WriteObject(g);
  ar << m_labelFormat;
  return Status(ar);
}

TXSuccess TXGraphAxisFormat::ReadFields(TXArchiveIn& ar) {
  if (TXGraphFormatCompoment::ReadFields(ar).Failed()) return TXSuccess::Failure();
  m_nSecondary = ar.ReadShort();
  m_nIndex = ReadU16(ar);
  m_nMajorGridlines = ReadU16(ar);
  m_nSecondDisplay = ReadU16(ar);
  if (!ar.IsValid()) return TXSuccess::Failure();
  TXGraphAxisTitleFormat* title = nullptr;
  if (!ar.ReadObjectAs(title, true)) return TXSuccess::Failure();
  // The title's own record names its axis, so the back pointer is set by
  // TXGraphAxisTitleFormat::SerializeIn and not here.
  m_pTitle = title;
  m_nVisible = ReadU16(ar);
  m_nMaximumAuto = ReadU16(ar);
  ar >> m_dMaximum;
  m_nMinimumAuto = ReadU16(ar);
  ar >> m_dMinimum;
  m_nMajorUnitMode = ReadU16(ar);
  ar >> m_dMajorUnit;
  m_nMajorUnitAuto = ReadU16(ar);
  ar >> m_dMinorUnit;
  m_nMinorUnitAuto = ReadU16(ar);
  m_nScaleType = ReadU16(ar);
  if (!ar.IsValid() || !txcharts::ReadContext(ar, m_pLabelContext)) return TXSuccess::Failure();
  const uint32_t n = ar.ReadCount(2);
  if (!ar.IsValid()) return TXSuccess::Failure();
  for (uint32_t i = 0; i < n; ++i) {
    TXGraphGroup* g = nullptr;
    if (!ar.ReadObjectAs(g)) return TXSuccess::Failure();
    // Unlike a null series in a group, a null group is skipped and the load goes on.
    if (g) m_groups.push_back(g);
  }
  ar >> m_labelFormat;
  return Status(ar);
}

// --- TXGraphAxisTitleFormat ---

TXGraphAxisTitleFormat::~TXGraphAxisTitleFormat() {
  if (TXGraphAxisFormat* axis = m_pAxis) {
    // Cleared before the call, so the title no longer points at the axis while the axis lets go of
    // it.
    m_pAxis = nullptr;
    axis->DropTitle();
  }
}

TXSuccess TXGraphAxisTitleFormat::SerializeOut(TXArchiveOut& ar) {
  if (TXGraphLabelFormat::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar.WriteObject(m_pAxis);
  return Status(ar);
}

// Reads the axis link after the label's fields, as SerializeOut wrote it. The title does not own
// the axis; it is the axis that deletes the title.
TXSuccess TXGraphAxisTitleFormat::SerializeIn(TXArchiveIn& ar) {
  if (TXGraphLabelFormat::SerializeIn(ar).Failed()) return TXSuccess::Failure();
  TXGraphAxisFormat* axis = nullptr;
  if (!ar.ReadObjectAs(axis)) return TXSuccess::Failure();
  m_pAxis = axis;
  return TXSuccess::Success();
}
