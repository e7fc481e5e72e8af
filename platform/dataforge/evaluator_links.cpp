// Row links between derived frames and column access through views.

#include "dataforge/internal/script_evaluator.h"

using namespace txdataforge;

// Follows the row links between derived frames and their sources, and reads columns through them.
// Back takes a derived row to its source row and Forward builds the opposite map; MapRows and
// MapRange climb with Back to a common ancestor, then descend with Forward. Resolve walks the same
// links to find where a column is stored, and FetchWhole or Gather turns that path into values.
// Throughout, -1 means no row and is passed on. Links are read as they stand, so the frames have
// to be computed beforehand, which Frame does on request.
TXFrame* TXScriptInterpreter::Evaluator::Frame(const std::string& name, bool compute) {
  TXFrame* f = m_store.FindFrame(name);
  if (!f) {
    Fail(TXString::Formatted("unknown frame \"%s\"", name));
    return nullptr;
  }
  // A frame already being computed is returned as it is; computing it again from here would
  // recurse.
  if (compute && !f->UpToDate() && !f->m_computing) {
    if (!f->Compute().Succeeded()) {
      Fail(TXString::Formatted("frame \"%s\" cannot be computed: %s", name, f->GetLastError()));
      return nullptr;
    }
  }
  return f;
}

// Points into the frame's own column, so it must not be kept across a recomputation. Null means
// that the derivation has no link or the column is absent.
const TXColumnData* TXScriptInterpreter::Evaluator::Link(const TXFrame* f) {
  const char* n = LinkName(f->m_derivation);
  if (!n) return nullptr;
  TXColumn* c = f->FindOwn(n);
  return c ? &c->m_data : nullptr;
}

// Starts with f itself, then its source, and so on. A repeated frame or the depth limit ends the
// walk, so a cycle of sources cannot loop forever.
std::vector<TXFrame*> TXScriptInterpreter::Evaluator::Lineage(TXFrame* f) {
  std::vector<TXFrame*> out;
  while (f && out.size() <= static_cast<size_t>(kTXMaxComputeDepth)) {
    if (std::find(out.begin(), out.end(), f) != out.end()) break;
    out.push_back(f);
    f = Source(f);
  }
  return out;
}

// The link of a run projection holds each run's last row, so a run starts one past the end of the
// run before: with {1, 4}, row 0 goes to 0 and row 1 to 2. Other derivations name the source row
// directly.
int64_t TXScriptInterpreter::Evaluator::Back(const TXFrame* d, const TXColumnData* link, int64_t k) {
  if (!link || k < 0 || k >= link->Size()) return -1;
  if (d->m_derivation == TXDerivation::kProjectionRuns) return k == 0 ? 0 : Plus1(link->IntAt(k - 1));
  return link->IntAt(k);
}

// Fills f with one entry per source row: the row of d it belongs to, or -1.
bool TXScriptInterpreter::Evaluator::Forward(TXFrame* d, std::vector<int64_t>& f) {
  TXFrame* src = Source(d);
  const TXColumnData* link = Link(d);
  if (!src || !link) return Fail(TXString::Formatted("frame \"%b\" has no source to map rows from", d->m_name));
  const int64_t n = src->m_rows;
  f.assign(static_cast<size_t>(n), -1);
  const int64_t rows = std::min(d->m_rows, link->Size());
  if (d->m_derivation == TXDerivation::kProjectionRuns) {
    int64_t lo = 0;
    // Run ends {1, 4} over five source rows give {0, 0, 1, 1, 1}. A negative end claims no rows
    // and leaves lo for the next run.
    for (int64_t g = 0; g < rows; ++g) {
      const int64_t hi = link->IntAt(g);
      for (int64_t s = std::max<int64_t>(lo, 0); s <= hi && s < n; ++s) f[static_cast<size_t>(s)] = g;
      lo = hi < 0 ? lo : hi + 1;
    }
    return true;
  }
  // The link names just one row of each group, so membership is rebuilt by comparing keys. Both
  // sides append their key columns in the same order, otherwise equal keys would not meet.
  if (d->m_derivation == TXDerivation::kProjectionValues) {
    std::vector<const TXColumnData*> dk;
    std::vector<Vec> sk;
    for (const std::string& key : ProjectionKeys(d)) {
      TXColumn* c = d->FindOwn(key);
      if (!c) return Fail(TXString::Formatted("projection \"%b\" lost its key \"%s\"", d->m_name, key));
      dk.push_back(&c->m_data);
      sk.emplace_back();
      if (!FetchWhole(src, key, sk.back())) return false;
    }
    std::unordered_map<std::string, int64_t> groups;
    std::string key;
    for (int64_t g = 0; g < rows; ++g) {
      key.clear();
      for (const TXColumnData* c : dk) c->AppendKey(g, key);
      groups.emplace(key, g);
    }
    for (int64_t s = 0; s < n; ++s) {
      key.clear();
      for (const Vec& v : sk) v.D().AppendKey(s, key);
      auto it = groups.find(key);
      if (it != groups.end()) f[static_cast<size_t>(s)] = it->second;
    }
    return true;
  }
  // When several derived rows name the same source row, the first wins: link {2, 0, 2} over three
  // rows gives {1, -1, 0}.
  for (int64_t k = 0; k < rows; ++k) {
    const int64_t s = link->IntAt(k);
    if (s >= 0 && s < n && f[static_cast<size_t>(s)] < 0) f[static_cast<size_t>(s)] = k;
  }
  return true;
}

