/*
 * Keeps a document's named frames: a vector owns them in creation order and a hash map finds them
 * by name, so creating or deleting a frame changes both. Either change also puts out of date the
 * frames that read that name, directly or through other frames. Two further lookups search parsed
 * scripts and formulas for uses of a column. Identities and change stamps come from counters
 * shared by all stores in the process.
 */
#include "dataforge/local_result_store.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int64_t> g_nextStoreId{1};
std::atomic<uint64_t> g_clock{0};
}  // namespace

uint64_t TXLocalResultStore::Tick() { return ++g_clock; }
uint64_t TXLocalResultStore::LastChange() { return g_clock.load(std::memory_order_relaxed); }

TXLocalResultStore::TXLocalResultStore() : m_id(g_nextStoreId++) {}

TXLocalResultStore::~TXLocalResultStore() {
  if (!m_frames.empty()) Tick();
}

// Leaves g_clock alone, so change stamps stay unique even though identities start again at 1.
void TXLocalResultStore::ResetForTests() { g_nextStoreId = 1; }

TXFrame* TXLocalResultStore::FindFrame(std::string_view name) const {
  auto it = m_byName.find(std::string(name));
  return it == m_byName.end() ? nullptr : it->second;
}

TXFrame* TXLocalResultStore::CreateFrame(const TXFrameRequest& request) {
  if (request.m_name.IsEmpty()) {
    m_lastError = "a frame needs a name";
    return nullptr;
  }
  if (FindFrame(request.m_name)) {
    m_lastError = TXString::Formatted("a frame \"%b\" exists", request.m_name);
    return nullptr;
  }
  m_frames.push_back(std::unique_ptr<TXFrame>(new TXFrame(this, request.m_name)));
  TXFrame* f = m_frames.back().get();
  // This raw pointer stays valid while m_frames grows, because growth moves the unique_ptrs and
  // not the frames.
  m_byName[request.m_name.str()] = f;
  ++m_creations;
  // Frames that read a frame of this name (deleted before) see a new source.
  InvalidateDerived(request.m_name.str());
  return f;
}

TXSuccess TXLocalResultStore::DeleteFrame(TXFrame* frame) {
  // Matching by address refuses null or another store's frame without dereferencing the pointer.
  auto it = std::find_if(m_frames.begin(), m_frames.end(), [frame](const auto& f) { return f.get() == frame; });
  if (!frame || it == m_frames.end()) {
    m_lastError = "the frame is not in this store";
    return TXSuccess::Failure();
  }
  if (frame->m_computing) {
    m_lastError = "a frame cannot be deleted while it is computed";
    return TXSuccess::Failure();
  }
  // A copy, because erasing from m_frames destroys the frame while its name is still needed to
  // find the readers.
  const std::string name = frame->GetName().str();
  m_byName.erase(name);
  m_frames.erase(it);
  Tick();
  InvalidateDerived(name);
  return TXSuccess::Success();
}

TXSuccess TXLocalResultStore::DeleteFrame(std::string_view name) { return DeleteFrame(FindFrame(name)); }

TXFrame* TXLocalResultStore::GetFrame(int index) const {
  if (index < 0 || index >= GetFrameCount()) return nullptr;
  return m_frames[static_cast<size_t>(index)].get();
}

// Works through a list of names instead of recursing. If S reads DP and P2 reads S, the name DP
// marks S, then P2. A frame enters the list at most once, thanks to `seen`, so frames that read
// each other cannot loop forever.
void TXLocalResultStore::InvalidateDerived(const std::string& name) {
  std::vector<std::string> work{name};
  std::vector<const TXFrame*> seen;
  while (!work.empty()) {
    const std::string n = std::move(work.back());
    work.pop_back();
    for (const auto& f : m_frames) {
      if (f->GetName().str() == n) continue;
      if (std::find(f->m_reads.begin(), f->m_reads.end(), n) == f->m_reads.end()) continue;
      if (std::find(seen.begin(), seen.end(), f.get()) != seen.end()) continue;
      seen.push_back(f.get());
      f->m_upToDate = false;
      work.push_back(f->GetName().str());
    }
  }
}

bool TXLocalResultStore::IsColumnInUse(const TXFrame* frame, const std::string& column) const {
  const std::string& fname = frame->GetName().str();
  for (const auto& f : m_frames) {
    bool used = false;
    auto check = [&](const TXScriptNode& ref, const std::string& dflt) {
      // A reference without a frame belongs to the source frame in a frame script, and to the
      // formula's own frame in a calculated column.
      const std::string& on = ref.frame.empty() ? dflt : ref.frame;
      if (on == fname && ref.column == column && !ref.IsBareName()) used = true;
      // A bare key of PROJECTION names a column of the source frame.
      if (ref.IsBareName() && ref.frame.empty() && dflt == fname && ref.column == column) used = true;
    };
    if (f->m_parsed) {
      const TXScriptNode& t = f->m_tree;
      for (size_t i = 1; i < t.args.size(); ++i) {
        TXVisitScriptRefs(t.args[i], [&](const TXScriptNode& r) { check(r, f->m_source); });
      }
    }
    for (const auto& c : f->m_columns) {
      if (!c->IsCalculated() || !c->m_formula->m_parsed) continue;
      // A column's own formula does not count as a use of it.
      if (f.get() == frame && c->m_name.str() == column) continue;
      TXVisitScriptRefs(c->m_formula->m_tree, [&](const TXScriptNode& r) { check(r, f->GetName().str()); });
    }
    if (used) return true;
  }
  return false;
}

TXFrame* TXLocalResultStore::FindSortUsingReverse(const TXFrame* frame, const std::string& column) const {
  const std::string& fname = frame->GetName().str();
  for (const auto& f : m_frames) {
    if (!f->m_parsed || f->m_derivation != TXDerivation::kSort || f->m_source != fname) continue;
    const TXScriptNode& t = f->m_tree;
    if (t.args.size() < 2) continue;
    // The reverse index is the second argument: for SORT(DP,DP/R,'A',DP/V1), column R of DP finds
    // this sort.
    const TXScriptNode& r = t.args[1];
    if (r.column == column && (r.frame.empty() || r.frame == fname)) return f.get();
  }
  return nullptr;
}
