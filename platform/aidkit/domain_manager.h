#pragma once
// TXDomainManager: the semantic domains a session offers. It keeps their
// catalogue (domain_catalogue.h), filled from the domains folder
// (<data root>/domains unless set otherwise), sorted by id, and knows the
// bus clients that show its domains:
//
//   TXDomainManager* domains = session.GetDomainManager();
//   domains->Attach(client);
//   for (int i = 0; i < domains->GetDomainCount(); ++i) list.Add(domains->GetDisplayName(i));
//   int chosen = domains->FindDomain(reference);    // a stored reference is the domain's id
//   domains->OnDirectoryChange(client);             // the folders moved: read again
//
// A domain's short name is its id, its long name the first line of its
// file; a domain without a long name shows its short name.

#include <vector>

#include "aidkit/domain_catalogue.h"

class TXDomainManager {
 public:
  TXDomainCatalogue& GetCatalogue() { return m_catalogue; }
  const TXDomainCatalogue& GetCatalogue() const { return m_catalogue; }

  // The folder read; empty: <data root>/domains.
  void SetFolder(const TXString& folder) { m_strFolder = folder; }
  TXString GetFolder() const;
  // Reads the folder again (the catalogue holds what it read, nothing else);
  // the number of domains.
  int Reload();
  // Reads the folder unless it was read already.
  void EnsureRead() {
    if (!m_bRead) (void)Reload();
  }

  // The clients that show the domains (not owned); attaching twice counts
  // once.
  void Attach(const void* client);
  void Detach(const void* client);
  bool IsAttached(const void* client) const;

  int GetDomainCount() const { return m_catalogue.GetCount(); }
  const TXString& GetShortName(int index) const { return m_catalogue.GetAt(index).id; }
  const TXString& GetLongName(int index) const { return m_catalogue.GetAt(index).name; }
  // The long name, or the short name when the long one is empty.
  const TXString& GetDisplayName(int index) const;
  // 1: the domain is here. A domain a server offers for import would be 2;
  // there is none here.
  int GetDomainState(int index) const { return index >= 0 && index < GetDomainCount() ? 1 : 0; }
  // The index of the domain a stored reference names; -1 when none does.
  int FindDomain(const TXString& reference) const;
  // The user's directories changed: the domains are read again for the
  // client's session. The number of domains.
  int OnDirectoryChange(const void* client);
  int GetDirectoryChangeCount() const { return m_nDirectoryChanges; }

 private:
  TXDomainCatalogue m_catalogue;
  TXString m_strFolder;
  bool m_bRead = false;
  std::vector<const void*> m_clients;
  int m_nDirectoryChanges = 0;
};