// Starts past the frame argument, skips the 'D' literal and drops repeats, so the names match the
// key columns RunProjection writes.
std::vector<std::string> TXScriptInterpreter::Evaluator::ProjectionKeys(const TXFrame* d) {
  std::vector<std::string> keys;
  const TXScriptNode& t = d->m_tree;
  for (size_t i = 1; i < t.args.size(); ++i) {
    const TXScriptNode& a = t.args[i];
    if (a.type != TXScriptNode::kRef) continue;
    if (std::find(keys.begin(), keys.end(), a.column) == keys.end()) keys.push_back(a.column);
  }
  return keys;
}

// Rewrites rows in place. Two frames derived from the same source can be mapped too, by going up
// from one and down to the other.
bool TXScriptInterpreter::Evaluator::MapRows(TXFrame* from, TXFrame* to, std::vector<int64_t>& rows) {
  if (from == to) return true;
  std::vector<TXFrame*> down = Lineage(from), up = Lineage(to);
  size_t i = 0, j = 0;
  bool found = false;
  for (i = 0; i < down.size() && !found; ++i) {
    for (j = 0; j < up.size(); ++j) {
      if (up[j] == down[i]) {
        found = true;
        break;
      }
    }
    // Leaves before the loop increments i, so i and j are the positions of the shared frame in the
    // two lineages.
    if (found) break;
  }
  if (!found) {
    return Fail(TXString::Formatted("frames \"%b\" and \"%b\" are not derived one from the other", from->m_name,
                                    to->m_name));
  }
  for (size_t s = 0; s < i; ++s) {
    const TXColumnData* link = Link(down[s]);
    for (int64_t& r : rows) r = Back(down[s], link, r);
  }
  std::vector<int64_t> f;
  // Runs from the shared frame's direct descendant down to the target, since each Forward expects
  // rows of that frame's source.
  for (size_t s = j; s-- > 0;) {
    if (!Forward(up[s], f)) return false;
    for (int64_t& r : rows) r = (r >= 0 && r < static_cast<int64_t>(f.size())) ? f[static_cast<size_t>(r)] : -1;
  }
  return true;
}

bool TXScriptInterpreter::Evaluator::Resolve(const TXFrame* f, const std::string& name, Access& a, int depth) {
  if (depth > kTXMaxComputeDepth) return false;
  if (TXColumn* c = f->FindOwn(name)) {
    a.data = &c->m_data;
    a.base = f;
    return true;
  }
  if (!IsOneToOne(f->m_derivation)) return false;
  const TXColumnData* link = Link(f);
  const TXFrame* src = f->m_source.empty() ? nullptr : m_store.FindFrame(f->m_source);
  if (!link || !src || src == f) return false;
  a.maps.emplace_back(f, link);
  return Resolve(src, name, a, depth + 1);
}

// Applies the links in the order Resolve added them; a row outside a link or the data gives an
// empty value.
TXTypedValue TXScriptInterpreter::Evaluator::ValueAt(const Access& a, int64_t r) {
  for (const auto& m : a.maps) {
    if (r < 0 || r >= m.second->Size()) return TXTypedValue();
    r = m.second->IntAt(r);
  }
  if (r < 0 || r >= a.data->Size()) return TXTypedValue();
  return a.data->Get(r);
}

bool TXScriptInterpreter::Evaluator::Column(const TXFrame* f, const std::string& name, Access& a) {
  if (Resolve(f, name, a)) return true;
  return Fail(TXString::Formatted("unknown column \"%s\" in frame \"%b\"", name, f->m_name));
}

