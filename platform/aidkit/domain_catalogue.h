#pragma once
// TXDomainCatalogue: the semantic domains a user may query, by id. A data
// provider built on a domain keeps the domain's id; its name comes from the
// catalogue of the session's user:
//
//   TXDomainCatalogue domains;
//   domains.LoadFromFolder(dataRoot + "/domains");   // one file per domain
//   TXString name;
//   if (TXGetDomainName(domains, "sales", name)) ...
//
// A domain file is "<id>.domain", a UTF-8 text whose first line is the
// domain's name; the lines after it (connection, objects, prompts) belong to
// the query side.

#include <vector>

#include "fndkit/tx_string.h"

class TXDomainCatalogue {
 public:
  struct Entry {
    TXString id;
    TXString name;
  };

  // Adds or renames the domain of that id; an empty id is refused.
  bool Add(const TXString& id, const TXString& name);
  // The domain's name; false (and `name` untouched) for an unknown id.
  bool FindName(const TXString& id, TXString& name) const;
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  const Entry& GetAt(int i) const { return m_entries[static_cast<size_t>(i)]; }
  void Clear() { m_entries.clear(); }
  // Adds every readable "<id>.domain" file of the folder (others are
  // skipped); the number of domains added.
  int LoadFromFolder(const TXString& folder);

 private:
  std::vector<Entry> m_entries;
};

// The name of the domain of that id in the catalogue; false when unknown.
bool TXGetDomainName(const TXDomainCatalogue& catalogue, const TXString& id, TXString& name);
