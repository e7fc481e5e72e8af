// The second pass over an executed plan: measure re-sorts and ranking cuts.

#include "calcweave/ranking_pass.h"

#include <algorithm>
#include <map>

#include "calcweave/calc_node.h"
#include "calcweave/calc_plan.h"
#include "calcweave/frame_names.h"
#include "calcweave/frame_scripts.h"
#include "calcweave/report_calculator.h"
#include "dataforge/column.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "dataforge/frame.h"
#include "dataforge/local_result_store.h"
#include "dataforge/requests.h"

struct TXRankingPass::Record {
  TXString prefix;
  TXString work;
  // An ancestor's order or rows changed: the frames below are recomputed.
  bool recompute = false;
  bool computedOnce = false;
  // Something was re-sorted or cut in the subtree.
  bool changedBelow = false;
};

// Results of frame operations (Compute, RefreshCalculatedColumns, SetValue,
// RemoveColumn) are dropped where they are (void): a frame that cannot
// compute keeps why (GetLastError), and every frame that reads it fails with
// that reason.

namespace {

TXCalcNode* NodeOf(const TXTreeNode* t) { return TXCalcPlan::NodeOf(t); }

TXFrame* FrameOf(const TXTreeNode* t) {
  const TXCalcNode* n = NodeOf(t);
  return n ? n->m_pFrame : nullptr;
}

// A column the frame holds itself (not one it shows from its source).
TXColumn* OwnColumn(TXFrame* frame, const TXString& name) {
  TXColumn* c = frame ? frame->FindColumn(std::string_view(name)) : nullptr;
  return c && !c->IsView() && c->GetFrame() == frame ? c : nullptr;
}

TXColumn* OwnOrNewColumn(TXFrame* frame, const TXString& name) {
  if (TXColumn* c = OwnColumn(frame, name)) return c;
  return frame ? frame->CreateColumn(TXColumnRequest(name, 1, 1, 0, 1, 0)) : nullptr;
}

// The column that links a derived frame's rows to its source's rows.
TXColumn* LinkColumn(TXFrame* frame) {
  if (!frame) return nullptr;
  switch (frame->GetDerivation()) {
    case TXDerivation::kSort:
    case TXDerivation::kSelection:
      return OwnColumn(frame, txnames::kIndex);
    case TXDerivation::kJoin:
    case TXDerivation::kJoinFull:
      return OwnColumn(frame, txnames::kIndex1);
    default:
      return nullptr;
  }
}

void SetRow(TXColumn* c, int64_t row, int64_t value) {
  if (c) (void)c->SetInteger(row, static_cast<int32_t>(value));
}

int64_t Mapped(const std::vector<int64_t>& map, int64_t row) {
  return row >= 0 && row < static_cast<int64_t>(map.size()) ? map[static_cast<size_t>(row)] : -1;
}

// Keeps the rows that `map` gives a new position (old -> new, increasing)
// in every column the frame stores itself; calculated columns are only cut
// to the new count (the caller refreshes them).
void MoveRows(TXFrame* frame, const std::vector<int64_t>& map, int64_t rows) {
  // The map is increasing, so new row `to` is the one old row mapped to it.
  std::vector<int64_t> from(static_cast<size_t>(std::max<int64_t>(rows, 0)), -1);
  for (int64_t r = 0; r < static_cast<int64_t>(map.size()); ++r) {
    const int64_t to = map[static_cast<size_t>(r)];
    if (to >= 0 && to < rows) from[static_cast<size_t>(to)] = r;
  }
  for (int i = 0; i < frame->GetColumnCount(); ++i) {
    TXColumn* c = frame->GetColumn(i);
    if (c && !c->IsCalculated()) (void)c->GatherRows(from);
  }
  (void)frame->SetRowCount(rows);
}

// Every row of the column through the map.
void Renumber(TXColumn* c, const std::vector<int64_t>& map) {
  if (!c) return;
  std::vector<int32_t> renumbered(static_cast<size_t>(std::max<int64_t>(c->GetRowCount(), 0)));
  for (size_t r = 0; r < renumbered.size(); ++r)
    renumbered[r] = static_cast<int32_t>(Mapped(map, c->GetInteger(static_cast<int64_t>(r))));
  (void)c->AssignIntegers(std::move(renumbered));
}

// `source`'s "ReverseIndex" + derived name, made again from the derived
// frame's source rows.
void RebuildReverse(TXFrame* source, TXFrame* derived, TXColumn* sourceRows) {
  TXColumn* rev = OwnColumn(source, txnames::ReverseIndexColumn(derived->GetName()));
  if (!rev) return;
  const int64_t rows = std::max<int64_t>(source->GetRowCount(), 0);
  std::vector<int32_t> reverse(static_cast<size_t>(rows), -1);
  for (int64_t k = 0; sourceRows && k < derived->GetRowCount(); ++k) {
    const int64_t s = sourceRows->GetInteger(k);
    if (s >= 0 && s < rows) reverse[static_cast<size_t>(s)] = static_cast<int32_t>(k);
  }
  (void)rev->AssignIntegers(std::move(reverse));
}

void InvalidateChildren(TXTreeNode* t) {
  for (int i = 0; t && i < t->GetChildCount(); ++i)
    if (TXFrame* f = FrameOf(t->GetChild(i))) f->Invalidate();
}

// The rows of a derived frame whose source row survives, in order.
std::vector<int64_t> Surviving(TXColumn* link, int64_t rows, const std::vector<int64_t>& sourceMap, int64_t& kept) {
  std::vector<int64_t> map(static_cast<size_t>(rows), -1);
  kept = 0;
  for (int64_t r = 0; r < rows; ++r)
    if (Mapped(sourceMap, link->GetInteger(r)) >= 0) map[static_cast<size_t>(r)] = kept++;
  return map;
}

// The kept sort rows of a ranking, section by section (the last ranking row
// of each section in `ends`). A section's ranked values are put in the order
// of their measure (`descending` as the sort orders it; the ranking rows of
// one ranked value are one value, since plain sorts listed before the
// ranking can split its rows); the top block of them and the bottom block
// are kept, or the whole section once when the two overlap. A block's count
// is a number of values (or a percentage of the section's, at least 1);
// values tied on their measure with the block's last value join it. `mins`
// and `maxs` give each ranking row's first and last sort row; the kept sort
// rows stay in sort order.
std::vector<int64_t> KeptSortRows(const TXRankingEntry& e, const std::vector<int64_t>& ends, TXColumn* mins,
                                  TXColumn* maxs, TXColumn* ranked, TXColumn* values, bool descending,
                                  int64_t sortRows) {
  const int64_t rows = mins->GetRowCount();
  auto tie = [values](int64_t a, int64_t b) { return values && values->GetValue(a) == values->GetValue(b); };
  auto less = [](const TXTypedValue& a, const TXTypedValue& b) { return TXTypedValue::Compare(a, b) < 0; };
  std::vector<int64_t> kept;
  int64_t previous = -1;
  for (int64_t end : ends) {
    const int64_t first = previous + 1, last = std::min(end, rows - 1);
    previous = end;
    if (first < 0 || last < first) continue;
    // The section's ranked values, by the first ranking row of each.
    std::map<TXTypedValue, size_t, decltype(less)> byValue(less);
    std::vector<int64_t> order;  // the first ranking row of each value
    std::vector<size_t> valueOf(static_cast<size_t>(last - first + 1));
    for (int64_t r = first; r <= last; ++r) {
      const TXTypedValue v = ranked ? ranked->GetValue(r) : TXTypedValue::FromLong(static_cast<int32_t>(r));
      auto [it, added] = byValue.emplace(v, order.size());
      if (added) order.push_back(r);
      valueOf[static_cast<size_t>(r - first)] = it->second;
    }
    std::vector<size_t> ranks(order.size());
    for (size_t i = 0; i < ranks.size(); ++i) ranks[i] = i;
    if (values)
      std::stable_sort(ranks.begin(), ranks.end(), [&](size_t a, size_t b) {
        const int c = TXTypedValue::Compare(values->GetValue(order[a]), values->GetValue(order[b]));
        return descending ? c > 0 : c < 0;
      });
    const int64_t n = static_cast<int64_t>(ranks.size());
    auto count = [&](int32_t value) -> int64_t {
      if (value <= 0) return 0;
      const int64_t c = e.m_nPercentage ? n * value / 100 : value;
      return std::min<int64_t>(std::max<int64_t>(c, 1), n);
    };
    auto row = [&](int64_t rank) { return order[ranks[static_cast<size_t>(rank)]]; };
    const int64_t top = count(e.m_nTopValue), bottom = count(e.m_nBottomValue);
    int64_t topEnd = -1, bottomStart = n;
    if (top > 0) {
      topEnd = top - 1;
      while (topEnd + 1 < n && tie(row(topEnd + 1), row(topEnd))) ++topEnd;
    }
    if (bottom > 0) {
      bottomStart = n - bottom;
      while (bottomStart > 0 && tie(row(bottomStart - 1), row(bottomStart))) --bottomStart;
    }
    const bool whole = (topEnd + 1) + (n - bottomStart) > n;
    std::vector<bool> keepValue(order.size(), whole);
    for (int64_t k = 0; k < n && !whole; ++k)
      if (k <= topEnd || k >= bottomStart) keepValue[ranks[static_cast<size_t>(k)]] = true;
    for (int64_t r = first; r <= last; ++r) {
      if (!keepValue[valueOf[static_cast<size_t>(r - first)]]) continue;
      const int64_t lo = mins->GetInteger(r), hi = maxs->GetInteger(r);
      for (int64_t k = std::max<int64_t>(lo, 0); k <= hi && k < sortRows; ++k) kept.push_back(k);
    }
  }
  return kept;
}

}  // namespace

