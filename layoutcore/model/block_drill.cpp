// Drilling a block (TXBlockFmt): its drill filters on the levels of axis 0
// are set and kept consistent through the report calculator, which knows
// which values the data holds under the other levels' drill values.

#include <memory>
#include <vector>

#include "calcweave/drill_filter.h"
#include "calcweave/report_calculator.h"
#include "dataforge/dictionary/filter_list.h"
#include "layoutcore/model/block_fmt.h"
#include "tx/report_interface.h"

namespace {

struct DrillWork {
  TXReportCalculator* calculator = nullptr;
  TXBlockDescr* structure = nullptr;
  std::vector<uint32_t> levels;  // the variables of axis 0's levels
};

// The calculator, the structure and the level variables; false without a calculator.
bool StartDrill(const TXBlockFmt& block, TXBlockDescr* given, DrillWork& work) {
  TXReportInterface* report = block.GetOwnerReport();
  work.calculator = report ? report->GetCalculator() : nullptr;
  work.structure = block.GetCalcStruct() ? block.GetCalcStruct() : given;
  for (int l = 0; l < block.GetLevelCount(0); ++l) work.levels.push_back(block.GetLevelVariable(0, l));
  return work.calculator != nullptr;
}

TXDrillFilter* FindDrill(TXOwnedPtrArrayOf<TXDrillFilter>& filters, uint32_t variable) {
  for (int i = 0; i < filters.GetSize(); ++i)
    if (TXDrillFilter* d = filters.GetAt(i); d && d->m_nVariable == variable) return d;
  return nullptr;
}

// Each filter of the list takes the value the calculator answered at its place.
void ApplyValues(const std::vector<TXDrillFilter*>& filters, const std::vector<TXTypedValue>& values) {
  for (size_t i = 0; i < filters.size() && i < values.size(); ++i)
    if (filters[i]) filters[i]->m_value = values[i];
}

}  // namespace

TXSuccess TXBlockFmt::GetDrillListOfValues(uint32_t variable, int32_t& count, TXColumn*& column,
                                           TXBlockDescr* structure) {
  DrillWork work;
  if (!StartDrill(*this, structure, work)) return TXSuccess::Failure();
  return work.calculator->GetDrillListOfValues(work.structure, variable, count, column);
}

TXSuccess TXBlockFmt::SelectDrillValue(uint32_t variable, const TXTypedValue& value, uint32_t other, int32_t& count,
                                       TXBlockDescr* structure) {
  DrillWork work;
  if (!StartDrill(*this, structure, work)) return TXSuccess::Failure();
  // The probe stands at its level (after the levels when it is none); the block keeps its own.
  TXDrillFilter probe;
  probe.Set(variable, &value);
  std::vector<TXDrillFilter*> filters;
  bool placed = false;
  for (uint32_t level : work.levels) {
    if (level == variable) {
      filters.push_back(&probe);
      placed = true;
    } else if (TXDrillFilter* d = FindDrill(m_drillFilters, level)) {
      filters.push_back(d);
    }
  }
  if (!placed) filters.push_back(&probe);
  std::vector<TXTypedValue> values;
  return work.calculator->GetDrillEqualSelection(work.structure, m_pFilterList.get(), filters, variable, 0, values,
                                                 other, count);
}

