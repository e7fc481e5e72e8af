// A block's sorts, filters and drill filters (TXBlockFmt): finding and
// changing the sort of a variable, keeping the contexts of sorts and
// rankings in step with the block's variables, and the drill values.

#include <algorithm>
#include <memory>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/drill_filter.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "textpool/text_pool.h"
#include "widgetkit/message_box.h"

namespace {
// The axes of a request: one axis, or both for -1.
int FirstAxis(int axis) { return axis == -1 ? 0 : (axis != 0 ? 1 : 0); }
// Used with FirstAxis as an inclusive loop range: -1 gives 0 to 1, 0 gives 0 to 0, and other
// values, 3 as well as 1, give 1 to 1.
int LastAxis(int axis) { return axis == -1 ? 1 : (axis != 0 ? 1 : 0); }

// Gives null for a null descriptor and for a plain sort, so callers can pass GetAt results
// straight in and test only the result.
const TXRankingDescr* AsRanking(const TXSortDescr* d) {
  return d && d->IsRanking() ? dynamic_cast<const TXRankingDescr*>(d) : nullptr;
}
}  // namespace

// The block takes ownership of the list and deletes the one it held. The pointer comparison
// matters: resetting the slot with the list it already holds would delete that list and leave the
// slot dangling.
void TXBlockFmt::SetSortDescrList(int axis, TXSortDescrList* list) {
  std::unique_ptr<TXSortDescrList>& slot = axis != 0 ? m_pSortList1 : m_pSortList0;
  if (slot.get() != list) slot.reset(list);
}

TXSortDescrList* TXBlockFmt::CloneSortDescrList(int axis) const {
  TXSortDescrList* list = GetSortDescrList(axis);
  return list ? list->Clone() : nullptr;
}

bool TXBlockFmt::HasRankings() const {
  for (int a = 0; a < 2; ++a)
    if (TXSortDescrList* list = GetSortList(a))
      for (int i = 0; i < list->GetSize(); ++i)
        if (list->GetAt(i) && list->GetAt(i)->IsRanking()) return true;
  return false;
}

// Looks at one axis only, and everything but 1 reads the list of axis 0. So -1 does not mean both
// axes here, unlike in the methods that loop from FirstAxis to LastAxis.
bool TXBlockFmt::HasRankingOn(uint32_t variable, int axis) const {
  TXSortDescrList* list = GetSortList(axis == 1 ? 1 : 0);
  if (!list) return false;
  for (int i = 0; i < list->GetSize(); ++i)
    if (const TXRankingDescr* r = AsRanking(list->GetAt(i)); r && r->m_nRankedVariable == variable) return true;
  return false;
}

// False for variable 0, without a dictionary and for a variable the dictionary has no entry for;
// the entry is looked up before IsMeasure is asked.
bool TXBlockFmt::IsMeasureVariable(uint32_t variable) const {
  return variable && m_pDictionary && m_pDictionary->GetEntry(variable) && m_pDictionary->IsMeasure(variable);
}

// Takes the first matching plain sort of each requested axis and merges the directions. An order
// of 2 means no sort or axes that disagree, and the return value tells these apart: direction 0 on
// axis 0 and 1 on axis 1 give order 2 and true, while no match gives order 2 and false.
bool TXBlockFmt::GetSortOrder(uint32_t variable, int& order, int axis, const TXCalcContext* context) const {
  order = 2;
  if (!variable) return false;
  const bool measure = IsMeasureVariable(variable);
  int matches = 0;
  for (int a = FirstAxis(axis); a <= LastAxis(axis); ++a) {
    TXSortDescrList* list = GetSortList(a);
    if (!list) continue;
    for (int i = 0; i < list->GetSize(); ++i) {
      const TXSortDescr* d = list->GetAt(i);
      if (!d) break;
      if (d->m_nKind == 0 || d->IsRanking()) continue;
      // The context is compared only for a measure, and only when the caller passes one; a null
      // context accepts the measure's sort in whatever context it has.
      const bool onVariable =
          d->GetVariable() == variable && (!measure || !context || d->GetContext() == *context);
      if (!onVariable && d->GetContextVariable() != variable) continue;
      if (matches++ == 0)
        order = d->m_nDirection;
      else if (d->m_nDirection != order)
        order = 2;
      break;  // the first match of an axis counts
    }
  }
  return matches > 0;
}