TXRankingPass::TXRankingPass(TXLocalResultStore* store, TXVariableDictionnary* dict, const TXString& rootPrefix)
    : m_pStore(store), m_pDictionary(dict), m_strRootPrefix(rootPrefix) {}

bool TXRankingPass::Run(TXTreeNode* root) {
  if (!root || !m_pStore) return false;
  Record w;
  w.prefix = m_strRootPrefix;
  Pass(root, w);
  if (w.changedBelow) {
    Record r;
    r.prefix = m_strRootPrefix;
    Refresh(root, r);
  }
  return w.changedBelow;
}

void TXRankingPass::Pass(TXTreeNode* t, Record& w) {
  TXCalcNode* n = NodeOf(t);
  if (!n || n->m_cKind == TXNodeKind::kContext || n->m_cKind == TXNodeKind::kExcluded) return;
  bool own = true;
  switch (n->m_cKind) {
    case TXNodeKind::kDrill:
    case TXNodeKind::kSort:
      w.work = w.prefix + n->m_strKey;
      break;
    case TXNodeKind::kFilter:
      w.work = w.prefix + n->m_strKey;
      own = false;
      break;
    case TXNodeKind::kJoin:
      w.work = w.prefix + "_" + n->m_strFrameName;
      own = false;
      break;
    case TXNodeKind::kProjection:
      w.work.Empty();
      break;
    default:
      w.work = w.prefix;
      break;
  }
  if (own && n->m_cKind == TXNodeKind::kSort && n->m_pExtendedKeys && n->m_pFrame) {
    // Rows changed above: the measures this sort orders by are read again
    // before it is re-sorted.
    if (w.recompute) {
      Refresh(t, w);
      if (TXFrame* source = FrameOf(t->GetParent())) (void)source->RefreshCalculatedColumns();
    }
    const bool resorted = Resort(t, w.work);
    if (resorted) {
      w.recompute = true;
      w.changedBelow = true;
    }
    if (n->m_nHasRanking) {
      // Cutting in any other order than the measure's would keep the wrong
      // rows: without the re-sort the rows stay uncut.
      if (resorted) {
        Refresh(t, w);
        (void)CutRanking(t, n->m_cChange == TXNodeChange::kCreate, n->m_strFrameName, n->m_nJoined);
        w.recompute = true;
      }
      n->m_nHasRanking = 0;
    }
  } else if (own) {
    Recompute(t, w);
  }

  // Ranked sorts first: cutting them changes the rows of every sibling.
  const TXCalcNode* parent = NodeOf(t->GetParent());
  const bool belowJoin = parent && parent->m_cKind == TXNodeKind::kJoin;
  const int count = t->GetChildCount();
  std::vector<TXString> prefixes;
  TXString prefix = w.work;
  for (int i = 0; i < count; ++i) {
    if (belowJoin) prefix = txnames::ChildPrefix(prefix, static_cast<uint32_t>(i));
    prefixes.push_back(prefix);
  }
  Record child;
  child.recompute = w.recompute;
  child.computedOnce = w.computedOnce;
  std::vector<bool> passed(static_cast<size_t>(count), false);
  bool ranked = false;
  for (int i = 0; i < count; ++i) {
    TXCalcNode* c = NodeOf(t->GetChild(i));
    if (!c || c->m_cKind != TXNodeKind::kSort || !c->m_nHasRanking) continue;
    Record r = child;
    r.prefix = prefixes[static_cast<size_t>(i)];
    Pass(t->GetChild(i), r);
    c->m_nResorted = 1;
    passed[static_cast<size_t>(i)] = true;
    ranked = true;
    w.changedBelow = w.changedBelow || r.changedBelow;
  }
  if (ranked) child.recompute = true;
  for (int i = 0; i < count; ++i) {
    if (passed[static_cast<size_t>(i)]) continue;
    Record r = child;
    r.prefix = prefixes[static_cast<size_t>(i)];
    Pass(t->GetChild(i), r);
    w.changedBelow = w.changedBelow || r.changedBelow;
  }
  if ((n->m_cKind == TXNodeKind::kProjection || n->m_cKind == TXNodeKind::kSort) && n->m_pFrame) RefreshAfterChildren(t);
}