bool TXScriptInterpreter::Evaluator::FetchWhole(const TXFrame* f, const std::string& name, Vec& out) {
  Access a;
  if (!Column(f, name, a)) return false;
  // The stored column is used directly only when no link is involved and its size equals the row
  // count; otherwise a copy with one entry per row is gathered.
  if (a.maps.empty() && a.data->Size() == f->m_rows) {
    out.ptr = a.data;
    return true;
  }
  // The stamps name each frame on the path, the base included, with its version, so a change in
  // any of them makes the cached view stale.
  std::vector<std::pair<std::string, uint64_t>> stamps;
  for (const auto& m : a.maps) stamps.emplace_back(m.first->m_name.str(), m.first->m_version);
  stamps.emplace_back(a.base->m_name.str(), a.base->m_version);
  TXFrame::ViewCache& cache = f->m_viewCache[name];
  // This drops the cache's share only; a Vec that still holds the old data keeps it alive.
  if (cache.data && cache.stamps != stamps) cache.data.reset();
  if (!cache.data) {
    auto data = std::make_shared<TXColumnData>();
    std::vector<int64_t> rows(static_cast<size_t>(f->m_rows));
    std::iota(rows.begin(), rows.end(), 0);
    GatherThrough(a, rows, *data);
    cache.data = std::move(data);
    cache.stamps = std::move(stamps);
  }
  out.hold = cache.data;
  out.ptr = out.hold.get();
  return true;
}

// Overwrites rows with positions in the base column, so the caller's list is used up.
void TXScriptInterpreter::Evaluator::GatherThrough(const Access& a, std::vector<int64_t>& rows, TXColumnData& out) {
  for (const auto& m : a.maps) {
    const TXColumnData& link = *m.second;
    const int64_t n = link.Size();
    for (int64_t& r : rows) r = (r >= 0 && r < n) ? link.IntAt(r) : -1;
  }
  out.GatherRows(*a.data, rows);
}

bool TXScriptInterpreter::Evaluator::Gather(const TXFrame* f, const std::string& name, std::vector<int64_t> rows, Vec& out) {
  Access a;
  if (!Column(f, name, a)) return false;
  for (int64_t& r : rows) {
    // The base column may be longer than f, so rows past f's end are cut off before any link is
    // followed.
    if (r >= f->m_rows) r = -1;
  }
  GatherThrough(a, rows, out.own);
  return true;
}

// A name equal to the default frame returns it without a lookup or a computation.
TXFrame* TXScriptInterpreter::Evaluator::RefFrame(const TXScriptNode& n, TXFrame* dflt) {
  if (n.frame.empty()) return dflt;
  if (dflt && n.frame == dflt->m_name.str()) return dflt;
  return Frame(n.frame, true);
}

// lo and hi are parallel lists of inclusive ranges, rewritten in place; a range that loses an end
// on the way up becomes -1 at both.
bool TXScriptInterpreter::Evaluator::MapRange(TXFrame* Y, TXFrame* X, std::vector<int64_t>& lo, std::vector<int64_t>& hi) {
  if (Y == X) return true;
  std::vector<TXFrame*> down = Lineage(Y), up = Lineage(X);
  size_t i = 0, j = 0;
  bool found = false;
  for (i = 0; i < down.size(); ++i) {
    auto it = std::find(up.begin(), up.end(), down[i]);
    if (it != up.end()) {
      j = static_cast<size_t>(it - up.begin());
      found = true;
      break;
    }
  }
  if (!found) {
    return Fail(TXString::Formatted("frames \"%b\" and \"%b\" are not derived one from the other", Y->m_name,
                                    X->m_name));
  }
  for (size_t s = 0; s < i; ++s) {
    TXFrame* d = down[s];
    const TXColumnData* link = Link(d);
    for (size_t r = 0; r < lo.size(); ++r) {
      if (lo[r] < 0 || hi[r] < 0 || !link) {
        lo[r] = hi[r] = -1;
        continue;
      }
      if (d->m_derivation == TXDerivation::kProjectionRuns) {
        // On runs the low end goes to its run's first row and the high end to its run's last,
        // where Back would give the first for both. With run ends {1, 4, 6}, the range 1 to 2
        // becomes 2 to 6.
        const int64_t a = lo[r] == 0 ? 0 : (lo[r] - 1 < link->Size() ? Plus1(link->GetInteger(lo[r] - 1)) : -1);
        const int64_t b = hi[r] < link->Size() ? link->GetInteger(hi[r]) : -1;
        lo[r] = a;
        hi[r] = b;
      } else {
        lo[r] = Back(d, link, lo[r]);
        hi[r] = Back(d, link, hi[r]);
      }
    }
  }
  std::vector<int64_t> f;
  for (size_t s = j; s-- > 0;) {
    if (!Forward(up[s], f)) return false;
    auto map = [&f](int64_t r) { return (r >= 0 && r < static_cast<int64_t>(f.size())) ? f[r] : -1; };
    for (size_t r = 0; r < lo.size(); ++r) {
      lo[r] = map(lo[r]);
      hi[r] = map(hi[r]);
    }
  }
  return true;
}