// Changes every match on the requested axes, where GetSortOrder reads only the first of each. The
// result says that a match exists, even if it already had the direction; AddSort relies on this to
// avoid adding a second sort for the same variable.
bool TXBlockFmt::SetSortDirection(uint32_t variable, int direction, int axis, const TXCalcContext* context) {
  const bool measure = IsMeasureVariable(variable);
  bool found = false, changed = false;
  for (int a = FirstAxis(axis); a <= LastAxis(axis); ++a) {
    TXSortDescrList* list = GetSortList(a);
    if (!list) continue;
    for (int i = 0; i < list->GetSize(); ++i) {
      TXSortDescr* d = list->GetAt(i);
      if (!d) break;
      if (d->m_nKind == 0) continue;
      // A plain sort on the variable is decided by its context alone when a measure comes with
      // one. Rankings and sorts on other variables match through their context variable instead.
      const bool match = !d->IsRanking() && d->GetVariable() == variable
                             ? !(measure && context && !(d->GetContext() == *context))
                             : d->GetContextVariable() == variable;
      if (!match) continue;
      found = true;
      if (d->m_nDirection != direction) {
        d->m_nDirection = direction;
        changed = true;
      }
    }
  }
  // Announced once after both axes, and not at all when the matches already had the requested
  // direction.
  if (changed) PropagateChangeLevel(this, kLevelContent);
  return found;
}

namespace {
// Turns an existing sort to the new direction before thinking of a new one, so repeated calls do
// not pile up descriptors. Nothing is added for variable 0, without a list on the axis, or when
// the descriptor fails to initialise.
void AddSort(TXBlockFmt& block, int axis, uint32_t variable, int direction, const TXCalcContext* context) {
  if (!variable || block.SetSortDirection(variable, direction, axis, context)) return;
  TXSortDescrList* list = block.GetSortDescrList(axis);
  if (!list) return;
  auto sort = std::make_unique<TXSortDescr>();
  if (!sort->Init(block.GetDictionary(), TXFalse).Succeeded()) return;
  sort->SetVariable(variable);
  sort->m_nDirection = direction;
  if (context) sort->SetContext(*context);
  // Until here the smart pointer frees the descriptor on an early return; from here on the list
  // holds it.
  list->Add(sort.release());
  TXBlockFmt::PropagateChangeLevel(&block, TXBlockFmt::kLevelContent);
}
}  // namespace

// Direction 0 is ascending and 1 descending, the same reading of m_nDirection that
// GetEntryFormatting applies.
void TXBlockFmt::AddAscendingSort(int axis, uint32_t variable, const TXCalcContext* context) {
  AddSort(*this, axis, variable, 0, context);
}

void TXBlockFmt::AddDescendingSort(int axis, uint32_t variable, const TXCalcContext* context) {
  AddSort(*this, axis, variable, 1, context);
}

// Removes more than SetSortDirection would touch: besides plain sorts on the variable and
// descriptors with it as context variable, rankings that rank it go too. Descriptors of kind 0
// stay. For a measure with a context, a plain sort on it in another context does not count as a
// match on the variable.
void TXBlockFmt::RemoveSorts(uint32_t variable, int axis, const TXCalcContext* context) {
  const bool measure = IsMeasureVariable(variable);
  bool removed = false;
  for (int a = FirstAxis(axis); a <= LastAxis(axis); ++a) {
    TXSortDescrList* list = GetSortList(a);
    if (!list) continue;
    // Runs backwards because RemoveAt shifts the later descriptors down; a forward loop would skip
    // the one after each removal.
    for (int i = list->GetSize() - 1; i >= 0; --i) {
      const TXSortDescr* d = list->GetAt(i);
      if (!d || d->m_nKind == 0) continue;
      const TXRankingDescr* r = AsRanking(d);
      const bool plainOn = !r && d->GetVariable() == variable && !(measure && context && !(d->GetContext() == *context));
      if (plainOn || d->GetContextVariable() == variable || (r && r->m_nRankedVariable == variable)) {
        list->RemoveAt(i);
        removed = true;
      }
    }
  }
  if (removed) PropagateChangeLevel(this, kLevelContent);
}

bool TXBlockFmt::HasAxisSortFor(uint32_t variable, int axis) const {
  TXSortDescrList* list = GetSortDescrList(axis);
  return list && list->IndexOfVariable(variable, nullptr) >= 0;
}

// Appends to the list without clearing it, in the order of the section chain, which
// FillDescriptorContext depends on. The sections come from the axis section 1 if there is one,
// else from the row sections of a report block. A chart without that axis section adds nothing and
// still succeeds.
TXSuccess TXBlockFmt::CollectSectionVariables(TXDWordArray& list) const {
  auto append = [&](TXSectionFmt* from) {
    for (TXSectionFmt* s = from; s; s = s->GetNext()) {
      TXSectionGeneratorList& vars = s->GetGenerators();
      for (int i = 0; i < vars.GetSize(); ++i) list.Add(vars.GetAt(i));
    }
  };
  if (TXSectionFmt* holder = GetAxisSection(1)) {
    append(holder);
  } else if (GetBlockKind() != kChart) {
    if (auto* self = dynamic_cast<const TXReportBlockFmt*>(this)) append(self->GetRowHead());
  }
  return TXSuccess::Success();
}