void TXRankingPass::Recompute(TXTreeNode* t, Record& w) {
  TXFrame* f = FrameOf(t);
  const bool leaf = t->GetChildCount() == 0;
  if (f && w.computedOnce && leaf) (void)f->Compute();
  if (f && w.recompute) {
    f->Invalidate();
    if (leaf) (void)f->Compute();
  }
  w.computedOnce = true;
  w.recompute = false;
}

void TXRankingPass::Refresh(TXTreeNode* t, Record w) {
  TXCalcNode* n = NodeOf(t);
  if (!n) return;
  if (n->m_cKind == TXNodeKind::kProjection || n->m_cKind == TXNodeKind::kRoot) Recompute(t, w);
  for (int i = 0; i < t->GetChildCount(); ++i) Refresh(t->GetChild(i), w);
  const bool refreshed = n->m_cKind == TXNodeKind::kSort || n->m_cKind == TXNodeKind::kProjection || n->m_cKind == TXNodeKind::kFilter || n->m_cKind == TXNodeKind::kDrill;
  if (refreshed && n->m_pFrame && (w.recompute || w.computedOnce)) RefreshAfterChildren(t);
}

void TXRankingPass::RefreshAfterChildren(TXTreeNode* t) {
  TXCalcNode* n = NodeOf(t);
  TXFrame* f = n ? n->m_pFrame : nullptr;
  if (!f) return;
  // A frame this pass invalidated whose children did not compute it. Never
  // a re-sorted or cut sort: computing it again would undo its order.
  if (!f->UpToDate() && (n->m_cKind == TXNodeKind::kProjection || (n->m_cKind == TXNodeKind::kSort && !n->m_nResorted))) (void)f->Compute();
  (void)f->RefreshCalculatedColumns();
}

