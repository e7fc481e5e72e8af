// The calculation structure of a block (TXBlockFmt): the block structure
// enriched with what the calculator needs beyond the layout.

#include <memory>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/drill_filter.h"
#include "calcweave/metric_descr.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/data_manager.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/section_generator_list.h"
#include "tx/report_interface.h"
#include "utilkit/dword_array.h"
#include "textpool/text_pool.h"

namespace {
constexpr uint32_t kTextLevelMeasure = 28494;
// Marks the items added for the block's measure and for its hidden variables. Items that exist
// only because a sort, filter or formula depends on them are made with 0 instead.
constexpr int32_t kLayoutItem = 1;

// Null for an axis without a level list and for an empty list alike, so callers have to test the
// result.
TXMetricDescr* LastLevel(TXBlockDescr& s, int axis) {
  TXMetricDescrList* levels = s.GetLevelList(axis);
  return levels && levels->GetSize() > 0 ? levels->GetAt(levels->GetSize() - 1) : nullptr;
}

// An item for the variable at (level0, level1) unless one is there already.
void EnsureItem(TXBlockDescr& s, uint32_t v, int32_t level0, int32_t level1) {
  // A variable of 0 means there is none and is ignored, which lets callers pass an optional
  // context variable without testing it first.
  TXBlockItemList* items = s.GetItemList();
  if (v && items && !items->Contains(v, level0, level1)) (void)items->CreateItem(v, level0, level1, 0);
}
}  // namespace

// The name comes from the text pool, so a pool text X gives "= X()". Lookup and creation must both
// use this string, or a later build would not find the variable made by an earlier one.
std::string TXBlockFmt::LevelMeasureFormula() { return "= " + TXTextPool::Get(kTextLevelMeasure).str() + "()"; }

bool TXBlockFmt::HasLevelMeasure(const TXBlockDescr* structure) const {
  // During a build the new structure is not yet stored in the block, so it has to be passed in.
  // Without an argument the stored one is examined.
  const TXBlockDescr* s = structure ? structure : m_pCalcStruct.get();
  TXBlockItemList* items = s ? s->GetItemList() : nullptr;
  if (!items || !m_pDictionary) return false;
  for (int i = 0; i < items->GetSize(); ++i) {
    TXVariable v = 0;
    if (!items->GetAt(i) || !items->GetAt(i)->GetVariable(v).Succeeded()) continue;
    const TXVariableEntry* e = m_pDictionary->GetEntry(v);
    // A valid measure that the dictionary does not exclude from level measures.
    if (e && e->m_valid && e->GetType() == 2 && !m_pDictionary->IsExcludedFromLevelMeasure(v)) return true;
  }
  return false;
}