// Rebuilds a ranking's context from the block's present layout: the section variables before the
// ranked one, then break variables if no section has the ranked one, then the ranked variable
// itself. With sections on 11, 12 and 13, a ranking of 12 gets the context 11, 12 and the
// preceding variable 11. A ranking of 20 with a break on 15 gets 11, 12, 13, 15, 20.
void TXBlockFmt::FillDescriptorContext(TXRankingDescr* ranking, int axis) {
  if (!ranking) return;
  TXCalcContext context;
  ranking->m_precedingVariables.RemoveAll();
  ranking->m_breakVariables.RemoveAll();
  TXDWordArray sectionVariables;
  const bool collected = CollectSectionVariables(sectionVariables).Succeeded();
  bool met = false;
  for (int i = 0; i < sectionVariables.GetSize() && !met; ++i) {
    const uint32_t v = sectionVariables.GetAt(i);
    // Section variables after the ranked one are left out, and meeting it here also keeps the
    // break variables out below.
    if (v == ranking->m_nRankedVariable) {
      met = true;
      break;
    }
    context.AddDimension(v);
    ranking->m_precedingVariables.Add(v);
  }
  auto* self = dynamic_cast<TXReportBlockFmt*>(this);
  if (!met && GetBlockKind() != kChart && self && self->GetBreakList(axis != 0 ? 1 : 0)) {
    TXBreakDescrListIter breaks(self->GetBreakList(axis != 0 ? 1 : 0));
    while (TXBreakDescriptor* brk = breaks.Next()) {
      TXDWordArray vars;
      (void)brk->CollectVariables(vars);
      // Each break's variables enter last first: a break that collects 4, 5 contributes 5 and then
      // 4, to the context and to m_breakVariables alike.
      for (int i = vars.GetSize() - 1; i >= 0; --i) {
        context.AddDimension(vars.GetAt(i));
        ranking->m_breakVariables.Add(vars.GetAt(i));
      }
    }
  }
  if (collected) context.AddDimension(ranking->m_nRankedVariable);
  ranking->SetContext(context);
}

// Brings the contexts of sorts and rankings in line after a variable joins or leaves. Rankings
// ignore the variable passed and are rebuilt from the sections and breaks as they stand at the
// time of the call. Plain sorts have the one variable added to or taken from their context.
void TXBlockFmt::UpdateVariableUse(uint32_t variable, bool added, int axis) {
  for (int a = FirstAxis(axis); a <= LastAxis(axis); ++a) {
    TXSortDescrList* list = GetSortList(a);
    if (!list) continue;
    for (int i = 0; i < list->GetSize(); ++i) {
      TXSortDescr* d = list->GetAt(i);
      if (!d) continue;
      if (d->IsRanking()) {
        if (auto* r = dynamic_cast<TXRankingDescr*>(d)) FillDescriptorContext(r, a);
        continue;
      }
      // A plain sort without a context variable does not depend on the block's other variables, so
      // it is left as it is.
      if (!d->GetContextVariable()) continue;
      TXCalcContext context = d->GetContext();
      // Joining is conditional: a measure, a variable of a kind other than 5 or 6, or one the
      // dictionary does not accept together with the context leaves it unchanged. Leaving is not,
      // and the dictionary then compacts what remains.
      if (added) {
        if (!IsMeasureVariable(variable) && IsVariableKind5or6(variable) && m_pDictionary &&
            m_pDictionary->AcceptsTogether(context, variable))
          context.AddDimension(variable);
      } else {
        context.RemoveDimension(variable);
        if (m_pDictionary) m_pDictionary->Compact(context);
      }
      // The changes were made on a local copy, so without this call the sort would keep its old
      // context.
      d->SetContext(context);
    }
  }
}

// ---- Variable tests.

namespace {
// Null without a dictionary, for variable 0 and for an unknown variable, which makes each of the
// tests below answer false in those cases.
const TXVariableEntry* EntryOf(const TXVariableDictionnary* dict, uint32_t v) {
  return dict && v ? dict->GetEntry(v) : nullptr;
}
}  // namespace