bool TXRankingPass::Resort(TXTreeNode* t, const TXString& work) {
  TXCalcNode* n = NodeOf(t);
  TXCalcNode* parent = NodeOf(t->GetParent());
  TXFrame* source = parent ? parent->m_pFrame : nullptr;
  if (!source || !n->m_pExtendedKeys) return false;
  TXDWordArray flags;
  if (n->m_pExtendedDescending) flags.Copy(*n->m_pExtendedDescending);
  const TXString name = txnames::SortFrame(work, *n->m_pExtendedKeys, flags);
  if (name == n->m_strFrameName) return false;
  const TXScriptArgs a{m_pStore, m_pDictionary, n->m_nJoined, true};
  TXString made;
  const bool built = txscripts::BuildSort(a, work, parent->m_strFrameName, *n->m_pExtendedKeys, flags, nullptr, true,
                                          made)
                         .Succeeded();
  TXFrame* fresh = built ? m_pStore->FindFrame(std::string_view(made)) : nullptr;
  TXFrame* old = m_pStore->FindFrame(std::string_view(n->m_strFrameName));
  bool done = false;
  if (old && fresh && fresh != old && fresh->UpToDate() && fresh->GetRowCount() == old->GetRowCount()) {
    TXColumn* from = OwnColumn(fresh, txnames::kIndex);
    TXColumn* to = OwnColumn(old, txnames::kIndex);
    if (from && to) {
      for (int64_t k = 0; k < old->GetRowCount(); ++k) (void)to->SetValue(k, from->GetValue(k));
      TXColumn* revFrom = OwnColumn(source, txnames::ReverseIndexColumn(made));
      TXColumn* revTo = OwnColumn(source, txnames::ReverseIndexColumn(n->m_strFrameName));
      for (int64_t s = 0; revFrom && revTo && s < source->GetRowCount(); ++s) (void)revTo->SetValue(s, revFrom->GetValue(s));
      n->m_nResorted = 1;
      done = true;
    }
  }
  // The new frame only lent its order; its source index goes with it.
  txframes::DeleteFrame(m_pStore, m_pStore->FindFrame(std::string_view(name)));
  if (TXColumn* c = OwnColumn(source, txnames::ReverseIndexColumn(name))) (void)source->RemoveColumn(c);
  return done;
}