// Measures and hidden variables go in first because they can add levels and items. The
// dependencies follow, then the variable sets drawn from the finished items, and last the
// structure is stored. The caller gets a pointer that the block owns and that is good until the
// structure is next replaced.
TXBlockDescr* TXBlockFmt::BuildCalcStructure() {
  TXBlockDescr* built = BuildBlockDescr();
  // The fallback is a clone because the steps below add levels, items and filters, which must not
  // end up in the block's layout description.
  if (!built && m_pBlockDescr) built = m_pBlockDescr->Clone();
  if (!built) return nullptr;
  std::unique_ptr<TXBlockDescr> s(built);

  // The measure the block is computed with.
  uint32_t measure = m_nMeasureVariable;
  // A level measure among the items takes precedence over the block's own measure variable. Its
  // formula variable is reused if the dictionary has it and created otherwise.
  if (HasLevelMeasure(s.get()) && m_pDictionary) {
    const std::string text = LevelMeasureFormula();
    measure = m_pDictionary->FindByFormula(text);
    if (!measure) {
      TXFormulaError err;
      measure = m_pDictionary->CreateFormulaVariable(text, "", err);
    }
  }
  if (measure && IsMeasureVariable(measure) && s->GetLevelList(0) && LastLevel(*s, 0)) {
    (void)LastLevel(*s, 0)->AddVariable(measure);
    // The item lies on the innermost level of axis 0 and on level 0 of axis 1, matching the level
    // that just received the variable.
    if (s->GetItemList()) (void)s->GetItemList()->CreateItem(measure, s->GetLastLevel(0), 0, kLayoutItem);
  }

  // Hidden variables: levels of axis 0, of axis 1, then the objects (on axis 0).
  static constexpr int kHiddenAxis[3] = {0, 1, 0};
  for (int k = 0; k < 3; ++k) {
    const int a = kHiddenAxis[k];
    TXMetricDescrList* levels = s->GetLevelList(a);
    if (!levels) break;
    TXArrayULong& hidden = m_hidden[static_cast<size_t>(k)];
    // With a single level the hidden variables would join the outermost one. A second level is
    // appended for them first, and the list takes ownership of it. With nothing hidden, no level
    // is added.
    if (hidden.GetSize() > 0 && levels->GetSize() == 1) {
      auto level = std::make_unique<TXMetricDescr>();
      if (level->Init(m_pDictionary).Succeeded()) levels->Add(level.release());
    }
    // Read after the possible addition above, so both the level and its index refer to the new
    // level if one was made.
    TXMetricDescr* last = LastLevel(*s, a);
    if (!last) continue;
    const int32_t index = s->GetLastLevel(a);
    // Runs backwards because entries are removed on the way: dropping index 1 of three moves the
    // last entry to index 1, and that one has already been handled. The list is the block's own,
    // so a removal lasts beyond this build.
    for (int i = hidden.GetSize() - 1; i >= 0; --i) {
      const uint32_t d = hidden.GetAt(i);
      if (last->IndexOfVariable(d) >= 0) {
        hidden.RemoveAt(i);  // shown again
      } else if (IsMeasureVariable(d)) {
        (void)last->AddVariable(d);
        // The level index goes to the variable's own axis and 0 to the other: index 2 gives (2, 0)
        // on axis 0 and (0, 2) on axis 1.
        if (s->GetItemList()) (void)s->GetItemList()->CreateItem(d, a == 0 ? index : 0, a == 0 ? 0 : index, kLayoutItem);
      }
    }
  }

  // Filters and sorts.
  if (m_pFilterList && s->GetFilterList())
    for (int i = 0; i < m_pFilterList->GetCount(); ++i)
      if (const TXFilterEntry* e = m_pFilterList->GetAt(i)) (void)s->GetFilterList()->AddCopy(*e);
  // The structure gets its own copies, so its sorts and the block's can be changed or destroyed
  // independently.
  for (int a = 0; a < 2; ++a)
    if (TXSortDescrList* mine = GetSortList(a); mine && s->GetSortList(a))
      for (int i = 0; i < mine->GetSize(); ++i)
        if (const TXSortDescr* d = mine->GetAt(i)) s->GetSortList(a)->Add(d->Clone());

  // Drill filters on the levels that hold their variables.
  for (int a = 0; a < 2; ++a)
    if (TXMetricDescrList* levels = s->GetLevelList(a))
      for (int l = 0; l < levels->GetSize(); ++l)
        if (TXMetricDescr* level = levels->GetAt(l))
          for (int i = 0; i < level->GetSize(); ++i) {
            const TXDrillFilter* drill = nullptr;
            // The list holds pointers of a base class and the cast is unchecked, so only drill
            // filters may be stored in it. The first one for a variable wins.
            for (TXFirst* f : m_drillFilters)
              if (auto* d = static_cast<TXDrillFilter*>(f); d && d->m_nVariable == level->GetAt(i)) {
                drill = d;
                break;
              }
            if (drill) {
              level->SetDrillFilter(std::unique_ptr<TXDrillFilter>(drill->Clone()));
              // Leaves the loop over the level's variables, so a level carries one drill filter at
              // most. If it holds variables 3 and 8 and both have filters, the one for 3 is used.
              break;
            }
          }

  // What sorts and filters depend on.
  const int32_t l0 = s->GetLastLevel(0), l1 = s->GetLastLevel(1);
  for (int a = 0; a < 2; ++a)
    if (TXSortDescrList* mine = GetSortList(a))
      for (int i = 0; i < mine->GetSize(); ++i)
        if (const TXSortDescr* d = mine->GetAt(i)) {
          // The sorted variable itself is wanted at the outermost levels, while its context
          // variable is wanted at the innermost ones. Two sorts sharing a variable still produce
          // one item.
          EnsureItem(*s, d->GetVariable(), 0, 0);
          EnsureItem(*s, d->GetContextVariable(), l0, l1);
        }
  if (m_pFilterList)
    for (int i = 0; i < m_pFilterList->GetCount(); ++i)
      if (const TXFilterEntry* e = m_pFilterList->GetAt(i)) EnsureItem(*s, e->GetContextVariable(), l0, l1);

  // What the formulas shown depend on: the formulas they use that are no measures.
  if (TXBlockItemList* items = s->GetItemList(); items && m_pDictionary) {
    // The count is taken before the loop because the body can add items. Those made here are not
    // visited in the same pass.
    for (int i = 0, n = items->GetSize(); i < n; ++i) {
      TXVariable v = 0;
      if (!items->GetAt(i) || items->GetAt(i)->GetVariable(v).Failed()) continue;
      const TXVariableEntry* e = m_pDictionary->GetEntry(v);
      if (!e || !e->IsFormula() || !e->m_ownTest) continue;
      const TXVariableList uses = e->m_dependsOn;  // the entry may move as items are made
      for (TXVariable used : uses) {
        const TXVariableEntry* u = m_pDictionary->GetEntry(used);
        if (u && u->IsFormula() && !u->IsMeasure()) EnsureItem(*s, used, l0, l1);
      }
    }
  }

  // The block's variables, and the extra set the item contexts are resolved against.
  if (TXBlockItemList* items = s->GetItemList())
    for (int i = 0; i < items->GetSize(); ++i) {
      // Runs after the last step that creates items, so variables needed only by sorts, filters or
      // formulas are in the set as well.
      TXVariable v = 0;
      if (items->GetAt(i) && items->GetAt(i)->GetVariable(v).Succeeded() && v) s->GetBlockVariableSet().Add(v);
    }
  if (TXDWordSet* extra = s->GetExtraVariableSet(); extra && m_pDictionary) {
    // The extra set is derived from the block's variables, so that set must be complete at this
    // point.
    const TXVariableList blockVariables(s->GetBlockVariableSet().begin(), s->GetBlockVariableSet().end());
    for (TXVariable v : m_pDictionary->FillExtraSet(blockVariables)) extra->Add(v);
  }

  // Only now does the block switch to the new structure. Until here it still holds the previous
  // one, if there was any.
  SetCalcStruct(s.release());
  return m_pCalcStruct.get();
}