// Also false while the block has no report, even if the dictionary knows the variable.
// IsVariableKind5to7Plain tests the same type 0 without needing the report.
bool TXBlockFmt::IsDimension(uint32_t variable) const {
  const TXVariableEntry* e = EntryOf(m_pDictionary, variable);
  return m_pReport && e && e->GetType() == 0;
}

bool TXBlockFmt::IsVariableKind5to7(uint32_t variable) const {
  const TXVariableEntry* e = EntryOf(m_pDictionary, variable);
  return e && e->GetKind() >= 5 && e->GetKind() <= 7;
}

bool TXBlockFmt::IsVariableKind5to7Plain(uint32_t variable) const {
  const TXVariableEntry* e = EntryOf(m_pDictionary, variable);
  // The entry can be used unchecked after the first test, which is true only when the same lookup
  // found one.
  return IsVariableKind5to7(variable) && e->GetType() == 0;
}

// Narrower than IsVariableKind5to7: kind 7 is left out, so UpdateVariableUse never adds such a
// variable to a plain sort's context.
bool TXBlockFmt::IsVariableKind5or6(uint32_t variable) const {
  const TXVariableEntry* e = EntryOf(m_pDictionary, variable);
  return e && (e->GetKind() == 5 || e->GetKind() == 6);
}

// ---- Filters.

void TXBlockFmt::SetFilterList(TXFilterList* list) {
  // The comparison prevents the block from deleting the very list it is given when that list is
  // already its own.
  if (list != m_pFilterList.get()) m_pFilterList.reset(list);
}

TXFilterList* TXBlockFmt::CloneFilterList() const { return m_pFilterList ? m_pFilterList->Clone() : nullptr; }

bool TXBlockFmt::HasFilterOnVariable(uint32_t variable) const {
  if (!m_pFilterList) return false;
  for (int i = 0; i < m_pFilterList->GetCount(); ++i) {
    const TXFilterEntry* e = m_pFilterList->GetAt(i);
    if (!e) break;
    // An inactive filter does not count, though its entry stays in the list and FindByVariable may
    // still be used to reach entries.
    if (e->IsActive() && e->GetVariable() == variable) return true;
  }
  return false;
}

// Merges this block's filters into the owner's and then empties its own list. An owner filter on
// {2, 3} that meets one on {1, 2} gains only 1. Without an owner, or without a filter list on
// either side, nothing moves and the block keeps its filters.
void TXBlockFmt::MoveFiltersToOwner() {
  TXReportBlockFmt* owner = GetOwnerFormat();
  if (!m_pFilterList || !owner || !owner->GetFilterList()) return;
  TXFilterList* target = owner->GetFilterList();
  for (int i = 0; i < m_pFilterList->GetCount(); ++i) {
    const TXFilterEntry* e = m_pFilterList->GetAt(i);
    if (!e) continue;
    if (TXFilterEntry* there = target->FindByVariable(e->GetVariable())) {
      for (const TXTypedValue& v : e->GetValues())
        if (there->FindValue(v) < 0) there->AddValue(v);
    } else {
      (void)target->AddCopy(*e);
    }
  }
  m_pFilterList->RemoveAll();
}

// Adds each drill value to the filter on its variable, creating the filter if needed. The drill
// filters themselves stay, and the FindValue test keeps a repeated call from adding the same value
// twice.
void TXBlockFmt::AddDrillFiltersToFilterList() {
  if (!m_pFilterList) return;
  for (TXFirst* f : m_drillFilters) {
    auto* drill = static_cast<TXDrillFilter*>(f);
    if (!drill || !drill->m_nVariable) continue;
    TXFilterEntry* e = m_pFilterList->FindByVariable(drill->m_nVariable);
    if (!e) e = m_pFilterList->AddEntry(drill->m_nVariable);
    if (e && e->FindValue(drill->m_value) < 0) e->AddValue(drill->m_value);
  }
}

// Leaves one filter per variable, the earliest, holding the values of all. Filters on 5 with {1},
// on 7, and on 5 with {1, 2} become 5 with {1, 2} and 7.
void TXBlockFmt::BuildFilterValueLists() {
  if (!m_pFilterList) return;
  for (int i = 0; i < m_pFilterList->GetCount(); ++i) {
    TXFilterEntry* first = m_pFilterList->GetAt(i);
    // Going down from the end keeps the indexes still to be visited valid when a merged filter is
    // removed, and position i never moves.
    for (int j = m_pFilterList->GetCount() - 1; j > i; --j) {
      TXFilterEntry* other = m_pFilterList->GetAt(j);
      if (!first || !other || other->GetVariable() != first->GetVariable()) continue;
      for (const TXTypedValue& v : other->GetValues())
        if (first->FindValue(v) < 0) first->AddValue(v);
      (void)m_pFilterList->RemoveAt(j);
    }
  }
}

