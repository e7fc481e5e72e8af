/*
 * Keeps texts by id in one process-wide store whose containers share a single mutex. Registration
 * fills the tables, the counts per owner and the list of refusals. A lookup asks the test texts
 * first and the tables second, so clearing the test texts brings the registered ones back.
 * Formatting fetches its pattern that way and substitutes after the lock is released.
 */
#include "textpool/text_pool.h"

#include <map>
#include <mutex>
#include <string>

namespace {

struct Entry {
  std::string owner;
  TXString text;
};

struct Pool {
  std::mutex mu;
  std::map<uint32_t, Entry> tables;
  std::map<uint32_t, TXString> testTexts;
  std::map<std::string, int> sizes;
  std::vector<TXString> conflicts;
};

// Never destroyed: tables register from static initialisers of libraries
// that may outlive any ordering we could impose here.
Pool& P() {
  static auto* p = new Pool();
  return *p;
}

}  // namespace

bool TXTextPool::RegisterTable(const char* owner, std::span<const TXTextEntry> entries) {
  std::string name = owner ? owner : "";
  std::lock_guard lk(P().mu);
  bool all = true;
  for (const TXTextEntry& e : entries) {
    // try_emplace leaves an existing entry alone, so the first table to bring an id keeps it, even
    // when the same owner repeats the id.
    auto [it, added] = P().tables.try_emplace(e.id, Entry{name, TXString(e.text ? e.text : "")});
    if (!added) {
      all = false;
      P().conflicts.push_back(TXString::Formatted("%s: %u", name.c_str(), e.id));
      continue;
    }
    // Only accepted entries count; an owner whose entries were all refused has no count and reads
    // as 0.
    ++P().sizes[name];
  }
  return all;
}

bool TXTextPool::Find(uint32_t id, TXString* text) {
  std::lock_guard lk(P().mu);
  if (auto t = P().testTexts.find(id); t != P().testTexts.end()) {
    if (text) *text = t->second;
    return true;
  }
  auto it = P().tables.find(id);
  if (it == P().tables.end()) return false;
  if (text) *text = it->second.text;
  return true;
}

TXString TXTextPool::Get(uint32_t id) {
  TXString t;
  // Find takes the mutex, which is not recursive, so it must not be held here.
  if (Find(id, &t)) return t;
  return TXString::Formatted("#%u", id);
}

TXString TXTextPool::FormatText(const TXString& pattern, std::initializer_list<TXString> args) {
  const std::string& p = pattern.str();
  std::string out;
  out.reserve(p.size());
  auto next = args.begin();
  for (size_t i = 0; i < p.size(); ++i) {
    // A '%' at the end, or before another character as in "%d", falls through and is copied.
    if (p[i] == '%' && i + 1 < p.size()) {
      if (p[i + 1] == 's') {
        // The argument goes straight to the output and is not scanned again.
        if (next != args.end()) out += (next++)->str();
        ++i;
        continue;
      }
      if (p[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += p[i];
  }
  return TXString(std::move(out));
}

TXString TXTextPool::Format(uint32_t id, std::initializer_list<TXString> args) {
  return FormatText(Get(id), args);
}

TXString TXTextPool::GetOwner(uint32_t id) {
  std::lock_guard lk(P().mu);
  if (P().testTexts.count(id)) return TXString("test");
  auto it = P().tables.find(id);
  return it == P().tables.end() ? TXString() : TXString(it->second.owner);
}

int TXTextPool::GetTableSize(const char* owner) {
  std::lock_guard lk(P().mu);
  auto it = P().sizes.find(owner ? owner : "");
  return it == P().sizes.end() ? 0 : it->second;
}

std::vector<TXString> TXTextPool::Conflicts() {
  std::lock_guard lk(P().mu);
  return P().conflicts;
}

void TXTextPool::Set(uint32_t id, const TXString& text) {
  std::lock_guard lk(P().mu);
  P().testTexts[id] = text;
}

void TXTextPool::ResetForTests() {
  std::lock_guard lk(P().mu);
  P().testTexts.clear();
}