// The reverse direction of the build, for filters and sorts only. A list the structure does not
// have leaves the block's own untouched, and what is taken over is cloned, so the caller keeps its
// structure.
TXSuccess TXBlockFmt::ApplyStructure(const TXBlockDescr* structure) {
  if (!structure) return TXSuccess::Failure();
  if (structure->GetFilterList()) {
    TXFilterList* filters = structure->GetFilterList()->Clone();
    SetFilterList(filters);
  }
  for (int a = 0; a < 2; ++a)
    if (structure->GetSortList(a)) SetSortDescrList(a, structure->GetSortList(a)->Clone());
  return TXSuccess::Success();
}

// Works on the stored calculation structure, so it answers false until one has been built, and
// also for an item whose variable the dictionary does not know.
bool TXBlockFmt::TestAxisItemVariable(int item) const {
  TXBlockItemList* items = m_pCalcStruct ? m_pCalcStruct->GetItemList() : nullptr;
  TXVariable v = 0;
  return items && items->GetAt(item) && items->GetAt(item)->GetVariable(v).Succeeded() && m_pDictionary &&
         m_pDictionary->GetEntry(v);
}

// ---- Value contexts.

namespace {
// The variables of the levels 0..last of the axis.
bool OnLevelsUpTo(const TXBlockDescr& s, int axis, int32_t last, TXVariable v) {
  // The last level is included and the list size caps the search: with last = 1 and three levels,
  // levels 0 and 1 are examined.
  const TXMetricDescrList* levels = s.GetLevelList(axis);
  for (int l = 0; levels && l <= last && l < levels->GetSize(); ++l)
    if (const TXMetricDescr* level = levels->GetAt(l); level && level->IndexOfVariable(v) >= 0) return true;
  return false;
}
}  // namespace