// Drops the sorts and filters on the listed variables without asking the user, then lets the
// layout remove them; the layout's result is what the caller gets. An empty list succeeds and
// changes nothing.
TXSuccess TXBlockFmt::RemoveVariables(const TXArrayULong& variables) {
  if (variables.GetSize() == 0) return TXSuccess::Success();
  auto listed = [&](uint32_t v) {
    for (int i = 0; i < variables.GetSize(); ++i)
      if (variables.GetAt(i) == v) return true;
    return false;
  };
  for (int a = 0; a < 2; ++a)
    if (TXSortDescrList* list = GetSortList(a))
      for (int i = list->GetSize() - 1; i >= 0; --i)
        if (list->GetAt(i) && listed(list->GetAt(i)->GetVariable())) list->RemoveAt(i);
  if (m_pFilterList)
    for (int i = m_pFilterList->GetCount() - 1; i >= 0; --i)
      if (m_pFilterList->GetAt(i) && listed(m_pFilterList->GetAt(i)->GetVariable())) (void)m_pFilterList->RemoveAt(i);
  return RemoveVariablesFromLayout(variables);
}

// ---- Drill filters.

const TXTypedValue* TXBlockFmt::FindDrillValue(uint32_t variable) const {
  // The result points into the drill filter rather than at a copy, so callers should not keep it
  // across changes to the drill filters.
  for (TXFirst* f : m_drillFilters)
    if (auto* d = static_cast<TXDrillFilter*>(f); d && d->m_nVariable == variable) return &d->m_value;
  return nullptr;
}

// Fails when the variable has no drill filter, and so does SetDrillFilterValue when it is given no
// value for such a variable.
TXSuccess TXBlockFmt::RemoveDrillFilter(uint32_t variable) {
  for (int i = 0; i < m_drillFilters.GetSize(); ++i)
    if (TXDrillFilter* d = m_drillFilters.GetAt(i); d && d->m_nVariable == variable) {
      m_drillFilters.RemoveAt(i);
      return TXSuccess::Success();
    }
  return TXSuccess::Failure();
}

// Keeps one drill filter per variable: an existing one is overwritten with the new value, and only
// a missing one is created. The array holds the filter; callers merely borrow the pointer.
TXDrillFilter* TXBlockFmt::FindOrCreateDrillFilter(uint32_t variable, const TXTypedValue& value) {
  TXDrillFilter* found = nullptr;
  for (int i = 0; i < m_drillFilters.GetSize() && !found; ++i)
    if (TXDrillFilter* d = m_drillFilters.GetAt(i); d && d->m_nVariable == variable) found = d;
  if (!found) {
    found = new TXDrillFilter();
    m_drillFilters.Add(found);
  }
  found->Set(variable, &value);
  return found;
}

// A null value means removal. Variable 0 is refused here because FindOrCreateDrillFilter does not
// check for it, and AddDrillFiltersToFilterList skips such filters.
TXSuccess TXBlockFmt::SetDrillFilterValue(uint32_t variable, const TXTypedValue* value) {
  if (!variable) return TXSuccess::Failure();
  if (!value) return RemoveDrillFilter(variable);
  return TXSuccess::From(FindOrCreateDrillFilter(variable, *value) != nullptr);
}

// ---- Confirmations.

namespace {
constexpr uint32_t kTextSortsLost = 21138;
constexpr uint32_t kTextRankingLost = 21139;
constexpr uint32_t kTextBlockCaption = 21140;

// The user agrees (2) to lose what the text names; without a display nothing goes.
bool UserAgrees(const TXBlockFmt& block, uint32_t textId, uint32_t variable) {
  // Only kTXGoAhead counts as consent; with any other answer the callers leave the sort, ranking
  // or filter in place.
  return TXQuestionBox(block.TextWithVariableName(textId, variable), TXTextPool::Get(kTextBlockCaption), kTXStay,
                       textId) == kTXGoAhead;
}

// The first ranking of the list that ranks the variable (or is on it, unless `rankedOnly`).
int FindRanking(const TXSortDescrList* list, uint32_t variable, bool rankedOnly) {
  for (int i = 0; list && i < list->GetSize(); ++i)
    if (const TXRankingDescr* r = AsRanking(list->GetAt(i));
        r && (r->m_nRankedVariable == variable || (!rankedOnly && r->GetVariable() == variable)))
      return i;
  return -1;
}

// Returns 1 when the caller may go on, either because no ranking is affected or because the user
// let it go, and 0 for variable 0 or a refusal. Only the first matching ranking is removed. A
// found index also proves the list is not null.
int ConfirmRanking(TXBlockFmt& block, TXSortDescrList* list, uint32_t variable, bool rankedOnly) {
  if (!variable) return 0;
  const int at = FindRanking(list, variable, rankedOnly);
  if (at < 0) return 1;
  if (!UserAgrees(block, kTextRankingLost, variable)) return 0;
  list->RemoveAt(at);
  TXBlockFmt::PropagateChangeLevel(&block, TXBlockFmt::kLevelContent);
  return 1;
}
}  // namespace