TXSuccess TXRankingPass::CutRanking(TXTreeNode* sort, bool create, const TXString& sortName, int32_t joined) {
  TXCalcNode* sn = NodeOf(sort);
  if (!create || !sn || sn->m_rankings.empty() || !sn->m_rankings.back()) return TXSuccess::Success();
  const TXRankingEntry& e = *sn->m_rankings.back();
  const TXVariable ranked = e.m_nRankedVariable;
  const TXDWordArray sections = e.GetSectionVariables();
  const TXString code = e.m_nBottomValue == 0 ? "T" : (e.m_nTopValue == 0 ? "B" : "TB");

  TXTreeNode* gt = sort->GetParent();
  TXFrame* f = m_pStore->FindFrame(std::string_view(sortName));
  TXFrame* g = FrameOf(gt);
  TXColumn* index = OwnColumn(f, txnames::kIndex);
  if (!f || !g || !index) return TXSuccess::Success();
  (void)g->RefreshCalculatedColumns();
  (void)f->RefreshCalculatedColumns();

  // One ranking row per run of the ranked variable within the sections,
  // in the sort's (measure) order.
  TXDWordArray keys;
  keys.Add(ranked);
  const TXString rankingName = txnames::RankingFrame(sortName, keys, {code});
  const TXString sectionsName = txnames::RankingSectionsFrame(sortName, keys, {code});
  auto cleanup = [&]() {
    txframes::DeleteFrame(m_pStore, m_pStore->FindFrame(std::string_view(sectionsName)));
    txframes::DeleteFrame(m_pStore, m_pStore->FindFrame(std::string_view(rankingName)));
  };
  TXFrame* ranking = txframes::RecreateFrame(m_pStore, rankingName);
  if (!ranking) return TXSuccess::Failure();
  auto column = [&](TXVariable v) { return m_pDictionary ? m_pDictionary->GetColumnName(v, joined) : TXString(); };
  // "PROJECTION(<from>,'D',/<section column>..." followed by `tail`.
  auto sectionProjection = [&](const TXString& from, const TXString& tail) {
    TXString script = TXString("PROJECTION(") + from + ",'D'";
    for (uint32_t v : sections) script += TXString(",/") + column(v);
    return script + tail;
  };
  const TXString script = sectionProjection(sortName, TXString::Formatted(",%s/%s)", sortName, column(ranked)));
  if (!txframes::InstallScript(ranking, "projection", script).Succeeded() || ranking->GetRowCount() == 0) {
    cleanup();
    return TXSuccess::Success();
  }
  const int64_t rows = ranking->GetRowCount();
  const TXString maxName = txnames::GetMaxIndexColumn(sortName);
  const TXString minName = txnames::GetMinIndexColumn(sortName);
  if (!txframes::CreateOnTheFlyColumn(ranking, TXColumnRequest(maxName, 1, 0, 0, 1, 0),
                                       TXString::Formatted("GET_MAX_INDEX(%s/Index)", sortName))
           .Succeeded() ||
      !txframes::CreateOnTheFlyColumn(ranking, TXColumnRequest(minName, 1, 0, 0, 1, 0),
                                       TXString::Formatted("GET_MIN_INDEX(%s/Index)", sortName))
           .Succeeded()) {
    cleanup();
    return TXSuccess::Success();
  }
  TXColumn* maxCol = OwnColumn(ranking, maxName);
  TXColumn* minCol = OwnColumn(ranking, minName);

  // The measure's value per ranking row, for ties.
  TXColumn* values = nullptr;
  const TXVariable measure = e.m_nContextVariable != kTXNoVariable ? e.m_nContextVariable : e.m_nMeasureVariable;
  if (const TXVariableEntry* me = m_pDictionary ? m_pDictionary->GetEntry(measure) : nullptr) {
    const TXString measureColumn =
        txnames::MeasureSortKeyColumn(g->GetName(), txnames::MeasureInFrameColumn(column(measure)));
    const int32_t type = me->GetDataType() == kTXDataNumber ? kTXValueDouble : kTXColumnTypeAnyValue;
    const TXString valueName = txnames::ValueLookupColumn(sortName);
    if (txframes::CreateOnTheFlyColumn(ranking, TXColumnRequest(valueName, type, 0, 0, 1, 0),
                                        TXString::Formatted("%s/%s[%s/Index[%s/Index[]]]", g->GetName(),
                                                            measureColumn, sortName, rankingName))
            .Succeeded())
      values = OwnColumn(ranking, valueName);
  }

  // The last ranking row of each section.
  std::vector<int64_t> ends;
  if (sections.IsEmpty()) {
    ends.push_back(rows - 1);
  } else {
    TXFrame* sectionsFrame = txframes::RecreateFrame(m_pStore, sectionsName);
    const TXString s = sectionProjection(rankingName, ")");
    TXColumn* ends0 = nullptr;
    if (sectionsFrame && txframes::InstallScript(sectionsFrame, "projection", s).Succeeded())
      ends0 = OwnColumn(sectionsFrame, txnames::kIndex);
    if (!ends0) {
      cleanup();
      return TXSuccess::Success();
    }
    for (int64_t r = 0; r < sectionsFrame->GetRowCount(); ++r) ends.push_back(ends0->GetInteger(r));
  }

  // The direction the sort orders the ranking's measure in.
  bool descending = true;
  if (sn->m_pExtendedKeys && sn->m_pExtendedDescending) {
    const int at = sn->m_pExtendedKeys->Find(e.m_nContextVariable);
    if (at >= 0 && at < sn->m_pExtendedDescending->GetSize()) descending = sn->m_pExtendedDescending->GetAt(at) != 0;
  }
  const std::vector<int64_t> keptRows =
      KeptSortRows(e, ends, minCol, maxCol, ranking->FindColumn(std::string_view(column(ranked))), values, descending,
                   f->GetRowCount());
  cleanup();

  ApplyCut(sort, f, index, keptRows);
  InvalidateChildren(sort);
  return TXSuccess::Success();
}