// The caller owns the returned context. Null means no structure, an index out of range or an item
// that could not be resolved.
TXCalcContext* TXBlockFmt::MakeItemValueContext(int item, bool restrict, int axis) {
  TXBlockDescr* s = m_pCalcStruct.get();
  TXBlockItemList* items = s ? s->GetItemList() : nullptr;
  const TXBlockItem* it = items && item >= 0 && item < items->GetSize() ? items->GetAt(item) : nullptr;
  if (!it) return nullptr;
  auto q = std::make_unique<TXCalcContext>();
  if (it->Resolve(*q).Failed()) return nullptr;
  TXVariable v = 0;
  // Restricting concerns measures only. For another variable the resolved context is handed back
  // unchanged.
  if (!restrict || it->GetVariable(v).Failed() || !IsMeasureVariable(v)) return q.release();
  // Changes go to a copy because the loop below walks the dimensions of the original while
  // removing some of them.
  TXCalcContext w = *q;
  const int32_t level[2] = {it->GetLevelIndex(0), it->GetLevelIndex(1)};
  // Applies only where a two-axis block has the item below the outermost level on both axes. On
  // level 0 of either axis nothing is dropped.
  if (level[0] > 0 && level[1] > 0 && s->m_nAxisCount == 2) {
    // The levels of the axis asked for, and what lies on no level of the other.
    const int kept = axis > 0 ? 1 : 0, dropped = 1 - kept;
    // Say the kept axis holds 3 and the other holds 8: 3 stays, 8 is removed, and 12, which lies
    // on neither, stays too. A variable found on both axes is also kept.
    for (TXVariable d : q->GetDimensions())
      if (!OnLevelsUpTo(*s, kept, level[kept], d) && OnLevelsUpTo(*s, dropped, level[dropped], d))
        w.RemoveDimension(d);
  }
  // The enclosing sections' variables that belong with the block's data.
  if (const TXDWordSet* extra = s->GetExtraVariableSet(); extra && m_pDictionary) {
    const TXVariableList extraList(extra->begin(), extra->end());
    // Follows the chain of sections and adds those of their variables that relate to the extra
    // set, so the value is confined to the section it appears in.
    for (TXSectionFmt* section = GetAxisSection(1); section; section = section->GetNext()) {
      TXSectionGeneratorList& vars = section->GetGenerators();
      for (int i = 0; i < vars.GetSize(); ++i)
        if (m_pDictionary->RelatesToExtraSet(vars.GetAt(i), extraList)) w.AddDimension(vars.GetAt(i));
    }
  }
  *q = w;
  return q.release();
}

TXSuccess TXBlockFmt::GetAxisItemValueText(int item, TXString& out) const {
  // Cleared first, so a failing call leaves an empty text and not the caller's old one.
  out = TXString();
  TXBlockItemList* items = m_pCalcStruct ? m_pCalcStruct->GetItemList() : nullptr;
  const TXBlockItem* it = items && item >= 0 && item < items->GetSize() ? items->GetAt(item) : nullptr;
  TXVariable v = 0;
  if (!it || !m_pDictionary || it->GetVariable(v).Failed() || !v) return TXSuccess::Failure();
  TXReportInterface* report = GetOwnerReport();
  TXDataManager* data = report ? report->GetDataManager() : nullptr;
  TXLocalResultStore* store = data ? data->GetStoreHolder()->GetStore() : nullptr;
  TXCalcContext context;
  TXTypedValue value;
  if (!store || it->Resolve(context).Failed() ||
      m_pDictionary->EvaluateInContext(v, context, *store, value).Failed())
    return TXSuccess::Failure();
  // An error value still counts as success: the caller receives the text describing the error,
  // while Failure means that no value could be evaluated.
  if (value.IsError()) TXCellFmt::GetErrorText(value, out);
  else out = value.GetText();
  return TXSuccess::Success();
}