TXString TXBlockFmt::TextWithVariableName(uint32_t textId, uint32_t variable) const {
  const TXVariableEntry* e = m_pDictionary && variable ? m_pDictionary->GetEntry(variable) : nullptr;
  TXString text;
  // A variable without an entry, or a block without a dictionary, gives the text with an empty
  // name.
  text.Format(TXTextPool::Get(textId).str(), e ? e->m_name.str() : std::string());
  return text;
}

int TXBlockFmt::ConfirmRankingRemoval(uint32_t variable, int axis) {
  return ConfirmRanking(*this, GetSortDescrList(axis), variable, false);
}

// Limited to axis 0 and to rankings that rank the variable; ConfirmRankingRemoval also accepts a
// ranking whose own variable it is.
int TXBlockFmt::ConfirmRowRankingRemoval(uint32_t variable) {
  return ConfirmRanking(*this, GetSortList(0), variable, true);
}

// Answers 1 when the entry's variable may be used and 0 when it may not. Axis 1 applies only if
// the block has two level axes and the entry lies beyond the first. The user is asked once, for
// the plain sort and the filter together, and only if one of them exists.
int TXBlockFmt::ConfirmSortRemoval(const TXAxisEntry* entry) {
  if (!entry) return 0;
  const int axis = GetLevelAxisCount() == 2 && entry->GetLevelAxis() > 0 ? 1 : 0;
  const uint32_t v = entry->GetVariable();
  if (!IsVariableKind5to7Plain(v)) return 0;
  // Must come before the next test, since HasRankings is true here as well: a ranking of this very
  // variable is accepted without a question, while rankings of others only lead to a refusal.
  if (HasRankingOn(v, axis)) return 1;
  if (HasRankings()) return 0;
  TXSortDescrList* list = GetSortList(axis);
  int plain = -1;
  for (int i = 0; list && i < list->GetSize() && plain < 0; ++i)
    if (const TXSortDescr* d = list->GetAt(i); d && d->m_nKind != 0 && !d->IsRanking() && d->GetVariable() == v) plain = i;
  const int filter = m_pFilterList ? m_pFilterList->IndexOfVariable(v) : -1;
  if (plain < 0 && filter < 0) return 1;
  if (!UserAgrees(*this, kTextSortsLost, v)) return 0;
  if (plain >= 0) list->RemoveAt(plain);
  if (filter >= 0) (void)m_pFilterList->RemoveAt(filter);
  PropagateChangeLevel(this, kLevelContent);
  return 1;
}

// ---- Sorts of the calculation structure's items.

uint32_t TXBlockFmt::GetItemVariable(int item) const {
  // An index out of range, a missing calculation structure and an item without a variable all end
  // in 0, which the callers treat as no variable.
  TXBlockItemList* items = m_pCalcStruct ? m_pCalcStruct->GetItemList() : nullptr;
  const TXBlockItem* it = items && item >= 0 && item < items->GetSize() ? items->GetAt(item) : nullptr;
  TXVariable v = 0;
  return it && it->GetVariable(v).Succeeded() ? v : 0;
}

int TXBlockFmt::FindItemOfVariable(uint32_t variable) const {
  const TXBlockItemList* items = m_pCalcStruct ? m_pCalcStruct->GetItemList() : nullptr;
  for (int i = 0; variable && items && i < items->GetSize(); ++i)
    if (GetItemVariable(i) == variable) return i;
  return -1;
}

int TXBlockFmt::GetItemAxis(int item) const {
  const TXBlockDescr* structure = GetCalcStruct();
  const TXBlockItemList* items = structure ? structure->GetItemList() : nullptr;
  const TXBlockItem* it = items && item >= 0 && item < items->GetSize() ? items->GetAt(item) : nullptr;
  // Axis 1 needs a level index below 1 on axis 0 and above 0 on axis 1. Indexes 0 and 2 give axis
  // 1; 1 and 2, 0 and 0, or a missing item give axis 0.
  return it && it->GetLevelIndex(0) < 1 && it->GetLevelIndex(1) > 0 ? 1 : 0;
}