void TXRankingPass::ApplyCut(TXTreeNode* sort, TXFrame* f, TXColumn* index, const std::vector<int64_t>& keptRows) {
  TXTreeNode* gt = sort->GetParent();
  TXFrame* g = FrameOf(gt);
  TXFrame* h = FrameOf(gt->GetParent());
  const TXString& sortName = f->GetName();
  // The sort keeps the kept rows in its order; its source marks the others.
  const int64_t fRows = f->GetRowCount(), gRows = g->GetRowCount();
  const int64_t total = static_cast<int64_t>(keptRows.size());
  std::vector<int64_t> kept;
  for (int64_t k : keptRows) kept.push_back(index->GetInteger(k));
  std::vector<int64_t> position(static_cast<size_t>(gRows), -1);
  std::vector<bool> inSort(static_cast<size_t>(gRows), false);
  for (int64_t k = 0; k < total; ++k)
    if (kept[static_cast<size_t>(k)] >= 0 && kept[static_cast<size_t>(k)] < gRows)
      position[static_cast<size_t>(kept[static_cast<size_t>(k)])] = k;
  TXColumn* deleted = OwnOrNewColumn(g, txnames::kDeletedLines);
  TXColumn* reverse = OwnColumn(g, txnames::ReverseIndexColumn(sortName));
  TXColumn* grandReverse = h ? OwnColumn(h, txnames::ReverseIndexColumn(g->GetName())) : nullptr;
  for (int64_t k = 0; k < fRows; ++k) {
    const int64_t s = index->GetInteger(k);
    if (s < 0 || s >= gRows) continue;
    inSort[static_cast<size_t>(s)] = true;
    SetRow(deleted, s, position[static_cast<size_t>(s)] < 0 ? 1 : 0);
    SetRow(reverse, s, position[static_cast<size_t>(s)]);
  }
  for (int64_t k = 0; k < fRows; ++k) SetRow(index, k, k < total ? kept[static_cast<size_t>(k)] : -1);
  (void)f->SetRowCount(total);

  // The source is compacted when its rows are derived; a provider frame's
  // rows are data and stay.
  if (g->GetDerivation() != TXDerivation::kNone) {
    std::vector<int64_t> map(static_cast<size_t>(gRows), -1);
    int64_t next = 0;
    for (int64_t s = 0; s < gRows; ++s) {
      const auto at = static_cast<size_t>(s);
      if (!inSort[at] || position[at] >= 0) map[at] = next++;
    }
    MoveRows(g, map, next);
    if (grandReverse) Renumber(grandReverse, map);
    Renumber(index, map);
    RebuildReverse(g, f, index);
    PropagateDeletions(gt, g, map, sort);
    (void)g->RefreshCalculatedColumns();
  }
}