TXCalcContext* TXBlockFmt::MakeEntryValueContext(const TXAxisEntry* entry, bool restrict) {
  if (!entry) return nullptr;
  // A structure made for the call only, when the block has none yet (the
  // block's own build: a root would lend it to its page captions).
  const bool built = !m_pCalcStruct;
  // A failed build ends the call here, so the structure can be used without a test further down.
  if (built && !TXBlockFmt::BuildCalcStructure()) return nullptr;
  TXBlockDescr* s = m_pCalcStruct.get();
  const int levelAxis = entry->GetLevelAxis();
  const int axis = levelAxis == -1 ? 0 : levelAxis;
  TXCalcContext* context = nullptr;
  if (s->GetLevelList(axis) && s->GetItemList()) {
    const int32_t last = s->GetLastLevel(axis);
    // If the last level is 2, an entry on axis 0 looks at level 1, while one on axis 1 or with -1
    // looks at level 2.
    const int32_t level = levelAxis == -1 || levelAxis == 1 ? last : (levelAxis == 0 ? last - 1 : levelAxis);
    // The rank among the variable items, as the item list counts them.
    const int rank = s->GetItemList()->IndexOf(entry->GetVariable(), level, axis);
    // The rank counts variable items only, but the index needed next counts all items. With
    // variable, other, variable, rank 1 becomes index 2. If nothing matches, -1 remains and the
    // context comes back null.
    int index = -1;
    for (int i = 0, seen = 0; rank >= 0 && i < s->GetItemList()->GetSize(); ++i) {
      const TXBlockItem* it = s->GetItemList()->GetAt(i);
      if (!it || it->m_nKind != TXBlockItem::kVariableItem) continue;
      if (seen++ == rank) {
        index = i;
        break;
      }
    }
    context = MakeItemValueContext(index, restrict, axis);
  }
  // A structure made for this call is dropped again, so code that tests whether the block has one
  // sees the same state as before.
  if (built) SetCalcStruct(nullptr);
  return context;
}

// ---- Data providers.

bool TXBlockFmt::HasOtherDataProvider(TXString& name) const {
  if (!m_pDictionary) return false;
  // Generic because it is used with two different array types below. Only provider variables with
  // at least one key take part, and the first key is the one compared.
  const auto search = [&](const auto& variables, int count) {
    for (int i = 0; i < count; ++i) {
      const TXVariableEntry* e = m_pDictionary->GetEntry(variables.GetAt(i));
      if (!e || e->GetKind() != kTXKindProvider || e->m_providerKeys.empty()) continue;
      const TXString& provider = e->m_providerKeys.front();
      // An empty name is filled with the first provider met, which the caller gets back. With DP1,
      // DP1, DP2 the name becomes DP1 and the third variable gives true.
      if (name.IsEmpty()) name = provider;
      else if (provider != name) return true;
    }
    return false;
  };
  TXDWordArray sections;
  (void)CollectSectionVariables(sections);  // always collects what there is
  // Section variables take precedence: if there are any, they alone decide and the block's own
  // variables are not looked at.
  if (sections.GetSize() > 0) return search(sections, sections.GetSize());
  TXArrayULong variables;
  if (CollectVariables(variables).Failed()) return false;
  return search(variables, variables.GetSize());
}

bool TXBlockFmt::HasSeveralDataProviders() const {
  // Starting with an empty name turns the question into whether two providers differ, since the
  // first one found becomes the reference.
  TXString first;
  return HasOtherDataProvider(first);
}

// ---- Block options.

void TXBlockFmt::ApplyBlockOptions(TXSuccess& result, TXBlockFmt* block, TXBlockOptionsSource* options, int update) {
  // Failure is set first so that the early return reports it. Success is written only at the very
  // end.
  result = TXSuccess::Failure();
  if (!block || !options) return;
  PropagateChangeLevel(block, kLevelContent);
  // A list the options do not supply leaves the block's current one in place. Supplied lists are
  // cloned, so the options keep theirs.
  if (const TXFilterList* filters = options->GetFilterList()) block->SetFilterList(filters->Clone());
  block->AlignDrillFilters();
  for (int axis = 0; axis < 2; ++axis)
    if (const TXSortDescrList* sorts = options->GetSortDescrList(axis)) block->SetSortDescrList(axis, sorts->Clone());
  // A block without a report still takes the options and succeeds. With one, the user action is
  // ended whether or not a layout update was asked for.
  if (TXReportInterface* report = block->GetOwnerReport()) {
    if (update) (void)report->UpdateLayout(nullptr);  // the views show what they can; the options stay
    report->EndUserAction(1);
  }
  result = TXSuccess::Success();
}

// The data manager's requests all ask for the same thing here: the block's
// data again.
TXSuccess TXBlockFmt::ForwardToReport(int) {
  // The change is signalled only for a block that belongs to a report. Otherwise the request fails
  // and no change level is touched.
  if (!GetOwnerReport()) return TXSuccess::Failure();
  PropagateChangeLevel(this, kLevelContent);
  return TXSuccess::Success();
}