// For a measure the two axes are looked up separately, because one GetSortOrder call for both
// could carry only one context. The results merge as they do there: directions 0 and 1 give order
// 2 and true, and a sort on a single axis gives its own direction.
bool TXBlockFmt::GetItemSortOrder(int item, int& order, int axis) {
  order = 2;
  const uint32_t v = GetItemVariable(item);
  if (!IsMeasureVariable(v)) return GetSortOrder(v, order, axis, nullptr);
  // A measure is sorted in a context: the item's, on each axis.
  const auto inContext = [&](int a, int& o) {
    std::unique_ptr<TXCalcContext> context(MakeItemValueContext(item, true, a));
    return GetSortOrder(v, o, a, context.get());
  };
  if (axis != -1) return inContext(axis != 0 ? 1 : 0, order);
  int o0 = 2, o1 = 2;
  const bool f0 = inContext(0, o0), f1 = inContext(1, o1);
  if (f0 && f1) order = o0 == o1 ? o0 : 2;
  else if (f0) order = o0;
  else if (f1) order = o1;
  return f0 || f1;
}

namespace {
void AddItemSort(TXBlockFmt& block, int axis, int item, int direction) {
  const uint32_t v = block.GetItemVariable(item);
  if (!v) return;
  if (axis == -1) axis = block.GetItemAxis(item);  // an item on the column levels only sorts the columns
  // Made after the axis is settled, because the context depends on it. Other variables are sorted
  // without a context.
  std::unique_ptr<TXCalcContext> context(block.IsMeasureVariable(v) ? block.MakeItemValueContext(item, true, axis)
                                                                     : nullptr);
  AddSort(block, axis, v, direction, context.get());
}
}  // namespace

void TXBlockFmt::AddItemSortAscending(int axis, int item) { AddItemSort(*this, axis, item, 0); }
void TXBlockFmt::AddItemSortDescending(int axis, int item) { AddItemSort(*this, axis, item, 1); }

void TXBlockFmt::RemoveItemSort(int item, int axis) {
  const uint32_t v = GetItemVariable(item);
  if (!v) return;
  if (!IsMeasureVariable(v)) return RemoveSorts(v, axis, nullptr);
  // Each axis has its own context for the item, so a measure is removed axis by axis instead of
  // with one call for both.
  for (int a = FirstAxis(axis); a <= LastAxis(axis); ++a) {
    std::unique_ptr<TXCalcContext> context(MakeItemValueContext(item, true, a));
    RemoveSorts(v, a, context.get());
  }
}

// ---- Cells leaving the block.

namespace {
constexpr uint32_t kTextFilterLost = 21057;

// The axes a cell's item lies on: 0, 1, or both (-1) without an item.
int AxesOfItem(const TXBlockFmt& block, int32_t index) {
  TXBlockDescr* s = block.GetCalcStruct();
  TXBlockItemList* items = s ? s->GetItemList() : nullptr;
  const TXBlockItem* it = items && index >= 0 && index < items->GetSize() ? items->GetAt(index) : nullptr;
  // A missing item leaves both axes to be searched. For an existing one the test below gives the
  // same axis as GetItemAxis.
  if (!it) return -1;
  return it->GetLevelIndex(0) > 0 || it->GetLevelIndex(1) < 1 ? 0 : 1;
}

// A ranking is matched by the variable it ranks, not by its own, and is passed over when plainOnly
// is set. Descriptors of kind 0 count here, although RemoveSorts skips them.
int FirstDescriptorOn(const TXSortDescrList* list, uint32_t v, bool plainOnly) {
  for (int i = 0; list && i < list->GetSize(); ++i) {
    const TXSortDescr* d = list->GetAt(i);
    if (!d) continue;
    const TXRankingDescr* r = AsRanking(d);
    if ((!r && d->GetVariable() == v) || (!plainOnly && r && r->m_nRankedVariable == v)) return i;
  }
  return -1;
}
}  // namespace

// The test for kind 1 has to precede the cast, since the zones hold items other than cells.
// Callers use the count to tell whether a cell is the last to show its variable.
int TXBlockFmt::CountCellsShowing(uint32_t variable) const {
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  CollectZoneItems(items);
  int count = 0;
  for (int i = 0; i < items.GetSize(); ++i)
    if (TXSectionCapItemFmt* item = items.GetAt(i); item && item->m_nKind == 1 && variable &&
                                                    static_cast<TXCellFmt*>(item)->GetVariable() == variable)
      ++count;
  return count;
}