TXSuccess TXBlockFmt::ResetDrillFilter(uint32_t variable, TXBlockDescr* structure) {
  DrillWork work;
  if (!StartDrill(*this, structure, work)) return TXSuccess::Failure();
  std::vector<TXDrillFilter*> filters;
  TXDrillFilter* reset = nullptr;
  bool created = false;
  TXTypedValue saved;
  uint32_t previous = 0;
  bool first = variable == 0;
  for (size_t l = 0; l < work.levels.size(); ++l) {
    const uint32_t level = work.levels[l];
    TXDrillFilter* d = FindDrill(m_drillFilters, level);
    if (!d && level == variable && variable) {
      d = FindOrCreateDrillFilter(variable, TXTypedValue::FromString(""));
      created = true;
    }
    if (!d) continue;
    filters.push_back(d);
    if (level == variable && !reset) {
      reset = d;
      saved = d->m_value;
      d->m_value = TXTypedValue::FromString("");
      previous = l > 0 ? work.levels[l - 1] : 0;
      first = l == 0;
    }
  }
  if (variable && !reset) return TXSuccess::Failure();
  // From the first level on (or with no level named) every level follows
  // the values as they stand; the first level's variable names the data.
  if (!previous && !work.levels.empty()) previous = work.levels[0];
  std::vector<TXTypedValue> values;
  int32_t count = 0;
  const TXSuccess r = work.calculator->GetDrillEqualSelection(work.structure, m_pFilterList.get(), filters, previous,
                                                              first ? 1 : 0, values, 0, count);
  if (r.Failed()) {
    if (created) (void)RemoveDrillFilter(variable);  // made for this request only
    else if (reset) reset->m_value = saved;
    return r;
  }
  ApplyValues(filters, values);
  return r;
}

TXSuccess TXBlockFmt::SetDrillFilter(uint32_t variable, const TXTypedValue* value, TXBlockDescr* structure) {
  DrillWork work;
  if (!StartDrill(*this, structure, work)) return TXSuccess::Failure();
  if (!value) {
    for (uint32_t level : work.levels)
      if (level == variable) {
        (void)RemoveDrillFilter(variable);  // a level without drill value has nothing to remove
        return TXSuccess::Success();
      }
    return TXSuccess::Failure();
  }
  std::vector<TXDrillFilter*> filters;
  TXDrillFilter* changed = nullptr;
  bool created = false;
  TXTypedValue saved;
  uint32_t firstWithFilter = 0;
  for (uint32_t level : work.levels) {
    TXDrillFilter* d = FindDrill(m_drillFilters, level);
    if (!d && level == variable && variable) {
      d = FindOrCreateDrillFilter(variable, *value);
      created = true;
    }
    if (!d) continue;
    if (!firstWithFilter) firstWithFilter = level;
    filters.push_back(d);
    if (level == variable && !changed) {
      changed = d;
      saved = d->m_value;
      d->m_value = *value;
    }
  }
  if (variable && !changed) return TXSuccess::Failure();  // not a level of the block
  std::vector<TXTypedValue> values;
  int32_t count = 0;
  const TXSuccess r = work.calculator->GetDrillEqualSelection(work.structure, m_pFilterList.get(), filters,
                                                              variable ? variable : firstWithFilter, variable ? 0 : 1,
                                                              values, 0, count);
  if (r.Failed()) {
    // The value the drill had comes back (a filter made for it goes again).
    if (created) (void)RemoveDrillFilter(variable);
    else if (changed) changed->m_value = saved;
    return r;
  }
  ApplyValues(filters, values);
  return r;
}

TXSuccess TXBlockFmt::SetEntryDrillFilter(const TXAxisEntry* entry, const TXTypedValue* value) {
  return entry ? SetDrillFilterValue(entry->GetVariable(), value) : TXSuccess::Failure();
}

const TXTypedValue* TXBlockFmt::GetEntryDrillValue(const TXAxisEntry* entry) const {
  return entry ? FindDrillValue(entry->GetVariable()) : nullptr;
}

void TXBlockFmt::AlignDrillFilters() {
  if (!m_pFilterList) return;
  for (int i = 0; i < m_pFilterList->GetCount(); ++i) {
    const TXFilterEntry* e = m_pFilterList->GetAt(i);
    if (!e || !e->IsActive() || e->GetValueCount() == 0) continue;
    for (int j = 0; j < m_drillFilters.GetSize(); ++j) {
      TXDrillFilter* d = m_drillFilters.GetAt(j);
      if (!d || d->m_nVariable != e->GetVariable() || e->FindValue(d->m_value) >= 0) continue;
      d->m_value = e->GetValue(0);
      // The other levels follow as far as the calculator can tell.
      (void)ResetDrillFilter(0, nullptr);
    }
  }
}