void TXRankingPass::PropagateDeletions(TXTreeNode* t, TXFrame* frame, const std::vector<int64_t>& map,
                                       const TXTreeNode* except) {
  for (int i = 0; t && i < t->GetChildCount(); ++i) {
    TXTreeNode* c = t->GetChild(i);
    TXCalcNode* cn = NodeOf(c);
    TXFrame* x = cn ? cn->m_pFrame : nullptr;
    if (c == except || !x) continue;
    switch (cn->m_cKind) {
      case TXNodeKind::kFilter:
      case TXNodeKind::kDrill: {
        // Each intersection of a value filter derives from the previous one.
        std::vector<TXFrame*> chain{x};
        if (cn->m_cKind == TXNodeKind::kFilter && !cn->m_filterFrames.empty() && cn->m_filterFrames.back() == x)
          chain = cn->m_filterFrames;
        std::vector<int64_t> previous = map;
        bool complete = true;
        for (TXFrame* y : chain) {
          TXColumn* link = LinkColumn(y);
          if (!link) {
            complete = false;
            break;
          }
          int64_t kept = 0;
          std::vector<int64_t> own = Surviving(link, y->GetRowCount(), previous, kept);
          if (cn->m_cKind == TXNodeKind::kFilter) {
            TXColumn* deleted = OwnOrNewColumn(y, txnames::kDeletedLines);
            for (int64_t r = 0; r < y->GetRowCount(); ++r) SetRow(deleted, r, own[static_cast<size_t>(r)] < 0 ? 1 : 0);
          }
          MoveRows(y, own, kept);
          Renumber(link, previous);
          (void)y->RefreshCalculatedColumns();
          previous = std::move(own);
        }
        if (!complete) break;
        RebuildReverse(frame, x, TXReportCalculator::FindIndexColumn(x, frame->GetName()));
        PropagateDeletions(c, x, previous, nullptr);
        break;
      }
      case TXNodeKind::kSort: {
        TXColumn* link = LinkColumn(x);
        if (!link) break;
        int64_t kept = 0;
        const std::vector<int64_t> own = Surviving(link, x->GetRowCount(), map, kept);
        MoveRows(x, own, kept);
        Renumber(link, map);
        RebuildReverse(frame, x, link);
        InvalidateChildren(c);
        break;
      }
      case TXNodeKind::kProjection:
        x->Invalidate();
        break;
      default:
        break;
    }
  }
}

// ---- The calculator's entry.

void TXReportCalculator::RunSecondPass() {
  if (!m_pPreviousPlan || !m_pStore) return;
  TXRankingPass pass(m_pStore, m_pDictionary, txnames::RootPrefix(m_strNumber));
  if (!pass.Run(m_pPreviousPlan->GetRoot())) return;
  // A cut may have emptied a block.
  for (auto& [block, info] : m_blockInfos)
    if (info && info->m_pBlockFrame && info->m_pBlockFrame->GetRowCount() == 0) info->m_nEmpty = 1;
}