// Clears or redirects what depended on a variable that no cell will show any more; the callers
// check that condition. Without a replacement, the first sort or ranking on each of the item's
// axes is removed. With one, the plain sort and the ranking are handled separately and move to the
// new variable if its kind allows. A filter is not moved, only removed.
void TXBlockFmt::ForgetVariableOfCell(uint32_t v, int32_t index, uint32_t replacement, bool replace) {
  // The filter goes only when the user agrees (nothing goes without a display).
  if (HasFilterOnVariable(v) && UserAgrees(*this, kTextFilterLost, v))
    for (int i = 0; i < m_pFilterList->GetCount(); ++i)
      if (const TXFilterEntry* e = m_pFilterList->GetAt(i); e && e->IsActive() && e->GetVariable() == v) {
        (void)m_pFilterList->RemoveAt(i);
        break;
      }
  const int axes = AxesOfItem(*this, index);
  const bool takes = replace && IsVariableKind5to7(replacement);
  for (int a = FirstAxis(axes); a <= LastAxis(axes); ++a) {
    TXSortDescrList* list = GetSortList(a);
    if (!list) continue;
    if (!replace) {
      if (const int at = FirstDescriptorOn(list, v, false); at >= 0) list->RemoveAt(at);
      continue;
    }
    if (const int at = FirstDescriptorOn(list, v, true); at >= 0) {
      if (takes) list->GetAt(at)->SetVariable(replacement);
      else list->RemoveAt(at);
    }
    if (const int at = FindRanking(list, v, true); at >= 0) {
      // A ranking asks more than a plain sort: the replacement must also be a dimension, otherwise
      // the ranking is dropped. The cast holds because FindRanking returns only positions of
      // rankings.
      if (takes && IsDimension(replacement)) static_cast<TXRankingDescr*>(list->GetAt(at))->m_nRankedVariable = replacement;
      else list->RemoveAt(at);
    }
    // Runs after the swap so that rankings are rebuilt around their new ranked variable. The old
    // variable leaves first, so the replacement is tested against contexts that no longer contain
    // it.
    UpdateVariableUse(v, false, -1);
    UpdateVariableUse(replacement, true, -1);
  }
}

TXSuccess TXBlockFmt::RemoveCells(const TXPtrArrayOf<TXCellFmt>& cells) {
  bool removed = false;
  for (int i = 0; i < cells.GetSize(); ++i) {
    TXCellFmt* cell = cells.GetAt(i);
    if (!cell || !ContainsCell(cell)) continue;
    // Variable and index are read before the removal because the cell cannot be used afterwards.
    const uint32_t v = cell->GetVariable();
    const int32_t index = cell->GetVariableIndex();
    if (RemoveCellFromLayout(cell, 1, 1).Failed()) continue;  // the cell is gone from here on
    removed = true;
    // The cell has already left, so 0 means it was the last. With two cells on the same variable
    // in the array, the first removal still counts 1 and keeps the sorts, and the second counts 0
    // and forgets them.
    if (v && CountCellsShowing(v) == 0) ForgetVariableOfCell(v, index, 0, false);
  }
  if (IsEmpty()) {
    // Nothing left to sort or filter.
    for (int a = 0; a < 2; ++a)
      if (TXSortDescrList* list = GetSortList(a)) list->RemoveAll();
    if (m_pFilterList) m_pFilterList->RemoveAll();
  }
  // One removed cell is enough for success; null cells, cells of other blocks and failed removals
  // are passed over.
  return TXSuccess::From(removed);
}

// Does not take the cell out of the layout; it only forgets the variable's sorts and filter. The
// cell is therefore still counted, and 1 marks the last one where RemoveCells tests for 0. A null
// cell or one of another block changes nothing and still succeeds.
TXSuccess TXBlockFmt::RemoveCell(TXCellFmt* cell) {
  const uint32_t v = cell && ContainsCell(cell) ? cell->GetVariable() : 0;
  if (v && CountCellsShowing(v) == 1) ForgetVariableOfCell(v, cell->GetVariableIndex(), 0, false);
  return TXSuccess::Success();
}

// Works like RemoveCell but hands the replacement on, so sorts can follow it. The cell's own
// variable is not changed here, and while other cells show the old variable its sorts stay.
TXSuccess TXBlockFmt::ReplaceCellVariable(TXCellFmt* cell, uint32_t replacement) {
  const uint32_t v = cell && ContainsCell(cell) ? cell->GetVariable() : 0;
  if (v && CountCellsShowing(v) == 1) ForgetVariableOfCell(v, cell->GetVariableIndex(), replacement, true);
  return TXSuccess::Success();
}
