/*
 * Matches command-line arguments against a table of options by exact text, calls the handlers of
 * those found, or returns the arguments with options and values left out. Filtering reads the one
 * table kept for the process, while parsing uses the table it is given, so both need the same
 * table to agree on which arguments are values.
 */
#include "utilkit/launch_record.h"

namespace {

struct Table {
  const TXLaunchOption* entries = nullptr;
  int count = 0;
};

// Built on the first call, so a static initialiser in another file can register its table whatever
// the order of initialisation.
Table& Registered() {
  static Table t;
  return t;
}

const TXLaunchOption* Find(const TXLaunchOption* table, int count, const TXString& argument) {
  for (int i = 0; table && i < count; ++i)
    if (argument == table[i].text) return &table[i];
  return nullptr;
}

}  // namespace

TXLaunchRecord::~TXLaunchRecord() = default;

bool TXRegisterLaunchOptions(const TXLaunchOption* table, int count) {
  Registered() = Table{table, count};
  return true;
}

const TXLaunchOption* TXFindLaunchOption(const TXString& argument) {
  return Find(Registered().entries, Registered().count, argument);
}

void TXParseLaunchCommandLine(TXLaunchRecord* record, const TXLaunchOption* table, int count,
                              const std::vector<TXString>& args, int& status) {
  status = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    const TXLaunchOption* option = Find(table, count, args[i]);
    if (!option) continue;
    if (!option->takesValue) {
      if (option->handler) option->handler(record, TXString());
      continue;
    }
    if (i + 1 >= args.size()) {
      status = 0;
      continue;
    }
    if (option->handler) option->handler(record, args[i + 1]);
    // Steps over the value so that it is not matched as an option itself.
    ++i;
  }
}

std::vector<TXString> TXWithoutLaunchOptions(const std::vector<TXString>& args) {
  std::vector<TXString> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const TXLaunchOption* option = TXFindLaunchOption(args[i]);
    if (!option) {
      rest.push_back(args[i]);
      continue;
    }
    if (option->takesValue) ++i;
  }
  return rest;
}
