/*
 * Keeps one process-wide map from command id to its three texts, with every access made under the
 * same mutex; lookups hand out copies, so callers hold nothing inside the map.
 */
#include "widgetkit/command_table.h"

#include <map>
#include <mutex>

namespace {

struct Table {
  std::mutex mu;
  std::map<UINT, std::array<TXString, TXCommandTable::kKinds>> commands;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

void TXCommandTable::Register(UINT id, const std::array<TXString, kKinds>& texts) {
  Table& t = TheTable();
  std::lock_guard lock(t.mu);
  t.commands[id] = texts;
}

TXString TXCommandTable::GetText(UINT id, int kind) {
  // Checked first because kind indexes the fixed array below.
  if (kind < 0 || kind >= kKinds) return TXString();
  Table& t = TheTable();
  std::lock_guard lock(t.mu);
  auto it = t.commands.find(id);
  return it == t.commands.end() ? TXString() : it->second[static_cast<size_t>(kind)];
}

TXString TXCommandTable::MenuText(UINT id) {
  // GetText takes the lock itself, and std::mutex must not be locked twice by one thread.
  TXString text = GetText(id, 0);
  return text.IsEmpty() ? TXString::FromULong(id) : text;
}

void TXCommandTable::ResetForTests() {
  Table& t = TheTable();
  std::lock_guard lock(t.mu);
  t.commands.clear();
}
