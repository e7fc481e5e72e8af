// The chart's structure model: what the chart data page edits (groups and
// the series in them) and the rebuild of the chart's groups and series
// from an edited model.

#include <algorithm>
#include <vector>

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/model/graph_model.h"

void TXGraphSerie::FillModelEntry(TXGraphModelEntry& entry) const {
  entry.SetName(GetName());
  entry.SetVariableId(m_nVariable);
}

void TXGraphSerie::BuildFromModel(const TXGraphModelEntry& entry) {
  // Without an owning chart there is nowhere to take a use, so only the name is applied. An
  // unchanged variable skips both steps, so no second use is taken for it.
  if (GetOwner() && entry.GetVariable() != m_nVariable) {
    GetOwner()->TakeUse(entry.GetVariable());  // the series' own use
    SetVariable(entry.GetVariable());
  }
  SetName(entry.GetName());  // after the variable, which clears the name
}

// Fills the model from the live group. The option slots carry the overlap, gap width and data
// label type, and BuildFromModel must read them back in the same order.
void TXGraphGroup::GetGraphModel(TXGraphModelGroup& model) const {
  for (TXGraphSerie* s : m_series) {
    auto* entry = new TXGraphModelEntry(s);
    model.AddEntry(entry);
    s->FillModelEntry(*entry);
  }
  model.SetKind(m_nType);
  model.SetSubType(m_nSubType);
  model.SetAxis(m_nAxis);
  model.SetFirstOption(static_cast<int16_t>(m_nOverlap));
  model.SetSecondOption(static_cast<int16_t>(m_nGapWidth));
  model.SetFlagWord(m_nOptions);
  model.SetThirdOption(m_nDataLabelType);
}

void TXGraphGroup::BuildFromModel(TXGraphModelGroup& model, int commit) {
  TXGraphBlockFmt* block = GetOwner();
  for (TXGraphSerie* s : m_series)
    if (s->GetGroup() == this) s->SetGroup(nullptr);
  // Kept for comparison: membership or order that differs from this list counts as a content
  // change.
  const std::vector<TXGraphSerie*> old = m_series;
  m_series.clear();
  bool changed = false;
  for (int i = 0; i < model.GetCount(); ++i) {
    TXGraphModelEntry* entry = model.GetEntry(i);
    if (!entry) {
      changed = true;
      continue;
    }
    TXGraphSerie* s = entry->GetSeries();
    // The entry's series is looked up in the chart before it is used. One the chart does not list,
    // or one already placed in this group, is replaced by a new series, so a model naming the same
    // series twice yields two separate ones.
    const bool known = s && block && block->GetSerieIndex(s) >= 0;
    if (!known || std::find(m_series.begin(), m_series.end(), s) != m_series.end()) {
      s = new TXGraphSerie;
      if (s->Init(block).Failed()) {
        delete s;
        changed = true;
        continue;
      }
      // Writing the new series back lets a later build from the same model find it instead of
      // making another.
      if (commit == 1) entry->SetOwner(s);
    }
    if (i >= static_cast<int>(old.size()) || old[static_cast<size_t>(i)] != s) changed = true;
    // A series moved here from another group leaves that group first, so that two groups do not
    // both list it.
    if (TXGraphGroup* other = s->GetGroup()) (void)other->RemoveSerie(s);
    s->SetGroup(this);
    m_series.push_back(s);
    s->BuildFromModel(*entry);
  }
  if (old.size() != m_series.size()) changed = true;
  SetType(model.GetKind());
  SetSubType(model.GetSubType());
  SetAxis(model.GetAxis());
  SetOverlap(model.GetFirstOption());
  SetGapWidth(model.GetSecondOption());
  SetOptions(model.GetFlagWord());
  SetDataLabelType(model.GetThirdOption());
  if (block) {
    // A change of options alone skips the content level; the notification below goes out in both
    // cases.
    if (changed) TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
    block->NotifyChange(12);
  }
}

// Reading the model can alter the chart, since empty groups are removed before the copy is made.
void TXGraphBlockFmt::GetGraphModel(TXGraphModel& model) {
  (void)RemoveEmptyGroups();
  model.RemoveAll();
  for (TXGraphGroup* g : m_groups) {
    auto* group = new TXGraphModelGroup(g);
    model.AddGroup(group);
    g->GetGraphModel(*group);
  }
  model.SetFirstPercentage(static_cast<int16_t>(m_nDepthPercent));
  model.SetSecondPercentage(static_cast<int16_t>(m_nGapDepth));
}

void TXGraphBlockFmt::BuildFromModel(TXGraphModel& model, int commit) {
  const bool hadGroups = !m_groups.empty();
  const std::vector<TXGraphGroup*> old = m_groups;
  // The cleared owner serves as a mark: groups the model still names get it back in the loop, and
  // those left without one are deleted afterwards.
  for (TXGraphGroup* g : old) g->SetOwner(nullptr);
  std::vector<TXGraphGroup*> made;
  for (int i = 0; i < model.GetCount(); ++i) {
    TXGraphModelGroup* mg = model.GetGroup(i);
    if (!mg) continue;
    TXGraphGroup* g = mg->GetOwner();
    // The pointer is only compared with the chart's former groups, not followed, and a group named
    // twice is built as a new one the second time.
    const bool known = g && std::find(old.begin(), old.end(), g) != old.end() &&
                       std::find(made.begin(), made.end(), g) == made.end();
    if (!known) {
      g = new TXGraphGroup;
      (void)g->Init(nullptr);  // succeeds without a chart
      if (commit == 1) mg->SetOwner(g);
    }
    // Has to come before the group's BuildFromModel, which finds the chart through its owner and
    // could not recognise or initialise series without it.
    g->SetOwner(this);
    made.push_back(g);
    g->BuildFromModel(*mg, commit);
  }
  m_groups = made;
  // Deletion waits until the loop is over, because a series that changes groups is taken out of
  // its former group there, and that group must still exist.
  for (TXGraphGroup* g : old)
    if (!g->GetOwner()) delete g;  // with the series still in it
  // Series that no group claimed are removed from the end backwards, so a removal does not shift
  // the indices still to be visited.
  for (int i = GetSerieCount() - 1; i >= 0; --i)
    if (!m_series[static_cast<size_t>(i)]->GetGroup()) (void)RemoveSerie(m_series[static_cast<size_t>(i)]);
  AssignGroupsToAxes();
  // A chart that had no groups before keeps the empty ones from the model and skips the content
  // change.
  if (hadGroups) {
    (void)RemoveEmptyGroups();
    AssignGroupsToAxes();
    PropagateChangeLevel(this, kLevelContent);
  }
  SetDepthPercent(static_cast<uint16_t>(model.GetFirstPercentage()));
  SetGapDepth(static_cast<uint16_t>(model.GetSecondPercentage()));
  NotifyChange(12);
}
