/*
 * Holds variable records in a table addressed by file index, with gaps left null, beside a map
 * from upper-cased name to index that learns names only through RebuildIndexes or Rename.
 */
#include "provhub/variable_registry.h"

#include <cctype>

std::string TX31Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

TX31Variable* TX31VariableRegistry::GetOrCreate(int32_t index) {
  if (index < 0 || index > kMaxIndex) return nullptr;
  const auto i = static_cast<size_t>(index);
  if (i >= m_records.size()) m_records.resize(i + 1);
  if (!m_records[i]) m_records[i] = std::make_unique<TX31Variable>();
  return m_records[i].get();
}

TX31Variable* TX31VariableRegistry::Get(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_records.size()) return nullptr;
  return m_records[static_cast<size_t>(index)].get();
}

int32_t TX31VariableRegistry::Find(const TXString& name) const {
  const auto it = m_byName.find(TX31Upper(name.str()));
  return it == m_byName.end() ? -1 : it->second;
}

void TX31VariableRegistry::Clear() {
  m_records.clear();
  m_byName.clear();
}

void TX31VariableRegistry::RebuildIndexes() {
  m_byName.clear();
  // emplace keeps the first entry for a key, so with "Revenue" at 2 and "REVENUE" at 5, Find gives
  // 2.
  for (size_t i = 0; i < m_records.size(); ++i)
    if (m_records[i] && !m_records[i]->name.IsEmpty())
      m_byName.emplace(TX31Upper(m_records[i]->name.str()), static_cast<int32_t>(i));
}

void TX31VariableRegistry::Rename(int32_t index, const TXString& newName) {
  TX31Variable* v = Get(index);
  if (!v) return;
  const auto it = m_byName.find(TX31Upper(v->name.str()));
  // A duplicate name may be mapped to another record, whose entry has to stay.
  if (it != m_byName.end() && it->second == index) m_byName.erase(it);
  v->name = newName;
  // Assignment, unlike emplace, takes the name over from another record.
  m_byName[TX31Upper(newName.str())] = index;
}
